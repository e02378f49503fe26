// The IN86 accounting files of the fixture company against their golden
// files (monthly with numbered entries, and one file for the period without
// numbers), the yearly names, the complement that lies beyond its file, the
// memo that keeps no line feed, and an account the chart does not list.
#include <filesystem>

#include "common/files/file_codes.h"
#include "platform/eventlog/eventlog.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/accounting/linhas_in86.h"
#include "server/generators/accounting/servicos_desviados.h"

namespace qv::contabilidade::teste {
namespace {

class IN86Test : public ContabilTeste {
 protected:
  void SetUp() override {
    ContabilTeste::SetUp();
    Sessao(86);
  }

  // The fixture again, with the company's entries not numbered.
  void SemNumeracao() {
    std::string json = LeArquivo(DadosDeTeste("empresa_contabil.json"));
    const std::string numera = "\"numera_lancamentos\": true";
    ASSERT_NE(json.find(numera), std::string::npos);
    json.replace(json.find(numera), numera.size(), "\"numera_lancamentos\": false");
    std::string mensagem;
    OpcoesImportacao opcoes;
    opcoes.substituir = true;
    ASSERT_EQ(ImportaEmpresaTexto(json, opcoes, mensagem, &importada_), S_OK) << mensagem;
    Sessao(86);
  }

  // The records of an entries file, each of 286 bytes.
  std::vector<std::string> Registros(const std::string& nome) const {
    const std::string conteudo = Gerado(nome);
    EXPECT_EQ(conteudo.size() % kTamanhoCNCO, 0u) << nome;
    std::vector<std::string> registros;
    for (size_t i = 0; i + kTamanhoCNCO <= conteudo.size(); i += kTamanhoCNCO) {
      registros.push_back(conteudo.substr(i, kTamanhoCNCO));
    }
    return registros;
  }
};

// January: a debit-only entry whose history is 0 (the memo is its two-line
// complement), numbers 57 and 11..15, a zero amount (no records), "*D P/ *C" with both accounts and
// with the credit side missing. February: an expansion longer than the memo, an empty template with
// three lines, entry number 1234567. The chart: an "S" account before any title account, one after,
// a name longer than its 45 bytes, a code longer than
// 28. The chart is dated by the still clock: 18/12/2026.
TEST_F(IN86Test, MonthlyFilesOfTheFixtureMatchTheirGoldenFiles) {
  ASSERT_EQ(Gera86(kJan2025, kMar2025, 0), S_OK);
  const char* nomes[] = {"CNCO0125.txt", "CNCO0225.txt", "CNCO0325.txt", "CNSA0125.txt",
                         "CNSA0225.txt", "CNSA0325.txt", "CNPlano.txt"};
  std::string lista;
  for (const char* nome : nomes) {
    lista += std::string(nome) + "\r";
    EXPECT_TRUE(IgualAoGolden(Diretorio() + nome, std::string("in86/") + nome));
  }
  EXPECT_EQ(Lista(), lista);
  EXPECT_EQ(DiretorioDevolvido(), Diretorio());
}

TEST_F(IN86Test, OneFileForThePeriodWithoutEntryNumbers) {
  SemNumeracao();
  ASSERT_EQ(Gera86(kJan2025, kMar2025, 1), S_OK);
  EXPECT_EQ(Lista(), "CNCO2025.txt\rCNSA2025.txt\rCNPlano.txt\r");
  EXPECT_TRUE(IgualAoGolden(Diretorio() + "CNCO2025.txt", "in86_unico/CNCO2025.txt"));
  EXPECT_TRUE(IgualAoGolden(Diretorio() + "CNSA2025.txt", "in86_unico/CNSA2025.txt"));
  for (const std::string& registro : Registros("CNCO2025.txt")) {
    EXPECT_EQ(registro.substr(122, 12), std::string(12, ' '));
  }
}

// Every record of every entries file is one line of 286 bytes: the memos of
// entries 11 and 21 came from multi-line complements with an empty template.
TEST_F(IN86Test, NoMemoKeepsALineFeed) {
  ASSERT_EQ(Gera86(kJan2025, kFev2025, 0), S_OK);
  for (const char* nome : {"CNCO0125.txt", "CNCO0225.txt"}) {
    const std::string conteudo = Gerado(nome);
    size_t linhas = 0;
    for (size_t i = 0; i < conteudo.size(); ++i) {
      if (conteudo[i] != '\n') continue;
      ++linhas;
      EXPECT_EQ((i + 1) % kTamanhoCNCO, 0u) << nome << ": a line ends at byte " << i;
    }
    EXPECT_EQ(linhas * kTamanhoCNCO, conteudo.size()) << nome;
  }
  const std::vector<std::string> janeiro = Registros("CNCO0125.txt");
  ASSERT_FALSE(janeiro.empty());
  EXPECT_EQ(janeiro[0].substr(134, 31), "PAGAMENTO EM DINHEIRO RECIBO 77");
}

TEST_F(IN86Test, YearlyAndMonthlyNamesOfAPeriodAcrossTwoYears) {
  const uint16_t nov2003 = MesParaNumero(11, 2003);
  const uint16_t fev2004 = MesParaNumero(2, 2004);
  ASSERT_EQ(Gera86(nov2003, fev2004, 1), S_OK);
  EXPECT_EQ(Lista(), "CNCO2003.txt\rCNSA2003.txt\rCNPlano.txt\r");
  ASSERT_EQ(Gera86(nov2003, fev2004, 0), S_OK);
  EXPECT_EQ(Lista(),
            "CNCO1103.txt\rCNCO1203.txt\rCNCO0104.txt\rCNCO0204.txt\r"
            "CNSA1103.txt\rCNSA1203.txt\rCNSA0104.txt\rCNSA0204.txt\rCNPlano.txt\r");
}

// The complement file of February ends before the complement of entry 22:
// the run ends with the end-of-file status after entries 20 and 21 were
// written.
TEST_F(IN86Test, AComplementBeyondTheEndOfItsFileEndsTheRun) {
  const std::string cnlh = DiretorioContabil() + "CNLH0225.DAT";
  const std::string conteudo = LeArquivo(cnlh);
  ASSERT_GE(conteudo.size(), 2u);
  const size_t inicio_do_ultimo = conteudo.rfind('\r', conteudo.size() - 2) + 1;
  std::filesystem::resize_file(cnlh, inicio_do_ultimo);

  SaidasIntactas saidas;
  CINContabilidade contabilidade(base_, relogio_);
  EXPECT_EQ(contabilidade.GeraArquivos86("CN", kJan2025, kFev2025, &saidas.diretorio,
                                         &saidas.arquivos, 0),
            QVARQ_ENDOFFILE);
  EXPECT_TRUE(saidas.Intactas());
  EXPECT_TRUE(IgualAoGolden(Diretorio() + "CNCO0125.txt", "in86/CNCO0125.txt"));
  const std::string fevereiro = LeArquivo(DadosDeTeste("golden/in86/CNCO0225.txt"));
  EXPECT_EQ(Gerado("CNCO0225.txt"), fevereiro.substr(0, 4 * kTamanhoCNCO));
  EXPECT_FALSE(Existe("CNSA0125.txt"));
}

// Months a hundred years apart share the name of their complement file:
// each month's memos stay its own, whatever the lengths of the others'.
TEST_F(IN86Test, EachCenturyKeepsTheComplementsOfItsMonth) {
  std::string json = LeArquivo(DadosDeTeste("empresa_contabil.json"));
  const std::string periodo = R"("periodo": {"inicio": "2025-01-01", "fim": "2026-12-31"})";
  const std::string lancamentos = R"("lancamentos": [)";
  ASSERT_NE(json.find(periodo), std::string::npos);
  ASSERT_NE(json.find(lancamentos), std::string::npos);
  json.replace(json.find(periodo), periodo.size(),
               R"("periodo": {"inicio": "1948-01-01", "fim": "2126-12-31"})");
  json.insert(json.find(lancamentos) + lancamentos.size(), R"(
    {"chave": 901, "data": "2126-12-10", "debito": 9, "valor": "3", "complemento": "DE 2126"},
    {"chave": 902, "data": "1948-12-10", "debito": 9, "valor": "1",
     "complemento": "O COMPLEMENTO MAIS LONGO, DE 1948"},
    {"chave": 903, "data": "2048-12-10", "debito": 9, "valor": "2", "complemento": "DE 2048"},
    {"chave": 904, "data": "2026-12-10", "debito": 9, "valor": "4",
     "complemento": "O DE DEZEMBRO DE 2026"},)");
  std::string mensagem;
  OpcoesImportacao opcoes;
  opcoes.substituir = true;
  ASSERT_EQ(ImportaEmpresaTexto(json, opcoes, mensagem, &importada_), S_OK) << mensagem;
  Sessao(86);
  const struct {
    int ano;
    const char* memo;
  } meses[] = {{1948, "O COMPLEMENTO MAIS LONGO, DE 1948"},
               {2048, "DE 2048"},
               {2026, "O DE DEZEMBRO DE 2026"},
               {2126, "DE 2126"}};
  for (const auto& m : meses) {
    const uint16_t dezembro = MesParaNumero(12, static_cast<uint16_t>(m.ano));
    ASSERT_EQ(Gera86(dezembro, dezembro, 0), S_OK) << m.ano;
    const std::string nome = "CNCO12" + std::to_string(m.ano % 100) + ".txt";
    // December 2026 holds entries of the fixture too: the memos of the four
    // entries added are looked for among the records.
    for (const auto& outro : meses) {
      const std::string memo = std::string(outro.memo) + " ";
      size_t vistos = 0;
      for (const std::string& registro : Registros(nome)) {
        if (registro.compare(134, memo.size(), memo) == 0) ++vistos;
      }
      EXPECT_EQ(vistos, outro.ano == m.ano ? 1u : 0u) << nome << ": " << outro.memo;
    }
  }
}

// The text (UTF-8) of the event log's last entry, which must be an error of
// `evento` with one string; empty when it is not.
std::string UltimoEvento(HRESULT evento) {
  std::vector<qv::eventlog::Entry> eventos;
  if (qv::eventlog::ReadAll(eventos) != ERROR_SUCCESS || eventos.empty()) return {};
  const qv::eventlog::Entry& ultimo = eventos.back();
  if (ultimo.event_id != static_cast<uint32_t>(evento) || ultimo.strings.size() != 1) return {};
  return qv::text::Cp1252ToUtf8(ultimo.strings[0]);
}

TEST_F(IN86Test, AnEntryWhoseAccountTheChartLacksEndsTheRun) {
  ServicoDesviado plano(CLSID_QVDF_Plano, Desvio{.conta_omitida = 7});
  ASSERT_EQ(plano.resultado(), S_OK);
  SaidasIntactas saidas;
  CINContabilidade contabilidade(base_, relogio_);
  EXPECT_EQ(contabilidade.GeraArquivos86("CN", kJan2025, kJan2025, &saidas.diretorio,
                                         &saidas.arquivos, 0),
            QVCN_E_CONTA_FORA_DO_PLANO);
  EXPECT_TRUE(saidas.Intactas());
  const std::vector<std::string> registros = Registros("CNCO0125.txt");
  ASSERT_EQ(registros.size(), 1u);  // entry 11 came before entry 10
  EXPECT_EQ(registros[0].substr(110, 12), "0125-0000011");

  const std::string texto = UltimoEvento(QVCN_E_CONTA_FORA_DO_PLANO);
  EXPECT_NE(texto.find("lançamento de chave 10 (CNCO0125.txt)"), std::string::npos) << texto;
  EXPECT_NE(texto.find("a conta de chave 7,"), std::string::npos) << texto;
}

// A negative total can only come from a service gone wrong (the importer
// refuses negative amounts); the IN86 balance line has no room for its sign,
// so the run ends instead of writing the magnitude. IN68 keeps the signed
// form.
TEST_F(IN86Test, ANegativeBalanceTotalEndsTheRunInsteadOfLosingItsSign) {
  const struct {
    int64_t debitos;
    const char* texto;
  } casos[] = {{-10001, "(-1.0001)"}, {INT64_MIN, "(-922337203685477.5808)"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    ServicoDesviado saldos(CLSID_QVCN_Saldo, Desvio{.debitos = c.debitos});
    ASSERT_EQ(saldos.resultado(), S_OK);
    SaidasIntactas saidas;
    CINContabilidade contabilidade(base_, relogio_);
    EXPECT_EQ(contabilidade.GeraArquivos86("CN", kJan2025, kJan2025, &saidas.diretorio,
                                           &saidas.arquivos, 0),
              QVCN_E_TOTAL_NEGATIVO);
    EXPECT_TRUE(saidas.Intactas());
    EXPECT_EQ(Gerado("CNSA0125.txt"), "") << "the first balance is the negative one";
    EXPECT_FALSE(Existe("CNPlano.txt"));

    const std::string texto = UltimoEvento(QVCN_E_TOTAL_NEGATIVO);
    EXPECT_NE(texto.find("em CNSA0125.txt tem total de débitos negativo " + std::string(c.texto)),
              std::string::npos)
        << texto;
  }
  ServicoDesviado saldos(CLSID_QVCN_Saldo, Desvio{.debitos = -10001});
  ASSERT_EQ(saldos.resultado(), S_OK);
  Sessao(68);
  ASSERT_EQ(Gera68(kJan2025, kJan2025), S_OK);
  EXPECT_NE(Linhas(Gerado("CNSM0125.dat"))[0].find("-0000000000000100"), std::string::npos)
      << Gerado("CNSM0125.dat");
}

}  // namespace
}  // namespace qv::contabilidade::teste
