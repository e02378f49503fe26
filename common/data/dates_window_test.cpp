// Two-digit years: the window of AnoDaJanela under clocks that stand still
// and under the simulated clock QV_DATETIME, and the conversions that read
// through it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/data/clock.h"
#include "common/data/dates.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

namespace {

class RelogioParado : public RelogioReal {
 public:
  explicit RelogioParado(uint16_t ano, uint16_t mes = 6, uint16_t dia = 15) {
    agora_.wYear = ano;
    agora_.wMonth = mes;
    agora_.wDay = dia;
    agora_.wHour = 12;
  }
  SYSTEMTIME HoraLocal() const override { return agora_; }

 private:
  SYSTEMTIME agora_{};
};

// Each test has a registry of its own, so that no QV_DATETIME of the machine
// reaches it.
class Janela : public ::testing::Test {
 protected:
  static void Simula(const std::string& valor) {
    qv::registry::Key chave;
    ASSERT_EQ(
        qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChaveAmbienteMaquina, chave),
        ERROR_SUCCESS);
    ASSERT_EQ(chave.SetString(kValorQvDatetime, valor), ERROR_SUCCESS);
  }

  // A simulation that puts the clock at 1 January of `ano` from the real
  // moment `agora` on.
  static void SimulaAno(uint16_t ano, const SYSTEMTIME& agora) {
    char valor[96];
    std::snprintf(valor, sizeof valor, "1;01/01/%u;00:00:00:000;%02u/%02u/%04u;%02u:%02u:%02u:%03u",
                  unsigned{ano}, unsigned{agora.wDay}, unsigned{agora.wMonth},
                  unsigned{agora.wYear}, unsigned{agora.wHour}, unsigned{agora.wMinute},
                  unsigned{agora.wSecond}, unsigned{agora.wMilliseconds});
    Simula(valor);
  }

  qv::testing::TempHome casa_;
};

struct CasoJanela {
  uint16_t ano_do_relogio;
  uint16_t aa;
  uint16_t ano;
};

TEST_F(Janela, TheHundredYearsEndingTwentyAfterTheClock) {
  const CasoJanela casos[] = {
      {2026, 46, 2046}, {2026, 47, 1947}, {2026, 0, 2000},  {2026, 99, 1999},  {2026, 26, 2026},
      {2026, 27, 2027}, {2027, 47, 2047}, {2027, 48, 1948}, {2030, 50, 2050},  {2030, 51, 1951},
      {2106, 26, 2126}, {2106, 27, 2027}, {2110, 27, 2127}, {2026, 127, 2027},  // only the last two
                                                                                // digits count
  };
  for (const auto& c : casos) {
    EXPECT_EQ(AnoDaJanela(c.aa, RelogioParado(c.ano_do_relogio)), c.ano)
        << c.aa << " with the clock in " << c.ano_do_relogio;
  }
}

TEST_F(Janela, TheSimulatedClockMovesTheWindow) {
  const RelogioParado real(2026, 12, 18);
  SimulaAno(2090, real.HoraLocal());
  EXPECT_EQ(AnoDaJanela(10, real), 2110);
  EXPECT_EQ(AnoDaJanela(11, real), 2011);

  Simula("0;01/01/2090;00:00:00:000;18/12/2026;12:00:00:000");  // disabled: the real year
  EXPECT_EQ(AnoDaJanela(46, real), 2046);
  EXPECT_EQ(AnoDaJanela(47, real), 1947);
}

// A simulated moment before 1601 cannot be converted; the window then
// follows the machine's year.
TEST_F(Janela, AClockThatCannotBeReadLeavesTheMachinesYear) {
  const RelogioParado real(2026, 12, 18);
  Simula("1;01/01/1601;00:00:00:000;18/12/2026;13:00:00:000");
  EXPECT_EQ(AnoDaJanela(47, real), 1947);
}

struct CasoTexto {
  const char* texto;
  uint16_t mes, ano;  // 0/0: no month
};

TEST_F(Janela, LeMesTextoReadsTheYearInTheWindow) {
  const RelogioParado relogio(2026);
  const CasoTexto casos[] = {
      {"01/00", 1, 2000},   {"12/99", 12, 1999}, {"12/26", 12, 2026},
      {"01/27", 1, 2027},   {"12/46", 12, 2046}, {"01/48", 1, 1948},
      {"03/15", 3, 2015},   {"07", 7, 2000},  // no year: yy 00
      {"7/15", 7, 2005},                      // characters 1-2 "7/" and 4-5 "5"
      {"01/2000", 1, 2020},                   // characters 4-5 of a four-digit year
      {"00/00", 0, 0},      {"", 0, 0},          {"12/47", 0, 0},  // 1947, before the range
  };
  for (const auto& c : casos) {
    const uint16_t esperado = c.mes == 0 ? 0 : MesParaNumero(c.mes, c.ano);
    EXPECT_EQ(LeMesTexto(c.texto, relogio), esperado) << '"' << c.texto << '"';
  }
}

TEST_F(Janela, LeDiaTextoReadsSixDigitsInTheWindow) {
  struct Caso {
    const char* texto;
    uint16_t dia, mes, ano;  // 0/0/0: no date
  };
  const Caso casos[] = {
      {"01/01/00", 1, 1, 2000},     {"010100", 1, 1, 2000},   {"31/12/99", 31, 12, 1999},
      {"31/12/26", 31, 12, 2026},   {"01/01/27", 1, 1, 2027}, {"29/02/28", 29, 2, 2028},
      {"31/12/46", 31, 12, 2046},   {"01/01/48", 1, 1, 1948}, {"31/12/47", 0, 0, 0},
      {"31/12/2047", 31, 12, 2047},  // four digits are taken whole
  };
  const RelogioParado relogio(2026);
  for (const auto& c : casos) {
    EXPECT_EQ(LeDiaTexto(c.texto, relogio), DiaParaNumero(c.dia, c.mes, c.ano))
        << '"' << c.texto << '"';
  }
  // The same text under a clock ten years on.
  EXPECT_EQ(LeDiaTexto("31/12/47", RelogioParado(2036)), DiaParaNumero(31, 12, 2047));
  EXPECT_EQ(LeDiaTexto("01/01/48", RelogioParado(2036)), DiaParaNumero(1, 1, 2048));
}

// DiaParaNumero and MesParaNumero take two-digit years through the machine's
// clock, simulation included.
TEST_F(Janela, TwoDigitYearsOfTheConversionsFollowTheSimulatedClock) {
  SimulaAno(2090, RelogioDoSistema().HoraLocal());
  EXPECT_EQ(DiaParaNumero(1, 1, 10), DiaParaNumero(1, 1, 2110));
  EXPECT_EQ(DiaParaNumero(1, 1, 11), DiaParaNumero(1, 1, 2011));
  EXPECT_EQ(MesParaNumero(1, 10), MesParaNumero(1, 2110));
  EXPECT_EQ(LeDiaTexto("29/02/00"), DiaParaNumero(29, 2, 2100));  // 28 February: no leap day
  EXPECT_EQ(LeMesTexto("02/00"), MesParaNumero(2, 2100));
}

}  // namespace
