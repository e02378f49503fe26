#include "platform/text/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qv::text {
namespace {

// Bytes 0x80..0x9F; the rest of the code page is Latin-1 itself. The five
// bytes Windows leaves undefined keep their own number (C1 controls).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t kReplacement = U'?';

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Decodes one UTF-8 character at text[pos], advancing pos. A malformed
// sequence yields kReplacement and consumes its maximal valid prefix (at
// least one byte), so "\xE2\x82" is one "?" and "\xC0\xAF" is two.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;

  int trail = 0;
  char32_t code = 0;
  // Allowed range of the first continuation byte, which rules out overlong
  // forms, encoded surrogates and values above U+10FFFF.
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
    return kReplacement;  // stray continuation byte, C0/C1 or F5..FF
  }

  for (int i = 0; i < trail; ++i) {
    if (pos >= text.size()) return kReplacement;
    const unsigned char c = byte(pos);
    if (c < low || c > high) return kReplacement;  // c starts the next character
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (c & 0x3F);
    ++pos;
  }
  return code;
}

// Decodes one UTF-16 character at text[pos], advancing pos; an unpaired
// surrogate yields kReplacement.
char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
  const char32_t unit = text[pos++];
  if (IsLowSurrogate(unit)) return kReplacement;
  if (!IsHighSurrogate(unit)) return unit;
  if (pos >= text.size() || !IsLowSurrogate(text[pos])) return kReplacement;
  const char32_t low = text[pos++];
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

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

// Writes c as one or two UTF-16 units at o; returns the end.
char16_t* PutUtf16(char16_t* o, char32_t c) {
  if (c < 0x10000) {
    *o++ = static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return o;
}

// Whether the eight code units at p are all ASCII.
bool OitoAscii(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return (bytes & 0x8080808080808080u) == 0;
}
bool OitoAscii(const char16_t* p) {
  uint64_t a, b;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + 4, sizeof b);
  return ((a | b) & 0xFF80FF80FF80FF80u) == 0;
}

// Copies the run of ASCII units at text[pos], eight at a time, to o, each
// unit to one output unit; advances pos and returns the end of the output.
// Stops within eight units of the run's end, which the caller's unit by
// unit loop finishes.
template <typename Entrada, typename Saida>
Saida* CopiaAscii(std::basic_string_view<Entrada> text, size_t& pos, Saida* o) {
  while (text.size() - pos >= 8 && OitoAscii(text.data() + pos)) {
    for (size_t i = 0; i < 8; ++i) {
      o[i] = static_cast<Saida>(static_cast<std::make_unsigned_t<Entrada>>(text[pos + i]));
    }
    o += 8;
    pos += 8;
  }
  return o;
}

unsigned char UpperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return 0x8A;  // š -> Š
    case 0x9C:
      return 0x8C;  // œ -> Œ
    case 0x9E:
      return 0x8E;  // ž -> Ž
    case 0xFF:
      return 0x9F;  // ÿ -> Ÿ
    default:
      return c;  // ß and µ have no upper case in the code page
  }
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char UnicodeToCp1252(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<char>(code_point);
  }
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) return static_cast<char>(0x80 + i);
  }
  return static_cast<char>(kReplacement);
}

// Every conversion copies runs of ASCII (the common case of every text here)
// straight, eight units at a time where it can, and decodes only the rest. Each output is sized
// first by its longest possible length (one byte or unit per input unit, as no character takes more
// room in the output than in the input), written through a pointer and cut to what was written.

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t fim = pos;
    while (fim < text.size() && static_cast<unsigned char>(text[fim]) < 0x80) ++fim;
    out.append(text.data() + pos, fim - pos);
    if (fim == text.size()) break;
    AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(text[fim])));
    pos = fim + 1;
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out(text.size(), '\0');
  char* const begin = out.data();
  char* o = begin;
  for (size_t pos = 0; pos < text.size();) {
    o = CopiaAscii(text, pos, o);
    if (pos == text.size()) break;
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      *o++ = text[pos++];
    } else {
      *o++ = UnicodeToCp1252(DecodeUtf8(text, pos));
    }
  }
  out.resize(static_cast<size_t>(o - begin));
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[i] = Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
  }
  return out;
}

void Utf16ToCp1252(std::u16string_view text, std::string& out) {
  out.resize(text.size());
  char* const begin = out.data();
  char* o = begin;
  for (size_t pos = 0; pos < text.size();) {
    o = CopiaAscii(text, pos, o);
    if (pos == text.size()) break;
    if (text[pos] < 0x80) {
      *o++ = static_cast<char>(text[pos++]);
    } else {
      *o++ = UnicodeToCp1252(DecodeUtf16(text, pos));
    }
  }
  out.resize(static_cast<size_t>(o - begin));
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  Utf16ToCp1252(text, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] < 0x80) {
      out += static_cast<char>(text[pos++]);
    } else {
      AppendUtf8(out, DecodeUtf16(text, pos));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  // A four-byte character takes two units, still no more than its bytes.
  std::u16string out(text.size(), u'\0');
  char16_t* const begin = out.data();
  char16_t* o = begin;
  for (size_t pos = 0; pos < text.size();) {
    o = CopiaAscii(text, pos, o);
    if (pos == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      *o++ = byte;
      ++pos;
      continue;
    }
    o = PutUtf16(o, DecodeUtf8(text, pos));
  }
  out.resize(static_cast<size_t>(o - begin));
  return out;
}

std::string ToUpperCp1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsNoCaseCp1252(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperByte(static_cast<unsigned char>(a[i])) !=
        UpperByte(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace qv::text
