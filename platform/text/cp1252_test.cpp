/*
 * Checks the code page 1252 conversions and case functions against literal tables first, then
 * against a second, plain implementation in namespace antes. The tables pin down the mapping of
 * single characters, the treatment of malformed UTF-8 and UTF-16, and the upper-case rules. The
 * comparison then feeds both implementations the same random and systematic texts and requires
 * identical results. Both sides share Cp1252ToUnicode and UnicodeToCp1252, so the comparison
 * exercises decoding, copying and output length, while the mapping itself rests on the tables. Hex
 * and Hex16 put the failing input into the test's trace.
 */
#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

namespace qv::text {
namespace {

// Bytes as hex, so a failing row shows what it was fed.
std::string Hex(std::string_view bytes) {
  std::string out;
  // Two digits, a space and the terminating NUL fill the four bytes exactly.
  char buf[4];
  // The unsigned type matters: a negative char would be widened with its sign, so C3 would print
  // as FFFFFFC3 cut to the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// The UTF-16 counterpart of Hex: each unit takes four digits, a space and the NUL, hence six
// bytes. A surrogate pair shows as its two units, such as "D83D DE00 ".
std::string Hex16(std::u16string_view units) {
  std::string out;
  char buf[6];
  for (char16_t c : units) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// Byte b stands at index b, which the upper-case test relies on when it compares upper[b] with b.
// The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would never
// end.
std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(Cp1252RoundTrip, EveryByteSurvivesUtf8AndUtf16) {
  const std::string all = AllBytes();
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
  // A round trip would not notice two routes that disagree on the character in between, so the
  // UTF-8 and UTF-16 forms are also compared with each other.
  EXPECT_EQ(Utf16ToUtf8(Cp1252ToUtf16(all)), Cp1252ToUtf8(all));
  EXPECT_EQ(Utf8ToUtf16(Cp1252ToUtf8(all)), Cp1252ToUtf16(all));
  // The same property byte by byte, so a failure names the byte and not just two unequal 256-byte
  // strings.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(byte)), static_cast<char>(byte)) << "byte " << b;
  }
}

// Both directions read the same kHighControls table, so a wrong entry could survive a round trip.
// The literal characters here catch it. The rows include both sides of the edges 7F/80 and 9F/A0,
// where the conversion switches between identity and table.
TEST(Cp1252RoundTrip, ByteToCharacterTable) {
  struct Row {
    unsigned char byte;
    char16_t unicode;
    // A std::string, since the first row is a single NUL, which a plain C string would turn into
    // an empty text.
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
  // The explicit length keeps the NUL and the "b"; without it the string would end after "a".
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(Cp1252ToUtf8(with_nul), with_nul);
  EXPECT_EQ(Utf8ToCp1252(with_nul), with_nul);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(with_nul)), with_nul);
  // With empty input the conversion loops never run and the result is cut to zero length.
  EXPECT_EQ(Utf8ToCp1252(""), "");
  EXPECT_EQ(Utf16ToUtf8(u""), "");
}

TEST(Cp1252Outside, CharactersWithoutAByteBecomeQuestionMarks) {
  struct Row {
    const char* utf8;
    const char* cp1252;
  };
  // U+0080 has no byte because slot 0x80 holds the euro sign; the search through kHighControls
  // finds no match and falls back to "?". U+0081, by contrast, does have a byte.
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
    // The detour through UTF-16 must give the same single "?". The emoji becomes the pair D83D
    // DE00 there, and decoding has to join the two units before looking for a byte.
    EXPECT_EQ(Utf16ToCp1252(Utf8ToUtf16(row.utf8)), row.cp1252);
  }
  // The decoders refuse values above U+10FFFF, so this one can only be tested by calling the
  // function directly.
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
  // Worked row: in E0 80 AF the lead E0 demands a continuation of at least A0, so 80 is refused
  // with only the lead consumed; 80 and AF are then stray bytes, giving three "?". In E2 82 C3 A9
  // the prefix E2 82 is one "?", and C3 is left to form é with A9. Literals such as "\xC3" "A" are
  // split because a hex escape swallows every hex digit that follows it.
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
    // Malformed input gives a plain "?" in UTF-16 too, not U+FFFD.
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
  }
}

// The accepting side of the limits tested above: the first and last character of each multi-byte
// length, and the neighbours of the surrogate gap. ED 9F BF, for example, decodes to D7FF, the
// last value before the surrogates, while ED A0 80 is refused.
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
    // The way back must produce the same bytes, which also shows that the shortest form is
    // written.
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
  // An assertion, not an expectation, because the loop below indexes upper up to 0x7F.
  ASSERT_EQ(upper.size(), 256u);
  // Upper-casing twice must change nothing more: the result of each mapping, such as 9A to 8A, may
  // not itself be treated as lower case.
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

  // std::string keeps the embedded NUL of the last row, where "a" plus NUL must differ from "a" by
  // length alone.
  struct Row {
    std::string a, b;
  };
  // The pairs @ and `, and [ and {, also differ by 0x20, so a comparison that merely ignored that
  // bit would call them equal. ß against "SS" shows that no character expands to two.
  const Row different[] = {
      {"a", "b"}, {"abc", "ab"}, {"\xF7", "\xD7"},  // ÷ and × sit 0x20 apart but are not letters
      {"@", "`"}, {"[", "{"},    {"\xDF", "SS"},   {std::string("a\0", 2), "a"},
  };
  for (const Row& row : different) {
    SCOPED_TRACE(Hex(row.a) + "| " + Hex(row.b));
    EXPECT_FALSE(EqualsNoCaseCp1252(row.a, row.b));
  }
}

// The conversions as they were written before their ASCII runs were copied
// directly: character by character, each decoded and appended. The current
// ones must give exactly their results for every input.
namespace antes {

// Requires pos < text.size() and advances it by at least one, which is what ends the loops of the
// callers. It is a separate copy because the one under test sits in an unnamed namespace of its
// own source file.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int trail = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return U'?';
  }
  for (int i = 0; i < trail; ++i) {
    // On a truncated or broken sequence pos stays at the end or on the offending byte, so that
    // byte is decoded afresh as the next character.
    if (pos >= text.size()) return U'?';
    const unsigned char c = byte(pos);
    if (c < low || c > high) return U'?';
    // The narrowed range applies to the first continuation byte only; in E0 A0 80 the final 80
    // would otherwise be refused.
    low = 0x80;
    high = 0xBF;
    // Each continuation adds six bits: E2 82 AC goes from 2 to 82 to 20AC, the euro sign.
    code = (code << 6) | (c & 0x3F);
    ++pos;
  }
  return code;
}

char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
  const char32_t unit = text[pos++];
  if (unit >= 0xDC00 && unit <= 0xDFFF) return U'?';
  if (unit < 0xD800 || unit > 0xDBFF) return unit;
  // The bounds check comes first, so a high surrogate at the end never reads past the text. When
  // no low surrogate follows, the next unit is not consumed.
  if (pos >= text.size() || text[pos] < 0xDC00 || text[pos] > 0xDFFF) return U'?';
  const char32_t low = text[pos++];
  // Each half carries ten bits above 0x10000: DBFF DFFF gives 0x10000 + 0xFFC00 + 0x3FF =
  // 0x10FFFF.
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

// Picks the shortest form by the bits it can hold: 7, 11, 16 or 21. U+20AC takes the third branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The inverse of the pair arithmetic in DecodeUtf16: U+1F600 less 0x10000 is F600, whose upper
// bits 3D give D83D and whose low ten bits 200 give DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // The cast precedes the lookup so that bytes from 0x80 up are not taken as negative numbers.
  for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}
std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  // The loop has no step of its own; the decoder moves pos.
  for (size_t pos = 0; pos < text.size();) out += UnicodeToCp1252(DecodeUtf8(text, pos));
  return out;
}
std::u16string Cp1252ToUtf16(std::string_view text) {
  std::u16string out;
  for (char c : text) out += Cp1252ToUnicode(static_cast<unsigned char>(c));
  return out;
}
std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) out += UnicodeToCp1252(DecodeUtf16(text, pos));
  return out;
}
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) AppendUtf8(out, DecodeUtf16(text, pos));
  return out;
}
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t pos = 0; pos < text.size();) AppendUtf16(out, DecodeUtf8(text, pos));
  return out;
}

}  // namespace antes

// Every conversion against the character-by-character one over byte and
// unit strings that mix ASCII runs with well-formed, truncated, overlong and
// out-of-range sequences, lone surrogates and units of every range, at
// every position (the start, the end, within a run).
class Cp1252AsBefore : public testing::Test {
 protected:
  // Joins 0 to 11 pieces, about a third of them a single arbitrary byte. Neighbouring pieces may
  // combine: a truncated C3 followed by 80 becomes a valid À. "NF 123456 " has ten ASCII
  // characters, enough to enter the eight-at-a-time copy. Plain modulo on mt19937 gives the same
  // texts with every standard library, which the standard distributions do not promise.
  static std::string Bytes(std::mt19937& sorteio) {
    static const std::string pedacos[] = {
        "NF 123456 ",   "a",
        "\r\n",         std::string(1, '\0'),
        "\x7F",         "\xC3\xA7",
        "\xC3",         "\xE2\x82\xAC",
        "\xE2\x82",     "\xF0\x9F\x98\x80",
        "\xF0\x9F",     "\xC0\xAF",
        "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xE0\xA0\x80", "\xC2\x80",
        "\xC2\x9F",     "\xEF\xBF\xBF",
        "\xFF",         "\x80",
        "\xBF",         "\xE7\xE3",
    };
    std::string texto;
    const int n = static_cast<int>(sorteio() % 12);
    for (int i = 0; i < n; ++i) {
      if (sorteio() % 3 == 0) {
        texto += static_cast<char>(sorteio() % 256);
      } else {
        texto += pedacos[sorteio() % std::size(pedacos)];
      }
    }
    return texto;
  }
  // The same scheme for UTF-16 units. Lone halves may meet, as D800 before DC00, and then count as
  // one character.
  static std::u16string Units(std::mt19937& sorteio) {
    static const std::u16string pedacos[] = {
        u"Lan\u00E7amento ", u"a",      u"\r\n",         std::u16string(1, u'\0'),
        u"\u007F",           u"\u0080", u"\u00A0",       u"\u00FF",
        u"\u0100",           u"\u20AC", u"\u2122",       u"\u0178",
        u"\u008D",           u"\uFFFF", u"\xD800",       u"\xDBFF",
        u"\xDC00",           u"\xDFFF", u"\xD83D\xDE00", u"\U0010FFFF",
    };
    std::u16string texto;
    const int n = static_cast<int>(sorteio() % 12);
    for (int i = 0; i < n; ++i) {
      if (sorteio() % 3 == 0) {
        texto += static_cast<char16_t>(sorteio() % 0x10000);
      } else {
        texto += pedacos[sorteio() % std::size(pedacos)];
      }
    }
    return texto;
  }
};

TEST_F(Cp1252AsBefore, EveryConversionOverRandomTexts) {
  // The fixed seed makes a failure repeatable. Both loops draw from this one generator, so
  // changing how much the first consumes also changes the texts of the second.
  std::mt19937 sorteio(1252);
  std::string reusado = "left over from a longer text than any of these";
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = Bytes(sorteio);
    SCOPED_TRACE(Hex(bytes));
    // Assertions stop at the first difference instead of reporting thousands; the trace shows the
    // input that caused it.
    ASSERT_EQ(Utf8ToCp1252(bytes), antes::Utf8ToCp1252(bytes));
    ASSERT_EQ(Utf8ToUtf16(bytes), antes::Utf8ToUtf16(bytes));
    ASSERT_EQ(Cp1252ToUtf8(bytes), antes::Cp1252ToUtf8(bytes));
    ASSERT_EQ(Cp1252ToUtf16(bytes), antes::Cp1252ToUtf16(bytes));
  }
  for (int i = 0; i < 20000; ++i) {
    const std::u16string units = Units(sorteio);
    SCOPED_TRACE(Hex16(units));
    const std::string cp1252 = antes::Utf16ToCp1252(units);
    ASSERT_EQ(Utf16ToCp1252(units), cp1252);
    // The target still holds the previous result, so this checks that longer leftovers are cut off
    // and shorter ones extended.
    Utf16ToCp1252(units, reusado);
    ASSERT_EQ(reusado, cp1252);
    ASSERT_EQ(Utf16ToUtf8(units), antes::Utf16ToUtf8(units));
  }
}

// ASCII runs of every length up to three blocks of eight, broken by a
// character of each kind and followed by more ASCII.
TEST_F(Cp1252AsBefore, AsciiRunsBrokenAtEveryOffset) {
  const std::string quebras[] = {"\xC3\xA7", "\xE2\x82\xAC",     "\xC3",
                                 "\xFF",     "\xF0\x9F\x98\x80", ""};
  const std::u16string quebras16[] = {u"\u00E7", u"\u20AC", u"\xD800", u"\xDC00", u"\u0100", u""};
  std::string reusado;
  // With n = 11 the first eight characters are copied as a block, the next block contains the
  // break, and the remaining three go one by one. After the break, the ten letters again give one
  // block and two single characters. The empty break leaves an unbroken run of n + 10.
  for (size_t n = 0; n <= 24; ++n) {
    for (const std::string& quebra : quebras) {
      const std::string bytes = std::string(n, 'x') + quebra + "abcdefghij";
      SCOPED_TRACE(Hex(bytes));
      EXPECT_EQ(Utf8ToCp1252(bytes), antes::Utf8ToCp1252(bytes));
      EXPECT_EQ(Utf8ToUtf16(bytes), antes::Utf8ToUtf16(bytes));
      EXPECT_EQ(Cp1252ToUtf8(bytes), antes::Cp1252ToUtf8(bytes));
    }
    for (const std::u16string& quebra : quebras16) {
      const std::u16string units = std::u16string(n, u'x') + quebra + u"abcdefghij";
      SCOPED_TRACE(Hex16(units));
      Utf16ToCp1252(units, reusado);
      EXPECT_EQ(reusado, antes::Utf16ToCp1252(units));
      EXPECT_EQ(Utf16ToUtf8(units), antes::Utf16ToUtf8(units));
    }
  }
}

TEST_F(Cp1252AsBefore, EveryByteAndEveryUnitAlone) {
  // A byte from 0x80 up is never valid UTF-8 on its own, so half of these inputs take the
  // malformed path at the end of the text.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    SCOPED_TRACE(b);
    EXPECT_EQ(Utf8ToCp1252(one), antes::Utf8ToCp1252(one));
    EXPECT_EQ(Utf8ToUtf16(one), antes::Utf8ToUtf16(one));
    EXPECT_EQ(Cp1252ToUtf8(one), antes::Cp1252ToUtf8(one));
  }
  std::string reusado;
  // The counter is wider than a unit, since a char16_t could never reach 0x10000 and the loop
  // would not end.
  for (char32_t u = 0; u < 0x10000; ++u) {
    const std::u16string one(1, static_cast<char16_t>(u));
    // Each unit is tried between letters and, below, alone: a high surrogate is refused here
    // because "c" follows it and there because the text ends. Five units are too few for a block,
    // so the unit by unit path does all the work.
    const std::u16string in_text = u"ab" + one + u"cd";
    ASSERT_EQ(Utf16ToCp1252(in_text), antes::Utf16ToCp1252(in_text)) << static_cast<unsigned>(u);
    Utf16ToCp1252(one, reusado);
    ASSERT_EQ(reusado, antes::Utf16ToCp1252(one)) << static_cast<unsigned>(u);
    ASSERT_EQ(Utf16ToUtf8(in_text), antes::Utf16ToUtf8(in_text)) << static_cast<unsigned>(u);
  }
}

}  // namespace
}  // namespace qv::text
