/*
 * Checks the currency class CQVCurrencyEx, the free arithmetic and comparison functions and the
 * fixed-width field functions, mostly through tables of inputs and expected results. Amounts are
 * int64_t counts of ten-thousandths, so 10050 stands for 1.0050 and 100 for one cent. A table
 * consists of a case struct, a stream operator that names the row in a failure, a fixture and a
 * TEST_P body that runs once per row. Plain TESTs cover what a row cannot hold: chains of calls on
 * one object, short buffers, and comparisons with a second, slower computation over bounds and
 * seeded random values. The tests share only constants and function pointers, so they can run in
 * any order.
 */
#include "common/data/money.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The ends of the range are 922337203685477.5807 and -922337203685477.5808. They are not
// symmetric: -kMin does not fit in int64_t, so code that takes a magnitude has to do it unsigned
// or after a division.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// NaN makes ordered comparisons false, so a range check that only asks "too small or too large?"
// would let it through. The rows that use it pin that it is refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Normalize ----

struct NormalizeCase {
  // The places asked for through SetCasasDecimais. Four places leave no digit to round, so those
  // rows expect the value unchanged in each mode.
  int16_t casas;
  // 0 rounds half away from zero, 1 truncates, 2 rounds half to even; 7 stands for a mode the
  // class does not know.
  int32_t modo;
  int64_t valor;
  int64_t esperado;
};
// GoogleTest finds this operator through the namespace of the struct, so the two must stay
// together. Without it a failing row would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const NormalizeCase& c) {
  return os << c.valor << " with " << c.casas << " places, mode " << c.modo;
}

class NormalizeTest : public testing::TestWithParam<NormalizeCase> {};
TEST_P(NormalizeTest, HoldsThePrecisionOfThePlaces) {
  const NormalizeCase& c = GetParam();
  CQVCurrencyEx m;
  // Mode and places are set while the object still holds zero, so the assignment below does the
  // rounding under test. SettersNormalizeTheHeldValue covers the other order.
  m.SetModo(c.modo);
  m.SetCasasDecimais(c.casas);
  m = c.valor;
  EXPECT_EQ(m.Valor(), c.esperado);
}
// At two places 10050 is a tie: mode 0 gives 10100, mode 2 gives 10000 because 100 cents is even,
// and 10150 goes up to 10200. At zero places kMax has the remainder 5807, above half; rounding up
// would give 9223372036854780000, which is past the range, so 9223372036854770000 is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTest,
    testing::Values(
        // Mode 0: half away from zero.
        NormalizeCase{2, 0, 10050, 10100}, NormalizeCase{2, 0, -10050, -10100},
        NormalizeCase{2, 0, 10049, 10000}, NormalizeCase{2, 0, -10049, -10000},
        NormalizeCase{2, 0, 12345678, 12345700}, NormalizeCase{0, 0, 15000, 20000},
        NormalizeCase{0, 0, 25000, 30000}, NormalizeCase{0, 0, -15000, -20000},
        NormalizeCase{0, 0, 14999, 10000}, NormalizeCase{4, 0, 12345, 12345},
        // Mode 1: truncated, only at 2 or 0 places.
        NormalizeCase{2, 1, 10099, 10000}, NormalizeCase{2, 1, -10099, -10000},
        NormalizeCase{0, 1, 19999, 10000}, NormalizeCase{0, 1, -19999, -10000},
        NormalizeCase{4, 1, 12345, 12345},
        // Mode 2: half to even, only at 2 or 0 places.
        NormalizeCase{2, 2, 10050, 10000}, NormalizeCase{2, 2, 10150, 10200},
        NormalizeCase{2, 2, 10051, 10100}, NormalizeCase{2, 2, 10250, 10200},
        NormalizeCase{2, 2, 10049, 10000}, NormalizeCase{2, 2, 10099, 10100},
        NormalizeCase{2, 2, -10050, -10000}, NormalizeCase{2, 2, -10150, -10200},
        NormalizeCase{2, 2, -10051, -10100}, NormalizeCase{0, 2, 15000, 20000},
        NormalizeCase{0, 2, 25000, 20000}, NormalizeCase{0, 2, 25001, 30000},
        NormalizeCase{0, 2, 24999, 20000}, NormalizeCase{0, 2, -25000, -20000},
        NormalizeCase{4, 2, 12345, 12345},
        // The ends of the range: where rounding away would leave 64 bits the
        // value is truncated.
        NormalizeCase{2, 0, kMax, 9223372036854775800},
        NormalizeCase{2, 0, kMin, -9223372036854775800},
        NormalizeCase{0, 0, kMax, 9223372036854770000},
        NormalizeCase{0, 0, kMin, -9223372036854770000},
        NormalizeCase{0, 1, kMin, -9223372036854770000},
        NormalizeCase{2, 2, kMax, 9223372036854775800},
        NormalizeCase{2, 2, kMin, -9223372036854775800},
        NormalizeCase{0, 2, kMax, 9223372036854770000},
        NormalizeCase{0, 2, kMin, -9223372036854770000}, NormalizeCase{4, 0, kMin, kMin},
        // An unknown mode rounds nothing.
        NormalizeCase{2, 7, 10099, 10099}));

// ---- Construction and setters ----

TEST(CQVCurrencyExTest, DefaultIsZeroWithFourPlacesTruncating) {
  // These defaults change no value on assignment, since mode 1 cuts digits only at two or zero
  // places. Tests that build an object from a bare int64_t rely on this to hold it exactly.
  CQVCurrencyEx m;
  EXPECT_EQ(m.Valor(), 0);
  EXPECT_EQ(m.CasasDecimais(), 4);
  EXPECT_TRUE(m.QuatroCasas());
  EXPECT_EQ(m.Modo(), CQVCurrencyEx::MODO_TRUNCA);
  EXPECT_FALSE(m.Arredonda());
}

TEST(CQVCurrencyExTest, ConstructorsSelectPlacesAndMode) {
  // The first flag selects two places instead of four, the second rounding instead of truncation.
  // The constructor already normalizes: 1.0050 becomes 1.01.
  CQVCurrencyEx arredonda(true, true, int64_t{10050});
  EXPECT_EQ(arredonda.Valor(), 10100);
  EXPECT_TRUE(arredonda.DuasCasas());
  EXPECT_TRUE(arredonda.Arredonda());

  CQVCurrencyEx trunca(true, false, int64_t{10099});
  EXPECT_EQ(trunca.Valor(), 10000);
  EXPECT_EQ(trunca.Modo(), CQVCurrencyEx::MODO_TRUNCA);

  // With four places the rounding flag has nothing to act on, so 10050 stays.
  CQVCurrencyEx quatro(false, true, int64_t{10050});
  EXPECT_EQ(quatro.Valor(), 10050);
  EXPECT_TRUE(quatro.QuatroCasas());

  // A mode constant in place of the second flag reaches half to even: the tie 1.0050 goes to 1.00,
  // where the first object went to 1.01.
  CQVCurrencyEx par(true, CQVCurrencyEx::MODO_ARREDONDA_PAR, int64_t{10050});
  EXPECT_EQ(par.Valor(), 10000);
  EXPECT_EQ(par.Modo(), CQVCurrencyEx::MODO_ARREDONDA_PAR);

  CQVCurrencyEx copia(arredonda);  // NOLINT(performance-unnecessary-copy-initialization): the copy
                                   // is what is tested
  EXPECT_EQ(copia.Valor(), 10100);
  // Places and mode travel with the copy, so later assignments to it would round as they do in the
  // source object.
  EXPECT_TRUE(copia.DuasCasas());
  EXPECT_TRUE(copia.Arredonda());
}

TEST(CQVCurrencyExTest, FromDoubleRoundsToFourDecimalsAndRefusesTheOutOfRange) {
  // A double is an amount, not a raw count: 1.23456789 times 10000 is 12345.6789, rounded to
  // 12346.
  EXPECT_EQ(CQVCurrencyEx(1.23456789).Valor(), 12346);
  EXPECT_EQ(CQVCurrencyEx(-0.5).Valor(), -5000);
  // A constructor has no HRESULT to return, so a double that does not fit leaves zero. Soma and
  // Multiplica report DISP_E_OVERFLOW for the same operand.
  EXPECT_EQ(CQVCurrencyEx(1e300).Valor(), 0);
  EXPECT_EQ(CQVCurrencyEx(kNaN).Valor(), 0);
  // The type of the argument decides the scale: 12 is 0.0012, while 12.0 would be held as 120000.
  EXPECT_EQ(CQVCurrencyEx(12).Valor(), 12);  // an integer is a raw value
}

TEST(CQVCurrencyExTest, SetCasasDecimaisMapsRequests) {
  // Pairs of request and places held. The object holds 0, 2 or 4 places: 1 goes up to 2, 3 goes up
  // to 4, and the other requests here, negative or too large, also give 4.
  const std::vector<std::pair<int16_t, int16_t>> casos = {{0, 0}, {1, 2}, {2, 2},  {3, 4},
                                                          {4, 4}, {5, 4}, {-1, 4}, {100, 4}};
  for (auto [pedido, casas] : casos) {
    CQVCurrencyEx m;
    m.SetCasasDecimais(pedido);
    EXPECT_EQ(m.CasasDecimais(), casas) << "request " << pedido;
  }
}

TEST(CQVCurrencyExTest, SettersNormalizeTheHeldValue) {
  CQVCurrencyEx m(int64_t{10050});  // 1.005, four places
  // The setter must act on the value already held, not just on later assignments: the tie 1.0050
  // goes away from zero to 1.01.
  m.SetDuasCasas(true, true);
  EXPECT_EQ(m.Valor(), 10100);

  CQVCurrencyEx n(int64_t{10099});
  n.SetCasasDecimais(2);  // mode 1
  EXPECT_EQ(n.Valor(), 10000);

  CQVCurrencyEx p(int64_t{10050});
  p.SetModo(CQVCurrencyEx::MODO_ARREDONDA_PAR);  // four places: nothing yet
  EXPECT_EQ(p.Valor(), 10050);
  // The mode chosen earlier takes effect only now that there are digits to drop. The tie goes to
  // 1.00, the even cent.
  p.SetCasasDecimais(2);
  EXPECT_EQ(p.Valor(), 10000);

  CQVCurrencyEx q(true, false, int64_t{0});
  // Changes the mode alone. The two places from the constructor remain, so the next assignment
  // rounds 1.0050 to 1.01.
  q.SetArredonda(true);
  q = int64_t{10050};
  EXPECT_EQ(q.Valor(), 10100);
  // Works on the rounded value 10100, not on the 10050 assigned before: the remainder 100 is below
  // half of 10000, so 1.00 is left.
  q.SetCasasDecimais(0);
  EXPECT_EQ(q.Valor(), 10000);
  EXPECT_TRUE(q.ZeroCasas());
}

TEST(CQVCurrencyExTest, AssignmentOfAValueKeepsPlacesAndModeAssignmentOfAnObjectCopiesThem) {
  CQVCurrencyEx dois(true, true, int64_t{0});
  // A raw value is normalized under the settings of the target: 45 is less than half a cent, so
  // 12345 becomes 12300.
  dois = int64_t{12345};
  EXPECT_EQ(dois.Valor(), 12300);
  EXPECT_TRUE(dois.DuasCasas());

  CQVCurrencyEx quatro(int64_t{12345});
  // An object brings its own places and mode. If the target kept its two places, the value would
  // be 12300 instead of 12345.
  dois = quatro;
  EXPECT_EQ(dois.Valor(), 12345);
  EXPECT_TRUE(dois.QuatroCasas());
  EXPECT_FALSE(dois.Arredonda());
}

TEST(CQVCurrencyExTest, ValorDouble) {
  // -1.25 has an exact binary form, so comparing doubles with EXPECT_EQ is sound here.
  EXPECT_EQ(CQVCurrencyEx(int64_t{-12500}).ValorDouble(), -1.25);
  // kMin is a power of two and exact as a double, so one correctly rounded division by 10000
  // yields the same double as the literal. A conversion that rounds twice could miss it by one
  // step.
  EXPECT_EQ(CQVCurrencyEx(kMin).ValorDouble(), -922337203685477.5808);
}

// ---- Text form ----

struct FormataCase {
  // Decides both the rounding on assignment and the number of decimals that Formata writes.
  int16_t casas;
  int64_t valor;
  const char* esperado;
};
std::ostream& operator<<(std::ostream& os, const FormataCase& c) {
  return os << c.valor << " with " << c.casas << " places";
}

class FormataTest : public testing::TestWithParam<FormataCase> {};
TEST_P(FormataTest, BrazilianDisplay) {
  const FormataCase& c = GetParam();
  CQVCurrencyEx m;
  m.SetCasasDecimais(c.casas);
  // Assigned after the places, in the default truncating mode, so Formata sees a value already cut
  // to those places.
  m = c.valor;
  EXPECT_EQ(m.Formata(), c.esperado);
}
// 12345678 at two places is held as 12345600 and reads "1.234,56", not "1.234,57". Zero places
// drop the comma as well. The pair 999,00 and 1.000,00 marks where the first thousands point
// appears.
INSTANTIATE_TEST_SUITE_P(
    Table, FormataTest,
    testing::Values(FormataCase{2, 12345600, "1.234,56"}, FormataCase{2, 12345678, "1.234,56"},
                    FormataCase{2, -12345600, "-1.234,56"}, FormataCase{4, 12345600, "1.234,5600"},
                    FormataCase{0, 12345678, "1.234"}, FormataCase{2, 5000, "0,50"},
                    FormataCase{2, 0, "0,00"}, FormataCase{2, 9990000, "999,00"},
                    FormataCase{2, 10000000, "1.000,00"},
                    FormataCase{2, kMax, "922.337.203.685.477,58"},
                    FormataCase{4, kMin, "-922.337.203.685.477,5808"}));

// ---- Arithmetic ----

struct ArithmeticCase {
  // Serves only the failure message; the call goes through op.
  const char* nome;
  // The result comes back through the reference and the status as the return value, so both need
  // checking.
  HRESULT (*op)(int64_t, int64_t, int64_t&);
  int64_t a;
  int64_t b;
  HRESULT hr;
  // Zero in the rows that expect an error, since a failing operation must clear the result.
  int64_t esperado;
};
std::ostream& operator<<(std::ostream& os, const ArithmeticCase& c) {
  return os << c.nome << "(" << c.a << ", " << c.b << ")";
}

// These names are overloaded on the second operand. The declared pointer type picks the int64_t
// version here; kSomaD and its neighbours pick the double one.
HRESULT (*const kSoma)(int64_t, int64_t, int64_t&) = SomaMoeda;
HRESULT (*const kSubtrai)(int64_t, int64_t, int64_t&) = SubtraiMoeda;
HRESULT (*const kMultiplica)(int64_t, int64_t, int64_t&) = MultiplicaMoeda;
HRESULT (*const kDivide)(int64_t, int64_t, int64_t&) = DivideMoeda;

class ArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};
TEST_P(ArithmeticTest, ResultOrZeroWithTheError) {
  const ArithmeticCase& c = GetParam();
  // No row expects -7, so a function that returns an error without writing the result fails the
  // check for zero.
  int64_t r = -7;
  EXPECT_EQ(c.op(c.a, c.b, r), c.hr);
  EXPECT_EQ(r, c.esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Table, ArithmeticTest,
    testing::Values(ArithmeticCase{"Soma", kSoma, 10000, 20000, S_OK, 30000},
                    ArithmeticCase{"Soma", kSoma, kMax, 1, DISP_E_OVERFLOW, 0},
                    ArithmeticCase{"Subtrai", kSubtrai, 10000, 25000, S_OK, -15000},
                    ArithmeticCase{"Subtrai", kSubtrai, kMin, 1, DISP_E_OVERFLOW, 0},
                    ArithmeticCase{"Multiplica", kMultiplica, 15000, 20000, S_OK, 30000},
                    ArithmeticCase{"Multiplica", kMultiplica, 3, 5000, S_OK, 2},
                    ArithmeticCase{"Multiplica", kMultiplica, kMax, 20000, DISP_E_OVERFLOW, 0},
                    ArithmeticCase{"Divide", kDivide, 100000, 30000, S_OK, 33333},
                    ArithmeticCase{"Divide", kDivide, -20000, 30000, S_OK, -6667},
                    ArithmeticCase{"Divide", kDivide, 1, 20000, S_OK, 0},  // 0.00005: tie to even
                    ArithmeticCase{"Divide", kDivide, 3, 20000, S_OK, 2},
                    ArithmeticCase{"Divide", kDivide, kMin, 10000, S_OK, kMin},
                    ArithmeticCase{"Divide", kDivide, kMax, 5000, DISP_E_OVERFLOW, 0},
                    ArithmeticCase{"Divide", kDivide, 10000, 0, DISP_E_DIVBYZERO, 0}));

// Like ArithmeticCase, but the second operand is a plain number: 0.5 here is what 5000 is there.
struct DoubleArithmeticCase {
  const char* nome;
  HRESULT (*op)(int64_t, double, int64_t&);
  int64_t a;
  // An amount for Soma and Subtrai, a factor or divisor for the other two.
  double b;
  HRESULT hr;
  int64_t esperado;
};
std::ostream& operator<<(std::ostream& os, const DoubleArithmeticCase& c) {
  return os << c.nome << "(" << c.a << ", " << c.b << ")";
}

HRESULT (*const kSomaD)(int64_t, double, int64_t&) = SomaMoeda;
HRESULT (*const kSubtraiD)(int64_t, double, int64_t&) = SubtraiMoeda;
HRESULT (*const kMultiplicaD)(int64_t, double, int64_t&) = MultiplicaMoeda;
HRESULT (*const kDivideD)(int64_t, double, int64_t&) = DivideMoeda;

class DoubleArithmeticTest : public testing::TestWithParam<DoubleArithmeticCase> {};
TEST_P(DoubleArithmeticTest, ResultOrZeroWithTheError) {
  const DoubleArithmeticCase& c = GetParam();
  int64_t r = -7;
  EXPECT_EQ(c.op(c.a, c.b, r), c.hr);
  EXPECT_EQ(r, c.esperado);
}
// Adding 0.00005 is half a unit, which rounds to the even 0 and leaves 10000. Subtracting -1e300
// fails because the operand itself does not fit, while kMax plus 0.0001 fails only in the sum.
// Multiplying raw 1 and 3 by 0.5 gives 0.5 and 1.5 units, ties that become 0 and 2.
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleArithmeticTest,
    testing::Values(
        DoubleArithmeticCase{"Soma", kSomaD, 10000, 0.5, S_OK, 15000},
        DoubleArithmeticCase{"Soma", kSomaD, 10000, 0.00005, S_OK, 10000},
        DoubleArithmeticCase{"Soma", kSomaD, 10000, 1e300, DISP_E_OVERFLOW, 0},
        DoubleArithmeticCase{"Soma", kSomaD, 10000, kNaN, DISP_E_OVERFLOW, 0},
        DoubleArithmeticCase{"Soma", kSomaD, kMax, 0.0001, DISP_E_OVERFLOW, 0},
        DoubleArithmeticCase{"Subtrai", kSubtraiD, 10000, 0.25, S_OK, 7500},
        DoubleArithmeticCase{"Subtrai", kSubtraiD, 10000, -1e300, DISP_E_OVERFLOW, 0},
        // Through decimals: 0.1 is exactly one tenth, 1.23456789 keeps its digits.
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 100000, 0.1, S_OK, 10000},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 10000, 1.23456789, S_OK, 12346},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 33333, 3.0, S_OK, 99999},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 1, 0.5, S_OK, 0},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 3, 0.5, S_OK, 2},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, -3, 0.5, S_OK, -2},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, kMax, 2.0, DISP_E_OVERFLOW, 0},
        DoubleArithmeticCase{"Multiplica", kMultiplicaD, 10000, kNaN, DISP_E_OVERFLOW, 0},
        DoubleArithmeticCase{"Divide", kDivideD, 100000, 3.0, S_OK, 33333},
        DoubleArithmeticCase{"Divide", kDivideD, 10000, 0.1, S_OK, 100000},
        DoubleArithmeticCase{"Divide", kDivideD, 10000, 0.0, DISP_E_DIVBYZERO, 0},
        // A double too small for a decimal becomes 0.
        DoubleArithmeticCase{"Divide", kDivideD, 10000, 1e-300, DISP_E_DIVBYZERO, 0},
        DoubleArithmeticCase{"Divide", kDivideD, kMax, 0.5, DISP_E_OVERFLOW, 0}));

TEST(CQVCurrencyExArithmeticTest, MembersNormalizeToTheirOwnPlacesAndMode) {
  CQVCurrencyEx m(true, true, int64_t{10000});  // 1.00, rounding
  // The operand has four places and enters as 0.0050. The sum 1.0050 is formed first and then
  // rounded to 1.01; the target's places do not touch the operand beforehand.
  ASSERT_EQ(m.Soma(CQVCurrencyEx(int64_t{50})), S_OK);
  EXPECT_EQ(m.Valor(), 10100);
  // ASSERT rather than EXPECT on the status, because each step continues from the value the
  // previous one left.
  ASSERT_EQ(m.Subtrai(0.004), S_OK);  // 1.0060 -> 1.01
  EXPECT_EQ(m.Valor(), 10100);

  CQVCurrencyEx t(true, false, int64_t{10000});  // 1.00, truncating
  // 1.00 times 1.23456789 is 1.2346 at four decimals, then cut to 1.23. That 1.23 is the start of
  // the next step, which doubles it to 2.46.
  ASSERT_EQ(t.Multiplica(1.23456789), S_OK);
  EXPECT_EQ(t.Valor(), 12300);
  ASSERT_EQ(t.Multiplica(CQVCurrencyEx(int64_t{20000})), S_OK);
  EXPECT_EQ(t.Valor(), 24600);
  ASSERT_EQ(t.Divide(CQVCurrencyEx(int64_t{30000})), S_OK);  // 0.82
  EXPECT_EQ(t.Valor(), 8200);
  ASSERT_EQ(t.Divide(3.0), S_OK);  // 0.2733 -> 0.27
  EXPECT_EQ(t.Valor(), 2700);
}

TEST(CQVCurrencyExArithmeticTest, AFailureLeavesZeroAndReturnsTheError) {
  CQVCurrencyEx m(kMax);
  // The old value must not survive a failure: a caller that ignores the status finds zero, not
  // kMax.
  EXPECT_EQ(m.Soma(CQVCurrencyEx(int64_t{1})), DISP_E_OVERFLOW);
  EXPECT_EQ(m.Valor(), 0);

  CQVCurrencyEx d(int64_t{10000});
  // A default-constructed object is zero, so it serves as the zero divisor.
  EXPECT_EQ(d.Divide(CQVCurrencyEx()), DISP_E_DIVBYZERO);
  EXPECT_EQ(d.Valor(), 0);

  CQVCurrencyEx r(int64_t{10000});
  // NaN has no error code of its own; it is reported as an overflow.
  EXPECT_EQ(r.Multiplica(kNaN), DISP_E_OVERFLOW);
  EXPECT_EQ(r.Valor(), 0);
}

// ---- Comparison ----

TEST(CQVCurrencyExCompareTest, ComparesValuesOnly) {
  CQVCurrencyEx dois(true, true, int64_t{10000});
  CQVCurrencyEx quatro(int64_t{10000});
  // Equal although one object rounds to two places and the other truncates at four: settings take
  // no part in the comparison.
  EXPECT_TRUE(dois == quatro);
  EXPECT_FALSE(dois != quatro);
  // kMin - kMax does not fit in 64 bits, so an ordering taken from the sign of a difference would
  // break on this pair.
  EXPECT_TRUE(CQVCurrencyEx(kMin) < CQVCurrencyEx(kMax));
  EXPECT_TRUE(CQVCurrencyEx(int64_t{-1}) <= CQVCurrencyEx(int64_t{0}));
  EXPECT_TRUE(CQVCurrencyEx(int64_t{1}) > CQVCurrencyEx(int64_t{0}));
  EXPECT_TRUE(CQVCurrencyEx(int64_t{1}) >= CQVCurrencyEx(int64_t{1}));
}

TEST(CQVCurrencyExCompareTest, AgainstADoubleConvertedToCurrency) {
  CQVCurrencyEx zero;
  EXPECT_TRUE(zero == 0.0);
  // The mixed comparison has to work with the double on either side.
  EXPECT_TRUE(0.0 == zero);
  EXPECT_TRUE(zero == 0.00004);                      // rounds to 0
  // The double is half a unit and a tie, so it goes to the even 0. Rounded away from zero it would
  // be 1, and the two sides would be equal.
  EXPECT_TRUE(CQVCurrencyEx(int64_t{1}) > 0.00005);  // 0.00005 rounds to 0
  EXPECT_TRUE(CQVCurrencyEx(int64_t{10000}) == 1.0);
  // 0.0101 becomes 101, one unit above the 100 on the left.
  EXPECT_TRUE(CQVCurrencyEx(int64_t{100}) < 0.0101);
  EXPECT_TRUE(CQVCurrencyEx(int64_t{-5000}) <= -0.5);
  EXPECT_TRUE(CQVCurrencyEx(int64_t{-5000}) >= -0.5);
  EXPECT_TRUE(CQVCurrencyEx(int64_t{-5000}) != -0.4);
}

TEST(CQVCurrencyExCompareTest, DoublesBeyondTheRangeCompareByTheirSign) {
  CQVCurrencyEx max(kMax), min(kMin);
  // 1e300 has no currency value. It must count as above the whole range, not turn into the zero
  // that the constructor would give.
  EXPECT_TRUE(max < 1e300);
  EXPECT_TRUE(min > -1e300);
  EXPECT_FALSE(CQVCurrencyEx() == 1e300);
  EXPECT_TRUE(CQVCurrencyEx() != kNaN);
  // NaN is unordered: equality and each ordering with it are false, and only != is true. That is
  // why ComparaMoeda yields a partial_ordering.
  EXPECT_FALSE(CQVCurrencyEx() == kNaN);
  EXPECT_FALSE(CQVCurrencyEx() < kNaN);
  EXPECT_FALSE(CQVCurrencyEx() >= kNaN);
  EXPECT_EQ(ComparaMoeda(0, 0.0), std::partial_ordering::equivalent);
  // The first double above the largest currency value: at this size doubles are 0.125 apart, and
  // .625 is past .5807. It catches a range check that is off by one step.
  EXPECT_EQ(ComparaMoeda(kMax, 922337203685477.625), std::partial_ordering::less);
}

// ---- Field functions ----

struct TextCase {
  // Shared by the four field tests that map one raw value to one text: CampoCentavos,
  // DigitosMoeda, FormataMoedaCurta and ValorCampo17.
  int64_t valor;
  const char* esperado;
};
std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << c.valor;
}

// The rows run under the suite name Table/CampoCentavosTest, so the plain TEST further down can
// use the same name without a clash.
class CampoCentavosTest : public testing::TestWithParam<TextCase> {};
TEST_P(CampoCentavosTest, SignedCentsZeroFilled) {
  EXPECT_EQ(CampoCentavos(GetParam().valor), GetParam().esperado);
}
// Division truncates toward zero, so -99 has the quotient 0 and loses its sign. -5000 gives -50,
// written as the sign and sixteen digits. kMin has seventeen digits of cents and so needs eighteen
// characters with its sign, the longest field.
INSTANTIATE_TEST_SUITE_P(
    Table, CampoCentavosTest,
    testing::Values(TextCase{12399, "00000000000000123"}, TextCase{-5000, "-0000000000000050"},
                    TextCase{0, "00000000000000000"}, TextCase{99, "00000000000000000"},
                    TextCase{-99, "00000000000000000"}, TextCase{214748364800, "00000002147483648"},
                    TextCase{kMax, "92233720368547758"}, TextCase{kMin, "-92233720368547758"}));

// One row checks the pair from CampoCentavosDC and also IndicadorDC alone, which must agree.
struct DCCase {
  int64_t valor;
  const char* centavos;
  // 'D' for values above zero and 'C' for the rest, so zero is 'C'.
  char indicador;
};
std::ostream& operator<<(std::ostream& os, const DCCase& c) {
  return os << c.valor;
}

class CampoCentavosDCTest : public testing::TestWithParam<DCCase> {};
TEST_P(CampoCentavosDCTest, MagnitudeAndIndicator) {
  const DCCase& c = GetParam();
  CampoDC campo = CampoCentavosDC(c.valor);
  EXPECT_EQ(campo.centavos, c.centavos);
  EXPECT_EQ(campo.indicador, c.indicador);
  EXPECT_EQ(IndicadorDC(c.valor), c.indicador);
}
// The indicator follows the raw value, not the cents written: 1 and -1 both give seventeen zeros
// but differ in 'D' and 'C'.
INSTANTIATE_TEST_SUITE_P(
    Table, CampoCentavosDCTest,
    testing::Values(DCCase{100, "00000000000000001", 'D'}, DCCase{0, "00000000000000000", 'C'},
                    DCCase{-12345600, "00000000000123456", 'C'},
                    DCCase{12345678, "00000000000123456", 'D'}, DCCase{1, "00000000000000000", 'D'},
                    DCCase{-1, "00000000000000000", 'C'}, DCCase{kMax, "92233720368547758", 'D'},
                    DCCase{kMin, "92233720368547758", 'C'}));

// The cents fields are written digit by digit; they must read exactly what
// the formatted print they replace wrote ("%017" PRId64 of the quotient),
// over every length of quotient, both signs, the bounds, the values around
// each power of ten (where the digit count changes) and random values. The
// three ways to get a field (string, buffer, appended) agree.
TEST(CampoCentavosTest, SameBytesAsTheFormattedPrint) {
  // The reference output. Width 17 counts the sign but is only a minimum, so the quotient of kMin
  // prints as eighteen characters.
  const auto quociente = [](int64_t centavos) {
    char campo[32];
    std::snprintf(campo, sizeof campo, "%017" PRId64, centavos);
    return std::string(campo);
  };
  const auto impresso = [&quociente](int64_t v) { return quociente(v / 100); };
  // Negative values are divided by -100 instead of being negated first, because -kMin would
  // overflow. kMin / -100 is 92233720368547758, which fits.
  const auto impresso_dc = [&quociente](int64_t v) {
    return v > 0 ? quociente(v / 100) : quociente(v / -100);
  };
  std::vector<int64_t> valores = {0,
                                  1,
                                  -1,
                                  99,
                                  -99,
                                  100,
                                  -100,
                                  101,
                                  -101,
                                  kMax,
                                  kMin,
                                  kMax - 1,
                                  kMin + 1,
                                  kMax / 100 * 100,
                                  kMin / 100 * 100};
  // The loop has no condition of its own: the break below must come before the multiplication,
  // which would overflow after 10^18.
  for (int64_t potencia = 1;; potencia *= 10) {  // 1 to 10^18
    // The offsets straddle the cent as well as the power: around 1000, 999 has the quotient 9,
    // while 1000 and 1099 both have 10.
    for (const int64_t perto :
         {potencia - 101, potencia - 100, potencia - 1, potencia, potencia + 1, potencia + 99}) {
      valores.push_back(perto);
      valores.push_back(-perto);
    }
    if (potencia > kMax / 10) break;
  }
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937_64 sorteio(68);
  for (int i = 0; i < 20000; ++i) {
    // Shifting by 0 to 63 bits spreads the values over short and long digit counts. Unshifted
    // draws would nearly all have eighteen or nineteen digits.
    const int bits = static_cast<int>(sorteio() % 64);
    valores.push_back(static_cast<int64_t>(sorteio() >> bits) * (i % 2 == 0 ? 1 : -1));
  }
  for (const int64_t v : valores) {
    const std::string esperado = impresso(v);
    ASSERT_EQ(CampoCentavos(v), esperado) << v;
    // One byte more than the longest field, so there is a byte to inspect after it even for kMin.
    char campo[kLarguraMaximaCentavos + 1];
    // 'x' cannot occur in a field, so a changed byte behind the field reveals an overrun. The
    // buffer form adds no NUL; its return value is the length.
    std::memset(campo, 'x', sizeof campo);
    ASSERT_EQ(std::string(campo, CampoCentavos(v, campo)), esperado) << v;
    ASSERT_EQ(campo[esperado.size()], 'x') << v;  // nothing written past the field
    // Text already in the line shows that the function appends and does not replace.
    std::string linha = "ab";
    AcrescentaCentavos(linha, v);
    ASSERT_EQ(linha, "ab" + esperado) << v;
    const CampoDC dc = CampoCentavosDC(v);
    ASSERT_EQ(dc.centavos, impresso_dc(v)) << v;
    ASSERT_EQ(dc.indicador, v > 0 ? 'D' : 'C') << v;
  }
}

class DigitosMoedaTest : public testing::TestWithParam<TextCase> {};
TEST_P(DigitosMoedaTest, MagnitudeWithFourImpliedDecimals) {
  const TextCase& c = GetParam();
  EXPECT_EQ(DigitosMoeda(c.valor), c.esperado);
  // The same digits through the buffer form, which also writes the terminating NUL that
  // EXPECT_STREQ needs.
  char buffer[TAMANHO_DIGITOS_MOEDA];
  ASSERT_TRUE(DigitosMoeda(c.valor, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, c.esperado);
}
// Values below 1.0000 keep one integer zero: 5000 is the text "0,5", filled to "0,5000", and the
// digits are "05000". 70000 has no separator in its text, so four zeros are added to "7". The sign
// is dropped.
INSTANTIATE_TEST_SUITE_P(Table, DigitosMoedaTest,
                         testing::Values(TextCase{125000, "125000"}, TextCase{5000, "05000"},
                                         TextCase{0, "00000"}, TextCase{-2500, "02500"},
                                         TextCase{70000, "70000"}, TextCase{1, "00001"},
                                         TextCase{12345678, "12345678"},
                                         TextCase{kMax, "9223372036854775807"},
                                         TextCase{kMin, "9223372036854775808"}));

TEST(DigitosMoedaTest, AShortBufferGetsAnEmptyText) {
  char buffer[TAMANHO_DIGITOS_MOEDA];
  std::memset(buffer, 'x', sizeof buffer);
  // kMin has nineteen digits and needs twenty bytes with the NUL. Together with the kMin row
  // above, this fixes TAMANHO_DIGITOS_MOEDA at exactly twenty.
  EXPECT_FALSE(DigitosMoeda(kMin, buffer, TAMANHO_DIGITOS_MOEDA - 1));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(DigitosMoeda(125000, buffer, 6));  // six digits need seven bytes
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(DigitosMoeda(125000, buffer, 7));
  EXPECT_STREQ(buffer, "125000");
  // With size 0 there is no room even for the NUL, so the function must return before it touches
  // the buffer.
  EXPECT_FALSE(DigitosMoeda(1, buffer, 0));
  EXPECT_FALSE(DigitosMoeda(1, nullptr, 10));
}

struct FormataMoedaCase {
  int64_t valor;
  // The number of decimals wanted; zero or less also removes the comma.
  int c;
  const char* esperado;
};
std::ostream& operator<<(std::ostream& os, const FormataMoedaCase& c) {
  return os << c.valor << " with c = " << c.c;
}

class FormataMoedaTest : public testing::TestWithParam<FormataMoedaCase> {};
TEST_P(FormataMoedaTest, TruncatedDisplay) {
  EXPECT_EQ(FormataMoeda(GetParam().valor, GetParam().c), GetParam().esperado);
}
// 12345678 splits into "1234" and "5678". Four zeros are added to the decimals before the first c
// are taken, so c = 6 gives "567800" and c = 9 stops at the eight digits there are. 12345678 with
// c = 2 ends in 56 because the rest is cut, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Table, FormataMoedaTest,
    testing::Values(FormataMoedaCase{12345678, 2, "1.234,56"}, FormataMoedaCase{5000, 2, "0,50"},
                    FormataMoedaCase{5000, 0, "0"}, FormataMoedaCase{-5000, 2, "-0,50"},
                    FormataMoedaCase{12345678, 0, "1.234"}, FormataMoedaCase{12345678, -1, "1.234"},
                    FormataMoedaCase{12345678, 4, "1.234,5678"},
                    FormataMoedaCase{12345678, 6, "1.234,567800"},
                    FormataMoedaCase{12345678, 8, "1.234,56780000"},
                    FormataMoedaCase{12345678, 9, "1.234,56780000"},
                    FormataMoedaCase{9990000, 2, "999,00"},
                    FormataMoedaCase{10000000, 2, "1.000,00"},
                    FormataMoedaCase{12345678901234, 2, "1.234.567.890,12"},
                    FormataMoedaCase{-10, 2, "-0,00"},  // truncation keeps the sign
                    FormataMoedaCase{kMax, 4, "922.337.203.685.477,5807"},
                    FormataMoedaCase{kMin, 2, "-922.337.203.685.477,58"}));

class FormataMoedaCurtaTest : public testing::TestWithParam<TextCase> {};
TEST_P(FormataMoedaCurtaTest, TwoToFourDecimals) {
  EXPECT_EQ(FormataMoedaCurta(GetParam().valor), GetParam().esperado);
}
// 123450 has the decimals "3450" and loses its zero to become "12,345"; 125000 stops at "50"
// because two decimals stay. Unlike FormataMoeda, this form puts no points between thousands.
INSTANTIATE_TEST_SUITE_P(Table, FormataMoedaCurtaTest,
                         testing::Values(TextCase{125000, "12,50"}, TextCase{123450, "12,345"},
                                         TextCase{12345678, "1234,5678"}, TextCase{0, "0,00"},
                                         TextCase{-2500, "-0,25"}, TextCase{10000, "1,00"},
                                         TextCase{10001, "1,0001"}, TextCase{5, "0,0005"},
                                         TextCase{12340000, "1234,00"},
                                         TextCase{kMin, "-922337203685477,5808"}));

class ValorCampo17Test : public testing::TestWithParam<TextCase> {};
TEST_P(ValorCampo17Test, SeventeenDigitsOfCents) {
  EXPECT_EQ(ValorCampo17(GetParam().valor), GetParam().esperado);
}
// Seventeen characters are enough for the whole range: kMin / 100 has exactly seventeen digits.
// Decimals past the second are cut, so 12399 gives 123.
INSTANTIATE_TEST_SUITE_P(Table, ValorCampo17Test,
                         testing::Values(TextCase{12345600, "00000000000123456"},
                                         TextCase{0, "00000000000000000"},
                                         TextCase{12399, "00000000000000123"},
                                         TextCase{12345678901234, "00000123456789012"},
                                         TextCase{kMax, "92233720368547758"},
                                         // No sign in the field: the magnitude.
                                         TextCase{-12345600, "00000000000123456"},
                                         TextCase{kMin, "92233720368547758"}));

TEST(ValorCampo17Test, AgreesWithTheCentsFieldOfTheMagnitude) {
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{99}, int64_t{100}, int64_t{12399},
                    int64_t{214748364800}, kMax}) {
    EXPECT_EQ(ValorCampo17(v), CampoCentavos(v)) << v;
    // A negative value is compared with the CampoDC text, since CampoCentavos would put a sign in
    // the field. The list goes up to kMax, whose negation fits; kMin could not be added.
    EXPECT_EQ(ValorCampo17(-v), CampoCentavosDC(-v).centavos) << -v;
  }
}

// The field is the display text with two decimals, digits only, zero-filled
// to 17: over the bounds and a spread of values of every size and sign.
TEST(ValorCampo17Test, IsTheDigitsOfTheTextWithTwoDecimals) {
  // The long way round: -12345600 reads "-1.234,56", leaves "123456" and gets eleven zeros in
  // front.
  const auto pelo_texto = [](int64_t v) {
    std::string digitos;
    for (char c : FormataMoeda(v, 2))
      if (c != '.' && c != ',' && c != '-') digitos += c;
    // The test on the size keeps the unsigned subtraction from wrapping if a text ever had more
    // than seventeen digits.
    if (digitos.size() < 17) digitos.insert(0, 17 - digitos.size(), '0');
    return digitos;
  };
  std::vector<int64_t> valores = {0,
                                  1,
                                  -1,
                                  99,
                                  -99,
                                  100,
                                  -100,
                                  9999,
                                  10000,
                                  kMax,
                                  kMin,
                                  kMax - 1,
                                  kMin + 1,
                                  99999999999999999,
                                  -99999999999999999};
  std::mt19937_64 sorteio(17);
  for (int i = 0; i < 20000; ++i) {
    const int bits = static_cast<int>(sorteio() % 64);
    valores.push_back(static_cast<int64_t>(sorteio() >> bits) * (i % 2 == 0 ? 1 : -1));
  }
  // EXPECT lets the loop go on, so one run lists each value that differs.
  for (const int64_t v : valores) EXPECT_EQ(ValorCampo17(v), pelo_texto(v)) << v;
}

struct CodigoCase {
  uint16_t codigo;
  const char* esperado;
};
std::ostream& operator<<(std::ostream& os, const CodigoCase& c) {
  return os << c.codigo;
}

class CodigoComDigitoTest : public testing::TestWithParam<CodigoCase> {};
TEST_P(CodigoComDigitoTest, AppendsTheCheckDigit) {
  EXPECT_EQ(CodigoComDigito(GetParam().codigo), GetParam().esperado);
}
// For 1234 the weighted sum is 4 + 10 + 21 + 24 = 59, with remainder 4 by 11, so the digit is 11 -
// 4 = 7. 12 counts as 0012: 7 + 12 = 19, remainder 8, digit 3. 12345 uses only 1234 for the sum
// but keeps its five digits in the result.
INSTANTIATE_TEST_SUITE_P(Table, CodigoComDigitoTest,
                         testing::Values(CodigoCase{1, "15"}, CodigoCase{12, "123"},
                                         CodigoCase{123, "1237"}, CodigoCase{1234, "12347"},
                                         CodigoCase{12345, "123457"},  // first four digits only
                                         CodigoCase{65535, "655358"},
                                         CodigoCase{0, "01"},      // remainder 0 gives 1
                                         CodigoCase{18, "181"},    // remainder 0 gives 1
                                         CodigoCase{27, "270"}));  // remainder 1 gives 0

// Every code against the check digit computed from the text of the code.
TEST(CodigoComDigitoTest, EveryCodeAsComputedFromItsText) {
  // The counter is wider than the code: a uint16_t would wrap from 65535 to 0 and the loop would
  // not end.
  for (uint32_t codigo = 0; codigo <= 0xFFFF; ++codigo) {
    std::string texto = std::to_string(codigo);
    std::string quatro = texto.substr(0, 4);
    quatro.insert(0, 4 - quatro.size(), '0');
    const int s = 4 * (quatro[0] - '0') + 5 * (quatro[1] - '0') + 7 * (quatro[2] - '0') +
                  6 * (quatro[3] - '0');
    // The last % 10 turns 11 into 1 and 10 into 0, the same two cases where CodigoComDigito
    // subtracts 10.
    const int k = (11 - s % 11) % 10;
    ASSERT_EQ(CodigoComDigito(static_cast<uint16_t>(codigo)), texto + static_cast<char>('0' + k))
        << codigo;
  }
}

struct CompactaCase {
  // A std::string, not a char pointer, so that a row can hold a NUL in the middle of its text.
  std::string texto;
  // The size of this vector is also the number of bytes asked for, so it decides how much padding
  // or cutting a row tests.
  std::vector<unsigned char> bytes;
};
std::ostream& operator<<(std::ostream& os, const CompactaCase& c) {
  return os << '"' << c.texto << "\" into " << c.bytes.size() << " bytes";
}

class CompactaDigitosTest : public testing::TestWithParam<CompactaCase> {};
TEST_P(CompactaDigitosTest, TwoCharactersAByte) {
  const CompactaCase& c = GetParam();
  // No row expects 0x55, so a byte left unwritten shows as a difference.
  std::vector<unsigned char> bytes(c.bytes.size(), 0x55);
  CompactaDigitos(c.texto, bytes.data(), bytes.size());
  EXPECT_EQ(bytes, c.bytes);
}
// A character gives its low four bits: '-' is 0x2D and becomes D, 'A' is 0x41 and becomes 1. A
// blank, or a place after the end, becomes A, so "1 3" packs to 1A 3A. Text beyond the requested
// bytes is dropped, as with "123456" into two.
INSTANTIATE_TEST_SUITE_P(
    Table, CompactaDigitosTest,
    testing::Values(CompactaCase{"1234", {0x12, 0x34}}, CompactaCase{"12", {0x12, 0xAA}},
                    CompactaCase{"1 3", {0x1A, 0x3A}}, CompactaCase{"-./9", {0xDE, 0xF9}},
                    CompactaCase{"", {0xAA}}, CompactaCase{"123456", {0x12, 0x34}},
                    CompactaCase{std::string("1\0"
                                             "34",
                                             4),
                                 {0x1A, 0xAA}},  // NUL ends the text
                    CompactaCase{"A", {0x1A}}));

TEST(CompactaDigitosTest, NeverReadsPastTheText) {
  // A heap block of exactly two characters: reading a third trips the sanitizer.
  std::unique_ptr<char[]> texto(new char[2]{'1', '2'});
  unsigned char bytes[3];
  // The block has no NUL after it, so only the size of the view can mark the end. Three bytes ask
  // for six characters, four more than there are.
  CompactaDigitos(std::string_view(texto.get(), 2), bytes, sizeof bytes);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0xAA);
  EXPECT_EQ(bytes[2], 0xAA);
}

struct ExpandeCase {
  std::vector<unsigned char> bytes;
  const char* esperado;
};
std::ostream& operator<<(std::ostream& os, const ExpandeCase& c) {
  os << "bytes";
  // Read as unsigned because an unsigned char would be printed as a character, not as a hex
  // number.
  for (unsigned b : c.bytes) os << ' ' << std::hex << b << std::dec;
  return os;
}

class ExpandeDigitosTest : public testing::TestWithParam<ExpandeCase> {};
TEST_P(ExpandeDigitosTest, OneCharacterANibble) {
  const ExpandeCase& c = GetParam();
  EXPECT_EQ(ExpandeDigitos(c.bytes.data(), c.bytes.size()), c.esperado);
  // Exactly two characters a byte and the NUL, the smallest size ExpandeDigitos accepts.
  std::vector<char> texto(2 * c.bytes.size() + 1, 'x');
  // The two forms treat an A nibble differently. The string form stops there; the buffer form goes
  // on, so 1A 34 yields '1', NUL, '3', '4', NUL. EXPECT_STREQ reads only up to the first NUL,
  // which makes them agree.
  ASSERT_TRUE(ExpandeDigitos(c.bytes.data(), c.bytes.size(), texto.data(), texto.size()));
  EXPECT_STREQ(texto.data(), c.esperado);
  // Checks the terminator at the very end, which the text comparison does not reach when an
  // earlier NUL ends it.
  EXPECT_EQ(texto.back(), '\0');
}
INSTANTIATE_TEST_SUITE_P(Table, ExpandeDigitosTest,
                         testing::Values(ExpandeCase{{0x12, 0x34}, "1234"},
                                         ExpandeCase{{0x12, 0xAA}, "12"},
                                         ExpandeCase{{0xDE, 0xF9}, "-./9"},
                                         ExpandeCase{{0x1A, 0x34}, "1"},  // NUL ends the text
                                         ExpandeCase{{0xBC}, "??"},
                                         ExpandeCase{{0x90, 0x05}, "9005"}));

TEST(ExpandeDigitosTest, RoundTripsPackedText) {
  unsigned char bytes[5];
  // Eight characters fill four bytes and the fifth becomes AA, which ends the text on the way
  // back. A blank would not survive the trip, since it packs to the same nibble as the end.
  CompactaDigitos("12-34./5", bytes, sizeof bytes);
  EXPECT_EQ(ExpandeDigitos(bytes, sizeof bytes), "12-34./5");
}

TEST(ExpandeDigitosTest, AShortBufferGetsAnEmptyText) {
  const unsigned char bytes[2] = {0x12, 0x34};
  char texto[5];
  std::memset(texto, 'x', sizeof texto);
  // Two bytes expand to four characters and a NUL, so four bytes of room are one short. The
  // refusal must leave an empty text, not the part that fits.
  EXPECT_FALSE(ExpandeDigitos(bytes, 2, texto, 4));
  EXPECT_STREQ(texto, "");
  EXPECT_TRUE(ExpandeDigitos(bytes, 2, texto, 5));
  EXPECT_STREQ(texto, "1234");
  // Size 0 has to be caught before the capacity is worked out, because size - 1 would wrap to a
  // huge unsigned number.
  EXPECT_FALSE(ExpandeDigitos(bytes, 2, texto, 0));
  EXPECT_FALSE(ExpandeDigitos(bytes, 2, nullptr, 5));
}

}  // namespace
