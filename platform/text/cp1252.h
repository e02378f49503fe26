// Code page 1252, the single-byte text of the server and the common library,
// and its conversions to the UTF-8 and UTF-16 of the edges (files on disk,
// the terminal, SQLite, JSON, Qt, BSTRs).
//
//   Cp1252ToUtf8("A\xC7\xC3O") == "AÇÃO"
//   Utf8ToCp1252("€ 5") == "\x80 5"
//   Utf8ToCp1252("日") == "?"
//
// Every byte value has a character: the five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number,
// as MultiByteToWideChar maps them, so any byte string survives a round trip.
// Characters outside the code page become "?", and so does each malformed
// UTF-8 sequence or unpaired UTF-16 surrogate. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qv::text {

// The Unicode character of one code-page byte.
char16_t Cp1252ToUnicode(unsigned char byte);
// The code-page byte of a Unicode code point, or '?' when it has none.
char UnicodeToCp1252(char32_t code_point);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);
std::u16string Cp1252ToUtf16(std::string_view text);
std::string Utf16ToCp1252(std::u16string_view text);
// The same conversion into `out`, replacing its contents and keeping its room
// (for a text converted again and again).
void Utf16ToCp1252(std::u16string_view text, std::string& out);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Upper case in code page 1252 (ASCII letters and the accented Latin-1
// letters, as CharUpperA does), for names compared without regard to case.
std::string ToUpperCp1252(std::string_view text);
bool EqualsNoCaseCp1252(std::string_view a, std::string_view b);

}  // namespace qv::text
