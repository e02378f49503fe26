// The financial files of the fixture company against their golden files,
// in both versions and the variant with the CEI, the receipt, the dump and
// the layout of each, the shape of every line, and the file lists.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>

#include <gmock/gmock.h>

#include "platform/text/cp1252.h"

#include "server/core/acompanhamento.h"
#include "server/core/dump.h"
#include "server/generators/financial/financeiro_test_util.h"

namespace qv::financeiro::teste {
namespace {

struct CasoGolden {
  uint16_t versao;
  const char* pasta;  // under testdata/golden
  std::vector<std::string> arquivos;
  std::string lista;
  friend void PrintTo(const CasoGolden& caso, std::ostream* os) { *os << caso.pasta; }
};

const CasoGolden kCasos[] = {
    {68,
     "in68",
     {"FNCF0125.dat", "FNCF0225.dat", "FNCF0325.dat", "TBCatego.dat", "TBTipDoc.dat"},
     "FNCF0125.dat\rFNCF0225.dat\rFNCF0325.dat\rTBCatego.dat\rTBTipDoc.dat\r"},
    {86,
     "in86",
     {"FNPlano.dat", "FNPessoa.dat", "FNFI0125.dat", "FNFI0225.dat", "FNFI0325.dat"},
     "FNPlano.dat\rFNPessoa.dat\rFNFI0125.dat\rFNFI0225.dat\rFNFI0325.dat\r"},
    {87,
     "in87",
     {"FNPlano.dat", "FNCFRT.dat", "FNFI0125.dat", "FNFI0225.dat", "FNFI0325.dat"},
     "FNPlano.dat\rFNCFRT.dat\rFNFI0125.dat\rFNFI0225.dat\rFNFI0325.dat\r"},
};

class GoldenTest : public FinanceiroTeste, public ::testing::WithParamInterface<CasoGolden> {};

// The receipt dates each file by its modification time; the golden receipts
// were made on 18/12/2026, so the files are dated noon of that day, local
// time, whatever day the test runs.
void DataDoGolden(const std::string& caminho) {
  std::tm meio_dia{};
  meio_dia.tm_year = 2026 - 1900;
  meio_dia.tm_mon = 11;
  meio_dia.tm_mday = 18;
  meio_dia.tm_hour = 12;
  meio_dia.tm_isdst = -1;
  const timespec quando{std::mktime(&meio_dia), 0};
  const timespec tempos[2] = {quando, quando};
  ASSERT_EQ(utimensat(AT_FDCWD, caminho.c_str(), tempos, 0), 0) << caminho;
}

// January to March 2025: the files, then the three reports of the same
// period, each against its golden file.
TEST_P(GoldenTest, FilesAndReportsOfTheFixtureMatchTheirGoldenFiles) {
  const CasoGolden& caso = GetParam();
  Sessao(caso.versao);
  ASSERT_EQ(Gera(kJan2025, kMar2025), S_OK);
  EXPECT_EQ(Lista(), caso.lista);
  EXPECT_EQ(diretorio_.ToCp1252(), Diretorio());
  const std::string pasta = std::string(caso.pasta) + "/";
  for (const std::string& nome : caso.arquivos) {
    EXPECT_TRUE(IgualAoGolden(Diretorio() + nome, pasta + nome));
    DataDoGolden(Diretorio() + nome);
  }

  CINAcompanhamento acompanhamento(base_);
  ASSERT_EQ(acompanhamento.Gera("FN", kJan2025, kMar2025, "acompanhamento.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "acompanhamento.rel", pasta + "acompanhamento.rel"));
  CINDump dump(base_);
  ASSERT_EQ(dump.Gera("FN", kJan2025, kMar2025, "dump.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "dump.rel", pasta + "dump.rel"));
  ASSERT_EQ(base_.GeraLeiaute("FN", kJan2025, kMar2025, "leiaute.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "leiaute.rel", pasta + "leiaute.rel"));
}

INSTANTIATE_TEST_SUITE_P(Versoes, GoldenTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.pasta); });

// Every line of every file has the length of its layout and ends in CR LF,
// with no CR, LF or NUL inside it: the multi-line complements of bills 100
// and 103 and the names longer than their fields included.
TEST_F(FinanceiroTeste, EveryLineHasTheLengthOfItsLayout) {
  struct Formato {
    uint16_t versao;
    const char* arquivo;
    size_t tamanho;
  };
  const Formato formatos[] = {
      {68, "FNCF0125.dat", 112}, {68, "FNCF0225.dat", 112}, {68, "FNCF0325.dat", 112},
      {68, "TBCatego.dat", 22},  {68, "TBTipDoc.dat", 57},  {86, "FNPlano.dat", 112},
      {86, "FNPessoa.dat", 266}, {86, "FNFI0125.dat", 180}, {86, "FNFI0225.dat", 180},
      {86, "FNFI0325.dat", 180}, {87, "FNCFRT.dat", 278},
  };
  for (const Formato& f : formatos) {
    SCOPED_TRACE(std::string(f.arquivo) + " " + std::to_string(f.versao));
    Sessao(f.versao);
    ASSERT_EQ(Gera(kJan2025, kMar2025), S_OK);
    const std::string conteudo = Gerado(f.arquivo);
    ASSERT_FALSE(conteudo.empty());
    ASSERT_EQ(conteudo.size() % f.tamanho, 0u);
    for (size_t i = 0; i < conteudo.size(); i += f.tamanho) {
      const std::string linha = conteudo.substr(i, f.tamanho);
      EXPECT_EQ(linha.substr(f.tamanho - 2), "\r\n") << "line " << i / f.tamanho + 1;
      EXPECT_EQ(linha.find_first_of(std::string("\r\n\0", 3)), f.tamanho - 2)
          << "line " << i / f.tamanho + 1;
    }
  }
}

// A period whose first month is after its last: only the tables.
TEST_F(FinanceiroTeste, AnEmptyPeriodWritesOnlyTheTables) {
  Sessao(68);
  ASSERT_EQ(Gera68(kMar2025, kJan2025), S_OK);
  EXPECT_EQ(Lista(), "TBCatego.dat\rTBTipDoc.dat\r");
  Sessao(86);
  ASSERT_EQ(Gera86(kMar2025, kJan2025), S_OK);
  EXPECT_EQ(Lista(), "FNPlano.dat\rFNPessoa.dat\r");
}

// The lists of two periods without bills, name by name: March to April 1999
// in IN68, January 2003 alone in IN86.
TEST_F(FinanceiroTeste, TheListsOfPeriodsWithoutBills) {
  Sessao(68);
  ASSERT_EQ(Gera68(MesParaNumero(3, 1999), MesParaNumero(4, 1999)), S_OK);
  EXPECT_EQ(Lista(), "FNCF0399.dat\rFNCF0499.dat\rTBCatego.dat\rTBTipDoc.dat\r");
  EXPECT_EQ(Gerado("FNCF0399.dat"), "");
  Sessao(86);
  ASSERT_EQ(Gera86(MesParaNumero(1, 2003), MesParaNumero(1, 2003)), S_OK);
  EXPECT_EQ(Lista(), "FNPlano.dat\rFNPessoa.dat\rFNFI0103.dat\r");
  EXPECT_EQ(Gerado("FNFI0103.dat"), "");
}

// A file of the list that no layout block describes writes no lines but
// still counts: the block after it opens with "D\\".
TEST_F(FinanceiroTeste, ALayoutNameWithoutBlockStillCounts) {
  Sessao(86);
  ASSERT_EQ(Gera86(kFev2025, kFev2025), S_OK);
  fs::remove(Diretorio() + "FNPlano.dat");
  fs::remove(Diretorio() + "FNPessoa.dat");
  { std::ofstream(Diretorio() + "FNPL0125.DAT") << "X\r\n"; }
  ASSERT_EQ(base_.GeraLeiaute("FN", kJan2025, kFev2025, "leiaute.rel", 0), S_OK);
  ASSERT_THAT(base_.ArquivosGerados(), ::testing::ElementsAre("FNPL0125.DAT", "FNFI0225.DAT"));
  const std::vector<std::string> linhas = Linhas(LeArquivo(relatorios_ + "leiaute.rel"));
  std::vector<std::string> arquivos;
  for (const std::string& linha : linhas) {
    if (linha.find("Arquivo: |") != std::string::npos) arquivos.push_back(linha);
  }
  EXPECT_THAT(arquivos, ::testing::ElementsAre(qv::text::Utf8ToCp1252(
                            "D\\Arquivo: |FNFI0225.DAT|Títulos/Baixas|\r\n")));
}

// A company without accounts, participants or bills: the chart and the
// participants files are empty and still listed.
TEST_F(FinanceiroTeste, ACompanyWithoutRegistersGivesEmptyFilesThatAreListed) {
  Importa(R"({"empresa": {"codigo": "FINAN_1", "nome": "Vazia", "cnpj": "12.345.678/0001-90",
               "periodo": {"inicio": "2025-01-01", "fim": "2025-12-31"}, "modulos": ["FN"]},
              "usuarios": [{"numero": 1, "nome": "Ana", "direitos": {"IN": [1, 2, 3, 4]}}]})",
          true);
  for (const uint16_t versao : {uint16_t{86}, uint16_t{87}}) {
    SCOPED_TRACE(versao);
    Sessao(versao);
    ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
    const std::string pessoas = versao == 86 ? "FNPessoa.dat" : "FNCFRT.dat";
    EXPECT_EQ(Lista(), "FNPlano.dat\r" + pessoas + "\rFNFI0125.dat\r");
    EXPECT_EQ(Gerado("FNPlano.dat"), "");
    EXPECT_EQ(Gerado(pessoas), "");
    EXPECT_EQ(Gerado("FNFI0125.dat"), "");
  }
}

// A month without bills still has its (empty) file, and a period that ends
// in December 2026 closes the month by the last-day rule in both paths.
TEST_F(FinanceiroTeste, MonthsWithoutBillsUpToDecember2026) {
  const uint16_t nov = MesParaNumero(11, 2026), dez = MesParaNumero(12, 2026);
  Sessao(68);
  ASSERT_EQ(Gera68(nov, dez), S_OK);
  EXPECT_EQ(Lista(), "FNCF1126.dat\rFNCF1226.dat\rTBCatego.dat\rTBTipDoc.dat\r");
  EXPECT_TRUE(Existe("FNCF1226.dat"));
  EXPECT_EQ(Gerado("FNCF1226.dat"), "");
  Sessao(86);
  ASSERT_EQ(Gera86(nov, dez), S_OK);
  EXPECT_EQ(Lista(), "FNPlano.dat\rFNPessoa.dat\rFNFI1126.dat\rFNFI1226.dat\r");
  EXPECT_EQ(Gerado("FNFI1226.dat"), "");
}

// A bill of December 2024 settled in January: January's file holds the
// settlement alone; bill 105 of March settled in April: March holds the bill
// alone. Bills reach the file of their entry month.
TEST_F(FinanceiroTeste, BillsAndSettlementsLandInTheFileOfTheirMonth) {
  Sessao(86);
  ASSERT_EQ(Gera86(kJan2025, kMar2025), S_OK);
  const std::string janeiro = Gerado("FNFI0125.dat");
  const std::string marco = Gerado("FNFI0325.dat");
  const std::string emissao_104 = FormataDiaDDMMAAAA(DiaParaNumero(15, 12, 2024));
  const std::string emissao_105 = FormataDiaDDMMAAAA(DiaParaNumero(31, 3, 2025));
  int baixas_104 = 0, linhas_105 = 0;
  for (size_t i = 0; i < janeiro.size(); i += 180) {
    if (janeiro.substr(i + 150, 8) == emissao_104) {
      ++baixas_104;
      EXPECT_EQ(janeiro.substr(i + 42, 8), FormataDiaDDMMAAAA(DiaParaNumero(10, 1, 2025)));
    }
  }
  for (size_t i = 0; i < marco.size(); i += 180) {
    if (marco.substr(i + 150, 8) == emissao_105) {
      ++linhas_105;
      EXPECT_EQ(marco[i + 117], 'C');
    }
  }
  EXPECT_EQ(baixas_104, 1);
  EXPECT_EQ(linhas_105, 1);
}

// IN68 reads a month's bills in pieces of 4096: a month of two pieces and a
// few bills more, on two days with the keys against the days' order, has
// each line in position order, with the archive number of its position and
// the document of the bill at that position, across the pieces' edges.
TEST_F(FinanceiroTeste, AMonthOfSeveralPiecesOfBillsKeepsEachBillAtItsPosition) {
  std::string json = LeArquivo(DadosDeTeste("empresa_financeira.json"));
  const std::string marca = "\"titulos\": [";
  const size_t onde = json.find(marca);
  ASSERT_NE(onde, std::string::npos);
  constexpr int kTitulos = 2 * 4096 + 3;
  std::string novos;
  std::vector<std::pair<int, int>> ordem;  // (day, key) of each new bill
  for (int i = 0; i < kTitulos; ++i) {
    const int chave = 50000 - i;
    const int dia = 10 + i % 2;
    ordem.emplace_back(dia, chave);
    novos += "{\"chave\": " + std::to_string(chave) +
             ", \"tipo\": \"R\", \"participante\": 7, \"tipo_documento\": 1, "
             "\"documento\": \"D" +
             std::to_string(chave) + "\", \"emissao\": \"2025-04-" + std::to_string(dia) +
             "\", \"vencimento\": \"2025-05-20\", \"valor\": \"" + std::to_string(i) + ".50\"},\n";
  }
  json.insert(onde + marca.size(), novos);
  Importa(json, true);
  std::sort(ordem.begin(), ordem.end());

  Sessao(68);
  const uint16_t abril = MesParaNumero(4, 2025);
  ASSERT_EQ(Gera68(abril, abril), S_OK);
  const std::string linhas = Gerado("FNCF0425.dat");
  ASSERT_EQ(linhas.size(), kTitulos * 112u);
  for (size_t p = 0; p < ordem.size(); ++p) {
    const std::string linha = linhas.substr(p * 112, 112);
    char arquivamento[32];
    std::snprintf(arquivamento, sizeof arquivamento, "0425-%07zu", p + 1);
    ASSERT_EQ(linha.substr(98, 12), arquivamento) << p;
    std::string documento = "D" + std::to_string(ordem[p].second);
    documento.resize(12, ' ');
    ASSERT_EQ(linha.substr(48, 12), documento) << p;
  }
}

// The core object routes module FN by the session's version; the
// single-file flag does not reach the financial files.
TEST_F(FinanceiroTeste, TheCoreObjectRoutesModuleFNToTheGenerator) {
  CComBSTR diretorio, arquivos;
  Sessao(68);
  ASSERT_EQ(
      base_.GeraArquivos(0, "FN", kJan2025, kJan2025, diretorio.Receive(), arquivos.Receive(), 1),
      S_OK);
  EXPECT_EQ(arquivos.ToCp1252(), "FNCF0125.dat\rTBCatego.dat\rTBTipDoc.dat\r");
  Sessao(87);
  ASSERT_EQ(
      base_.GeraArquivos(0, "FN", kJan2025, kJan2025, diretorio.Receive(), arquivos.Receive(), 1),
      S_OK);
  EXPECT_EQ(arquivos.ToCp1252(), "FNPlano.dat\rFNCFRT.dat\rFNFI0125.dat\r");
}

// A user delivers one participants file: a run of one IN86 variant removes
// the file the other variant's run left, in any letter case, and keeps a
// file of that name that is not of the other variant's records. The IN68
// lists never take FNCFRT for an FNCF file.
TEST_F(FinanceiroTeste, OneParticipantsFileIsLeftAndIN68ListsLeaveFNCFRTOut) {
  Sessao(87);
  ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
  ASSERT_TRUE(Existe("FNCFRT.dat"));
  Sessao(86);
  ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
  EXPECT_TRUE(Existe("FNPessoa.dat"));
  EXPECT_FALSE(Existe("FNCFRT.dat"));

  fs::rename(Diretorio() + "FNPessoa.dat", Diretorio() + "FNPESSOA.DAT");
  Sessao(87);
  ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
  EXPECT_FALSE(Existe("FNPESSOA.DAT"));
  EXPECT_TRUE(Existe("FNCFRT.dat"));

  { std::ofstream(Diretorio() + "FNPessoa.dat") << "escrito por outro programa\r\n"; }
  ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
  EXPECT_TRUE(Existe("FNPessoa.dat"));

  Sessao(68);
  ASSERT_EQ(Gera68(kJan2025, kJan2025), S_OK);
  ASSERT_EQ(base_.GeraLeiaute("FN", kJan2025, kJan2025, "leiaute68.rel", 0), S_OK);
  for (const std::string& nome : base_.ArquivosGerados()) EXPECT_NE(nome, "FNCFRT.DAT");
  EXPECT_EQ(LeArquivo(relatorios_ + "leiaute68.rel").find("FNCFRT"), std::string::npos);
}

}  // namespace
}  // namespace qv::financeiro::teste
