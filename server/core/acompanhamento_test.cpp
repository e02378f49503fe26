// The receipt (GeraAcompanhamento) against golden files: both forms with two
// files each, fields that fill their width, files left out, versions.
#include "server/core/acompanhamento.h"

#include "common/data/dates.h"
#include "server/core/relatorio_test_util.h"

namespace qv::testing {
namespace {

const uint16_t kJan2015 = MesParaNumero(1, 2015);

constexpr char kEmailCheio[] = "jose.silva.responsavel.fiscal@comercio-exemplo.com";  // 50
constexpr char kMeioCheio[] = "CD-ROM gravado 700MB";                                 // 20
static_assert(sizeof kEmailCheio - 1 == sizeof(_REG_PROPRIEDADEPS::cEmailResponsavel));
static_assert(sizeof kMeioCheio - 1 == sizeof(_REG_PROPRIEDADEPS::cMeioFisico));

class AcompanhamentoTest : public RelatorioTest {
 protected:
  // Inicializa, then the properties the golden files show: the responsible
  // party's e-mail and the medium fill their fields without a terminator.
  void Inicia(uint16_t versao) {
    ASSERT_EQ(base_.Inicializa("EMP", 7, 42, versao), S_OK);
    _REG_PROPRIEDADEPS p{};
    Preenche(p.cNomeResponsavel, qv::text::Utf8ToCp1252("José da Silva"));
    Preenche(p.cCPFResponsavel, "123.456.789-09");
    Preenche(p.cTelefoneResponsavel, "(11) 3333-4444");
    Preenche(p.cFaxResponsavel, "(11) 3333-4445");
    Preenche(p.cNomeAnalista, "Maria Souza");
    Preenche(p.cTelefoneAnalista, "(11) 5555-6666");
    Preenche(p.cEquipamento, qv::text::Utf8ToCp1252("PC compatível"));
    Preenche(p.cSistemaOperacional, "Linux");
    Preenche(p.cEmailResponsavel, kEmailCheio);
    Preenche(p.cEmailAnalista, "maria@exemplo.com.br");
    Preenche(p.cMeioFisico, kMeioCheio);
    ASSERT_EQ(base_.GravaPropriedade(&p), S_OK);
  }

  // Two files of January 2015: 3 records of 52 bytes dated 5 March 2015,
  // and 4 of 102 bytes plus 7 stray bytes dated 28 February 2015.
  void DoisArquivos(const std::string& primeiro, const std::string& segundo) {
    DefineData(Gerado(primeiro, "LANC", 3, 50), 5, 3, 2015);
    DefineData(Gerado(segundo, "SALD", 4, 100, "SOBRA01"), 28, 2, 2015);
  }

  std::vector<std::string> LinhasDoRelatorio(const std::string& nome = "r.rel") {
    return Linhas(LeTudo(relatorios_ + nome));
  }
};

TEST_F(AcompanhamentoTest, In86TwoFiles) {
  Inicia(86);
  DoisArquivos("CNCO0115.TXT", "CNSA0115.TXT");
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "IN86.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "IN86.rel", "acompanhamento_in86.txt"));
  EXPECT_EQ(empresa_.chamadas,
            (std::vector<std::string>{"Abre EMP 7 42", "LeNome 1 0", "LeRegistro 1 1", "Release"}));
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"IN86.rel"});
}

TEST_F(AcompanhamentoTest, In68TwoFilesWithACnpjThatFillsItsField) {
  Inicia(68);
  Preenche(empresa_.registro.cCNPJ, "12345678901234567890");
  DoisArquivos("CNLC0115.DAT", "CNSM0115.DAT");
  ASSERT_EQ(base_.GeraAcompanhamento("cn", kJan2015, kJan2015, "IN68.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "IN68.rel", "acompanhamento_in68.txt"));
}

TEST_F(AcompanhamentoTest, AnEmptyPeriodHoldsTheHeaderOnly) {
  Inicia(86);
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "vazio.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "vazio.rel", "acompanhamento_vazio.txt"));
}

TEST_F(AcompanhamentoTest, Version87PrintsTheCnpjForm) {
  Inicia(87);
  DoisArquivos("CNCO0115.TXT", "CNSA0115.TXT");
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "r.rel", "acompanhamento_in86.txt"));
}

TEST_F(AcompanhamentoTest, AnotherVersionPrintsThePlaceAndDateAlone) {
  // A version with no form: the CN masks of 86 find nothing, so the files
  // come from a module whose masks every version searches.
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 70), S_OK);
  DefineData(Gerado("ESPRODUT.DAT", "PROD", 2, 40), 5, 3, 2015);
  DefineData(Gerado("ESCT0115.DAT", "ESTQ", 2, 40), 6, 3, 2015);
  ASSERT_EQ(base_.GeraAcompanhamento("ES", kJan2015, kJan2015, "r.rel", 0), S_OK);
  const std::vector<std::string> linhas = LinhasDoRelatorio();
  ASSERT_EQ(linhas.size(), 10u);
  EXPECT_EQ(linhas[8], qv::text::Utf8ToCp1252("D||Local, Data: |São Paulo, 05/03/2015"));
  EXPECT_EQ(linhas[9], qv::text::Utf8ToCp1252("D\\|Local, Data: |São Paulo, 06/03/2015"));
}

TEST_F(AcompanhamentoTest, EmptyAndUnreadableFilesGetNoSection) {
  Inicia(86);
  // The list: CNCO0115.TXT (empty), CNSA0115.TXT, CNCO0215.TXT (a directory
  // named like a file), CNSA0215.TXT.
  Arquivo("CNCO0115.TXT", "");
  DefineData(Gerado("CNSA0115.TXT", "SALD", 2, 50), 5, 3, 2015);
  fs::create_directory(dir_ + "CNCO0215.TXT");
  DefineData(Gerado("CNSA0215.TXT", "SALD", 1, 50), 6, 3, 2015);
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, MesParaNumero(2, 2015), "r.rel", 0), S_OK);
  const std::vector<std::string> linhas = LinhasDoRelatorio();
  ASSERT_EQ(linhas.size(), 8u + 2 * 44);
  // The marker follows the file's place in the list, not the sections
  // written: the first section belongs to the second file.
  EXPECT_EQ(linhas[8], qv::text::Utf8ToCp1252("D\\|Local, Data: |São Paulo, 05/03/2015"));
  EXPECT_EQ(linhas[11], "D||Nome do Arquivo: |CNSA0115.TXT");
  EXPECT_EQ(linhas[8 + 44], qv::text::Utf8ToCp1252("D\\|Local, Data: |São Paulo, 06/03/2015"));
  EXPECT_EQ(linhas[11 + 44], "D||Nome do Arquivo: |CNSA0215.TXT");
}

TEST_F(AcompanhamentoTest, UnreadablePropertiesPrintEmpty) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 86), S_OK);
  fs::remove(dir_ + "InMestre.dat");
  DefineData(Gerado("CNCO0115.TXT", "LANC", 3, 50), 5, 3, 2015);
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
  const std::vector<std::string> linhas = LinhasDoRelatorio();
  ASSERT_EQ(linhas.size(), 8u + 44);
  EXPECT_EQ(linhas[9 + 7], qv::text::Utf8ToCp1252("D||Meio físico de entrega:|"));
  EXPECT_EQ(linhas[9 + 15], "D||Nome:|");
  EXPECT_EQ(linhas[9 + 19], "D||E-mail:|");
}

TEST_F(AcompanhamentoTest, ALineBreakInAValueStaysOnItsRow) {
  Inicia(86);
  _REG_PROPRIEDADEPS p{};
  Preenche(p.cNomeResponsavel, "Ana\r\nD|Souza");
  ASSERT_EQ(base_.GravaPropriedade(&p), S_OK);
  DefineData(Gerado("CNCO0115.TXT", "LANC", 3, 50), 5, 3, 2015);
  ASSERT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
  const std::vector<std::string> linhas = LinhasDoRelatorio();
  ASSERT_EQ(linhas.size(), 8u + 44);
  EXPECT_EQ(linhas[9 + 15], "D||Nome:|Ana  D|Souza");
}

}  // namespace
}  // namespace qv::testing
