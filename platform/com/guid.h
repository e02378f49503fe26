// GUIDs: the 128-bit identifiers of COM classes (CLSID) and interfaces (IID),
// laid out as Windows lays them out, with their braced text form.
//
//   constexpr CLSID CLSID_Exemplo = qv::com::MakeGuid("{62587BDD-0000-1111-2222-333344445555}");
//   GUID id;
//   if (SUCCEEDED(qv::com::GuidFromString("{62587bdd-0000-1111-2222-333344445555}", id))) ...
//   qv::com::GuidToString(id) == "{62587BDD-0000-1111-2222-333344445555}"
//
// The text form is exactly 38 characters: braces, then 8-4-4-4-12 hex digits
// separated by hyphens; digits in either case are accepted, upper case is
// written. Values and pure functions; any thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  // Member by member, Data1 first: equal texts are equal GUIDs, and the order
  // is a stable one for maps (not the order of the texts).
  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  // NOLINTNEXTLINE(modernize-use-nullptr): the defaulted comparison holds no pointer
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;

static_assert(sizeof(GUID) == 16);
static_assert(offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 &&
              offsetof(GUID, Data4) == 8);

inline constexpr GUID GUID_NULL{};

template <>
struct std::hash<GUID> {
  size_t operator()(const GUID& g) const noexcept {
    uint64_t h = (uint64_t{g.Data1} << 32) | (uint64_t{g.Data2} << 16) | g.Data3;
    for (uint8_t b : g.Data4) h = h * 1099511628211u ^ b;
    return std::hash<uint64_t>{}(h);
  }
};

namespace qv::com {

namespace detail {

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character.
constexpr bool ReadHex(std::string_view text, size_t pos, size_t digits, uint32_t& value) {
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  return true;
}

// Parses the braced form; false, leaving `out` unspecified, when the text is
// not exactly that form.
constexpr bool ParseGuid(std::string_view text, GUID& out) {
  if (text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  uint32_t v = 0;
  if (!ReadHex(text, 1, 8, v)) return false;
  out.Data1 = v;
  if (!ReadHex(text, 10, 4, v)) return false;
  out.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return false;
  out.Data3 = static_cast<uint16_t>(v);
  // Data4: two bytes before the last hyphen, six after it.
  constexpr size_t kData4At[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) {
    if (!ReadHex(text, kData4At[i], 2, v)) return false;
    out.Data4[i] = static_cast<uint8_t>(v);
  }
  return true;
}

// Deliberately not constexpr: reaching it makes a MakeGuid literal fail to compile.
void MalformedGuidLiteral();

}  // namespace detail

// A GUID constant from its text, checked when the program is compiled.
consteval GUID MakeGuid(std::string_view text) {
  GUID g{};
  if (!detail::ParseGuid(text, g)) detail::MalformedGuidLiteral();
  return g;
}

// CLSIDFromString for the braced form: S_OK, or CO_E_CLASSSTRING with `out`
// set to GUID_NULL when the text is not a braced GUID.
[[nodiscard]] HRESULT GuidFromString(std::string_view text, GUID& out);
[[nodiscard]] HRESULT GuidFromString(std::u16string_view text, GUID& out);

// StringFromGUID2: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToString(const GUID& guid);

}  // namespace qv::com
