#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qv::text {
namespace {

// Bytes as hex, so a failing row shows what it was fed.
std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

std::string Hex16(std::u16string_view units) {
  std::string out;
  char buf[6];
  for (char16_t c : units) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(Cp1252RoundTrip, EveryByteSurvivesUtf8AndUtf16) {
  const std::string all = AllBytes();
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
  EXPECT_EQ(Utf16ToUtf8(Cp1252ToUtf16(all)), Cp1252ToUtf8(all));
  EXPECT_EQ(Utf8ToUtf16(Cp1252ToUtf8(all)), Cp1252ToUtf16(all));
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(byte)), static_cast<char>(byte)) << "byte " << b;
  }
}

TEST(Cp1252RoundTrip, ByteToCharacterTable) {
  struct Row {
    unsigned char byte;
    char16_t unicode;
    std::string utf8;
  };
  const Row rows[] = {
      {0x00, 0x0000, std::string(1, '\0')},
      {0x41, 0x0041, "A"},
      {0x7F, 0x007F, "\x7F"},
      {0x80, 0x20AC, "€"},
      {0x81, 0x0081, "\xC2\x81"},  // the five undefined bytes: C1 controls
      {0x8D, 0x008D, "\xC2\x8D"},
      {0x8F, 0x008F, "\xC2\x8F"},
      {0x90, 0x0090, "\xC2\x90"},
      {0x9D, 0x009D, "\xC2\x9D"},
      {0x8A, 0x0160, "Š"},
      {0x92, 0x2019, "’"},
      {0x99, 0x2122, "™"},
      {0x9F, 0x0178, "Ÿ"},
      {0xA0, 0x00A0, "\xC2\xA0"},
      {0xC7, 0x00C7, "Ç"},
      {0xE3, 0x00E3, "ã"},
      {0xFF, 0x00FF, "ÿ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("byte " + Hex(std::string(1, static_cast<char>(row.byte))));
    EXPECT_EQ(Cp1252ToUnicode(row.byte), row.unicode);
    const std::string one(1, static_cast<char>(row.byte));
    EXPECT_EQ(Cp1252ToUtf8(one), row.utf8);
    EXPECT_EQ(Utf8ToCp1252(row.utf8), one);
    EXPECT_EQ(Cp1252ToUtf16(one), std::u16string(1, row.unicode));
  }
}

TEST(Cp1252RoundTrip, WordsAndEmbeddedNul) {
  EXPECT_EQ(Cp1252ToUtf8("A\xC7\xC3O"), "AÇÃO");
  EXPECT_EQ(Utf8ToCp1252("€ 5"), "\x80 5");
  EXPECT_EQ(Cp1252ToUtf16("Jos\xE9"), u"José");
  EXPECT_EQ(Utf16ToCp1252(u"Ação"), "A\xE7\xE3o");
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(Cp1252ToUtf8(with_nul), with_nul);
  EXPECT_EQ(Utf8ToCp1252(with_nul), with_nul);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(with_nul)), with_nul);
  EXPECT_EQ(Utf8ToCp1252(""), "");
  EXPECT_EQ(Utf16ToUtf8(u""), "");
}

TEST(Cp1252Outside, CharactersWithoutAByteBecomeQuestionMarks) {
  struct Row {
    const char* utf8;
    const char* cp1252;
  };
  const Row rows[] = {
      {"日", "?"},
      {"a日b", "a?b"},
      {"😀", "?"},             // one character outside the BMP, one "?"
      {"\xC2\x80", "?"},      // U+0080: a C1 control the code page does not keep
      {"\xC2\x9F", "?"},      // U+009F
      {"Ā", "?"},             // U+0100
      {"\xEF\xBF\xBD", "?"},  // U+FFFD
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.utf8));
    EXPECT_EQ(Utf8ToCp1252(row.utf8), row.cp1252);
    EXPECT_EQ(Utf16ToCp1252(Utf8ToUtf16(row.utf8)), row.cp1252);
  }
  EXPECT_EQ(UnicodeToCp1252(0x110000), '?');
}

// Each malformed sequence is one "?": its longest valid prefix is consumed,
// and the byte that breaks it starts the next character.
TEST(Cp1252Malformed, Utf8SequencesThatMustBeRefused) {
  struct Row {
    std::string utf8;
    std::string cp1252;
    std::u16string utf16;
  };
  const Row rows[] = {
      {"\x80", "?", u"?"},  // stray continuation
      {"\xBF\xBF", "??", u"??"},
      {"\xC3", "?", u"?"},  // truncated at the end
      {"\xC3"
       "A",
       "?A", u"?A"},            // broken by an ASCII byte
      {"\xE2\x82", "?", u"?"},  // truncated three-byte
      {"\xE2\x82"
       "x",
       "?x", u"?x"},
      {"\xE2\x82\xC3\xA9", "?\xE9", u"?é"},  // broken by the next lead
      {"\xF0\x9F\x98", "?", u"?"},           // truncated four-byte
      {"\xC0\xAF", "??", u"??"},             // overlong "/"
      {"\xC1\xBF", "??", u"??"},
      {"\xE0\x80\xAF", "???", u"???"},        // overlong three-byte
      {"\xF0\x80\x80\xAF", "????", u"????"},  // overlong four-byte
      {"\xED\xA0\x80", "???", u"???"},        // encoded surrogate
      {"\xF4\x90\x80\x80", "????", u"????"},  // above U+10FFFF
      {"\xF5\x80", "??", u"??"},
      {"\xFE\xFF", "??", u"??"},
      {std::string("\xC3\0", 2), std::string("?\0", 2), std::u16string(u"?\0", 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.utf8));
    EXPECT_EQ(Utf8ToCp1252(row.utf8), row.cp1252);
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
  }
}

TEST(Cp1252Malformed, ValidEdgeSequencesAreAccepted) {
  struct Row {
    const char* utf8;
    std::u16string utf16;
  };
  const Row rows[] = {
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.utf8));
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
    EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
  }
}

TEST(Cp1252Malformed, UnpairedSurrogatesBecomeQuestionMarks) {
  struct Row {
    std::u16string utf16;
    const char* utf8;
    const char* cp1252;
  };
  const Row rows[] = {
      {u"\xD800", "?", "?"},
      {u"\xDC00", "?", "?"},
      {u"a\xDBFFz", "a?z", "a?z"},
      {u"\xDC00\xD800", "??", "??"},                       // wrong order
      {u"\xD800\xD800\xDC00", "?\xF0\x90\x80\x80", "??"},  // lone, then a pair
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "?"},          // a pair is one character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex16(row.utf16));
    EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
    EXPECT_EQ(Utf16ToCp1252(row.utf16), row.cp1252);
  }
}

TEST(Cp1252Case, UpperCaseAsCharUpper) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"abc xyz", "ABC XYZ"},
      {"A\xE7\xE3o", "A\xC7\xC3O"},  // ação
      {"\xE0\xE9\xEE\xF5\xFC\xFE", "\xC0\xC9\xCE\xD5\xDC\xDE"},
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // š œ ž ÿ
      {"\xDF\xB5\xF7", "\xDF\xB5\xF7"},          // ß µ ÷ have no upper case
      {"123 -_[]{}@`", "123 -_[]{}@`"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.in));
    EXPECT_EQ(ToUpperCp1252(row.in), row.out);
  }
  // Nothing leaves the code page's upper half for the lower or back.
  const std::string all = AllBytes();
  const std::string upper = ToUpperCp1252(all);
  ASSERT_EQ(upper.size(), 256u);
  EXPECT_EQ(ToUpperCp1252(upper), upper);
  for (int b = 0; b < 0x80; ++b) {
    if (b < 'a' || b > 'z') {
      EXPECT_EQ(upper[b], static_cast<char>(b)) << "byte " << b;
    }
  }
}

TEST(Cp1252Case, EqualsNoCase) {
  EXPECT_TRUE(EqualsNoCaseCp1252("", ""));
  EXPECT_TRUE(EqualsNoCaseCp1252("Empresa", "EMPRESA"));
  EXPECT_TRUE(EqualsNoCaseCp1252("A\xE7\xE3o", "a\xC7\xC3O"));
  EXPECT_TRUE(EqualsNoCaseCp1252("\xFF", "\x9F"));
  EXPECT_TRUE(EqualsNoCaseCp1252(std::string("a\0b", 3), std::string("A\0B", 3)));

  struct Row {
    std::string a, b;
  };
  const Row different[] = {
      {"a", "b"}, {"abc", "ab"}, {"\xF7", "\xD7"},  // ÷ and × sit 0x20 apart but are not letters
      {"@", "`"}, {"[", "{"},    {"\xDF", "SS"},   {std::string("a\0", 2), "a"},
  };
  for (const Row& row : different) {
    SCOPED_TRACE(Hex(row.a) + "| " + Hex(row.b));
    EXPECT_FALSE(EqualsNoCaseCp1252(row.a, row.b));
  }
}

}  // namespace
}  // namespace qv::text
