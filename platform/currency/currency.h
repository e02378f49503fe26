// OLE Automation currency (CY) and decimal (DECIMAL) values, the arithmetic
// and conversions the money class uses, and the two text forms it needs
// (VarBstrFromCy's locale text and GetNumberFormat's display text).
//
// Results are those Windows gives, computed exactly on integers:
//
//   CY is a signed 64-bit count of ten-thousandths: 1.5 is {15000}.
//   VarCyAdd, VarCySub   exact; a sum outside 64 bits is DISP_E_OVERFLOW.
//   VarCyMul             exact product rounded to four decimals, a tie to the
//                        even neighbour: 0.0001 * 0.5 is 0, 0.0003 * 0.5 is
//                        0.0002. Outside 64 bits: DISP_E_OVERFLOW.
//   VarCyFromR8          d * 10000 in double arithmetic, rounded half to even
//                        (0.03125 gives 0.0312, 0.09375 gives 0.0938, 0.00025
//                        gives 0.0002); a result outside 64 bits, an infinity
//                        or a NaN is DISP_E_OVERFLOW.
//   VarR8FromCy          int64 / 10000.0.
//   VarDecFromCy         exact: the magnitude with scale 4 (1.5 is 15000e-4).
//   VarDecFromR8         the double's 15 significant digits (rounded half to
//                        even from its exact binary value), trailing zeros
//                        dropped: 0.1 is 1e-1, 1.0 is 1. Digits below 1e-28 are
//                        rounded off half to even; an infinity, a NaN or a
//                        magnitude of 2^96 or more is DISP_E_OVERFLOW.
//   VarDecMul            exact product; when it needs more than 28 decimals or
//                        more than 96 bits, decimals are dropped (rounded half
//                        to even) until it fits; DISP_E_OVERFLOW if even the
//                        integer part does not fit.
//   VarDecDiv            the quotient at the greatest scale (at most 28) whose
//                        rounded magnitude fits 96 bits, rounded half to even,
//                        then trailing zeros dropped: 1/4 is 25e-2, 2/3 is
//                        0.6666666666666666666666666667. A zero divisor is
//                        DISP_E_DIVBYZERO; a quotient of 2^96 or more,
//                        DISP_E_OVERFLOW.
//   VarCyFromDec         rounded half to even to four decimals; outside 64
//                        bits: DISP_E_OVERFLOW.
//
// A zero result never carries the negative sign. A DECIMAL argument with a
// scale above 28 or a sign byte other than 0 or DECIMAL_NEG, and a null
// pointer, are E_INVALIDARG. On failure the output is left as it was.
//
// Text (code page 1252, only ASCII occurs):
//
//   VarTextFromCy({12345000}, LCID_PORTUGUESE_BRAZIL) == "1234,5"
//   VarTextFromCy({-2500}, LCID_PORTUGUESE_BRAZIL)    == "-0,25"
//   VarTextFromCy({70000}, LCID_ENGLISH_US)           == "7"
//   GetNumberFormatText("-1234.5", {2, 1, 3, ",", ".", 1}) == "-1.234,50"
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

// Currency: ten-thousandths of the unit in a signed 64-bit integer.
struct CY {
  int64_t int64;
};

inline constexpr uint8_t DECIMAL_NEG = 0x80;
inline constexpr uint8_t DECIMAL_MAX_SCALE = 28;

// Decimal: (-1)^sign * (Hi32 * 2^64 + Lo64) / 10^scale, laid out as Windows
// lays it out (16 bytes).
struct DECIMAL {
  uint16_t wReserved;
  uint8_t scale;  // 0 to 28
  uint8_t sign;   // 0 or DECIMAL_NEG
  uint32_t Hi32;
  uint64_t Lo64;
};
static_assert(sizeof(DECIMAL) == 16);

[[nodiscard]] HRESULT VarCyAdd(CY left, CY right, CY* result);
[[nodiscard]] HRESULT VarCySub(CY left, CY right, CY* result);
[[nodiscard]] HRESULT VarCyMul(CY left, CY right, CY* result);
[[nodiscard]] HRESULT VarCyFromR8(double value, CY* result);
[[nodiscard]] HRESULT VarR8FromCy(CY value, double* result);
[[nodiscard]] HRESULT VarDecFromCy(CY value, DECIMAL* result);
[[nodiscard]] HRESULT VarDecFromR8(double value, DECIMAL* result);
[[nodiscard]] HRESULT VarDecMul(const DECIMAL* left, const DECIMAL* right, DECIMAL* result);
[[nodiscard]] HRESULT VarDecDiv(const DECIMAL* left, const DECIMAL* right, DECIMAL* result);
[[nodiscard]] HRESULT VarCyFromDec(const DECIMAL* value, CY* result);

// Locale identifiers the system formats with.
using LCID = uint32_t;
inline constexpr LCID LCID_ENGLISH_US = 1033;         // decimal point "."
inline constexpr LCID LCID_PORTUGUESE_BRAZIL = 1046;  // decimal comma ","

// VarBstrFromCy's text in code page 1252: the locale's decimal separator, no
// thousands separator, a leading "-" for a negative value, a leading zero,
// at most four decimals with trailing zeros dropped ("1234.5", "-0.25",
// "7", "0"). Any other locale is E_INVALIDARG.
[[nodiscard]] HRESULT VarTextFromCy(CY value, LCID lcid, std::string* text);

// The NUMBERFMT of GetNumberFormat.
struct NumberFormat {
  unsigned num_digits = 2;    // decimals shown, 0 to 9
  unsigned leading_zero = 1;  // 1: "0,5"; 0: ",5"
  unsigned grouping = 3;      // digits in each group, 0 (none) to 9
  std::string_view decimal_sep = ".";
  std::string_view thousand_sep = ",";
  unsigned negative_order = 1;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// GetNumberFormat: formats a plain number text — an optional "-" first,
// digits, at most one "." — with the given format. When the text has more
// decimals than num_digits it is rounded as GetNumberFormat rounds, on the
// digits, half away from zero ("1.005" to two decimals is "1.01", "-2.5" to
// none is "-3"); missing decimals are filled with zeros. Leading zeros of the
// input are dropped. A number that is zero once rounded is written without
// its sign ("-0.001" to two decimals is "0.00"; Windows does not document
// this case). A malformed text or format is E_INVALIDARG.
[[nodiscard]] HRESULT GetNumberFormatText(std::string_view value, const NumberFormat& format,
                                          std::string* text);
