/*
 * Runs the month search over lists of file names for 2025, then over a period that ends in
 * November.
 */
#include "common/data/meses_gerados.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace {

TEST(UltimoMesGerado, TheLastMonthOfThePeriodThatANameCarries) {
  const uint16_t jan = MesParaNumero(1, 2025);
  const uint16_t dez = MesParaNumero(12, 2025);
  struct Caso {
    std::vector<std::string> nomes;
    uint16_t esperado;
  };
  // In "CNLC1225.dat.bak" the last dot follows ".dat", not "1225", so December is passed over and
  // "X0325.dat" gives March.
  const Caso casos[] = {
      {{"CNLC0125.dat", "CNLC0225.dat", "CNSM0125.dat", "TBPlano.dat"}, MesParaNumero(2, 2025)},
      {{"ESIN0325.dat", "ESCT0325.dat", "ESPR.dat"}, MesParaNumero(3, 2025)},
      {{"CNCO2025.txt", "CNPlano.txt"}, 0},  // a single file of the period
      {{"TBHist.dat"}, 0},
      {{}, 0},
      {{"CNLC0124.dat"}, 0},  // a month of another year
      {{"CNLC1225.dat.bak", "X0325.dat"}, MesParaNumero(3, 2025)},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(UltimoMesGerado(c.nomes, jan, dez), c.esperado) << ::testing::PrintToString(c.nomes);
  }
  // The search starts at November here, so the mark "1225." is never compared.
  EXPECT_EQ(UltimoMesGerado({"CNLC1225.dat"}, jan, MesParaNumero(11, 2025)), 0)
      << "a month after the period";
}

}  // namespace
