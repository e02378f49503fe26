// BSTR, the COM string: UTF-16 characters preceded by their 32-bit byte count
// and followed by a NUL, allocated and freed only through the Sys* functions.
//
//   [uint32 byte count][char16_t ...][u'\0']
//                      ^ the BSTR points here
//
// A null BSTR is a valid empty string (length 0). A BSTR may hold NULs of its
// own: its length is the prefix, not the first NUL.
//
// Ownership rule of every interface call: the caller allocates and frees the
// strings it passes in; a string returned through an out-parameter is
// allocated by the callee and freed by the caller. A callee never frees an
// in-parameter, and sets an out-parameter only to a string the caller may
// free (or to null).
//
//   CComBSTR dir;
//   HRESULT hr = mestre->PegaCaminho(dir.Receive());     // dir frees it
//   std::string text = dir.ToCp1252();
//
// The functions are thread-safe; one BSTR, like one CComBSTR, belongs to one
// thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

using OLECHAR = char16_t;
using BSTR = OLECHAR*;

// A copy of the NUL-terminated `text`; null for a null text or when memory
// runs out.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters copied from `text`, NULs included, plus a final NUL.
// A null `text` gives `length` zero characters. Null when memory runs out or
// the length does not fit the byte count.
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
// Replaces *bstr with a copy of `text` (which may point into *bstr) and frees
// the old string; a null `text` leaves *bstr null. False, leaving *bstr as it
// was, when `bstr` is null or memory runs out.
bool SysReAllocString(BSTR* bstr, const OLECHAR* text);
// Frees a string from the functions above; null is allowed.
void SysFreeString(BSTR bstr);
// Length in characters / in bytes (without the final NUL); 0 for null.
uint32_t SysStringLen(const OLECHAR* bstr);
uint32_t SysStringByteLen(const OLECHAR* bstr);

// Owns at most one BSTR and frees it. Move-only: copying a string is explicit
// (Copy, CopyTo), because it allocates and can fail.
class CComBSTR {
 public:
  CComBSTR() = default;
  // Copies; a null `text` makes a null string. On allocation failure the
  // object is null (use AssignCp1252 or CopyTo where that must be told apart).
  explicit CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}
  explicit CComBSTR(std::u16string_view text);
  CComBSTR(CComBSTR&& other) noexcept : m_str(other.Detach()) {}
  CComBSTR& operator=(CComBSTR&& other) noexcept;
  CComBSTR(const CComBSTR&) = delete;
  CComBSTR& operator=(const CComBSTR&) = delete;
  ~CComBSTR() { SysFreeString(m_str); }

  // For in-parameters: the string stays owned by this object.
  operator BSTR() const { return m_str; }
  BSTR get() const { return m_str; }

  // For out-parameters: frees the current string and hands out the slot the
  // callee fills; this object owns what it receives.
  BSTR* Receive();

  // Takes ownership of `bstr` (freeing the current string, unless it is the
  // same one).
  void Attach(BSTR bstr);
  // Gives up ownership; the caller must free the result.
  [[nodiscard]] BSTR Detach();
  // Frees the string; the object becomes null.
  void Empty();

  uint32_t Length() const { return SysStringLen(m_str); }
  uint32_t ByteLength() const { return SysStringByteLen(m_str); }

  // A new copy the caller frees; null when this is null or memory runs out.
  [[nodiscard]] BSTR Copy() const;
  // Sets *out to a new copy (null when this is null): S_OK, E_POINTER for a
  // null `out`, E_OUTOFMEMORY (leaving *out null).
  [[nodiscard]] HRESULT CopyTo(BSTR* out) const;

  // Replaces the string with `text` converted from code page 1252: S_OK or
  // E_OUTOFMEMORY (the object then null). An empty text gives an empty,
  // non-null string.
  [[nodiscard]] HRESULT AssignCp1252(std::string_view text);
  std::string ToCp1252() const;

 private:
  BSTR m_str = nullptr;  // owned; null or from SysAlloc*
};

namespace qv::com {

// A new BSTR of `text` converted from code page 1252, which the caller frees;
// null when memory runs out. An empty text gives an empty, non-null string.
BSTR Cp1252ToBstr(std::string_view text);
// The BSTR's text in code page 1252 (all of its length, NULs included);
// characters the code page lacks become "?". A null BSTR gives "".
std::string BstrToCp1252(const OLECHAR* bstr);

}  // namespace qv::com
