/*
 * Exercises the Sys* string functions on raw BSTRs first, then the owning CComBSTR, then the
 * conversions to and from code page 1252. Two helpers serve the tests: one turns a BSTR into a
 * std::u16string for comparison, the other plays the callee that fills an out-parameter. Raw
 * strings are freed by hand at the point where the test owns them, while a CComBSTR frees its own,
 * so a leak checker can also judge the ownership rules.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes the count from the length prefix, so characters after an embedded NUL are compared too;
// null gives an empty string.
std::u16string View(BSTR b) {
  return std::u16string(b == nullptr ? u"" : b, SysStringLen(b));
}

// A callee that fills an out-parameter as an interface method does.
HRESULT FillOut(BSTR* out, const char16_t* text) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocString(text);
  // A null `text` would also end here as E_OUTOFMEMORY, since SysAllocString answers null for it;
  // the callers pass literals.
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

TEST(Bstr, NullIsAnEmptyStringOfLengthZero) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
  EXPECT_EQ(qv::com::BstrToCp1252(nullptr), "");
  CComBSTR none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.Length(), 0u);
  EXPECT_EQ(none.ToCp1252(), "");
  EXPECT_EQ(none.Copy(), nullptr);
}

TEST(Bstr, LayoutIsPrefixCharactersNul) {
  BSTR b = SysAllocString(u"Ação");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  uint32_t prefix = 0;
  // The BSTR points at its first character, so the byte count lies in the four bytes before it.
  // memcpy reads it without treating char16_t storage as a uint32_t.
  std::memcpy(&prefix, reinterpret_cast<const char*>(b) - sizeof prefix, sizeof prefix);
  EXPECT_EQ(prefix, 8u);
  EXPECT_EQ(b[4], u'\0');
  EXPECT_EQ(View(b), u"Ação");
  SysFreeString(b);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);  // an empty string is not a null one
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], u'\0');
  SysFreeString(empty);
}

TEST(Bstr, EmbeddedNulsCountInTheLength) {
  const char16_t text[] = u"a\0b\0";  // five units with the literal's own NUL
  BSTR b = SysAllocStringLen(text, 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(View(b), std::u16string(text, 4));
  EXPECT_EQ(qv::com::BstrToCp1252(b), std::string("a\0b\0", 4));

  CComBSTR copy;
  // Detach empties the temporary before its destructor runs, leaving `copy` as the only owner;
  // passing get() instead would leave it with a freed string.
  copy.Attach(CComBSTR(std::u16string_view(text, 4)).Detach());
  EXPECT_EQ(copy.Length(), 4u);
  BSTR dup = copy.Copy();
  EXPECT_EQ(View(dup), std::u16string(text, 4));  // Copy keeps all of it, not up to the NUL
  SysFreeString(dup);
  SysFreeString(b);

  // SysAllocString stops at the first NUL.
  BSTR cut = SysAllocString(text);
  EXPECT_EQ(SysStringLen(cut), 1u);
  SysFreeString(cut);
}

TEST(Bstr, AllocLenWithoutSourceIsZeroFilled) {
  BSTR b = SysAllocStringLen(nullptr, 6);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 6u);
  // Runs to 6 inclusive: six zero characters plus the final NUL.
  for (uint32_t i = 0; i <= 6; ++i) EXPECT_EQ(b[i], u'\0') << "unit " << i;
  SysFreeString(b);

  BSTR zero = SysAllocStringLen(nullptr, 0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(SysStringLen(zero), 0u);
  SysFreeString(zero);
}

TEST(Bstr, LengthsBeyondThe32BitCountAreRefused) {
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
  // 0x80000000 characters take 2^32 bytes, one more than the prefix can hold; computed in 32 bits
  // the size would wrap to 0.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
}

TEST(Bstr, ReAllocReplacesAndFreesTheOld) {
  BSTR b = SysAllocString(u"antigo");
  ASSERT_TRUE(SysReAllocString(&b, u"novo texto"));
  EXPECT_EQ(View(b), u"novo texto");

  // The new text may be part of the old string.
  ASSERT_TRUE(SysReAllocString(&b, b + 5));
  // Offset 5 skips "novo " and lands on "texto". The copy must be made before the old string is
  // freed, because the source lies inside it.
  EXPECT_EQ(View(b), u"texto");

  // A null text counts as success, so false is left to mean failure.
  ASSERT_TRUE(SysReAllocString(&b, nullptr));
  EXPECT_EQ(b, nullptr);

  BSTR from_null = nullptr;
  ASSERT_TRUE(SysReAllocString(&from_null, u"x"));
  EXPECT_EQ(View(from_null), u"x");
  SysFreeString(from_null);

  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(CComBSTROwnership, FreesWhatItOwnsExactlyOnce) {
  // Leaks and double frees fail this test under AddressSanitizer.
  CComBSTR a(u"primeiro");
  CComBSTR b(std::move(a));
  EXPECT_EQ(a.get(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is tested
  EXPECT_EQ(View(b), u"primeiro");

  CComBSTR c(u"segundo");
  c = std::move(b);  // frees "segundo"
  EXPECT_EQ(View(c), u"primeiro");
  EXPECT_EQ(b.get(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is tested
  CComBSTR& self = c;
  // Going through a reference avoids the compiler warning for a plain self-move. An assignment
  // that freed its own string before taking the other's would lose the text here.
  c = std::move(self);
  EXPECT_EQ(View(c), u"primeiro");

  c.Attach(SysAllocString(u"terceiro"));  // frees "primeiro"
  c.Attach(c.get());                      // the same string: kept, not freed
  EXPECT_EQ(View(c), u"terceiro");

  BSTR raw = c.Detach();
  EXPECT_EQ(c.get(), nullptr);
  EXPECT_EQ(View(raw), u"terceiro");
  SysFreeString(raw);  // Detach handed the duty to free over

  std::vector<CComBSTR> many;
  for (int i = 0; i < 50; ++i) many.emplace_back(u"item");
  // Erasing moves the 40 later elements down over the first ten, so move assignment has to free
  // the strings it overwrites.
  many.erase(many.begin(), many.begin() + 10);
  EXPECT_EQ(many.size(), 40u);

  c.Attach(SysAllocString(u"x"));
  c.Empty();
  EXPECT_EQ(c.get(), nullptr);
}

TEST(CComBSTROwnership, ReceiveTakesAnOutParameter) {
  CComBSTR out(u"valor anterior");
  ASSERT_EQ(FillOut(out.Receive(), u"/empresas/demo/"), S_OK);  // the old value is freed
  EXPECT_EQ(out.ToCp1252(), "/empresas/demo/");
  ASSERT_EQ(FillOut(out.Receive(), u"de novo"), S_OK);
  EXPECT_EQ(View(out), u"de novo");
}

TEST(CComBSTROwnership, CopyToHandsTheCallerAString) {
  CComBSTR source(u"texto");
  BSTR out = nullptr;
  ASSERT_EQ(source.CopyTo(&out), S_OK);
  ASSERT_NE(out, nullptr);
  // Distinct pointers show a real copy: both `source` and the caller free their own string.
  EXPECT_NE(out, source.get());
  EXPECT_EQ(View(out), u"texto");
  SysFreeString(out);

  CComBSTR none;
  out = SysAllocString(u"x");
  // CopyTo overwrites the slot without freeing what it held, so the old pointer is kept to be
  // freed below.
  BSTR keep = out;
  ASSERT_EQ(none.CopyTo(&out), S_OK);
  EXPECT_EQ(out, nullptr);
  SysFreeString(keep);

  EXPECT_EQ(source.CopyTo(nullptr), E_POINTER);
}

TEST(CComBSTRConversion, Cp1252BothWays) {
  struct Row {
    std::string cp1252;
    std::u16string utf16;
  };
  // The rows with embedded NULs give their length, as a constructor from a bare literal would stop
  // at "a".
  const Row rows[] = {
      {"", u""},
      {"EMPRESA", u"EMPRESA"},
      {"A\xC7\xC3O \x80", u"AÇÃO €"},
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cp1252);
    CComBSTR b;
    ASSERT_EQ(b.AssignCp1252(row.cp1252), S_OK);
    ASSERT_NE(b.get(), nullptr);  // even for the empty text
    EXPECT_EQ(View(b), row.utf16);
    EXPECT_EQ(b.ToCp1252(), row.cp1252);

    BSTR raw = qv::com::Cp1252ToBstr(row.cp1252);
    EXPECT_EQ(View(raw), row.utf16);
    EXPECT_EQ(qv::com::BstrToCp1252(raw), row.cp1252);
    SysFreeString(raw);
  }
  // Each character missing from the code page becomes one "?", so this text cannot make the round
  // trip the rows above make.
  EXPECT_EQ(CComBSTR(u"日本 ok").ToCp1252(), "?? ok");
}

}  // namespace
