#include "platform/com/guid.h"

#include <cstdio>

namespace qv::com {

HRESULT GuidFromString(std::string_view text, GUID& out) {
  GUID parsed{};
  if (!detail::ParseGuid(text, parsed)) {
    out = GUID_NULL;
    return CO_E_CLASSSTRING;
  }
  out = parsed;
  return S_OK;
}

HRESULT GuidFromString(std::u16string_view text, GUID& out) {
  // Only ASCII can be part of a GUID; anything else turns into a character
  // the parser refuses.
  std::string narrow(text.size(), '?');
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) narrow[i] = static_cast<char>(text[i]);
  }
  return GuidFromString(narrow, out);
}

std::string GuidToString(const GUID& g) {
  char buf[39];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

}  // namespace qv::com
