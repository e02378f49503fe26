/*
 * Checks the text form of GUIDs in both directions, and their comparison and hashing. One sample
 * value is written out field by field and serves as the reference for the others. Some checks are
 * made by the compiler through MakeGuid, and the rest run GuidFromString on narrow and UTF-16
 * text. Outputs in the refusal tests start from the sample, so a parser that leaves them untouched
 * is noticed.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>

namespace qv::com {
namespace {

// The last two text groups share Data4: 2222 fills its first two bytes and 333344445555 the other
// six.
constexpr GUID kSample{
    0x62587BDD, 0x0000, 0x1111, {0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x55, 0x55}};
// MakeGuid runs while compiling, so a malformed literal here would stop the build instead of
// failing a test.
constexpr CLSID kFromText = MakeGuid("{62587BDD-0000-1111-2222-333344445555}");
static_assert(kFromText == kSample);
static_assert(MakeGuid("{00000000-0000-0000-0000-000000000000}") == GUID_NULL);
// The last two digits of the text, 89, land in the last byte. The input is in lower case, so this
// also covers those digits at compile time.
static_assert(MakeGuid("{abcdef01-abcd-ef01-abcd-ef0123456789}").Data4[7] == 0x89);

TEST(Guid, ParsesTheBracedFormInEitherCase) {
  struct Row {
    const char* text;
    GUID guid;
  };
  // Data1 to Data3 are read as whole numbers and Data4 byte by byte, in the order of the text.
  // Thus C000 in the fifth row becomes the bytes 0xC0 and 0x00.
  const Row rows[] = {
      {"{62587BDD-0000-1111-2222-333344445555}", kSample},
      {"{62587bdd-0000-1111-2222-333344445555}", kSample},
      {"{00000000-0000-0000-0000-000000000000}", GUID_NULL},
      {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
       {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
      {"{00020400-0000-0000-C000-000000000046}",
       {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}},
      {"{0123abCD-89eF-4567-89Ab-CDEF01234567}",
       {0x0123ABCD, 0x89EF, 0x4567, {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GUID parsed = kSample;
    ASSERT_EQ(GuidFromString(std::string_view(row.text), parsed), S_OK);
    EXPECT_EQ(parsed, row.guid);
    const std::string text(row.text);
    // Widening one char at a time is enough because the texts are pure ASCII. This call reaches
    // the UTF-16 overload, which must agree with the narrow one.
    ASSERT_EQ(GuidFromString(std::u16string(text.begin(), text.end()), parsed), S_OK);
    EXPECT_EQ(parsed, row.guid);
  }
}

TEST(Guid, RefusesTextsThatAreNotBracedGuids) {
  // Texts of the wrong length are refused before a character is looked at. Others keep the 38
  // characters and break one rule inside: with the first hyphen replaced by a 0, the length is
  // right but position 9 is not a hyphen.
  const char* refused[] = {
      "",
      "62587BDD-0000-1111-2222-333344445555",   // no braces
      "{62587BDD-0000-1111-2222-333344445555",  // no closing brace
      "62587BDD-0000-1111-2222-333344445555}",
      "(62587BDD-0000-1111-2222-333344445555)",
      "{62587BDD-0000-1111-2222-333344445555} ",  // trailing blank
      " {62587BDD-0000-1111-2222-333344445555}",
      "{62587BDD00000-1111-2222-333344445555}",   // hyphen missing
      "{62587BD-D0000-1111-2222-333344445555}",   // hyphen misplaced
      "{62587BDD-0000-1111-2222-33334444555}",    // one digit short
      "{62587BDD-0000-1111-2222-3333444455556}",  // one digit over
      "{62587BDG-0000-1111-2222-333344445555}",   // not a hex digit
      "{62587BDD-0000-1111-2222-33334444555 }",
      "{+2587BDD-0000-1111-2222-333344445555}",
      "{62587BDD-0000-1111-22 2-333344445555}",
      "{6258 7BDD-000-1111-2222-333344445555}",
      "{62587BDD000011112222333344445555}",
      "62587BDD00001111222233334444555",
      "Empresa.Servico",  // a ProgID is not a CLSID here
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // The non-null start value proves that a refusal writes GUID_NULL.
    GUID out = kSample;
    EXPECT_EQ(GuidFromString(std::string_view(text), out), CO_E_CLASSSTRING);
    EXPECT_EQ(out, GUID_NULL);
  }
  // A character beyond ASCII in UTF-16 is refused, not truncated into a digit.
  GUID out = kSample;
  std::u16string wide = u"{62587BDD-0000-1111-2222-333344445555}";
  // The replaced character was '6' as well, so cutting 0x0136 down to 0x36 would restore a valid
  // GUID and the error would go unnoticed.
  wide[1] = static_cast<char16_t>(0x0136);  // low byte '6'
  EXPECT_EQ(GuidFromString(wide, out), CO_E_CLASSSTRING);
  EXPECT_EQ(out, GUID_NULL);
}

TEST(Guid, FormatsInUpperCaseAndRoundTrips) {
  EXPECT_EQ(GuidToString(kSample), "{62587BDD-0000-1111-2222-333344445555}");
  EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  const GUID mixed = MakeGuid("{0123abCD-89eF-4567-89Ab-CDEF01234567}");
  // The mixed-case input comes back in upper case, so a round trip preserves the value but not the
  // original spelling.
  EXPECT_EQ(GuidToString(mixed), "{0123ABCD-89EF-4567-89AB-CDEF01234567}");
  GUID back{};
  ASSERT_EQ(GuidFromString(GuidToString(mixed), back), S_OK);
  EXPECT_EQ(back, mixed);
}

TEST(Guid, ComparesAndHashesByEveryByte) {
  // Each differs from kSample in one field, the last in the last byte.
  GUID d1 = kSample, d2 = kSample, d3 = kSample, d4 = kSample;
  d1.Data1 += 1;
  d2.Data2 += 1;
  d3.Data3 += 1;
  // The last byte goes from 0x55 to 0x56 without a carry, so a comparison or hash that stopped
  // short of the final byte would be caught.
  d4.Data4[7] += 1;
  for (const GUID& other : {d1, d2, d3, d4}) {
    SCOPED_TRACE(GuidToString(other));
    EXPECT_NE(other, kSample);
    // Raising a single field must make the value greater, whichever field it is, because the
    // fields before it are equal.
    EXPECT_LT(kSample, other);
    EXPECT_FALSE(other < kSample);
  }
  EXPECT_FALSE(kSample < kSample);
  // Data1 weighs more than Data4.
  GUID small_head = kSample, big_tail = kSample;
  small_head.Data1 = 0;
  big_tail.Data4[0] = 0xFF;
  // Data1 decides at once, 0 against 0x62587BDD, so the larger first byte of Data4 in the left
  // operand's rival plays no part.
  EXPECT_LT(small_head, big_tail);

  std::unordered_set<GUID> set{kSample, d1, d2, d3, d4, kSample};
  // Six values go in and kSample occurs twice, which leaves five.
  EXPECT_EQ(set.size(), 5u);
  EXPECT_EQ(std::hash<GUID>{}(kFromText), std::hash<GUID>{}(kSample));
  std::map<CLSID, int> map{{d4, 4}, {kSample, 0}, {d1, 1}};
  // d1 and d4 were both made by adding to kSample, so kSample is the smallest key and comes first
  // whatever the insertion order.
  EXPECT_EQ(map.begin()->second, 0);
}

}  // namespace
}  // namespace qv::com
