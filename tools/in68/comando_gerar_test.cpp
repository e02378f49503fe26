// How in68 gerar prints the list of generated files.
#include "tools/in68/comando_gerar.h"

#include <gtest/gtest.h>

namespace in68 {
namespace {

TEST(LinhasDosArquivosTest, OneNameALine) {
  struct Caso {
    const char* lista;
    bool descricoes;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"", false, {}},
      {"CNLC0125.dat\rCNSM0125.dat\rTBPlano.dat\rTBHist.dat\r",
       false,
       {"CNLC0125.dat", "CNSM0125.dat", "TBPlano.dat", "TBHist.dat"}},
      {"CNCO2025.txt", false, {"CNCO2025.txt"}},  // a last name without its CR
      {"EF0125.TXT\rLivro de entradas\rEF0225.TXT\rLivro de saídas\r",
       true,
       {"EF0125.TXT\tLivro de entradas", "EF0225.TXT\tLivro de saídas"}},
      {"EF0125.TXT\r", true, {"EF0125.TXT"}},  // a name without its description
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(LinhasDosArquivos(c.lista, c.descricoes), c.linhas) << c.lista;
  }
}

}  // namespace
}  // namespace in68
