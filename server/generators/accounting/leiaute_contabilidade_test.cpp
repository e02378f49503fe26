// The layout report of the accounting files, and the routes of the core
// object that reach this module's writers.
#include <gmock/gmock.h>

#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/accounting/servicos_desviados.h"
#include "suite/suite_ids.h"

namespace qv::contabilidade::teste {
namespace {

class LeiauteTest : public ContabilTeste {
 protected:
  // The writer of the session's version; the module is upper-cased before
  // the list is built.
  HRESULT Leiaute(uint16_t inicial, uint16_t final, const std::string& nome, int32_t unico) {
    CINContabilidade contabilidade(base_, relogio_);
    if (base_.VersaoIN() == 68) return contabilidade.GeraLeiaute("cn", inicial, final, nome);
    return contabilidade.GeraLeiaute86("cn", inicial, final, nome, unico);
  }
};

// Two months of IN68 files: their blocks come in the order of the list, the
// first opened by "D|", every later one by "D\".
TEST_F(LeiauteTest, IN68BlocksFollowTheFileList) {
  Sessao(68);
  ASSERT_EQ(Gera68(kJan2025, kFev2025), S_OK);
  ASSERT_EQ(Leiaute(kJan2025, kFev2025, "leiaute68.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "leiaute68.rel", "leiaute/leiaute68.rel"));
}

// A file of the list that no block describes (CNPL0125.TXT, listed after
// CNSA0125.TXT) adds nothing.
TEST_F(LeiauteTest, IN86BlocksMonthlyAndForOneFile) {
  Sessao(86);
  ASSERT_EQ(Gera86(kJan2025, kFev2025, 0), S_OK);
  std::ofstream(Diretorio() + "CNPL0125.TXT") << "?";
  ASSERT_EQ(Leiaute(kJan2025, kFev2025, "leiaute86.rel", 0), S_OK);
  EXPECT_THAT(base_.ArquivosGerados(), ::testing::Contains("CNPL0125.TXT"));
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "leiaute86.rel", "leiaute/leiaute86.rel"));

  ASSERT_EQ(Gera86(kJan2025, kFev2025, 1), S_OK);
  ASSERT_EQ(Leiaute(kJan2025, kFev2025, "leiaute86_unico.rel", 1), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "leiaute86_unico.rel", "leiaute/leiaute86_unico.rel"));
}

TEST_F(LeiauteTest, WithoutFilesTheReportHoldsOnlyItsHeader) {
  Sessao(68);
  ASSERT_EQ(Leiaute(kJan2025, kFev2025, "vazio.rel", 0), S_OK);
  const std::vector<std::string> linhas = Linhas(LeArquivo(relatorios_ + "vazio.rel"));
  ASSERT_EQ(linhas.size(), 9u);
  EXPECT_EQ(linhas[0], "*T|Contabilidade de Ensaio Ltda\r\n");
  EXPECT_EQ(linhas[8], "D||||\r\n");
}

TEST_F(LeiauteTest, WithoutTheCompanyServiceNothingIsWritten) {
  Sessao(86);
  ASSERT_EQ(Gera86(kJan2025, kJan2025, 0), S_OK);
  ServicoDesviado empresa(CLSID_QVDF_Empresa, Desvio{.cria = CO_E_SERVER_EXEC_FAILURE});
  ASSERT_EQ(empresa.resultado(), S_OK);
  EXPECT_EQ(Leiaute(kJan2025, kJan2025, "leiaute.rel", 0), CO_E_SERVER_EXEC_FAILURE);
  EXPECT_TRUE(fs::is_empty(relatorios_));
}

// GeraArquivos, GeraArquivos86 and GeraLeiaute of the core object reach the
// writers of the session's version; the branch of GeraArquivos86 plays no
// part.
TEST_F(LeiauteTest, TheCoreObjectRoutesModuleCNToTheGenerators) {
  Sessao(68);
  CComBSTR diretorio, arquivos;
  ASSERT_EQ(
      base_.GeraArquivos(0, "CN", kJan2025, kJan2025, diretorio.Receive(), arquivos.Receive(), 1),
      S_OK);
  EXPECT_EQ(arquivos.ToCp1252(), "CNLC0125.dat\rCNSM0125.dat\rTBPlano.dat\rTBHist.dat\r");
  EXPECT_EQ(diretorio.ToCp1252(), Diretorio());

  Sessao(87);
  ASSERT_EQ(
      base_.GeraArquivos(3, "CN", kJan2025, kFev2025, diretorio.Receive(), arquivos.Receive(), 1),
      S_OK);
  EXPECT_EQ(arquivos.ToCp1252(), "CNCO2025.txt\rCNSA2025.txt\rCNPlano.txt\r");

  ASSERT_EQ(base_.GeraLeiaute("CN", kJan2025, kFev2025, "rota.rel", 1), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "rota.rel", "leiaute/leiaute86_unico.rel"));
}

}  // namespace
}  // namespace qv::contabilidade::teste
