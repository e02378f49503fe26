/*
 * Checks the text and the status codes of VarTextFromCy and GetNumberFormatText. Tables of cases
 * feed parameterized tests: accepted input must return S_OK with the exact text, while refused
 * input must return E_INVALIDARG and leave the caller's string as it was. The stream operators let
 * GoogleTest describe a failing case in readable form. Brazilian builds the format shared by most
 * of the number cases, and the others spell out a format to vary one setting or more.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/currency/currency.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// The magnitude here is one more than that of kMax, so the expected texts end in 5808 and 5807.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct CyTextCase {
  int64_t value;
  LCID lcid;
  const char* expected;
};
// GoogleTest finds this operator by argument lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CyTextCase& c) {
  return os << c.value << " in " << c.lcid;
}

class VarTextFromCyTest : public testing::TestWithParam<CyTextCase> {};
TEST_P(VarTextFromCyTest, WritesLocaleText) {
  const CyTextCase& c = GetParam();
  std::string text;
  // An assertion rather than an expectation, so a failed call ends the test before its unwritten
  // text is compared.
  ASSERT_EQ(VarTextFromCy(CY{c.value}, c.lcid, &text), S_OK);
  EXPECT_EQ(text, c.expected);
}
// Values count ten-thousandths: 12345000 is 1234 with a remainder of 5000, whose trailing zeros
// are dropped to give "1234,5". A whole amount such as 70000 shows no separator, and -2500 keeps
// its sign although its integer part is 0.
INSTANTIATE_TEST_SUITE_P(Table, VarTextFromCyTest,
                         testing::Values(CyTextCase{12345000, LCID_PORTUGUESE_BRAZIL, "1234,5"},
                                         CyTextCase{-2500, LCID_PORTUGUESE_BRAZIL, "-0,25"},
                                         CyTextCase{70000, LCID_PORTUGUESE_BRAZIL, "7"},
                                         CyTextCase{0, LCID_PORTUGUESE_BRAZIL, "0"},
                                         CyTextCase{1, LCID_PORTUGUESE_BRAZIL, "0,0001"},
                                         CyTextCase{-1, LCID_ENGLISH_US, "-0.0001"},
                                         CyTextCase{10100, LCID_ENGLISH_US, "1.01"},
                                         CyTextCase{100000, LCID_ENGLISH_US, "10"},
                                         CyTextCase{12345678, LCID_ENGLISH_US, "1234.5678"},
                                         CyTextCase{kMax, LCID_ENGLISH_US, "922337203685477.5807"},
                                         CyTextCase{kMin, LCID_PORTUGUESE_BRAZIL,
                                                    "-922337203685477,5808"}));

// The parameterized cases register under the prefix Table/, so this plain test can share their
// suite name without a clash of fixtures.
TEST(VarTextFromCyTest, OtherLocalesAreRefused) {
  // A non-empty start value reveals a refused call that clears or overwrites the output.
  std::string text = "kept";
  EXPECT_EQ(VarTextFromCy(CY{1}, 1031, &text), E_INVALIDARG);
  EXPECT_EQ(VarTextFromCy(CY{1}, 0, &text), E_INVALIDARG);
  EXPECT_EQ(text, "kept");
  // The locale is a supported one, so only the null pointer can cause the refusal.
  EXPECT_EQ(VarTextFromCy(CY{1}, LCID_ENGLISH_US, nullptr), E_INVALIDARG);
}

// The Brazilian display format the money class uses, with n decimals.
NumberFormat Brazilian(unsigned n) {
  // The fields are positional: n decimals, leading zero on, groups of three, comma before the
  // decimals, point between groups, and order 1, which puts the minus directly in front.
  return NumberFormat{n, 1, 3, ",", ".", 1};
}

struct NumberCase {
  const char* value;
  NumberFormat format;
  const char* expected;
};
// Prints the numeric settings, since the same input such as "-1.5" or "0.5" appears under several
// formats.
std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
  return os << '"' << c.value << "\" with " << c.format.num_digits << " decimals, zero "
            << c.format.leading_zero << ", grouping " << c.format.grouping << ", order "
            << c.format.negative_order;
}

class GetNumberFormatTextTest : public testing::TestWithParam<NumberCase> {};
TEST_P(GetNumberFormatTextTest, Formats) {
  const NumberCase& c = GetParam();
  std::string text;
  ASSERT_EQ(GetNumberFormatText(c.value, c.format, &text), S_OK);
  EXPECT_EQ(text, c.expected);
}
// Each result can be followed by hand. "1234567.5" in groups of two has seven digits, so the first
// group holds one and the rest pairs: "1 23 45 67.5". Grouping 0 turns separators off. "0.4"
// without decimals gives "0" even with the leading-zero flag off, while "0.5" with two decimals
// and the flag off starts at the separator.
INSTANTIATE_TEST_SUITE_P(
    Table, GetNumberFormatTextTest,
    testing::Values(
        NumberCase{"1234.56", Brazilian(2), "1.234,56"},
        NumberCase{"-1234.56", Brazilian(2), "-1.234,56"},
        NumberCase{"1234567", Brazilian(2), "1.234.567,00"},
        NumberCase{"123", Brazilian(2), "123,00"}, NumberCase{"1234", Brazilian(0), "1.234"},
        NumberCase{"0.5", Brazilian(2), "0,50"}, NumberCase{"1.2345", Brazilian(4), "1,2345"},
        NumberCase{"922337203685477.5807", Brazilian(2), "922.337.203.685.477,58"},
        NumberCase{"-922337203685477.5808", Brazilian(4), "-922.337.203.685.477,5808"},
        // Rounding on the digits, half away from zero.
        NumberCase{"1.005", Brazilian(2), "1,01"}, NumberCase{"1.0049", Brazilian(2), "1,00"},
        NumberCase{"2.5", Brazilian(0), "3"}, NumberCase{"-2.5", Brazilian(0), "-3"},
        NumberCase{"9.995", Brazilian(2), "10,00"}, NumberCase{"999.995", Brazilian(2), "1.000,00"},
        NumberCase{".5", Brazilian(0), "1"},
        // A negative number that rounds to zero loses its sign.
        NumberCase{"-0.001", Brazilian(2), "0,00"}, NumberCase{"-0", Brazilian(0), "0"},
        // Input forms and the leading-zero flag.
        NumberCase{".5", Brazilian(2), "0,50"}, NumberCase{"5.", Brazilian(2), "5,00"},
        NumberCase{"007", Brazilian(2), "7,00"},
        NumberCase{"0.5", NumberFormat{2, 0, 3, ",", ".", 1}, ",50"},
        NumberCase{"0.4", NumberFormat{0, 0, 3, ",", ".", 1}, "0"},
        NumberCase{"1234567.5", NumberFormat{1, 1, 0, ",", ".", 1}, "1234567,5"},
        NumberCase{"1234567.5", NumberFormat{1, 1, 2, ".", " ", 1}, "1 23 45 67.5"},
        // Negative orders.
        NumberCase{"-1.5", NumberFormat{1, 1, 3, ",", ".", 0}, "(1,5)"},
        NumberCase{"-1.5", NumberFormat{1, 1, 3, ",", ".", 2}, "- 1,5"},
        NumberCase{"-1.5", NumberFormat{1, 1, 3, ",", ".", 3}, "1,5-"},
        NumberCase{"-1.5", NumberFormat{1, 1, 3, ",", ".", 4}, "1,5 -"}));

// Has no expected text, because every case must end in the same status with the output untouched.
struct RefusedNumberCase {
  const char* value;
  NumberFormat format;
};
// The quotes make an empty value or a leading space visible in a failure message.
std::ostream& operator<<(std::ostream& os, const RefusedNumberCase& c) {
  return os << '"' << c.value << "\" with " << c.format.num_digits << " decimals, grouping "
            << c.format.grouping << ", order " << c.format.negative_order;
}

class GetNumberFormatTextRefusedTest : public testing::TestWithParam<RefusedNumberCase> {};
TEST_P(GetNumberFormatTextRefusedTest, IsInvalidArgument) {
  const RefusedNumberCase& c = GetParam();
  std::string text = "kept";
  EXPECT_EQ(GetNumberFormatText(c.value, c.format, &text), E_INVALIDARG);
  EXPECT_EQ(text, "kept");
}
// "-." has a sign and a point but no digit. "1.2.3" is split at its first point, and the second
// then fails the digit check. "1,5" is refused although the format writes a comma, because input
// takes only a point. The last three cases each exceed one limit by one (10 decimals, groups of
// 10, order 5) with the other settings valid, so each bound is tested alone.
INSTANTIATE_TEST_SUITE_P(
    Table, GetNumberFormatTextRefusedTest,
    testing::Values(RefusedNumberCase{"", Brazilian(2)}, RefusedNumberCase{"-", Brazilian(2)},
                    RefusedNumberCase{".", Brazilian(2)}, RefusedNumberCase{"-.", Brazilian(2)},
                    RefusedNumberCase{"1.2.3", Brazilian(2)},
                    RefusedNumberCase{"1,5", Brazilian(2)}, RefusedNumberCase{"+1", Brazilian(2)},
                    RefusedNumberCase{" 1", Brazilian(2)}, RefusedNumberCase{"1-", Brazilian(2)},
                    RefusedNumberCase{"--1", Brazilian(2)}, RefusedNumberCase{"1e5", Brazilian(2)},
                    RefusedNumberCase{"1", NumberFormat{10, 1, 3, ",", ".", 1}},
                    RefusedNumberCase{"1", NumberFormat{2, 1, 10, ",", ".", 1}},
                    RefusedNumberCase{"1", NumberFormat{2, 1, 3, ",", ".", 5}}));

}  // namespace
