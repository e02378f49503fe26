/*
 * Checks the conversions and text forms of dates.h against the calendar of std::chrono, so an
 * error in the code under test cannot also sit in the expected values. NumeroIndependente supplies
 * expected day numbers and Dia turns a number back into a comparable date. Tables cover chosen
 * edges, while exhaustive loops walk the 16-bit values and the valid months to catch what the
 * tables miss. Years in the inputs have four digits wherever the result would depend on the clock,
 * so the tests give the same answer in any year.
 */
#include "common/data/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;
using std::chrono::year_month_day_last;

// The calendar of the tests is the standard library's, independent of the
// code under test: a day number is the distance from the day before
// 1 January 1948.
const sys_days kDiaZero = sys_days(year(1948) / 1 / 1) - std::chrono::days(1);

// The cast keeps only 16 bits, so this is meaningful from 1 January 1948 to 5 June 2127 (65535); a
// later date would wrap to a small number without warning.
uint16_t NumeroIndependente(const year_month_day& data) {
  return static_cast<uint16_t>((sys_days(data) - kDiaZero).count());
}

// The day must exist in its month. chrono carries an excess day forward (31 April becomes 1 May),
// whereas DiaParaNumero cuts it to 30 April, so expected values are written with the date already
// cut.
uint16_t NumeroIndependente(int a, unsigned m, unsigned d) {
  return NumeroIndependente(year(a) / month(m) / day(d));
}

const uint16_t kPrimeiroDia = NumeroIndependente(1948, 1, 1);
const uint16_t kUltimoDia = NumeroIndependente(2126, 12, 31);
// Unlike the two day limits above, these come from the code under test. The tables below pin them
// to literals: 12 * 100 + 1 = 1201 and 12 * 278 + 12 = 3348.
const uint16_t kPrimeiroMes = MesParaNumero(1, 1948);
const uint16_t kUltimoMes = MesParaNumero(12, 2126);

// Holds any three numbers without checking them, so that impossible dates such as 29/2/2100 can
// serve as inputs. The order is day, month, year, as in the aggregates of the tables.
struct Data {
  uint16_t dia, mes, ano;
  bool operator==(const Data&) const = default;
};
// Lets GoogleTest print a failing date as 29/2/2100 instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Data& d) {
  return os << d.dia << "/" << d.mes << "/" << d.ano;
}

// The fields start at 99 because 0/0/0 is a genuine answer for day number 0: an out-parameter left
// unwritten then shows up as 99 rather than passing for an empty date.
Data Dia(uint16_t numero) {
  Data d{99, 99, 99};
  NumeroParaDia(numero, &d.dia, &d.mes, &d.ano);
  return d;
}

// --- day numbers --------------------------------------------------------

TEST(Dates, TheRangeIsTheWholeYearsOf16Bits) {
  EXPECT_EQ(kPrimeiroAnoValido, 1948);
  EXPECT_EQ(kUltimoAnoValido, 2126);
  EXPECT_EQ(kPrimeiroDia, 1);
  // 2127 does not fit whole: its 31 December lies past 65535.
  EXPECT_LT(NumeroIndependente(2127, 1, 1), 0xFFFF);
  // Compared as chrono durations, without NumeroIndependente: 31 December 2127 is day 65744, which
  // the 16-bit cast would turn into 208. 1 January 2127 is day 65380 and still fits, so the line
  // above can use the helper.
  EXPECT_GT(sys_days(year(2127) / 12 / 31) - kDiaZero, std::chrono::days(0xFFFF));
}

// The day and month numbers the header comment shows.
TEST(Dates, TheDocumentedExamplesHold) {
  EXPECT_EQ(DiaParaNumero(1, 1, 1948), 1);
  EXPECT_EQ(DiaParaNumero(1, 1, 2000), 18994);
  EXPECT_EQ(FormataDia(18993, true), "31/12/1999");
  // 1825 = 12 * 152 + 1, hence January of 1848 + 152 = 2000.
  EXPECT_EQ(NumeroParaMes(1825), 2000);
  EXPECT_EQ(MesParaNumero(12, 1999), 1824);
  EXPECT_EQ(MesParaNumero(1, 2025), 2125);
  EXPECT_EQ(MesParaNumero(1, 2027), 2149);
  EXPECT_EQ(FormataMesMMAA(1825), "0100");
  EXPECT_EQ(UltimoDiaDoMes(2148), 28855);
  EXPECT_EQ(FormataDia(28855, true), "31/12/2026");
  // The largest number lies beyond the last valid year and still has a text; only the way from a
  // calendar date to a number refuses 2127.
  EXPECT_EQ(FormataDia(0xFFFF, true), "05/06/2127");
}

struct CasoDiaParaNumero {
  Data data;
  uint16_t numero;
  const char* porque;
};

// Day 0 and month 0 count backwards from a real year: 0/1/2000 is one less than day 18994, that is
// 31/12/1999. For 0/1/1948 the same step lands on 0, which already means no date. Year 127 is not
// below 100, so it is taken as written and refused, not read as two digits.
TEST(DiaParaNumero, TableOfCases) {
  const CasoDiaParaNumero casos[] = {
      {{1, 1, 1948}, kPrimeiroDia, "first day of the range"},
      {{31, 12, 2126}, kUltimoDia, "last day of the range"},
      {{31, 12, 1947}, 0, "the day before the range"},
      {{1, 1, 2127}, 0, "the year after the range"},
      {{1, 1, 1927}, 0, "a year that once was in the window"},
      {{1, 1, 127}, 0, "three digits are no year of the range"},
      {{31, 12, 1999}, NumeroIndependente(1999, 12, 31), "last day of the 1900s"},
      {{1, 1, 2000}, NumeroIndependente(2000, 1, 1), "first day of the 2000s"},
      {{31, 12, 2026}, NumeroIndependente(2026, 12, 31), "December 2026"},
      {{1, 1, 2027}, NumeroIndependente(2027, 1, 1), "and the day after it"},
      {{29, 2, 2000}, NumeroIndependente(2000, 2, 29), "2000 is a leap year"},
      {{29, 2, 2024}, NumeroIndependente(2024, 2, 29), "2024 is a leap year"},
      {{29, 2, 2028}, NumeroIndependente(2028, 2, 29), "2028 is a leap year"},
      {{29, 2, 2096}, NumeroIndependente(2096, 2, 29), "2096 is a leap year"},
      {{29, 2, 2100}, NumeroIndependente(2100, 2, 28), "2100 is not: the 29th is the 28th"},
      {{1, 3, 2100}, NumeroIndependente(2100, 3, 1), "March 2100 after 28 days of February"},
      {{29, 2, 2001}, NumeroIndependente(2001, 2, 28), "29 February of 2001 is the 28th"},
      {{30, 2, 2004}, NumeroIndependente(2004, 2, 29), "30 February is cut to the 29th"},
      {{30, 2, 2005}, NumeroIndependente(2005, 2, 28), "and then to the 28th"},
      {{31, 4, 2015}, NumeroIndependente(2015, 4, 30), "31 April is 30 April"},
      {{99, 12, 2010}, NumeroIndependente(2010, 12, 31), "a day past any month's end"},
      {{0, 0, 0}, 0, "the empty date"},
      {{0, 1, 2000}, NumeroIndependente(1999, 12, 31), "day 0 is the last day before"},
      {{0, 0, 2000}, NumeroIndependente(1999, 12, 31), "month 0 is the end of the year before"},
      {{0, 1, 1948}, 0, "the day before the first is no date"},
      {{1, 13, 2014}, NumeroIndependente(2015, 1, 1), "month 13 runs into January"},
      {{1, 14, 2014}, 0, "a month past the table is no date"},
      {{1, 99, 2014}, 0, "a month past the table is no date"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(DiaParaNumero(c.data.dia, c.data.mes, c.data.ano), c.numero)
        << c.data << " (" << c.porque << ")";
  }
}

struct CasoNumeroParaDia {
  uint16_t numero;
  Data data;
};

// The uint16_t(...) around the sums is needed because adding 1 promotes to int, and brace
// initialisation rejects narrowing a non-constant int. The pairs on both sides of a month's end
// show that the day after 28 February 2100 is 1 March, with no leap day between.
TEST(NumeroParaDia, TableOfCases) {
  const CasoNumeroParaDia casos[] = {
      {0, {0, 0, 0}},
      {kPrimeiroDia, {1, 1, 1948}},
      {kUltimoDia, {31, 12, 2126}},
      {NumeroIndependente(2000, 2, 28), {28, 2, 2000}},
      {NumeroIndependente(2000, 2, 29), {29, 2, 2000}},
      {NumeroIndependente(2000, 3, 1), {1, 3, 2000}},
      {NumeroIndependente(2096, 2, 29), {29, 2, 2096}},
      {NumeroIndependente(2100, 2, 28), {28, 2, 2100}},
      {uint16_t(NumeroIndependente(2100, 2, 28) + 1), {1, 3, 2100}},
      {NumeroIndependente(2026, 12, 31), {31, 12, 2026}},
      {uint16_t(NumeroIndependente(2026, 12, 31) + 1), {1, 1, 2027}},
      {uint16_t(kUltimoDia + 1), {1, 1, 2127}},  // past the range, still its calendar day
  };
  for (const auto& c : casos) EXPECT_EQ(Dia(c.numero), c.data) << "day number " << c.numero;
}

TEST(NumeroParaDia, OutParametersMayBeNull) {
  uint16_t mes = 0;
  // Only the month is asked for, so the null checks for day and year must be separate from the one
  // for the month.
  NumeroParaDia(NumeroIndependente(2000, 1, 1), nullptr, &mes, nullptr);
  EXPECT_EQ(mes, 1);
  NumeroParaDia(kPrimeiroDia);  // nothing to write, nothing to break
}

// Every 16-bit value reads as its calendar day, in order; within the range
// each day converts back, and so do its month and its day of the month.
TEST(DayNumbers, EveryValueIsItsCalendarDay) {
  sys_days esperado = kDiaZero + std::chrono::days(1);
  // The counter is 32 bits wide because a 16-bit one would go from 65535 back to 0 and never leave
  // the loop. Number and calendar day advance together, so a skipped or repeated day shows at the
  // first number it affects.
  for (uint32_t n = 1; n <= 0xFFFF; ++n, esperado += std::chrono::days(1)) {
    const uint16_t numero = static_cast<uint16_t>(n);
    const year_month_day ymd(esperado);
    const Data data = Dia(numero);
    // ASSERT ends the walk at the first mismatch; one shifted day would otherwise report tens of
    // thousands of failures.
    ASSERT_EQ(data, (Data{static_cast<uint16_t>(unsigned(ymd.day())),
                          static_cast<uint16_t>(unsigned(ymd.month())),
                          static_cast<uint16_t>(int(ymd.year()))}))
        << "day number " << n;
    ASSERT_EQ(FormataDia(numero, true).size(), 10u) << n;
    ASSERT_EQ(FormataDia(numero, false).size(), 8u) << n;
    // Numbers 65380 to 65535 are days of 2127. They read as calendar days but DiaParaNumero gives
    // 0 for that year, so there is no way back to check.
    if (numero > kUltimoDia) continue;
    ASSERT_EQ(DiaParaNumero(data.dia, data.mes, data.ano), numero) << data;
    const uint16_t mes = MesDoDia(numero);
    // Reaches the month number by two routes, straight from the day number and through the
    // calendar month and year, which must agree.
    ASSERT_EQ(mes, MesParaNumero(data.mes, data.ano)) << data;
    ASSERT_EQ(DiaDoMes(data.dia, mes), numero) << data;
  }
}

// --- month numbers ------------------------------------------------------

struct CasoMes {
  // Shared by two tests that read it in opposite directions: month and year are the input for
  // MesParaNumero and the expected result for NumeroParaMes.
  uint16_t mes, ano;
  uint16_t numero;
};

// The formula carries months 0 and 13 into the neighbouring year: 13/1999 is 12 * 151 + 13 = 1825,
// January 2000. 0/0 has to be recognised before the two-digit rule, which under a 2026 clock would
// make year 0 into 2000 and the result 1824.
TEST(MesParaNumero, TableOfCases) {
  const CasoMes casos[] = {
      {1, 1948, 12 * 100 + 1},  // 12 * (year - 1848) + month
      {12, 1999, 1824},
      {1, 2000, 1825},
      {1, 2025, 2125},  // the numbers callers of the server already use
      {12, 2026, 2148},
      {1, 2027, 2149},  // and one a month after them
      {2, 2027, 2150},
      {12, 2126, 12 * 278 + 12},
      {3, 2015, 1824 + 15 * 12 + 3},
      {0, 0, 0},
      {0, 2000, 1824},  // month 0 is December of the year before
      {13, 1999, 1825},
      {1, 1947, 0},  // years outside the range
      {1, 2127, 0},
      {1, 1927, 0},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(MesParaNumero(c.mes, c.ano), c.numero) << c.mes << "/" << c.ano;
  }
}

// December is the delicate month: 1836 / 12 is 153 with remainder 0, which would read as month 0
// of 2001, so one has to come off before dividing. (1836 - 1) / 12 gives 152 with remainder 11,
// December 2000.
TEST(NumeroParaMes, TableOfCases) {
  const CasoMes
      casos[] =
          {
              {0, 0, 0},        {1, 1948, 1201}, {12, 1999, 1824}, {1, 2000, 1825},
              {12, 2026, 2148}, {1, 2027, 2149}, {12, 2000, 1836}, {12, 2126, 3348},
              {1, 2127, 3349},  // past the range, still its calendar month
          };
  for (const auto& c : casos) {
    uint16_t mes = 99;
    uint16_t ano = 99;
    // The year comes back both as the return value and through the pointer, and the two must
    // match.
    EXPECT_EQ(NumeroParaMes(c.numero, &mes, &ano), c.ano) << "month number " << c.numero;
    EXPECT_EQ(mes, c.mes) << "month number " << c.numero;
    EXPECT_EQ(ano, c.ano) << "month number " << c.numero;
  }
}

// Each month of the range: its number converts back, its first and last days
// are the calendar's, and the day after its last is the first of the next.
TEST(MonthNumbers, EveryMonthOfTheRange) {
  for (uint16_t m = kPrimeiroMes; m <= kUltimoMes; ++m) {
    uint16_t mes = 0;
    uint16_t ano = 0;
    NumeroParaMes(m, &mes, &ano);
    ASSERT_EQ(MesParaNumero(mes, ano), m) << m;
    ASSERT_EQ(MesDoDia(DiaDoMes(15, m)), m) << m;
    // chrono works out the length of the month itself, leap years included, so the expected last
    // day owes nothing to UltimoDiaDoMes.
    const year_month_day_last ultimo{year(ano), std::chrono::month_day_last{month(mes)}};
    ASSERT_EQ(UltimoDiaDoMes(m), NumeroIndependente(year_month_day(ultimo))) << mes << "/" << ano;
    ASSERT_EQ(DiaDoMes(1, m), NumeroIndependente(ano, mes, 1)) << mes << "/" << ano;
    // The last month is left out because its successor, January 2127, has no day number: DiaDoMes
    // gives 0 there, not 65380.
    if (m < kUltimoMes) {
      ASSERT_EQ(UltimoDiaDoMes(m) + 1, DiaDoMes(1, m + 1)) << m;
    }
  }
}

TEST(UltimoDiaDoMes, TheEdgesOfTheRangeAndTheEmptyMonth) {
  // Shows why a month's end cannot simply be the first day of the next month minus one: for
  // December 2126 that would be 0 - 1.
  EXPECT_EQ(UltimoDiaDoMes(kUltimoMes), kUltimoDia);  // the next month has no day number
  EXPECT_EQ(DiaDoMes(1, kUltimoMes + 1), 0);
  EXPECT_EQ(UltimoDiaDoMes(kPrimeiroMes - 1), 0);  // December 1947
  EXPECT_EQ(UltimoDiaDoMes(0), 0);
  EXPECT_EQ(DiaDoMes(1, 0), 0);
  EXPECT_EQ(Dia(UltimoDiaDoMes(MesParaNumero(2, 2100))), (Data{28, 2, 2100}));
  EXPECT_EQ(Dia(UltimoDiaDoMes(MesParaNumero(2, 2096))), (Data{29, 2, 2096}));
}

// Collects the walk into a vector so that it can be compared whole. The iterator returns its month
// by value, and the const reference keeps that temporary alive for one pass of the loop.
std::vector<MesDoPeriodo> Percorre(uint16_t inicial, uint16_t final) {
  std::vector<MesDoPeriodo> meses;
  for (const MesDoPeriodo& p : MesesDoPeriodo(inicial, final)) meses.push_back(p);
  return meses;
}

TEST(MesesDoPeriodo, WalksTheMonthsWithTheirFirstAndLastDays) {
  const uint16_t jan2015 = MesParaNumero(1, 2015);
  const std::vector<MesDoPeriodo> esperado = {
      {jan2015, NumeroIndependente(2015, 1, 1), NumeroIndependente(2015, 1, 31)},
      {uint16_t(jan2015 + 1), NumeroIndependente(2015, 2, 1), NumeroIndependente(2015, 2, 28)},
      {uint16_t(jan2015 + 2), NumeroIndependente(2015, 3, 1), NumeroIndependente(2015, 3, 31)},
  };
  EXPECT_EQ(Percorre(jan2015, jan2015 + 2), esperado);
  // January 2015 is 2005, so the range holds 2005 and an end of 2008, and the size is their
  // difference.
  EXPECT_EQ(MesesDoPeriodo(jan2015, jan2015 + 2).size(), 3u);
}

struct CasoPeriodo {
  Data inicio, fim;  // first and last months (day unused)
  // One entry for each month expected, in order. The test derives the month number and the first
  // day from these dates, so a case states only the month ends.
  std::vector<Data> ultimos_dias;
};

TEST(MesesDoPeriodo, PeriodsAcrossAYearChange) {
  const CasoPeriodo casos[] = {
      {{0, 11, 2026}, {0, 2, 2027}, {{30, 11, 2026}, {31, 12, 2026}, {31, 1, 2027}, {28, 2, 2027}}},
      {{0, 12, 2099}, {0, 3, 2100}, {{31, 12, 2099}, {31, 1, 2100}, {28, 2, 2100}, {31, 3, 2100}}},
      {{0, 12, 1999}, {0, 2, 2000}, {{31, 12, 1999}, {31, 1, 2000}, {29, 2, 2000}}},
      {{0, 11, 2126}, {0, 12, 2126}, {{30, 11, 2126}, {31, 12, 2126}}},
  };
  for (const auto& c : casos) {
    const std::vector<MesDoPeriodo> meses =
        Percorre(MesParaNumero(c.inicio.mes, c.inicio.ano), MesParaNumero(c.fim.mes, c.fim.ano));
    // Must stop the test on a mismatch, since the loop below indexes ultimos_dias by the position
    // in meses.
    ASSERT_EQ(meses.size(), c.ultimos_dias.size()) << c.inicio;
    for (size_t i = 0; i < meses.size(); ++i) {
      const Data& ultimo = c.ultimos_dias[i];
      EXPECT_EQ(meses[i].mes, MesParaNumero(ultimo.mes, ultimo.ano)) << ultimo;
      EXPECT_EQ(Dia(meses[i].primeiro_dia), (Data{1, ultimo.mes, ultimo.ano})) << ultimo;
      EXPECT_EQ(Dia(meses[i].ultimo_dia), ultimo);
      if (i > 0) {
        // Consecutive months must join without a gap or an overlap, even across a change of year.
        EXPECT_EQ(meses[i].primeiro_dia, meses[i - 1].ultimo_dia + 1) << ultimo;
      }
    }
  }
}

TEST(MesesDoPeriodo, BoundsOfThe16BitRange) {
  EXPECT_TRUE(Percorre(1825, 1824).empty());
  // An inverted period sets its end equal to its start, so the loop body never runs, however far
  // apart the two months are.
  EXPECT_TRUE(MesesDoPeriodo(65535, 0).empty());
  EXPECT_EQ(Percorre(1825, 1825).size(), 1u);

  // The end of this walk is 65536, which only the 32-bit counter of the iterator can hold; in 16
  // bits it would be 0.
  const std::vector<MesDoPeriodo> fim = Percorre(65534, 65535);
  ASSERT_EQ(fim.size(), 2u);
  EXPECT_EQ(fim[0].mes, 65534);
  EXPECT_EQ(fim[1], (MesDoPeriodo{65535, 0, 0}));  // far past the range: no days

  size_t quantos = 0;
  // Starts at January 1848, a century before the first valid date: months without day numbers are
  // still walked, and a caller has to expect zeros in their first and last days.
  for (const MesDoPeriodo& p : MesesDoPeriodo(1, 65535)) {
    ASSERT_EQ(p.mes, quantos + 1);
    ++quantos;
  }
  // The assertion inside the loop says nothing if the walk ends early, so the total is checked as
  // well.
  EXPECT_EQ(quantos, 65535u);
}

// --- texts --------------------------------------------------------------

struct CasoFormato {
  uint16_t numero;
  bool quatro_digitos;
  const char* texto;
};

// Month number 0 reads 00/2000 in the long form, not 00/0000, although NumeroParaMes gives year 0
// for it; FormataDia does write 00/00/0000 for its own zero.
TEST(FormataMes, TableOfCases) {
  const CasoFormato casos[] = {
      {1825, true, "01/2000"}, {1825, false, "01/00"},  {1824, true, "12/1999"},
      {1824, false, "12/99"},  {2148, true, "12/2026"}, {2149, true, "01/2027"},
      {2149, false, "01/27"},  {1201, true, "01/1948"}, {3348, true, "12/2126"},
      {0, true, "00/2000"},    {0, false, "00/00"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(FormataMes(c.numero, c.quatro_digitos), c.texto) << c.numero;
    // Exactly the seven characters of MM/YYYY and the terminator, so the documented minimum size
    // is what gets tested.
    char buffer[8];
    FormataMes(c.numero, buffer, sizeof buffer, c.quatro_digitos);
    EXPECT_STREQ(buffer, c.texto) << c.numero;
  }
}

struct CasoFormatoDia {
  Data data;
  bool quatro_digitos;
  const char* texto;
};

TEST(FormataDia, TableOfCases) {
  const CasoFormatoDia casos[] = {
      {{0, 0, 0}, true, "00/00/0000"},      {{0, 0, 0}, false, "00/00/00"},
      {{31, 12, 1999}, true, "31/12/1999"}, {{31, 12, 1999}, false, "31/12/99"},
      {{1, 1, 2000}, true, "01/01/2000"},   {{31, 12, 2026}, true, "31/12/2026"},
      {{1, 1, 2027}, false, "01/01/27"},    {{1, 1, 1948}, true, "01/01/1948"},
      {{28, 2, 2100}, true, "28/02/2100"},  {{31, 12, 2126}, true, "31/12/2126"},
  };
  for (const auto& c : casos) {
    // The cases are written as dates and converted first, so an error in DiaParaNumero would fail
    // here too. 0/0/0 becomes number 0.
    const uint16_t numero = DiaParaNumero(c.data.dia, c.data.mes, c.data.ano);
    EXPECT_EQ(FormataDia(numero, c.quatro_digitos), c.texto) << c.data;
    char buffer[11];
    FormataDia(numero, buffer, sizeof buffer, c.quatro_digitos);
    EXPECT_STREQ(buffer, c.texto) << c.data;
  }
}

TEST(Formata, FileForms) {
  EXPECT_EQ(FormataMesMMAA(1825), "0100");
  EXPECT_EQ(FormataMesMMAA(2148), "1226");
  EXPECT_EQ(FormataMesMMAA(2149), "0127");
  // January 2100 is 3025, exactly 1200 months after 1825, and both give 0100: this form cannot be
  // turned back into a month number without knowing the century.
  EXPECT_EQ(FormataMesMMAA(MesParaNumero(1, 2100)), "0100");  // MMYY repeats every 100 years
  EXPECT_EQ(FormataDiaDDMMAAAA(DiaParaNumero(1, 1, 2000)), "01012000");
  EXPECT_EQ(FormataDiaDDMMAAAA(DiaParaNumero(1, 1, 2100)), "01012100");
  EXPECT_EQ(FormataDiaDDMMAAAA(0), "00000000");
}

// The slashless forms are written apart from the slashed ones; over every
// number they read the slashed form without its slashes.
TEST(Formata, FileFormsOfEveryNumberAreTheSlashedFormsWithoutSlashes) {
  const auto sem_barras = [](std::string texto) {
    std::erase(texto, '/');
    return texto;
  };
  // Goes past the valid range on purpose, since any 16-bit number can be formatted; the counter is
  // wider than 16 bits so that the loop ends.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto numero = static_cast<uint16_t>(n);
    ASSERT_EQ(FormataDiaDDMMAAAA(numero), sem_barras(FormataDia(numero, true))) << n;
    ASSERT_EQ(FormataMesMMAA(numero), sem_barras(FormataMes(numero, false))) << n;
  }
}

TEST(Formata, ShortBuffersAreCutAndTerminated) {
  const uint16_t dia = DiaParaNumero(31, 12, 1999);
  for (size_t tamanho = 0; tamanho <= 11; ++tamanho) {
    char buffer[16];
    // The filler marks untouched bytes. The array is larger than any size passed, so a write past
    // the stated size lands inside it and is seen by the loops below.
    std::memset(buffer, '#', sizeof buffer);
    FormataDia(dia, buffer, tamanho, true);
    // A size of 5 leaves room for 31/1 and the terminator. Size 0 is treated apart because 0 - 1
    // would wrap to a huge length.
    const std::string esperado = std::string("31/12/1999").substr(0, tamanho ? tamanho - 1 : 0);
    // With size 0 not even a terminator is written, so the buffer holds no string that could be
    // read.
    if (tamanho > 0) {
      EXPECT_EQ(std::string(buffer), esperado) << "size " << tamanho;
    }
    for (size_t i = tamanho; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], '#') << "size " << tamanho << " wrote byte " << i;
    }

    std::memset(buffer, '#', sizeof buffer);
    FormataMes(1824, buffer, tamanho, true);
    for (size_t i = tamanho; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], '#') << "size " << tamanho << " wrote byte " << i;
    }
  }
}

// Texts with four-digit years; two-digit years are read in the window of
// dates_window_test.cpp.
TEST(LeDiaTexto, FourDigitYears) {
  struct Caso {
    const char* texto;
    Data data;
  };
  const Caso casos[] = {
      {"31/12/1999", {31, 12, 1999}},
      {"01/01/2000", {1, 1, 2000}},
      {"31121999", {31, 12, 1999}},
      {"31.12.1999", {31, 12, 1999}},
      {"01/01/2000 and more text", {1, 1, 2000}},  // only the first 14 characters count
      {"29/02/2001", {28, 2, 2001}},
      {"29/02/2100", {28, 2, 2100}},
      {"31/04/2015", {30, 4, 2015}},
      {"01/01/1948", {1, 1, 1948}},
      {"31/12/2126", {31, 12, 2126}},
      {"01/01/2027", {1, 1, 2027}},
  };
  for (const auto& c : casos) {
    // Compares calendar dates instead of day numbers, so that a failure shows the date that was
    // read. The cut of 29/02/2100 to the 28th happens in the conversion, after the digits are
    // split.
    EXPECT_EQ(Dia(LeDiaTexto(c.texto)), c.data) << '"' << c.texto << '"';
  }
}

TEST(LeDiaTexto, RefusedTextsReadAsTheEmptyDate) {
  const char* const recusados[] = {
      "",           "  /  /    ",
      "00/00/0000",  // year 0
      "00/00/00",
      "31/12/1947",  // before the range
      "01/01/2127",  // after it
      "01/01/1850",
      "01/01/0099",  // a two-digit year written with four
      "1/1/2000",    // digits 112000: month 20
      "01/14/2000",  // month 14
      "01/99/99",
  };
  // The six-digit texts are refused for their zeros or their month, whatever the year, so the
  // machine's clock does not matter. For 00/00/00 the zeros must be seen before the window
  // applies: year 2000 with day and month 0 would give 31/12/1999.
  for (const char* texto : recusados) EXPECT_EQ(LeDiaTexto(texto), 0) << '"' << texto << '"';
}

TEST(SoDigitos, KeepsTheDigitsWithinTheBuffer) {
  char buffer[8];
  EXPECT_EQ(SoDigitos("a1b2-c3", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "123");
  // The eight digits do not fit: size 5 keeps 3112 and a terminator. The result counts the digits
  // stored, not those found in the text.
  EXPECT_EQ(SoDigitos("31/12/1999", buffer, 5), 4u);
  EXPECT_STREQ(buffer, "3112");
  EXPECT_EQ(SoDigitos("", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  buffer[0] = '#';
  EXPECT_EQ(SoDigitos("123", buffer, 0), 0u);
  // A size of 0 leaves the buffer untouched, terminator included.
  EXPECT_EQ(buffer[0], '#');
  // Only 0-9 count, so the hexadecimal F is dropped along with the x and the punctuation.
  EXPECT_EQ(SoDigitos("0x1F, 9"), "019");
}

}  // namespace
