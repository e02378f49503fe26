/*
 * Runs the directory lookups against a small registry file written into a temporary home. The
 * fixture's keys cover the outcomes a lookup can have: a value with or without its closing slash,
 * an empty value, a missing value and a missing key. The tests also pin what happens to the output
 * string on failure, which differs between the functions: DiretorioEmpresa leaves it alone, the
 * others empty it.
 */
#include "common/env/registry_paths.h"

#include <string>

#include <gtest/gtest.h>

#include "common/env/products.h"
#include "common/files/file_codes.h"
#include "tests/support/temp_home.h"

namespace {

class RegistryPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each gap has a test that needs it: EMP1 has no "CN" value, "EF" is present but empty, the
    // Contabilidade key has an empty "Path" and the Financeiro key has none. Filling one in
    // changes an expected result below.
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n"
                "\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                "\"Relatorios\"=\"/srv/relatorios\"\n"
                "\"Mensagens\"=\"/srv/mensagens/\"\n"
                "\"Ajuda\"=\"\"\n"
                "\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n"
                "\"IN\"=\"/dados/emp1\"\n"
                "\"FN\"=\"/dados/emp1/fn/\"\n"
                "\"DF\"=\"/dados/emp1/base\"\n"
                "\"EF\"=\"\"\n"
                "@=\"/dados/emp1/padrao\"\n"
                "\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Velora Base]\n"
                "\"Path\"=\"/opt/velora\"\n"
                "\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Velora Contabilidade]\n"
                "\"Path\"=\"\"\n"
                "\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Velora Financeiro]\n");
  }
  qv::testing::TempHome home_;
};

TEST_F(RegistryPathsTest, CompanyDirectoryEndsInASlash) {
  // "NF" shows the whole path: row 23 is replaced by row 1, whose code "DF" names the value
  // "/dados/emp1/base"; a slash, "NFe" and another slash follow. "ZZ" has no row, so its code is
  // the empty string, which names the key's default value, written as @ in the file.
  const struct {
    const char* produto;
    const char* empresa;
    int resultado;
    const char* diretorio;  // "<unchanged>" when the lookup leaves it alone
  } casos[] = {
      {"IN", "EMP1", 1, "/dados/emp1/"},
      {"in", "emp1", 1, "/dados/emp1/"},
      {"FN", "EMP1", 1, "/dados/emp1/fn/"},
      {"NF", "EMP1", 1, "/dados/emp1/base/NFe/"},  // row 23 reads row 1's value
      {"EF", "EMP1", 1, ""},                       // an empty value stays empty
      {"ZZ", "EMP1", 1, "/dados/emp1/padrao/"},    // no row: the default value
      {"CN", "EMP1", 0, "<unchanged>"},            // the accounting module is absent
      {"IN", "EMP2", 0, "<unchanged>"},
  };
  for (const auto& c : casos) {
    // Set again for each case, because a failed lookup must leave this very text in place, while
    // an empty stored value must replace it.
    std::string diretorio = "<unchanged>";
    EXPECT_EQ(DiretorioEmpresa(c.produto, c.empresa, diretorio), c.resultado)
        << c.produto << " of " << c.empresa;
    EXPECT_EQ(diretorio, c.diretorio) << c.produto << " of " << c.empresa;
  }
}

TEST_F(RegistryPathsTest, ProductPath) {
  const struct {
    const char* produto;
    int32_t resultado;
    const char* diretorio;
  } casos[] = {
      {"DF", QVARQ_OK, "/opt/velora/"},
      {"df", QVARQ_OK, "/opt/velora/"},
      {"NF", QVARQ_OK, "/opt/velora/"},  // row 23 uses row 1's key
      {"CN", QVARQ_OK, ""},              // empty Path: no slash added
      {"FN", QVARQ_REGISTRY, ""},        // key without "Path"
      {"EF", QVARQ_REGISTRY, ""},        // no key
      {"XX", QVARQ_REGISTRY, ""},        // no product name
  };
  for (const auto& c : casos) {
    // CaminhoProduto clears the string before it looks anything up, so "stale" must never survive.
    // "CN" and "FN" both end with an empty directory, and only the result tells an empty "Path"
    // from a missing one.
    std::string diretorio = "stale";
    EXPECT_EQ(CaminhoProduto(c.produto, diretorio), c.resultado) << c.produto;
    EXPECT_EQ(diretorio, c.diretorio) << c.produto;
  }
}

TEST_F(RegistryPathsTest, RootDirectoryValues) {
  std::string diretorio;
  EXPECT_EQ(DiretorioRaiz(kValorRelatorios, diretorio), QVARQ_OK);
  EXPECT_EQ(diretorio, "/srv/relatorios/");
  EXPECT_EQ(DiretorioRaiz(kValorMensagens, diretorio), QVARQ_OK);
  EXPECT_EQ(diretorio, "/srv/mensagens/");
  // An empty value must not turn into "/", the root of the file system.
  EXPECT_EQ(DiretorioRaiz(kValorAjuda, diretorio), QVARQ_OK);
  EXPECT_EQ(diretorio, "");
  // Filled again because the previous lookup left it empty, which would hide a failure that does
  // not clear it.
  diretorio = "stale";
  EXPECT_EQ(DiretorioRaiz("Inexistente", diretorio), QVARQ_REGISTRY);
  EXPECT_EQ(diretorio, "");
  EXPECT_EQ(DiretorioRelatorios(), "/srv/relatorios/");
}

TEST(RegistryPathsWithoutRegistry, EveryLookupFailsQuietly) {
  // Must stand before the lookups, so that they read this empty home instead of one set up
  // elsewhere.
  qv::testing::TempHome home;  // no registry file: an empty registry
  std::string diretorio = "<unchanged>";
  EXPECT_EQ(DiretorioEmpresa("IN", "EMP1", diretorio), 0);
  EXPECT_EQ(diretorio, "<unchanged>");
  // The string still holds the marker from the failed company lookup, so the empty result shows
  // that this call cleared it.
  EXPECT_EQ(CaminhoProduto("DF", diretorio), QVARQ_REGISTRY);
  EXPECT_EQ(diretorio, "");
  EXPECT_EQ(DiretorioRelatorios(), "");
}

}  // namespace
