// The dump (GeraDump) against golden files, its family labels and its
// content lines.
#include "server/core/dump.h"

#include "common/data/dates.h"
#include "server/core/relatorio_test_util.h"

namespace qv::testing {
namespace {

// Passed as both the first and the last month, so the reports below cover January 2015 alone, the
// 0115 in the file names.
const uint16_t kJan2015 = MesParaNumero(1, 2015);

// The two groups are searched independently, so TBPLANOPX.DAT takes TBPLANO's label from the first
// and its own from the second. Within a group the first prefix wins: FNCFRT must stand before FNCF
// in the table, or FNCFRT.DAT would be labelled "Clientes/Fornecedores".
TEST(RotulosDoArquivo, FirstGroupThenTheFirstMatchOfTheSecond) {
  // One description only, so position 0 finds a label and position 1 falls outside the bounds test
  // and adds nothing, not even the separator.
  const std::vector<std::string> descricoes = {"ENTRADAS JANEIRO"};
  const struct {
    const char* nome;
    const char* modulo;
    size_t posicao;
    const char* rotulos;  // UTF-8
  } casos[] = {
      {"CNLC0115.DAT", "CN", 0, "     Lançamentos"},
      {"CNSM0115.DAT", "CN", 0, "     Saldos"},
      {"TBPLANO.DAT", "CN", 0, "     Plano de Contas"},
      {"TBHIST.DAT", "CN", 0, "     Históricos"},
      {"CNCO0115.TXT", "CN", 0, "     Lançamentos"},
      {"CNSA0115.TXT", "CN", 0, "     Saldos"},
      {"CNPLANO.TXT", "CN", 0, "     Plano de Contas"},
      {"FNCFRT.DAT", "FN", 0, "     C F R T"},
      {"FNCF0115.DAT", "FN", 0, "     Clientes/Fornecedores"},
      {"TBCATEGO.DAT", "FN", 0, "     Categoria PJ/PF"},
      {"TBTIPDOC.DAT", "FN", 0, "     Tipo de Documento"},
      {"FNFI0115.TXT", "FN", 0, "     Titulos/Baixas"},
      {"FNPLANO.DAT", "FN", 0, "     Plano de Contas"},
      {"FNPESSOA.DAT", "FN", 0, "     C F R T"},
      {"ESPRODUT.DAT", "ES", 0, "     Produto"},
      {"ESCT0115.DAT", "ES", 0, "     Estoque"},
      {"ESIN0115.DAT", "ES", 0, "     Inventario"},
      {"CPT047.DAT", "PT", 0, "     Patrimonial"},
      {"TBPLANOPX.DAT", "PT", 0, "     Plano de Contas     Plano de Contas - Patrimonial"},
      {"EFAB0115.TXT", "EF", 0, "     ENTRADAS JANEIRO"},
      {"EFAB0115.TXT", "EF", 1, ""},  // no description at its place
      {"EFAB0115.TXT", "CN", 0, ""},
      {"CPBENS68.DAT", "PT", 0, ""},
      {"cnlc0115.dat", "CN", 0, ""},  // the list holds upper case; the test is exact
      {"XCNLC.DAT", "CN", 0, ""},
  };
  for (const auto& c : casos) {
    // The labels come back in code page 1252, so the UTF-8 expectation is converted first;
    // otherwise the accented ones would differ in their bytes.
    EXPECT_EQ(RotulosDoArquivo(c.nome, c.modulo, descricoes, c.posicao),
              qv::text::Utf8ToCp1252(c.rotulos))
        << c.nome << " " << c.modulo << " " << c.posicao;
  }
}

// The cut advances by the whole slice even when a NUL shortens its text, which is why "bb" at
// offset 100 still gets its own line. Exactly 200 bytes give two lines, with no empty third.
// Trimming works backwards from the end and stops at one line: 100 letters and 150 blanks make
// three lines and lose two, while 110 blanks keep the first.
TEST(LinhasDoRegistro, LinesOfAHundredAndTheRestThatShowsSomething) {
  const std::string cem(100, 'a');
  const struct {
    std::string dados;
    std::vector<std::string> linhas;
  } casos[] = {
      {"", {"D|"}},
      {"abc", {"D|abc"}},
      {std::string(99, 'a'), {"D|" + std::string(99, 'a')}},
      {cem, {"D|" + cem}},
      {cem + "b", {"D|" + cem, "D|b"}},
      {cem + std::string(50, 'b'), {"D|" + cem, "D|" + std::string(50, 'b')}},
      {cem + cem, {"D|" + cem, "D|" + cem}},
      {cem + cem + "c", {"D|" + cem, "D|" + cem, "D|c"}},
      // A zero byte ends the text of its own line only.
      {std::string("ab\0cd", 5), {"D|ab"}},
      {std::string("\0", 1) + std::string(99, 'a') + "bb", {"D|", "D|bb"}},
      // Lines at the end that show nothing are left out; one inside stays.
      {cem + std::string(10, ' '), {"D|" + cem}},  // a 112-byte record
      {cem + std::string("\0\0", 2), {"D|" + cem}},
      {cem + std::string(100, ' ') + "c", {"D|" + cem, "D|" + std::string(100, ' '), "D|c"}},
      {cem + std::string(150, ' '), {"D|" + cem}},
      {std::string(110, ' '), {"D|" + std::string(100, ' ')}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(LinhasDoRegistro(c.dados), c.linhas) << c.dados.size() << " bytes";
  }
}

using DumpTest = RelatorioTest;

// With 12 records, fewer than 30, the last part starts at record 1 and repeats the whole file.
// With 45 it starts at 45 - 30 + 1 = 16, so records 16 to 30 appear in both parts.
TEST_F(DumpTest, TwelveAndFortyFiveRecords) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
  Gerado("CNLC0115.DAT", "LANC", 12, 50);
  Gerado("CNSM0115.DAT", "SALD", 45, 50);
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "dump.rel", "dump_cn68.txt"));
  // The dump needs no company record.
  EXPECT_EQ(empresa_.chamadas,
            (std::vector<std::string>{"Abre EMP 7 42", "LeNome 1 0", "Release"}));
}

// 150 characters take two content lines, of 100 and 50; exactly 100 take one.
TEST_F(DumpTest, RecordsOfAHundredAndFiftyAndOfAHundredCharacters) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
  Gerado("ESPRODUT.DAT", "CAF\xC9", 2, 150);
  Gerado("ESCT0115.DAT", "ESTQ", 2, 100);
  // The module is given in lower case: Preambulo converts it to upper case before the list is
  // built.
  ASSERT_EQ(base_.GeraDump("es", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "dump.rel", "dump_es.txt"));
}

// With no section written, the report is still completed and put under its name. Its six lines are
// the company title and the five fixed dump header lines.
TEST_F(DumpTest, AnEmptyPeriodHoldsTheSixHeaderLines) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
  Gerado("CNLC0215.DAT", "LANC", 2, 50);  // another month
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "dump.rel", "dump_vazio.txt"));
}

TEST_F(DumpTest, EmptyFilesAreLeftOutAndAPartialRecordIsLost) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
  Arquivo("CNLC0115.DAT", "");
  Gerado("CNSM0115.DAT", "SALD", 2, 8, "PARCIAL");  // 2 records of 10 bytes, 7 more
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  const std::vector<std::string> linhas = Linhas(LeTudo(relatorios_ + "dump.rel"));
  // Six header lines; seven that open the section (name, empty row, three ruler lines, part title,
  // empty row); three per record; two for the second part's title and empty row; then the same two
  // records again.
  ASSERT_EQ(linhas.size(), 6u + 7 + 2 * 3 + 2 + 2 * 3);
  // The marker follows the place in the list, not the sections written: the skipped empty file
  // still holds place 0, so this one gets "D\".
  EXPECT_EQ(linhas[6], "D\\Arquivo: CNSM0115.DAT     Saldos");  // the second of the list
  EXPECT_EQ(linhas[13], "D|Registro..: 1");
  EXPECT_EQ(linhas[14], "D|SALD0001");
  EXPECT_EQ(linhas[16], "D|Registro..: 2");
  EXPECT_EQ(linhas.back(), "D|");
}

// A file whose lines are not of one length: records read at multiples of
// the first line's length take in line ends, which must not break the
// report's rows.
TEST_F(DumpTest, LineEndsInsideARecordStayOnItsRow) {
  ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
  Arquivo("CNLC0115.DAT", "AAAA\r\nBB\r\nCCCCCC\r\n");  // record length 6, 3 records
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  const std::string texto = LeTudo(relatorios_ + "dump.rel");
  const std::vector<std::string> linhas = Linhas(texto);
  // A raw line end copied from the data would start a row with none of these prefixes.
  for (const std::string& linha : linhas) {
    EXPECT_TRUE(linha.starts_with("D|") || linha.starts_with("D\\") || linha.starts_with("*"))
        << Legivel(linha);
  }
  EXPECT_EQ(linhas[14], "D|AAAA");
  // Escreve turns each CR and LF into a blank, so the row keeps its four characters.
  EXPECT_EQ(linhas[17], "D|BB  ");  // "BB\r\n" at offset 6
  EXPECT_EQ(linhas[20], "D|CCCC");  // offset 12
}

// A tax-book list: the descriptions that come with it label the files.
class RotasEscritaFiscal : public CRotasLavro {
 public:
  // Names and descriptions alternate, separated by CR; the second file's name has no description
  // after it.
  HRESULT ListaEscritaFiscal(CBaseINMestre& base, const std::string&, uint16_t, uint16_t,
                             BSTR* diretorio, BSTR* arquivos, int32_t) override {
    *diretorio = qv::com::Cp1252ToBstr(base.Diretorio());
    *arquivos = qv::com::Cp1252ToBstr("EFAB0115.TXT\rEntradas janeiro\rEFSA0115.TXT\r");
    return S_OK;
  }
};

TEST_F(DumpTest, TaxBookFilesCarryTheirDescriptions) {
  RotasEscritaFiscal rotas;
  // A separate base built on the overriding routines; `rotas` is declared first and so is
  // destroyed after it.
  CBaseINMestre base(rotas);
  ASSERT_EQ(base.Inicializa("EMP", 7, 42, 68), S_OK);
  Gerado("EFAB0115.TXT", "ENTR", 1, 20);
  Gerado("EFSA0115.TXT", "SAID", 1, 20);
  ASSERT_EQ(base.GeraDump("EF", kJan2015, kJan2015, "dump.rel", 0), S_OK);
  const std::vector<std::string> linhas = Linhas(LeTudo(relatorios_ + "dump.rel"));
  // Each section takes 15 lines, since the single record is shown in both parts; the second
  // therefore starts at index 6 + 15 = 21.
  ASSERT_EQ(linhas.size(), 6u + 2 * (7 + 3 + 2 + 3));
  EXPECT_EQ(linhas[6], "D|Arquivo: EFAB0115.TXT     ENTRADAS JANEIRO");
  EXPECT_EQ(linhas[6 + 15], "D\\Arquivo: EFSA0115.TXT");
}

}  // namespace
}  // namespace qv::testing
