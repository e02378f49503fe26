// File discovery, the generated-file list and the descriptions, on real
// directories.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/rotas_test_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// File names carry this month as 0115 in characters 5 to 8, or as 2015 when one file covers the
// year.
const uint16_t kJan2015 = MesParaNumero(1, 2015);
const uint16_t kFev2015 = MesParaNumero(2, 2015);

// The bar closes a name instead of separating two, so an empty list gives an empty text while a
// list holding one empty name gives "|".
std::string Junta(const std::vector<std::string>& nomes) {
  std::string texto;
  for (const std::string& n : nomes) texto += n + "|";
  return texto;
}

// Two companies stand for two cases: EMP has a real directory, and SEMDIR has a registry value
// that points to a directory which does not exist. An unknown company is a third case, with no
// value at all.
class DescobertaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ends in a slash because tests append names to it directly and compare it with the directory
    // the object reports, which has one too.
    dir_ = home_.dir() + "/empresa/";
    fs::create_directories(dir_);
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP]\n"
                "\"IN\"=\"" +
                    dir_ +
                    "\"\n\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\SEMDIR]\n"
                    "\"IN\"=\"" +
                    home_.dir() + "/nao-existe\"\n");
  }

  void Cria(const std::vector<std::string>& nomes) const {
    // Discovery goes by names, so the contents do not matter. The stream is a temporary, closed at
    // the end of the statement, so the files are complete before a search starts.
    for (const std::string& nome : nomes) std::ofstream(dir_ + nome) << "x\r\n";
  }

  // BuscaNomeArquivos after Inicializa with the version code.
  std::string Busca(uint16_t versao, const char* empresa = "EMP") {
    // These are EXPECTs because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(base_.Inicializa(empresa, 1, 1, versao), S_OK);
    CComBSTR diretorio;
    CComBSTR nomes;
    EXPECT_EQ(base_.BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
    EXPECT_EQ(diretorio.ToCp1252(), base_.Diretorio());
    return nomes.ToCp1252();
  }

  qv::testing::TempHome home_;
  std::string dir_;
  qv::testing::RotasGravadas rotas_;
  CBaseINMestre base_{rotas_};
};

TEST_F(DescobertaTest, AllModulesInSectionAndMaskOrder) {
  // One entry per mask; lower case and a directory are found like the rest.
  Cria({"CNLC0115.DAT", "CNSM0115.DAT", "CNCO0115.TXT", "CNSA0115.TXT", "CNPLANO.TXT",
        "FNCF0115.DAT", "TBCATEGO.DAT", "FNFI0115.TXT", "esct0115.dat", "ESPRODUT.DAT",
        "CPBENS68.DAT", "EFSAI.TXT", "fiscal.dat", "InMestre.dat", "QVCTLARQ.DAT", "LEIAME.TXT"});
  fs::create_directory(dir_ + "ESIN_DIR");

  // Sections come in the order CN, FN, ES, PT, EF, and within one the masks follow their table:
  // "ESIN_DIR" precedes "ESPRODUT.DAT" because ESIN*.* is searched first. Names keep the case they
  // have on disk. InMestre.dat, QVCTLARQ.DAT and LEIAME.TXT fit no mask, and 87 lists the same as
  // 86 because it is stored as 86.
  const struct {
    uint16_t versao;
    const char* nomes;
  } casos[] = {
      {68,
       "CNLC0115.DAT\rCNSM0115.DAT\rFNCF0115.DAT\rTBCATEGO.DAT\resct0115.dat\rESIN_DIR\r"
       "ESPRODUT.DAT\rCPBENS68.DAT\rEFSAI.TXT\rfiscal.dat\r"},
      {86,
       "CNCO0115.TXT\rCNSA0115.TXT\rCNPLANO.TXT\rFNFI0115.TXT\resct0115.dat\rESIN_DIR\r"
       "ESPRODUT.DAT\rCPBENS68.DAT\rEFSAI.TXT\rfiscal.dat\r"},
      {87,
       "CNCO0115.TXT\rCNSA0115.TXT\rCNPLANO.TXT\rFNFI0115.TXT\resct0115.dat\rESIN_DIR\r"
       "ESPRODUT.DAT\rCPBENS68.DAT\rEFSAI.TXT\rfiscal.dat\r"},
      // Any other version: nothing of the accounting and financial modules.
      {70, "esct0115.dat\rESIN_DIR\rESPRODUT.DAT\rCPBENS68.DAT\rEFSAI.TXT\rfiscal.dat\r"},
  };
  for (const auto& c : casos) EXPECT_EQ(Busca(c.versao), c.nomes) << "version " << c.versao;
}

TEST_F(DescobertaTest, FixedAssetMasks) {
  // "TBCCUSTOS" has no extension and must still fit "TBCCUSTOS.*", as in a Windows search.
  // TBHIST.DAT belongs to accounting and stays out.
  Cria({"TBPLANOPX.DAT", "TBCCUSTOS", "TBTPMOV.DAT", "TBSITUA.TXT", "TBHIST.DAT"});
  std::string diretorio, nomes;
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  base_.BuscaArquivos("PT", diretorio, nomes);
  EXPECT_EQ(nomes, "TBPLANOPX.DAT\rTBCCUSTOS\rTBTPMOV.DAT\rTBSITUA.TXT\r");
}

TEST_F(DescobertaTest, NamesOfOneMaskComeSortedWithoutRegardToCase) {
  // Many names, so that a file system's own order (creation or hash order)
  // would not pass by chance.
  std::vector<std::string> nomes;
  // Created from December down, with odd months in lower case. Sorted by bytes, the upper-case
  // even months would all come before the odd ones.
  for (int mes = 12; mes >= 1; --mes) {
    char nome[16];
    std::snprintf(nome, sizeof nome, mes % 2 ? "cnlc%02d15.dat" : "CNLC%02d15.DAT", mes);
    nomes.push_back(nome);
  }
  nomes.push_back("CNLCZ.DAT");
  nomes.push_back("cnlca.dat");
  Cria(nomes);
  std::string esperado;
  for (int mes = 1; mes <= 12; ++mes) {
    char nome[16];
    std::snprintf(nome, sizeof nome, mes % 2 ? "cnlc%02d15.dat\r" : "CNLC%02d15.DAT\r", mes);
    esperado += nome;
  }
  // Digits sort before letters, so these two follow the months. Ignoring case, A comes before Z;
  // by bytes, the upper-case name would come first.
  esperado += "cnlca.dat\rCNLCZ.DAT\r";
  EXPECT_EQ(Busca(68), esperado);
}

TEST_F(DescobertaTest, AccountingIN68FindsItsChartAndHistoryTables) {
  // The IN68 generator writes TBPlano.dat and TBHist.dat beside the monthly
  // files; they come first in the list, history before chart.
  Cria({"CNLC0115.DAT", "CNSM0115.DAT", "TBPlano.dat", "TBHist.dat", "TBPLANOPX.DAT",
        "TBCATEGO.DAT"});
  std::string diretorio, nomes;
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 68), S_OK);
  base_.BuscaArquivos("CN", diretorio, nomes);
  // TBPLANOPX.DAT does not fit "TBPLANO.*", since the dot must follow the name directly, and
  // TBCATEGO.DAT is a financial table.
  EXPECT_EQ(nomes, "CNLC0115.DAT\rCNSM0115.DAT\rTBHist.dat\rTBPlano.dat\r");
  ASSERT_EQ(base_.MontaListaArquivos("CN", kJan2015, kJan2015, 0), 1);
  // Names are put in upper case before they are compared with the table names, which is how
  // "TBHist.dat" is recognised and moved ahead of the monthly files.
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "TBHIST.DAT|TBPLANO.DAT|CNLC0115.DAT|CNSM0115.DAT|");
  // The IN86 accounting files do not take them.
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  base_.BuscaArquivos("CN", diretorio, nomes);
  // The string still held the previous list when it was passed in; discovery clears it first, so
  // an empty result is not mixed with old names.
  EXPECT_EQ(nomes, "");
}

TEST_F(DescobertaTest, NothingToFind) {
  EXPECT_EQ(Busca(68), "");
  // A directory that cannot be searched gives an empty list and S_OK, the same as an empty one.
  EXPECT_EQ(Busca(68, "SEMDIR"), "");
}

TEST_F(DescobertaTest, WithoutACompanyDirectoryNothingIsSearched) {
  // Not even the directory the process runs in.
  Cria({"CNLC0115.DAT", "fiscal.dat"});
  const fs::path antes = fs::current_path();
  // An empty directory joined to a mask would search the working directory. Moving there, where a
  // file fits the version 68 mask, makes such a search show up as a name in the result.
  fs::current_path(dir_);
  CComBSTR diretorio, nomes, caminho;
  // Runs before Inicializa, on a new object; the unknown company below is the second way to have
  // no directory.
  EXPECT_EQ(base_.BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
  EXPECT_EQ(base_.PegaCaminho(caminho.Receive()), S_OK);
  const std::string nomes_desconhecida = Busca(68, "DESCONHECIDA");
  // Put back before the results are judged, so that the process does not stay in a directory that
  // belongs to this test.
  fs::current_path(antes);
  EXPECT_EQ(diretorio.ToCp1252(), "");
  EXPECT_EQ(nomes.ToCp1252(), "");
  EXPECT_EQ(caminho.ToCp1252(), "");
  EXPECT_EQ(nomes_desconhecida, "");
}

// --- The generated-file list.

TEST_F(DescobertaTest, TableFilesFirstThenMonthByMonth) {
  Cria({"CNCO0215.TXT", "CNCO0115.TXT", "cnplano.txt", "CNSA0115.TXT", "CNCO0315.TXT",
        "CNCO2015.TXT"});
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  ASSERT_EQ(base_.MontaListaArquivos("CN", kJan2015, kFev2015, 0), 1);
  // Discovery yields the CNCO files before the CNSA one, but the list goes by month: 0115 takes
  // CNCO0115 and CNSA0115, then 0215 takes CNCO0215. CNCO0315 is past the period, and CNCO2015 has
  // 2015 where a month is looked for.
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "CNPLANO.TXT|CNCO0115.TXT|CNSA0115.TXT|CNCO0215.TXT|");
  EXPECT_EQ(base_.DiretorioArquivosGerados(), dir_);
  EXPECT_TRUE(base_.Descricoes().empty());
}

TEST_F(DescobertaTest, SingleFileTakesTheFilesOfTheFirstMonthsYear) {
  Cria({"CNCO0115.TXT", "CNPLANO.TXT", "CNSA0115.TXT"});
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  ASSERT_EQ(base_.MontaListaArquivos("CN", kJan2015, kFev2015, 1), 1);
  // The single-file option looks for 2015 in characters 5 to 8, so the 0115 files drop out; the
  // table file is taken before that filter and stays.
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "CNPLANO.TXT|");

  // Added beside the earlier files. The next call searches the disk again, so no new Inicializa is
  // needed.
  Cria({"CNCO2015.TXT", "CNSA2015.TXT", "CNCO2014.TXT"});
  ASSERT_EQ(base_.MontaListaArquivos("CN", kJan2015, kJan2015, 1), 1);
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "CNPLANO.TXT|CNCO2015.TXT|CNSA2015.TXT|");
}

TEST_F(DescobertaTest, MonthlyFilesMustBeOfTheModule) {
  // FN with version 68 searches "TB*.*" too: tables of the module stay,
  // other tables and names outside the period do not.
  Cria({"FNCF0115.DAT", "TBTIPDOC.DAT", "TBOUTRA.DAT", "FNCF0215.DAT", "TB010115.DAT"});
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 68), S_OK);
  ASSERT_EQ(base_.MontaListaArquivos("FN", kJan2015, kJan2015, 0), 1);
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "TBTIPDOC.DAT|FNCF0115.DAT|");
}

TEST_F(DescobertaTest, EmptyPeriodKeepsTheTables) {
  Cria({"ESCT0115.DAT", "ESPRODUT.DAT"});
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 68), S_OK);
  // The period ends before it starts, so it yields no months. The table files were collected
  // before the month loop, and the call still answers 1.
  ASSERT_EQ(base_.MontaListaArquivos("ES", kFev2015, kJan2015, 0), 1);
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "ESPRODUT.DAT|");
}

TEST_F(DescobertaTest, TaxBookListComesFromItsRoute) {
  rotas_.preenche_saidas = true;
  rotas_.resultado = E_FAIL;  // the list counts whatever the writer answered
  rotas_.diretorio = "/livros/";
  // Pieces alternate between name and description. The literal is broken after \xED because the
  // following "d" and "a" would be read as more hexadecimal digits.
  rotas_.arquivos =
      "EFAB0115.TXT\rEntradas janeiro\refsai.txt\rSa\xED"
      "das\rEFSOLTO.TXT\r";
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 87), S_OK);
  // Lower-case "ef" is accepted and the route still receives "EF". The single-file flag changes
  // nothing here: the names and descriptions have used up the candidates before the year filter
  // runs.
  ASSERT_EQ(base_.MontaListaArquivos("ef", kJan2015, kFev2015, 1), 1);
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "EFAB0115.TXT|EFSAI.TXT|EFSOLTO.TXT|");
  // Five pieces make three names and two descriptions, as the last name has none after it; the two
  // lists can differ in length. The whole text is put in upper case before it is split, so
  // descriptions change too, \xED becoming \xCD.
  EXPECT_EQ(Junta(base_.Descricoes()),
            "ENTRADAS JANEIRO|SA\xCD"
            "DAS|");
  EXPECT_EQ(base_.DiretorioArquivosGerados(), "/livros/");
  ASSERT_EQ(rotas_.chamadas.size(), 1u);
  EXPECT_EQ(rotas_.chamadas[0].rota, "ListaEscritaFiscal");
  EXPECT_EQ(rotas_.chamadas[0].modulo, "EF");
  EXPECT_EQ(rotas_.chamadas[0].mes_inicial, kJan2015);
  EXPECT_EQ(rotas_.chamadas[0].mes_final, kFev2015);
  EXPECT_EQ(rotas_.chamadas[0].variante, 1);

  // The next list starts afresh, descriptions included.
  rotas_.arquivos = "EFT009.TXT\rCFOP\r";
  ASSERT_EQ(base_.MontaListaArquivos("EF", kJan2015, kJan2015, 0), 1);
  EXPECT_EQ(Junta(base_.ArquivosGerados()), "EFT009.TXT|");
  EXPECT_EQ(Junta(base_.Descricoes()), "CFOP|");
}

TEST_F(DescobertaTest, TaxBookListThatFailsIsEmpty) {
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 68), S_OK);
  rotas_.resultado = E_NOTIMPL;
  ASSERT_EQ(base_.MontaListaArquivos("EF", kJan2015, kJan2015, 0), 1);
  EXPECT_TRUE(base_.ArquivosGerados().empty());
  EXPECT_TRUE(base_.Descricoes().empty());
  // The directory comes from the route's out, which was not filled, and does not fall back to the
  // company's own.
  EXPECT_EQ(base_.DiretorioArquivosGerados(), "");
}

// --- Descriptions.

void GravaIndiceFiscal(const std::string& caminho,
                       const std::vector<std::pair<std::string, std::string>>& registros) {
  std::string bytes;
  for (const auto& [nome, descricao] : registros) {
    std::string registro(96, '\0');
    // Replaces as many bytes as it inserts, so the record stays at 96. A name of 32 characters
    // leaves no NUL after it, and the reader must stop at the field's width.
    registro.replace(0, std::min<size_t>(nome.size(), 32), nome.substr(0, 32));
    registro.replace(32, std::min<size_t>(descricao.size(), 64), descricao.substr(0, 64));
    bytes += registro;
  }
  bytes += "sobra";  // a remainder shorter than a record is ignored
  std::ofstream(caminho, std::ios::binary) << bytes;
}

TEST_F(DescobertaTest, DescriptionOfEachFamily) {
  const std::string nome32 = "EF" + std::string(30, 'X');  // fills its 32 bytes
  GravaIndiceFiscal(dir_ + "fiscal.dat", {{"EFSAI.TXT",
                                           "Sa\xED"
                                           "das"},
                                          {"EFSITENS.TXT",
                                           "Itens das sa\xED"
                                           "das"},
                                          {nome32, std::string(64, 'D')}});
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  const auto cp = [](const char* utf8) { return qv::text::Utf8ToCp1252(utf8); };
  // "ef" names are looked up in fiscal.dat without regard to case, so "efsai.txt" finds EFSAI.TXT;
  // the others go by prefix. FNPE0115.TXT starts like "fnpessoa" but does not contain the whole
  // prefix, so it gets no description.
  const struct {
    std::string nome;
    std::string descricao;
  } casos[] = {
      {"CNCO0115.TXT", cp("Arquivo de Lançamentos Contábeis")},
      {"cnco0115.txt", cp("Arquivo de Lançamentos Contábeis")},
      {"CNSA2015.TXT", "Arquivo de Saldos Mensais"},
      {"CNPLANO.TXT", "Tabela de Plano de Contas"},
      {"FNFI0115.TXT", "Arquivo de Fornecedores / Clientes"},
      {"FNPLANO.DAT", "Tabela de Plano de Contas"},
      {"FNPESSOA.DAT", cp("Arquivo de Cadastro de Pessoas Jurídicas e Físicas")},
      {"fncfrt.dat", cp("Arquivo de Cadastro de Pessoas Jurídicas e Físicas")},
      {"ESCT0115.TXT", "Arquivo de Controle de Estoque"},
      {"ESIN0115.TXT", cp("Arquivo de Registro de Inventário")},
      {"ESPRODUT.DAT", cp("Tabela de Mercadorias / Serviços")},
      {"CPBENS68.DAT", "Arquivo de Cadastro de Bens"},
      {"TBPLANOPX.DAT", "Tabela de Plano de Contas"},
      {"efsai.txt",
       "Sa\xED"
       "das"},
      {"EFSITENS.TXT",
       "Itens das sa\xED"
       "das"},
      {nome32, std::string(64, 'D')},
      {"EFNAOLISTADO.TXT", ""},
      {"CNLC0115.DAT", ""},
      {"TBHIST.DAT", ""},
      {"FNPE0115.TXT", ""},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(base_.DescricaoArquivo(c.nome), c.descricao) << c.nome;
}

TEST_F(DescobertaTest, MissingTaxBookIndexGivesEmptyDescriptions) {
  ASSERT_EQ(base_.Inicializa("EMP", 1, 1, 86), S_OK);
  EXPECT_EQ(base_.DescricaoEscritaFiscal("EFSAI.TXT"), "");
  // The index is created empty on first use, as the record files create it.
  std::ifstream indice(dir_ + "fiscal.dat", std::ios::binary);
  ASSERT_TRUE(indice.good());
  std::string bytes((std::istreambuf_iterator<char>(indice)), std::istreambuf_iterator<char>());
  // One blank record of 96 bytes: its name field is empty, so it does not match the name asked
  // for.
  EXPECT_EQ(bytes, std::string(96, '\0'));
}

}  // namespace
