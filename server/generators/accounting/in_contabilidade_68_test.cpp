// The IN68 accounting files of the fixture company, byte for byte against
// their golden files, and the rules the golden files cannot show alone: the
// file list, an empty period, the last month of the calendar and an account
// the chart does not list.
#include "common/files/file_codes.h"
#include "platform/eventlog/eventlog.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/accounting/servicos_desviados.h"
#include "suite/standin/empresa_test_util.h"

namespace qv::contabilidade::teste {
namespace {

// The accounting product of the suite may keep complements with CR LF line
// ends; the importer only writes LF, so the fixture's entry 14 gets them here.
void ComplementoComCRLF(const EmpresaImportada& importada) {
  qv::suite::CBanco banco;
  ASSERT_EQ(qv::suite::teste::AbreBancoImportado(banco, importada), SQLITE_OK) << banco.Erro();
  qv::suite::CComando muda;
  ASSERT_EQ(muda.Prepara(banco, "UPDATE lancamentos SET complemento = ?1 WHERE chave = 14"),
            SQLITE_OK)
      << banco.Erro();
  ASSERT_EQ(muda.LigaTexto(1, "RECEBIDO\r\nEM ESPECIE"), SQLITE_OK);
  ASSERT_EQ(muda.Passo(), SQLITE_DONE) << banco.Erro();
  EXPECT_EQ(muda.Alteradas(), 1);
}

class IN68Test : public ContabilTeste {
 protected:
  void SetUp() override {
    ContabilTeste::SetUp();
    Sessao(68);
  }
};

// January: one-sided entries (debit only, credit only), a zero amount, history codes 0, 20 and
// 1234, a two-line complement ("|") and one with CR LF (a blank and "|"), an account code of 32
// characters. February: a complement of 169 characters and a complement with a "|" of its own.
// March: no entries. The chart has title accounts and a classification
// longer than its column; the histories a text of 74 characters and an empty
// one.
TEST_F(IN68Test, FilesOfTheFixtureMatchTheirGoldenFiles) {
  ComplementoComCRLF(importada_);
  ASSERT_EQ(Gera68(kJan2025, kMar2025), S_OK);

  const char* nomes[] = {"CNLC0125.dat", "CNLC0225.dat", "CNLC0325.dat", "CNSM0125.dat",
                         "CNSM0225.dat", "CNSM0325.dat", "TBPlano.dat",  "TBHist.dat"};
  std::string lista;
  for (const char* nome : nomes) {
    lista += std::string(nome) + "\r";
    EXPECT_TRUE(IgualAoGolden(Diretorio() + nome, std::string("in68/") + nome));
  }
  EXPECT_EQ(Lista(), lista);
  EXPECT_EQ(DiretorioDevolvido(), Diretorio());
  // A month without entries still has its (empty) file.
  EXPECT_EQ(Gerado("CNLC0325.dat"), "");
}

TEST_F(IN68Test, APeriodThatEndsBeforeItBeginsWritesOnlyTheTables) {
  ASSERT_EQ(Gera68(kFev2025, kJan2025), S_OK);
  EXPECT_EQ(Lista(), "TBPlano.dat\rTBHist.dat\r");
  EXPECT_FALSE(Existe("CNLC0125.dat"));
  EXPECT_FALSE(Existe("CNSM0225.dat"));
  EXPECT_TRUE(IgualAoGolden(Diretorio() + "TBPlano.dat", "in68/TBPlano.dat"));
}

// December 2026, once the last month the dates could hold, ends on its 31st
// like any December.
TEST_F(IN68Test, DecemberOf2026KeepsItsLastDay) {
  ASSERT_EQ(Gera68(kDez2026, kDez2026), S_OK);
  EXPECT_EQ(Lista(), "CNLC1226.dat\rCNSM1226.dat\rTBPlano.dat\rTBHist.dat\r");
  const std::vector<std::string> linhas = Linhas(Gerado("CNLC1226.dat"));
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0].substr(0, 8), "01122026");
  EXPECT_EQ(linhas[2].substr(0, 8), "31122026");
  EXPECT_EQ(linhas[3].substr(290, 12), "1226-0000091");
}

// Entry 10 (15 January) credits account 7, which the chart service leaves
// out: the run stops there, says why in the event log, and keeps what it
// wrote before.
TEST_F(IN68Test, AnEntryWhoseAccountTheChartLacksEndsTheRun) {
  ServicoDesviado plano(CLSID_QVDF_Plano, Desvio{.conta_omitida = 7});
  ASSERT_EQ(plano.resultado(), S_OK);
  SaidasIntactas saidas;
  CINContabilidade contabilidade(base_, relogio_);
  EXPECT_EQ(
      contabilidade.GeraArquivos("CN", kJan2025, kFev2025, &saidas.diretorio, &saidas.arquivos),
      QVCN_E_CONTA_FORA_DO_PLANO);
  EXPECT_TRUE(saidas.Intactas());

  // Entry 11 (2 January) came before it.
  const std::vector<std::string> linhas = Linhas(Gerado("CNLC0125.dat"));
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].substr(290, 12), "0125-0000011");
  EXPECT_FALSE(Existe("CNLC0225.dat"));

  std::vector<qv::eventlog::Entry> eventos;
  ASSERT_EQ(qv::eventlog::ReadAll(eventos), ERROR_SUCCESS);
  ASSERT_FALSE(eventos.empty());
  const qv::eventlog::Entry& ultimo = eventos.back();
  EXPECT_EQ(ultimo.source, "Corvena");
  EXPECT_EQ(ultimo.kind, qv::eventlog::Kind::Error);
  EXPECT_EQ(ultimo.event_id, static_cast<uint32_t>(QVCN_E_CONTA_FORA_DO_PLANO));
  ASSERT_EQ(ultimo.strings.size(), 1u);
  const std::string texto = qv::text::Cp1252ToUtf8(ultimo.strings[0]);
  EXPECT_NE(texto.find("lançamento de chave 10 (CNLC0125.dat)"), std::string::npos) << texto;
  EXPECT_NE(texto.find("conta de crédito a conta de chave 7,"), std::string::npos) << texto;
}

// Account 10 has an opening balance and no entries: only its balance line
// names it.
TEST_F(IN68Test, ABalanceWhoseAccountTheChartLacksEndsTheRun) {
  ServicoDesviado plano(CLSID_QVDF_Plano, Desvio{.conta_omitida = 10});
  ASSERT_EQ(plano.resultado(), S_OK);
  SaidasIntactas saidas;
  CINContabilidade contabilidade(base_, relogio_);
  EXPECT_EQ(
      contabilidade.GeraArquivos("CN", kJan2025, kJan2025, &saidas.diretorio, &saidas.arquivos),
      QVCN_E_CONTA_FORA_DO_PLANO);
  EXPECT_TRUE(saidas.Intactas());
  EXPECT_EQ(Linhas(Gerado("CNLC0125.dat")).size(), 9u);  // every entry of January
  EXPECT_FALSE(Existe("TBPlano.dat"));

  std::vector<qv::eventlog::Entry> eventos;
  ASSERT_EQ(qv::eventlog::ReadAll(eventos), ERROR_SUCCESS);
  ASSERT_FALSE(eventos.empty());
  ASSERT_EQ(eventos.back().strings.size(), 1u);
  const std::string texto = qv::text::Cp1252ToUtf8(eventos.back().strings[0]);
  EXPECT_NE(texto.find("CNSM0125.dat é da conta de chave 10,"), std::string::npos) << texto;
}

}  // namespace
}  // namespace qv::contabilidade::teste
