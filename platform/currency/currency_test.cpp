/*
 * Checks the currency and decimal functions against tables of inputs with their exact results,
 * plus plain tests for conversions that need no rounding, for a division carried through decimals
 * and for refused arguments. A table row is a struct with the operands, the expected HRESULT and
 * the expected value, and GoogleTest runs the suite's test body once per row. Decimals are written
 * as text: Dec builds the DECIMAL and DecText turns the result back, so a comparison covers the
 * scale as well as the value. The table tests fill the output with a marker first (-7 or "7"),
 * which must survive a failed call.
 */
#include "platform/currency/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using u128 = unsigned __int128;

// "-12.50" -> magnitude 1250, scale 2, negative. Test input is well formed.
DECIMAL Dec(const std::string& text) {
  // Zeroing matters: scale is counted up from 0 below, and sign stays 0 unless the text starts
  // with a minus.
  DECIMAL d{};
  size_t i = 0;
  if (text[0] == '-') {
    d.sign = DECIMAL_NEG;
    i = 1;
  }
  // 128 bits are needed to collect kDecMax, which fills 96, before it is split into Hi32 and Lo64.
  u128 magnitude = 0;
  bool after_point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    // Digits after the point raise the scale even when they are zeros, so "3.0000" becomes 30000
    // with scale 4. This lets a row choose the scale of its operands.
    if (after_point) ++d.scale;
  }
  d.Hi32 = static_cast<uint32_t>(magnitude >> 64);
  d.Lo64 = static_cast<uint64_t>(magnitude);
  return d;
}

// The inverse of Dec: every digit the scale holds, so "1.50" stays "1.50".
std::string DecText(const DECIMAL& d) {
  u128 magnitude = (static_cast<u128>(d.Hi32) << 64) | d.Lo64;
  std::string digits;
  // The body runs once even for a zero magnitude, which gives the digit "0" instead of an empty
  // text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  // Pads until one digit is left in front of the point. Magnitude 0 with scale 4 starts as "0",
  // gets four more zeros and ends as "0.0000"; 25 with scale 2 becomes "025" and then "0.25".
  if (digits.size() <= d.scale) digits.insert(0, d.scale + 1 - digits.size(), '0');
  if (d.scale > 0) digits.insert(digits.size() - d.scale, ".");
  return (d.sign == DECIMAL_NEG ? "-" : "") + digits;
}

const char* const kDecMax = "79228162514264337593543950335";  // 2^96 - 1

// The operands and the result are raw ten-thousandths, so 10000 stands for 1. When hr is a
// failure, expected is not looked at and the rows put 0 there.
struct CyBinaryCase {
  int64_t left;
  int64_t right;
  HRESULT hr;
  int64_t expected;
};

// GoogleTest finds this operator by argument lookup and prints the operands of a failing row with
// it, in place of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CyBinaryCase& c) {
  return os << c.left << " , " << c.right;
}

// Runs one row through add, subtract or multiply, which share this signature.
void CheckCyCase(HRESULT (*op)(CY, CY, CY*), const CyBinaryCase& c) {
  // No row expects -7, so finding it afterwards shows that the call did not write, and a success
  // that forgot to write would fail too.
  CY out{-7};
  EXPECT_EQ(op(CY{c.left}, CY{c.right}, &out), c.hr);
  EXPECT_EQ(out.int64, SUCCEEDED(c.hr) ? c.expected : -7) << "output untouched on failure";
}

// Each function has a fixture class of its own because a table is bound to a suite name; sharing
// one class would run every table against every test body of that suite.
class VarCyAddTest : public testing::TestWithParam<CyBinaryCase> {};
TEST_P(VarCyAddTest, Adds) {
  CheckCyCase(VarCyAdd, GetParam());
}
// The limits are approached from both sides: INT64_MAX + 0 fits and INT64_MAX + 1 does not. kMin +
// kMin is -2^64, which would wrap to a plausible 0 in 64-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(Table, VarCyAddTest,
                         testing::Values(CyBinaryCase{10000, 20000, S_OK, 30000},
                                         CyBinaryCase{-5000, 2000, S_OK, -3000},
                                         CyBinaryCase{kMax, 0, S_OK, kMax},
                                         CyBinaryCase{kMin, kMax, S_OK, -1},
                                         CyBinaryCase{kMax, 1, DISP_E_OVERFLOW, 0},
                                         CyBinaryCase{kMin, -1, DISP_E_OVERFLOW, 0},
                                         CyBinaryCase{kMin, kMin, DISP_E_OVERFLOW, 0}));

class VarCySubTest : public testing::TestWithParam<CyBinaryCase> {};
TEST_P(VarCySubTest, Subtracts) {
  CheckCyCase(VarCySub, GetParam());
}
// -1 - INT64_MAX is exactly INT64_MIN and fits, while 0 - INT64_MIN is 2^63, one more than the
// largest CY.
INSTANTIATE_TEST_SUITE_P(Table, VarCySubTest,
                         testing::Values(CyBinaryCase{10000, 25000, S_OK, -15000},
                                         CyBinaryCase{-1, kMax, S_OK, kMin},
                                         CyBinaryCase{kMin, 1, DISP_E_OVERFLOW, 0},
                                         CyBinaryCase{0, kMin, DISP_E_OVERFLOW, 0},
                                         CyBinaryCase{kMax, -1, DISP_E_OVERFLOW, 0}));

// Raw values: 5000 is 0.5, 20000 is 2.0.
class VarCyMulTest : public testing::TestWithParam<CyBinaryCase> {};
TEST_P(VarCyMulTest, MultipliesAndRoundsHalfToEven) {
  CheckCyCase(VarCyMul, GetParam());
}
// The negative rows mirror the positive ones, since rounding works on the magnitude: -3 * 5000 is
// -1.5 after the division and goes to -2. In the rows with kMax * 10000 and 2^62 * -20000 the
// product passes 64 bits but the result fits, so they fail if the product is formed in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, VarCyMulTest,
    testing::Values(CyBinaryCase{15000, 20000, S_OK, 30000},  // 1.5 * 2
                    CyBinaryCase{1, 5000, S_OK, 0},           // 0.00005: tie to even 0
                    CyBinaryCase{3, 5000, S_OK, 2},           // 0.00015: tie to even 0.0002
                    CyBinaryCase{5, 5000, S_OK, 2},           // 0.00025: tie to even 0.0002
                    CyBinaryCase{1, 6000, S_OK, 1},           // 0.00006: above the tie
                    CyBinaryCase{1, 4000, S_OK, 0},           // 0.00004: below the tie
                    CyBinaryCase{-3, 5000, S_OK, -2}, CyBinaryCase{-1, 5000, S_OK, 0},
                    CyBinaryCase{-5, -5000, S_OK, 2}, CyBinaryCase{1, 1, S_OK, 0},
                    CyBinaryCase{kMax, 10000, S_OK, kMax}, CyBinaryCase{kMin, 10000, S_OK, kMin},
                    CyBinaryCase{int64_t{1} << 62, -20000, S_OK, kMin},
                    CyBinaryCase{int64_t{1} << 62, 20000, DISP_E_OVERFLOW, 0},
                    CyBinaryCase{kMin, -10000, DISP_E_OVERFLOW, 0},
                    CyBinaryCase{kMax, kMax, DISP_E_OVERFLOW, 0}));

// The input is a double in whole units and expected is in raw ten-thousandths, so 1.5 pairs with
// 15000.
struct FromR8Case {
  double value;
  HRESULT hr;
  int64_t expected;
};
std::ostream& operator<<(std::ostream& os, const FromR8Case& c) {
  return os << c.value;
}

class VarCyFromR8Test : public testing::TestWithParam<FromR8Case> {};
TEST_P(VarCyFromR8Test, RoundsHalfToEven) {
  const FromR8Case& c = GetParam();
  CY out{-7};
  EXPECT_EQ(VarCyFromR8(c.value, &out), c.hr);
  EXPECT_EQ(out.int64, SUCCEEDED(c.hr) ? c.expected : -7);
}
// Near 2^63 doubles lie 1024 apart below and 2048 apart above, which explains the limit rows.
// 922337203685477.5 * 10000 lands on 2^63 - 1024, and 922337203685477.625 * 10000 lands on 2^63
// itself, so it is accepted with a minus and refused without one.
INSTANTIATE_TEST_SUITE_P(
    Table, VarCyFromR8Test,
    testing::Values(FromR8Case{1.5, S_OK, 15000}, FromR8Case{0.0, S_OK, 0},
                    FromR8Case{-0.0, S_OK, 0},
                    // Exact ties of the double product.
                    FromR8Case{0.03125, S_OK, 312}, FromR8Case{0.09375, S_OK, 938},
                    FromR8Case{-0.03125, S_OK, -312}, FromR8Case{-0.09375, S_OK, -938},
                    // 0.00005 * 10000 and 0.00025 * 10000 round to 0.5 and 2.5 in
                    // double arithmetic, then to the even neighbour.
                    FromR8Case{0.00005, S_OK, 0}, FromR8Case{0.00025, S_OK, 2},
                    FromR8Case{1.23456789, S_OK, 12346}, FromR8Case{-1.23456789, S_OK, -12346},
                    FromR8Case{922337203685477.5, S_OK, 9223372036854774784},
                    FromR8Case{-922337203685477.625, S_OK, kMin},  // exactly -2^63
                    FromR8Case{922337203685477.625, DISP_E_OVERFLOW, 0},
                    FromR8Case{-922337203685477.75, DISP_E_OVERFLOW, 0},
                    FromR8Case{1e300, DISP_E_OVERFLOW, 0}, FromR8Case{kInf, DISP_E_OVERFLOW, 0},
                    FromR8Case{-kInf, DISP_E_OVERFLOW, 0}, FromR8Case{kNaN, DISP_E_OVERFLOW, 0}));

TEST(VarR8FromCyTest, DividesByTenThousand) {
  double out = 0;
  ASSERT_EQ(VarR8FromCy(CY{15000}, &out), S_OK);
  EXPECT_EQ(out, 1.5);
  ASSERT_EQ(VarR8FromCy(CY{-2500}, &out), S_OK);
  EXPECT_EQ(out, -0.25);
  ASSERT_EQ(VarR8FromCy(CY{kMin}, &out), S_OK);
  // Exact equality is sound here: -2^63 and 10000 are both exact doubles, so the division rounds
  // once, to the same double as the literal.
  EXPECT_EQ(out, -922337203685477.5808);
}

TEST(VarDecFromCyTest, KeepsFourDecimals) {
  DECIMAL out{};
  ASSERT_EQ(VarDecFromCy(CY{15000}, &out), S_OK);
  EXPECT_EQ(DecText(out), "1.5000");
  // The magnitude of INT64_MIN is 2^63, one more than INT64_MAX, so this row fails if the sign is
  // removed in signed arithmetic.
  ASSERT_EQ(VarDecFromCy(CY{kMin}, &out), S_OK);
  EXPECT_EQ(DecText(out), "-922337203685477.5808");
  ASSERT_EQ(VarDecFromCy(CY{kMax}, &out), S_OK);
  EXPECT_EQ(DecText(out), "922337203685477.5807");
  // The conversion keeps scale 4 even for zero; trailing zeros are not dropped as they are in
  // VarDecFromR8.
  ASSERT_EQ(VarDecFromCy(CY{0}, &out), S_OK);
  EXPECT_EQ(DecText(out), "0.0000");
}

// expected is the text DecText must produce, including its number of decimals. Rows that fail
// leave it empty, as it is then not compared.
struct DecFromR8Case {
  double value;
  HRESULT hr;
  const char* expected;
};
std::ostream& operator<<(std::ostream& os, const DecFromR8Case& c) {
  return os << c.value;
}

class VarDecFromR8Test : public testing::TestWithParam<DecFromR8Case> {};
TEST_P(VarDecFromR8Test, KeepsFifteenDigits) {
  const DecFromR8Case& c = GetParam();
  // The marker is a valid DECIMAL, so DecText can print it after a failed call and the comparison
  // with "7" also covers its scale and sign.
  DECIMAL out = Dec("7");
  EXPECT_EQ(VarDecFromR8(c.value, &out), c.hr);
  EXPECT_EQ(DecText(out), SUCCEEDED(c.hr) ? c.expected : "7");
}
// The rows around 2^96, about 7.92e28, show the upper limit: 7.9e28 fits and 8e28 does not. At the
// lower end 6e-29 is 0.6 of the last decimal and rounds to 1e-28, while 5e-29 is a tie and goes to
// the even 0. The sum 0.1 + 0.2 differs from 0.3 only after the 15th digit, so it comes out as
// 0.3.
INSTANTIATE_TEST_SUITE_P(
    Table, VarDecFromR8Test,
    testing::Values(DecFromR8Case{0.1, S_OK, "0.1"}, DecFromR8Case{1.0, S_OK, "1"},
                    DecFromR8Case{-2.25, S_OK, "-2.25"}, DecFromR8Case{0.0, S_OK, "0"},
                    DecFromR8Case{-0.0, S_OK, "0"}, DecFromR8Case{0.1 + 0.2, S_OK, "0.3"},
                    DecFromR8Case{1.0 / 3.0, S_OK, "0.333333333333333"},
                    DecFromR8Case{2.0 / 3.0, S_OK, "0.666666666666667"},
                    DecFromR8Case{123456789.123456789, S_OK, "123456789.123457"},
                    // 2^-22 and 3 * 2^-22 have 16 digits ending in 5: exact ties at 15.
                    DecFromR8Case{2.384185791015625e-07, S_OK, "0.000000238418579101562"},
                    DecFromR8Case{7.152557373046875e-07, S_OK, "0.000000715255737304688"},
                    DecFromR8Case{1e20, S_OK, "100000000000000000000"},
                    DecFromR8Case{7.9e28, S_OK, "79000000000000000000000000000"},
                    DecFromR8Case{-1e28, S_OK, "-10000000000000000000000000000"},
                    DecFromR8Case{8e28, DISP_E_OVERFLOW, ""},
                    DecFromR8Case{1e29, DISP_E_OVERFLOW, ""},
                    // Below 1e-28 the 15-digit value is rounded half to even at 28 decimals.
                    DecFromR8Case{1e-28, S_OK, "0.0000000000000000000000000001"},
                    DecFromR8Case{1.5e-28, S_OK, "0.0000000000000000000000000002"},
                    DecFromR8Case{2.5e-28, S_OK, "0.0000000000000000000000000002"},
                    DecFromR8Case{6e-29, S_OK, "0.0000000000000000000000000001"},
                    DecFromR8Case{5e-29, S_OK, "0"}, DecFromR8Case{1e-300, S_OK, "0"},
                    DecFromR8Case{1.2345678901234567e-20, S_OK, "0.0000000000000000000123456789"},
                    DecFromR8Case{kInf, DISP_E_OVERFLOW, ""},
                    DecFromR8Case{kNaN, DISP_E_OVERFLOW, ""}));

// Both operands are texts for Dec, so a row fixes their scales as well as their values, and
// expected is compared as text in the same way.
struct DecBinaryCase {
  const char* left;
  const char* right;
  HRESULT hr;
  const char* expected;
};
std::ostream& operator<<(std::ostream& os, const DecBinaryCase& c) {
  return os << c.left << " , " << c.right;
}

// Serves multiplication and division. The operands and the output are separate objects, so a
// result written early cannot change an input.
void CheckDecCase(HRESULT (*op)(const DECIMAL*, const DECIMAL*, DECIMAL*), const DecBinaryCase& c) {
  DECIMAL a = Dec(c.left), b = Dec(c.right), out = Dec("7");
  EXPECT_EQ(op(&a, &b, &out), c.hr);
  EXPECT_EQ(DecText(out), SUCCEEDED(c.hr) ? c.expected : "7");
}

class VarDecMulTest : public testing::TestWithParam<DecBinaryCase> {};
TEST_P(VarDecMulTest, Multiplies) {
  CheckDecCase(VarDecMul, GetParam());
}
// Products keep the sum of the two scales, hence "3.0" and "1.00" with their zeros. The tie rows
// have 14 + 15 = 29 decimals, one too many: 5 at scale 29 drops to 0.5 and then 0, and 15 drops to
// 1.5 and then 2. kDecMax * 0.5 has to give up its one decimal and ends in a tie, ...167.5, that
// goes to ...168. kDecMax * 2 has no decimals to give up, so it overflows.
INSTANTIATE_TEST_SUITE_P(
    Table, VarDecMulTest,
    testing::Values(DecBinaryCase{"1.5", "2", S_OK, "3.0"},
                    DecBinaryCase{"1.0", "1.0", S_OK, "1.00"},
                    DecBinaryCase{"-1.5", "2", S_OK, "-3.0"},
                    DecBinaryCase{"-1.5", "-2", S_OK, "3.0"}, DecBinaryCase{"0", "-5", S_OK, "0"},
                    // More than 28 decimals: rounded half to even at 28.
                    DecBinaryCase{"0.00000000000005", "0.000000000000001", S_OK,
                                  "0.0000000000000000000000000000"},
                    DecBinaryCase{"0.00000000000015", "0.000000000000001", S_OK,
                                  "0.0000000000000000000000000002"},
                    DecBinaryCase{"1.0000000000000000000000000001",
                                  "1.0000000000000000000000000001", S_OK,
                                  "1.0000000000000000000000000002"},
                    // More than 96 bits: decimals give way first.
                    DecBinaryCase{kDecMax, "1", S_OK, kDecMax},
                    DecBinaryCase{kDecMax, "0.5", S_OK, "39614081257132168796771975168"},
                    DecBinaryCase{"7922816251426433759354395033.5", "0.1", S_OK,
                                  "792281625142643375935439503.35"},
                    DecBinaryCase{kDecMax, "2", DISP_E_OVERFLOW, ""},
                    DecBinaryCase{"9999999999999999999999999999", "9", DISP_E_OVERFLOW, ""}));

class VarDecDivTest : public testing::TestWithParam<DecBinaryCase> {};
TEST_P(VarDecDivTest, Divides) {
  CheckDecCase(VarDecDiv, GetParam());
}
// Quotients lose their trailing zeros, unlike products: "1.00" / "1" is "1". "100.0000" / "3.0000"
// must match "100" / "3", since equal operand scales cancel out. Larger quotients leave room for
// fewer decimals, so 10 / 3 shows 28 of them and 100 / 3 shows 27. kDecMax / 1 fits at scale 0
// alone, which takes the search through its whole range.
INSTANTIATE_TEST_SUITE_P(
    Table, VarDecDivTest,
    testing::Values(DecBinaryCase{"1", "4", S_OK, "0.25"}, DecBinaryCase{"10", "2", S_OK, "5"},
                    DecBinaryCase{"1.00", "1", S_OK, "1"}, DecBinaryCase{"100", "1", S_OK, "100"},
                    DecBinaryCase{"2", "3", S_OK, "0.6666666666666666666666666667"},
                    DecBinaryCase{"1", "3", S_OK, "0.3333333333333333333333333333"},
                    DecBinaryCase{"-1", "3", S_OK, "-0.3333333333333333333333333333"},
                    DecBinaryCase{"-2", "-3", S_OK, "0.6666666666666666666666666667"},
                    DecBinaryCase{"10", "3", S_OK, "3.3333333333333333333333333333"},
                    DecBinaryCase{"100", "3", S_OK, "33.333333333333333333333333333"},
                    DecBinaryCase{"100.0000", "3.0000", S_OK, "33.333333333333333333333333333"},
                    DecBinaryCase{"1.2345", "0.0001", S_OK, "12345"},
                    DecBinaryCase{"0", "5", S_OK, "0"},
                    // Ties at the 28th decimal go to the even neighbour.
                    DecBinaryCase{"0.0000000000000000000000000001", "2", S_OK, "0"},
                    DecBinaryCase{"0.0000000000000000000000000003", "2", S_OK,
                                  "0.0000000000000000000000000002"},
                    DecBinaryCase{kDecMax, "1", S_OK, kDecMax},
                    DecBinaryCase{kDecMax, "2", S_OK, "39614081257132168796771975168"},
                    DecBinaryCase{kDecMax, "0.5", DISP_E_OVERFLOW, ""},
                    DecBinaryCase{"1", "0", DISP_E_DIVBYZERO, ""},
                    DecBinaryCase{"0", "0", DISP_E_DIVBYZERO, ""},
                    DecBinaryCase{"-3", "0.0000", DISP_E_DIVBYZERO, ""}));

// The input is a text for Dec and expected is in raw ten-thousandths: "7" pairs with 70000.
struct CyFromDecCase {
  const char* value;
  HRESULT hr;
  int64_t expected;
};
std::ostream& operator<<(std::ostream& os, const CyFromDecCase& c) {
  return os << c.value;
}

class VarCyFromDecTest : public testing::TestWithParam<CyFromDecCase> {};
TEST_P(VarCyFromDecTest, RoundsHalfToEvenAtFourDecimals) {
  const CyFromDecCase& c = GetParam();
  DECIMAL d = Dec(c.value);
  CY out{-7};
  EXPECT_EQ(VarCyFromDec(&d, &out), c.hr);
  EXPECT_EQ(out.int64, SUCCEEDED(c.hr) ? c.expected : -7);
}
INSTANTIATE_TEST_SUITE_P(
    Table, VarCyFromDecTest,
    testing::Values(CyFromDecCase{"1.5", S_OK, 15000}, CyFromDecCase{"7", S_OK, 70000},
                    CyFromDecCase{"1.23455", S_OK, 12346}, CyFromDecCase{"1.23445", S_OK, 12344},
                    CyFromDecCase{"-1.23455", S_OK, -12346},
                    CyFromDecCase{"1.234450000000000000000000001", S_OK, 12345},
                    CyFromDecCase{"0.00005", S_OK, 0}, CyFromDecCase{"0.00015", S_OK, 2},
                    CyFromDecCase{"0.00004999", S_OK, 0},
                    CyFromDecCase{"922337203685477.5807", S_OK, kMax},
                    CyFromDecCase{"922337203685477.58065", S_OK, kMax - 1},
                    CyFromDecCase{"-922337203685477.5808", S_OK, kMin},
                    CyFromDecCase{"922337203685477.5808", DISP_E_OVERFLOW, 0},
                    CyFromDecCase{"922337203685477.58075", DISP_E_OVERFLOW, 0},
                    CyFromDecCase{"-922337203685477.5809", DISP_E_OVERFLOW, 0},
                    CyFromDecCase{kDecMax, DISP_E_OVERFLOW, 0}));

// The money class divides currency by currency through decimals.
TEST(DecimalRoundTripTest, CurrencyDivisionThroughDecimals) {
  // The quotient 3.333... keeps 28 decimals and is cut to four only by VarCyFromDec, which gives
  // 33333.
  DECIMAL a{}, b{}, q{};
  CY out{};
  ASSERT_EQ(VarDecFromCy(CY{100000}, &a), S_OK);  // 10
  ASSERT_EQ(VarDecFromCy(CY{30000}, &b), S_OK);   // 3
  ASSERT_EQ(VarDecDiv(&a, &b, &q), S_OK);
  ASSERT_EQ(VarCyFromDec(&q, &out), S_OK);
  EXPECT_EQ(out.int64, 33333);
  // b still holds 3, as the operands are passed as pointers to const. -2 / 3 is -6666.67
  // ten-thousandths, so the result is -6667.
  ASSERT_EQ(VarDecFromCy(CY{-20000}, &a), S_OK);  // -2
  ASSERT_EQ(VarDecDiv(&a, &b, &q), S_OK);
  ASSERT_EQ(VarCyFromDec(&q, &out), S_OK);
  EXPECT_EQ(out.int64, -6667);
}

// The malformed values start as good ones with one field changed, so the refusal can come from
// that field alone.
TEST(DecimalArgumentsTest, MalformedDecimalsAndNullPointersAreRefused) {
  DECIMAL good = Dec("1.5"), out{};
  DECIMAL bad_scale = Dec("1");
  // 29 is the first scale past DECIMAL_MAX_SCALE.
  bad_scale.scale = 29;
  DECIMAL bad_sign = Dec("1");
  // 1 is neither of the two accepted sign bytes, 0 and DECIMAL_NEG; a check for nonzero alone
  // would take it for a minus.
  bad_sign.sign = 0x01;
  CY cy{};
  // Each bad value is tried as the left and as the right operand, because the two are unpacked by
  // separate calls.
  for (const DECIMAL* bad : {&bad_scale, &bad_sign}) {
    EXPECT_EQ(VarDecMul(bad, &good, &out), E_INVALIDARG);
    EXPECT_EQ(VarDecMul(&good, bad, &out), E_INVALIDARG);
    EXPECT_EQ(VarDecDiv(bad, &good, &out), E_INVALIDARG);
    EXPECT_EQ(VarDecDiv(&good, bad, &out), E_INVALIDARG);
    EXPECT_EQ(VarCyFromDec(bad, &cy), E_INVALIDARG);
  }
  // From here on the other arguments are good, so the null pointer is the one reason left for the
  // refusal.
  EXPECT_EQ(VarDecMul(&good, &good, nullptr), E_INVALIDARG);
  EXPECT_EQ(VarDecDiv(nullptr, &good, &out), E_INVALIDARG);
  EXPECT_EQ(VarCyFromDec(nullptr, &cy), E_INVALIDARG);
  EXPECT_EQ(VarCyAdd(CY{1}, CY{1}, nullptr), E_INVALIDARG);
  EXPECT_EQ(VarCyFromR8(1.0, nullptr), E_INVALIDARG);
  EXPECT_EQ(VarDecFromR8(1.0, nullptr), E_INVALIDARG);
}

}  // namespace
