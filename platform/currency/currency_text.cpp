// The text forms of currency.h: VarBstrFromCy's locale text and
// GetNumberFormat's display text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/currency/currency.h"

namespace {

// Upper bounds that GetNumberFormatText checks before it looks at the number. A field equal to its
// bound is still accepted.
constexpr unsigned kMaxNumDigits = 9;
constexpr unsigned kMaxGrouping = 9;
constexpr unsigned kMaxNegativeOrder = 4;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Adds one unit in the last place of a digit string; returns true when the
// carry runs out of the front ("99" becomes "00").
bool Increment(std::string& digits) {
  // Walks from the last digit, turning each 9 into 0 until some digit can take the unit. An empty
  // string reports a carry at once, which is how rounding to zero decimals reaches the integer
  // part.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// Also true for an empty string.
bool AllZeros(std::string_view digits) {
  return digits.find_first_not_of('0') == digits.npos;
}

std::string Group(std::string_view digits, unsigned grouping, std::string_view separator) {
  if (grouping == 0 || digits.size() <= grouping) return std::string(digits);
  std::string out;
  size_t first = digits.size() % grouping;
  // A length that divides evenly would otherwise give an empty first group and a leading
  // separator. Six digits in threes start with a group of 3, seven with a group of 1.
  if (first == 0) first = grouping;
  out.append(digits.substr(0, first));
  for (size_t i = first; i < digits.size(); i += grouping) {
    out.append(separator);
    out.append(digits.substr(i, grouping));
  }
  return out;
}

}  // namespace

HRESULT VarTextFromCy(CY value, LCID lcid, std::string* text) {
  if (text == nullptr) return E_INVALIDARG;
  char separator;
  if (lcid == LCID_ENGLISH_US) {
    separator = '.';
  } else if (lcid == LCID_PORTUGUESE_BRAZIL) {
    separator = ',';
  } else {
    return E_INVALIDARG;
  }
  bool negative = value.int64 < 0;
  // Negating in unsigned arithmetic gives the smallest int64 its magnitude, 9223372036854775808,
  // which signed negation would overflow.
  uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value.int64) : static_cast<uint64_t>(value.int64);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    // Adding 10000 keeps the leading zeros: a fraction of 100 becomes "10100", then "0100", and
    // "01" once trailing zeros go.
    std::string decimals = std::to_string(10000 + fraction).substr(1);  // four digits
    decimals.erase(decimals.find_last_not_of('0') + 1);
    out += separator;
    out += decimals;
  }
  *text = std::move(out);
  return S_OK;
}

// Works on the digit characters throughout, so no binary rounding creeps in and the length of the
// number is not bound to an integer type. The output is assigned only on success.
HRESULT GetNumberFormatText(std::string_view value, const NumberFormat& format, std::string* text) {
  if (text == nullptr) return E_INVALIDARG;
  if (format.num_digits > kMaxNumDigits || format.grouping > kMaxGrouping ||
      format.negative_order > kMaxNegativeOrder)
    return E_INVALIDARG;

  // Parse: "-"? digits ("." digits)?, at least one digit.
  bool negative = !value.empty() && value.front() == '-';
  std::string_view rest = negative ? value.substr(1) : value;
  // Without a point, the whole rest is the integer part and the decimals are empty. One empty side
  // is accepted, as in "5." or ".5".
  size_t point = rest.find('.');
  std::string integer(rest.substr(0, point));
  std::string decimals(point == rest.npos ? std::string_view() : rest.substr(point + 1));
  if (integer.empty() && decimals.empty()) return E_INVALIDARG;
  for (char c : integer)
    if (!IsDigit(c)) return E_INVALIDARG;
  for (char c : decimals)
    if (!IsDigit(c)) return E_INVALIDARG;  // also a second "."

  // Round on the digits, half away from zero, then fill with zeros.
  if (decimals.size() > format.num_digits) {
    // The first dropped digit alone decides: "1.0049" at two decimals looks at the 4 and stays
    // 1.00.
    bool round_up = decimals[format.num_digits] >= '5';
    decimals.resize(format.num_digits);
    // The chain runs left to right, each step only if the one before carried. For "9.995" at two
    // decimals, "99" becomes "00", "9" becomes "0", and the inserted 1 makes "10".
    if (round_up && Increment(decimals) && Increment(integer)) integer.insert(0, "1");
  }
  decimals.append(format.num_digits - decimals.size(), '0');

  // Must follow rounding and precede grouping, or leading zeros would be counted into the groups.
  size_t first_digit = integer.find_first_not_of('0');
  integer.erase(0, first_digit == integer.npos ? integer.size() : first_digit);
  // With no decimals the zero stays whatever the flag says, so the result is never empty.
  if (integer.empty() && (format.leading_zero != 0 || format.num_digits == 0)) integer = "0";

  std::string number = Group(integer, format.grouping, format.thousand_sep);
  if (format.num_digits > 0) {
    number.append(format.decimal_sep);
    number.append(decimals);
  }
  // Tests the rounded digits, so the sign is dropped when nothing but zeros is left.
  if (!negative || (AllZeros(integer) && AllZeros(decimals))) {
    *text = std::move(number);
    return S_OK;
  }
  switch (format.negative_order) {
    case 0:
      *text = "(" + number + ")";
      break;
    case 1:
      *text = "-" + number;
      break;
    case 2:
      *text = "- " + number;
      break;
    case 3:
      *text = number + "-";
      break;
    // Order 4, since larger values were refused above.
    default:
      *text = number + " -";
      break;
  }
  return S_OK;
}
