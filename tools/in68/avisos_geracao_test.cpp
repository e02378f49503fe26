// What gerar tells of the stock files of another branch and of the other
// IN86 variant's participants file.
#include "tools/in68/avisos_geracao.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace in68 {
namespace {

namespace fs = std::filesystem;

TEST(AvisosGeracao, ARunOfAnotherBranchIsToldItReplacesTheFiles) {
  qv::testing::TempHome home;
  const std::string dir = home.dir() + "/";
  // The first run: no note, nothing to tell; the note is written after it.
  AvisosGeracao avisos = AvisosAntes(dir, "ES", 68, 2);
  EXPECT_TRUE(avisos.antes.empty());
  home.Write("ESProdut.dat", "");
  EXPECT_TRUE(AvisosDepois(dir, avisos).empty());

  avisos = AvisosAntes(dir, "ES", 86, 2);
  EXPECT_TRUE(avisos.antes.empty());  // the same branch

  avisos = AvisosAntes(dir, "ES", 68, 0);
  ASSERT_EQ(avisos.antes.size(), 1u);
  EXPECT_NE(avisos.antes[0].find("são da filial 2; os desta geração, da filial 0, os substituem"),
            std::string::npos)
      << avisos.antes[0];
  (void)AvisosDepois(dir, avisos);
  EXPECT_TRUE(AvisosAntes(dir, "ES", 68, 0).antes.empty());

  // Without stock files there is nothing to replace.
  fs::remove(dir + "ESProdut.dat");
  EXPECT_TRUE(AvisosAntes(dir, "ES", 68, 3).antes.empty());
}

TEST(AvisosGeracao, TheOtherVariantsParticipantsFileRemovedIsTold) {
  qv::testing::TempHome home;
  const std::string dir = home.dir() + "/";
  home.Write("FNCFRT.DAT", "");
  AvisosGeracao avisos = AvisosAntes(dir, "FN", 86, 0);
  EXPECT_EQ(avisos.outro_variante, "FNCFRT.DAT");
  EXPECT_TRUE(AvisosDepois(dir, avisos).empty());  // still there: nothing was removed
  fs::remove(dir + "FNCFRT.DAT");
  const std::vector<std::string> depois = AvisosDepois(dir, avisos);
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0],
            "FNCFRT.DAT, o arquivo de participantes da outra variante da IN86, foi removido: "
            "entrega-se um só arquivo de participantes, e o desta geração é FNPessoa.dat");
  // Version 68 has no participants file.
  home.Write("FNPessoa.dat", "");
  EXPECT_TRUE(AvisosAntes(dir, "FN", 68, 0).outro_variante.empty());
  EXPECT_EQ(AvisosAntes(dir, "FN", 87, 0).outro_variante, "FNPessoa.dat");
}

}  // namespace
}  // namespace in68
