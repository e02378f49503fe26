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

constexpr uint16_t kPrimeiroDiaDaJanela = 28856;  // 01/01/1927
constexpr uint16_t kUltimoDiaDaJanela = 65380;    // 31/12/2026
constexpr uint16_t kPrimeiroMesDaJanela = 949;    // 01/1927
constexpr uint16_t kUltimoMesDaJanela = 2148;     // 12/2026

// Day numbers counted with the standard library's calendar, independent of
// the code under test (the window holds no year where the two calendars
// differ).
uint16_t NumeroIndependente(const year_month_day& data) {
  const auto dias = sys_days(data) - sys_days(year(1927) / 1 / 1);
  return static_cast<uint16_t>(kPrimeiroDiaDaJanela + dias.count());
}

uint16_t NumeroIndependente(int a, unsigned m, unsigned d) {
  return NumeroIndependente(year(a) / month(m) / day(d));
}

struct Data {
  uint16_t dia, mes, ano;
  bool operator==(const Data&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Data& d) {
  return os << d.dia << "/" << d.mes << "/" << d.ano;
}

Data Dia(uint16_t numero) {
  Data d{99, 99, 99};
  NumeroParaDia(numero, &d.dia, &d.mes, &d.ano);
  return d;
}

// --- day numbers --------------------------------------------------------

struct CasoDiaParaNumero {
  Data data;
  uint16_t numero;
  const char* porque;
};

TEST(DiaParaNumero, TableOfCases) {
  const CasoDiaParaNumero casos[] = {
      {{1, 1, 1927}, 28856, "first day of the window"},
      {{31, 12, 1999}, 55518, "last day of the 1900s"},
      {{1, 1, 2000}, 55519, "first day of the 2000s"},
      {{31, 12, 2026}, 65380, "last day of the window"},
      {{1, 1, 27}, 28856, "two-digit year 27 is 1927"},
      {{1, 1, 0}, 55519, "two-digit year 00 is 2000"},
      {{31, 12, 99}, 55518, "two-digit year 99 is 1999"},
      {{1, 1, 2127}, 28856, "only the last two digits of the year count"},
      {{29, 2, 2004}, NumeroIndependente(2004, 2, 29), "29 February of a leap year"},
      {{1, 3, 2004}, NumeroIndependente(2004, 3, 1), "March after a leap February"},
      {{29, 2, 2001}, NumeroIndependente(2001, 2, 28), "29 February of 2001 is the 28th"},
      {{30, 2, 2004}, NumeroIndependente(2004, 2, 29), "30 February is cut to the 29th"},
      {{30, 2, 2005}, NumeroIndependente(2005, 2, 28), "and then to the 28th"},
      {{31, 4, 2015}, NumeroIndependente(2015, 4, 30), "31 April is 30 April"},
      {{99, 12, 2010}, NumeroIndependente(2010, 12, 31), "a day past any month's end"},
      {{0, 0, 0}, 0, "the empty date"},
      {{0, 1, 2000}, 55518, "day 0 is the last day of the month before"},
      {{0, 0, 2000}, 55518, "month 0 is the end of the year before"},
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

TEST(NumeroParaDia, TableOfCases) {
  const CasoNumeroParaDia casos[] = {
      {0, {0, 0, 0}},
      {28856, {1, 1, 1927}},
      {55518, {31, 12, 1999}},  // remainder 0: the last day of the year offset before
      {55519, {1, 1, 2000}},
      {65380, {31, 12, 2026}},
      {NumeroIndependente(2000, 2, 29), {29, 2, 2000}},
      {NumeroIndependente(2000, 3, 1), {1, 3, 2000}},
      {NumeroIndependente(2000, 12, 31), {31, 12, 2000}},
      {NumeroIndependente(2001, 2, 28), {28, 2, 2001}},
      {NumeroIndependente(2001, 3, 1), {1, 3, 2001}},
      {NumeroIndependente(2024, 12, 31), {31, 12, 2024}},
      {65381, {1, 1, 1927}},  // the window wraps
  };
  for (const auto& c : casos) EXPECT_EQ(Dia(c.numero), c.data) << "day number " << c.numero;
}

TEST(NumeroParaDia, OutParametersMayBeNull) {
  uint16_t mes = 0;
  NumeroParaDia(55519, nullptr, &mes, nullptr);
  EXPECT_EQ(mes, 1);
  NumeroParaDia(55519);  // nothing to write, nothing to break
}

TEST(DayNumbers, EveryDayOfTheWindowRoundTrips) {
  sys_days esperado = sys_days(year(1927) / 1 / 1);
  for (uint32_t n = kPrimeiroDiaDaJanela; n <= kUltimoDiaDaJanela;
       ++n, esperado += std::chrono::days(1)) {
    const uint16_t numero = static_cast<uint16_t>(n);
    const year_month_day ymd(esperado);
    const Data data = Dia(numero);
    ASSERT_EQ(data, (Data{static_cast<uint16_t>(unsigned(ymd.day())),
                          static_cast<uint16_t>(unsigned(ymd.month())),
                          static_cast<uint16_t>(int(ymd.year()))}))
        << "day number " << n;
    ASSERT_EQ(DiaParaNumero(data.dia, data.mes, data.ano), numero) << data;
    ASSERT_EQ(DiaParaNumero(data.dia, data.mes, data.ano % 100), numero) << data;
    const uint16_t mes = MesDoDia(numero);
    ASSERT_EQ(mes, MesParaNumero(data.mes, data.ano)) << data;
    ASSERT_EQ(DiaDoMes(data.dia, mes), numero) << data;
  }
}

TEST(DayNumbers, EveryValueFormatsToItsFixedWidth) {
  // Outside the window the values wrap; they must still read as a date.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const Data data = Dia(static_cast<uint16_t>(n));
    ASSERT_LE(data.mes, 12) << n;
    ASSERT_LE(data.dia, 31) << n;
    ASSERT_EQ(FormataDia(static_cast<uint16_t>(n), true).size(), 10u) << n;
    ASSERT_EQ(FormataDia(static_cast<uint16_t>(n), false).size(), 8u) << n;
  }
}

// --- month numbers ------------------------------------------------------

struct CasoMes {
  uint16_t mes, ano;
  uint16_t numero;
};

TEST(MesParaNumero, TableOfCases) {
  const CasoMes casos[] = {
      {1, 1927, 949},   {12, 1999, 1824}, {1, 2000, 1825}, {12, 2026, 2148},
      {1, 27, 949},     {12, 99, 1824},   {1, 0, 1825},    {3, 2015, 1824 + 15 * 12 + 3},
      {0, 0, 0},        {0, 2000, 1824},  // month 0 is December of the year before
      {13, 1999, 1825},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(MesParaNumero(c.mes, c.ano), c.numero) << c.mes << "/" << c.ano;
  }
}

TEST(NumeroParaMes, TableOfCases) {
  const CasoMes casos[] = {
      {0, 0, 0},        {1, 1927, 949},   {12, 1999, 1824},
      {1, 2000, 1825},  {12, 2026, 2148}, {1, 1927, 2149},  // the month after December 2026 wraps
      {12, 2000, 1836},
  };
  for (const auto& c : casos) {
    uint16_t mes = 99;
    uint16_t ano = 99;
    EXPECT_EQ(NumeroParaMes(c.numero, &mes, &ano), c.ano) << "month number " << c.numero;
    EXPECT_EQ(mes, c.mes) << "month number " << c.numero;
    EXPECT_EQ(ano, c.ano) << "month number " << c.numero;
  }
}

TEST(MonthNumbers, EveryMonthOfTheWindowRoundTrips) {
  for (uint16_t m = kPrimeiroMesDaJanela; m <= kUltimoMesDaJanela; ++m) {
    uint16_t mes = 0;
    uint16_t ano = 0;
    NumeroParaMes(m, &mes, &ano);
    ASSERT_EQ(MesParaNumero(mes, ano), m) << m;
    ASSERT_EQ(MesDoDia(DiaDoMes(15, m)), m) << m;
  }
}

// --- last day of a month and the month walk ----------------------------

TEST(UltimoDiaDoMes, EveryMonthOfTheWindow) {
  for (uint16_t m = kPrimeiroMesDaJanela; m <= kUltimoMesDaJanela; ++m) {
    uint16_t mes = 0;
    uint16_t ano = 0;
    NumeroParaMes(m, &mes, &ano);
    const year_month_day_last ultimo{year(ano), std::chrono::month_day_last{month(mes)}};
    ASSERT_EQ(UltimoDiaDoMes(m), NumeroIndependente(year_month_day(ultimo))) << mes << "/" << ano;
    ASSERT_EQ(DiaDoMes(1, m), NumeroIndependente(ano, mes, 1)) << mes << "/" << ano;
  }
}

TEST(UltimoDiaDoMes, DecemberOf2026DoesNotWrap) {
  EXPECT_EQ(UltimoDiaDoMes(kUltimoMesDaJanela), kUltimoDiaDaJanela);
  // The first day of the next month minus one is not that day: the month
  // after December 2026 is January 1927, and the day before it falls
  // before the first day of December 2026.
  const uint16_t errado = static_cast<uint16_t>(DiaDoMes(1, kUltimoMesDaJanela + 1) - 1);
  EXPECT_EQ(errado, kPrimeiroDiaDaJanela - 1);
  EXPECT_LT(errado, DiaDoMes(1, kUltimoMesDaJanela));
}

TEST(UltimoDiaDoMes, FebruaryAndTheEmptyMonth) {
  EXPECT_EQ(Dia(UltimoDiaDoMes(MesParaNumero(2, 2024))), (Data{29, 2, 2024}));
  EXPECT_EQ(Dia(UltimoDiaDoMes(MesParaNumero(2, 2023))), (Data{28, 2, 2023}));
  EXPECT_EQ(Dia(UltimoDiaDoMes(MesParaNumero(2, 2000))), (Data{29, 2, 2000}));
  EXPECT_EQ(UltimoDiaDoMes(0), 0);
}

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
  EXPECT_EQ(MesesDoPeriodo(jan2015, jan2015 + 2).size(), 3u);
}

TEST(MesesDoPeriodo, EndsWithDecember2026) {
  const std::vector<MesDoPeriodo> meses = Percorre(2147, 2148);
  ASSERT_EQ(meses.size(), 2u);
  EXPECT_EQ(meses[1], (MesDoPeriodo{2148, NumeroIndependente(2026, 12, 1), 65380}));
}

TEST(MesesDoPeriodo, BoundsOfThe16BitRange) {
  EXPECT_TRUE(Percorre(1825, 1824).empty());
  EXPECT_TRUE(MesesDoPeriodo(65535, 0).empty());
  EXPECT_EQ(Percorre(1825, 1825).size(), 1u);

  const std::vector<MesDoPeriodo> fim = Percorre(65534, 65535);
  ASSERT_EQ(fim.size(), 2u);
  EXPECT_EQ(fim[0].mes, 65534);
  EXPECT_EQ(fim[1].mes, 65535);

  size_t quantos = 0;
  for (const MesDoPeriodo& p : MesesDoPeriodo(1, 65535)) {
    ASSERT_EQ(p.mes, quantos + 1);
    ++quantos;
  }
  EXPECT_EQ(quantos, 65535u);
}

// --- texts --------------------------------------------------------------

struct CasoFormato {
  uint16_t numero;
  bool quatro_digitos;
  const char* texto;
};

TEST(FormataMes, TableOfCases) {
  const CasoFormato casos[] = {
      {1825, true, "01/2000"}, {1825, false, "01/00"}, {1824, true, "12/1999"},
      {1824, false, "12/99"},  {949, true, "01/1927"}, {2148, true, "12/2026"},
      {2149, true, "01/1927"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(FormataMes(c.numero, c.quatro_digitos), c.texto) << c.numero;
    char buffer[8];
    FormataMes(c.numero, buffer, sizeof buffer, c.quatro_digitos);
    EXPECT_STREQ(buffer, c.texto) << c.numero;
  }
}

TEST(FormataDia, TableOfCases) {
  const CasoFormato casos[] = {
      {0, true, "00/00/0000"},    {0, false, "00/00/00"},      {55518, true, "31/12/1999"},
      {55518, false, "31/12/99"}, {55519, true, "01/01/2000"}, {65380, true, "31/12/2026"},
      {28856, false, "01/01/27"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(FormataDia(c.numero, c.quatro_digitos), c.texto) << c.numero;
    char buffer[11];
    FormataDia(c.numero, buffer, sizeof buffer, c.quatro_digitos);
    EXPECT_STREQ(buffer, c.texto) << c.numero;
  }
}

TEST(Formata, FileForms) {
  EXPECT_EQ(FormataMesMMAA(1825), "0100");
  EXPECT_EQ(FormataMesMMAA(2148), "1226");
  EXPECT_EQ(FormataDiaDDMMAAAA(55519), "01012000");
  EXPECT_EQ(FormataDiaDDMMAAAA(0), "00000000");
}

TEST(Formata, ShortBuffersAreCutAndTerminated) {
  for (size_t tamanho = 0; tamanho <= 11; ++tamanho) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    FormataDia(55518, buffer, tamanho, true);
    const std::string esperado = std::string("31/12/1999").substr(0, tamanho ? tamanho - 1 : 0);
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

struct CasoLeitura {
  const char* texto;
  uint16_t numero;
};

TEST(LeMesTexto, TableOfCases) {
  const CasoLeitura casos[] = {
      {"01/00", 1825},
      {"12/99", 1824},
      {"01/27", 949},
      {"12/26", 2148},
      {"03/15", 1824 + 15 * 12 + 3},
      {"00/00", 0},
      {"", 0},
      {"07", 1831},                     // no year: yy 00 is 2000
      {"7/15", 1824 + 5 * 12 + 7},      // characters 1-2 "7/" and 4-5 "5"
      {"01/2000", 1824 + 20 * 12 + 1},  // characters 4-5 of a four-digit year: 2020
  };
  for (const auto& c : casos) EXPECT_EQ(LeMesTexto(c.texto), c.numero) << '"' << c.texto << '"';
}

TEST(LeDiaTexto, TableOfCases) {
  const CasoLeitura casos[] = {
      {"31/12/1999", 55518},
      {"01/01/2000", 55519},
      {"01/01/00", 55519},
      {"010100", 55519},
      {"31121999", 55518},
      {"31.12.1999", 55518},
      {"01/01/2000 and more text", 55519},  // only the first 14 characters count
      {"29/02/2001", NumeroIndependente(2001, 2, 28)},
      {"31/04/2015", NumeroIndependente(2015, 4, 30)},
      {"01/01/27", 28856},
      {"31/12/26", 65380},
  };
  for (const auto& c : casos) EXPECT_EQ(LeDiaTexto(c.texto), c.numero) << '"' << c.texto << '"';
}

TEST(LeDiaTexto, RefusedTextsReadAsTheEmptyDate) {
  const char* const recusados[] = {
      "",           "  /  /    ",
      "00/00/0000",  // century 00
      "00/00/00",
      "01/01/2100",  // century 21
      "01/01/1850",  // century 18
      "1/1/2000",    // digits 112000: month 20
      "01/14/2000",  // month 14
      "01/99/99",
  };
  for (const char* texto : recusados) EXPECT_EQ(LeDiaTexto(texto), 0) << '"' << texto << '"';
}

TEST(SoDigitos, KeepsTheDigitsWithinTheBuffer) {
  char buffer[8];
  EXPECT_EQ(SoDigitos("a1b2-c3", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "123");
  EXPECT_EQ(SoDigitos("31/12/1999", buffer, 5), 4u);
  EXPECT_STREQ(buffer, "3112");
  EXPECT_EQ(SoDigitos("", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  buffer[0] = '#';
  EXPECT_EQ(SoDigitos("123", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(SoDigitos("0x1F, 9"), "019");
}

}  // namespace
