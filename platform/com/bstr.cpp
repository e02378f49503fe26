/*
 * Builds, measures, copies and frees length-prefixed UTF-16 strings, each one malloc block whose
 * caller-visible pointer sits past the byte count. Every allocation goes through SysAllocStringLen
 * and every release through SysFreeString, so the block layout matters only to them, BlockOf and
 * SysStringByteLen. CComBSTR keeps one such pointer and gives it up or replaces it without
 * copying; the code page functions allocate first, then fill or read the characters.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/text/cp1252.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

// The longest string whose whole block (prefix, characters, final NUL) is
// still counted in 32 bits.
constexpr uint32_t kMaxLength =
    (std::numeric_limits<uint32_t>::max() - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR);

// Needs a non-null pointer to the first character of a block; callers test for null first.
unsigned char* BlockOf(const OLECHAR* bstr) {
  return reinterpret_cast<unsigned char*>(const_cast<OLECHAR*>(bstr)) - kPrefix;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
  // The limit is (4294967295 - 4 - 2) / 2 = 2147483644 characters, so neither the byte count nor
  // the block size can wrap.
  if (length > kMaxLength) return nullptr;
  const uint32_t bytes = length * static_cast<uint32_t>(sizeof(OLECHAR));
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  // The count leaves out the final NUL: "abc" stores 6 in a block of 12 bytes.
  std::memcpy(block, &bytes, kPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(chars, text, bytes);
  } else {
    std::memset(chars, 0, bytes);
  }
  chars[length] = u'\0';
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::char_traits<OLECHAR>::length(text);
  // Checked before the cast, which would cut a longer length down to its low 32 bits.
  if (length > kMaxLength) return nullptr;
  return SysAllocStringLen(text, static_cast<uint32_t>(length));
}

bool SysReAllocString(BSTR* bstr, const OLECHAR* text) {
  if (bstr == nullptr) return false;
  // Copy before freeing: `text` may lie inside the old string.
  BSTR copy = nullptr;
  if (text != nullptr) {
    copy = SysAllocString(text);
    if (copy == nullptr) return false;
  }
  SysFreeString(*bstr);
  *bstr = copy;
  return true;
}

void SysFreeString(BSTR bstr) {
  if (bstr != nullptr) std::free(BlockOf(bstr));
}

uint32_t SysStringByteLen(const OLECHAR* bstr) {
  if (bstr == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, BlockOf(bstr), kPrefix);
  return bytes;
}

uint32_t SysStringLen(const OLECHAR* bstr) {
  return SysStringByteLen(bstr) / static_cast<uint32_t>(sizeof(OLECHAR));
}

CComBSTR::CComBSTR(std::u16string_view text) {
  if (text.size() <= kMaxLength) {
    m_str = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
  }
}

CComBSTR& CComBSTR::operator=(CComBSTR&& other) noexcept {
  if (this != &other) Attach(other.Detach());
  return *this;
}

BSTR* CComBSTR::Receive() {
  // Freed first, because the callee overwrites the slot without looking at it.
  Empty();
  return &m_str;
}

void CComBSTR::Attach(BSTR bstr) {
  // Freeing here would leave m_str pointing at released memory.
  if (bstr == m_str) return;
  SysFreeString(m_str);
  m_str = bstr;
}

BSTR CComBSTR::Detach() {
  BSTR bstr = m_str;
  m_str = nullptr;
  return bstr;
}

void CComBSTR::Empty() {
  SysFreeString(m_str);
  m_str = nullptr;
}

BSTR CComBSTR::Copy() const {
  if (m_str == nullptr) return nullptr;
  return SysAllocStringLen(m_str, SysStringLen(m_str));
}

HRESULT CComBSTR::CopyTo(BSTR* out) const {
  if (out == nullptr) return E_POINTER;
  *out = Copy();
  // A null copy is a failure only when there was a string to copy.
  return (*out == nullptr && m_str != nullptr) ? E_OUTOFMEMORY : S_OK;
}

HRESULT CComBSTR::AssignCp1252(std::string_view text) {
  // A failed conversion attaches null, so the old string is gone either way.
  Attach(qv::com::Cp1252ToBstr(text));
  return m_str == nullptr ? E_OUTOFMEMORY : S_OK;
}

std::string CComBSTR::ToCp1252() const {
  return qv::com::BstrToCp1252(m_str);
}

namespace qv::com {

BSTR Cp1252ToBstr(std::string_view text) {
  if (text.size() > kMaxLength) return nullptr;
  BSTR bstr = SysAllocStringLen(nullptr, static_cast<uint32_t>(text.size()));
  if (bstr == nullptr) return nullptr;
  // One byte is one UTF-16 unit in this code page.
  for (size_t i = 0; i < text.size(); ++i) {
    // Through unsigned char, since byte 0xE9 would be negative where char is signed.
    bstr[i] = text::Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
  }
  return bstr;
}

std::string BstrToCp1252(const OLECHAR* bstr) {
  return text::Utf16ToCp1252(std::u16string_view(bstr == nullptr ? u"" : bstr, SysStringLen(bstr)));
}

}  // namespace qv::com
