/*
 * Checks the layout reader against the real blocks of the layout report and against small blocks
 * written by hand. The real ones are compared with fixed record lengths and field offsets, so a
 * change to a block or to the reader shows up here. The hand-written ones cover the spaced
 * tax-book form and the lines that must be refused.
 */
#include "server/validacao/leiaute_campos.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/cp1252.h"
#include "server/generators/leiautes.h"

namespace qv::validacao {
namespace {

// Every block of the layout report reads, and gives the line length the
// generators write.
TEST(LeiauteCampos, EveryBlockReadsWithTheGeneratorsLength) {
  struct Caso {
    // A pointer to the lookup function lets one loop serve all the modules and versions in the
    // table.
    const qv::leiaute::Bloco* (*bloco)(std::string_view);
    const char* arquivo;
    size_t tamanho;
    const char* campo;
    size_t inicio;
  };
  // Offsets count from 0 and lengths leave out CR LF. "Descrição do Produto" at 28 is thus printed
  // as column 29 in the report.
  const Caso casos[] = {
      {qv::leiaute::BlocoContabilidade68, "CNLC0125.DAT", 302, "Histórico Padrão", 141},
      {qv::leiaute::BlocoContabilidade68, "CNSM0125.DAT", 106, "Valor Total dos Créditos", 71},
      {qv::leiaute::BlocoContabilidade68, "TBPLANO.DAT", 112, "Nome", 60},
      {qv::leiaute::BlocoContabilidade68, "TBHIST.DAT", 74, "Nome", 4},
      {qv::leiaute::BlocoContabilidade86, "CNCO0125.TXT", 284, "Valor", 92},
      {qv::leiaute::BlocoContabilidade86, "CNPLANO.TXT", 110, "Tipo da Conta", 36},
      {qv::leiaute::BlocoFinanceiro68, "FNCF0125.DAT", 110, "Tipo de Documento", 45},
      {qv::leiaute::BlocoFinanceiro68, "TBCATEGO.DAT", 20, "Nome", 2},
      {qv::leiaute::BlocoFinanceiro86, "FNFI0125.DAT", 178, "Valor do Título", 133},
      {qv::leiaute::BlocoFinanceiro86, "FNPESSOA.DAT", 264, "CEP", 256},
      {qv::leiaute::BlocoFinanceiro86, "FNCFRT.DAT", 276, "CEI", 36},
      {qv::leiaute::BlocoEstoque, "ESPRODUT.DAT", 73, "Descrição do Produto", 28},
      {qv::leiaute::BlocoEstoque, "ESCT0325.DAT", 154, "Tipo de Operação", 119},
      {qv::leiaute::BlocoEstoque, "ESIN0625.DAT", 66, "Custo Total", 49},
  };
  for (const Caso& c : casos) {
    const qv::leiaute::Bloco* bloco = c.bloco(c.arquivo);
    // Stops here on a missing block, since the next lines dereference it.
    ASSERT_NE(bloco, nullptr) << c.arquivo;
    Leiaute leiaute;
    std::string erro;
    ASSERT_TRUE(LeLeiaute(bloco->titulo, bloco->linhas, leiaute, erro))
        << c.arquivo << ": " << erro;
    EXPECT_EQ(leiaute.tamanho_linha, c.tamanho) << c.arquivo;
    const size_t i = leiaute.Indice(c.campo);
    // Guards the index used below; a renamed field ends the test with its name in the message.
    ASSERT_NE(i, std::string_view::npos) << c.arquivo << " " << c.campo;
    EXPECT_EQ(leiaute.campos[i].inicio, c.inicio) << c.arquivo << " " << c.campo;
  }
}

TEST(LeiauteCampos, ReadsTheTaxBookFormAndEndsAfterTheLastField) {
  const std::vector<std::string> linhas = {
      qv::text::Utf8ToCp1252("D|01  | Data de Atualização          | Picture9(08)| 001"),
      "D|02  | Codigo                       | PictureX(06)| 009"};
  Leiaute leiaute;
  std::string erro;
  ASSERT_TRUE(LeLeiaute("|Tabela|", linhas, leiaute, erro)) << erro;
  // The second field starts at column 9, offset 8, and is 6 wide: 8 + 6 = 14, with no "Final de
  // Linha" to mark the end.
  EXPECT_EQ(leiaute.tamanho_linha, 14u);
  EXPECT_TRUE(leiaute.campos[0].numerico);
  EXPECT_EQ(leiaute.campos[1].tamanho, 6u);
}

TEST(LeiauteCampos, RefusesLinesItCannotRead) {
  // In order: an unknown picture letter, a width of zero, a missing start column, a column 0 where
  // counting begins at 1, a second field at column 4 where 3 is due, and a block with no lines.
  const std::vector<std::vector<std::string>> ruins = {
      {"D|1|Código|Picture Y(02)|01"},
      {"D|1|Código|Picture 9(0)|01"},
      {"D|1|Código|Picture 9(02)"},
      {"D|1|Código|Picture 9(02)|00"},
      {"D|1|A|Picture 9(02)|01", "D|2|B|Picture X(02)|04"},  // a gap between fields
      {},
  };
  for (const auto& linhas : ruins) {
    Leiaute leiaute;
    std::string erro;
    EXPECT_FALSE(LeLeiaute("|T|", linhas, leiaute, erro)) << (linhas.empty() ? "" : linhas[0]);
    // A refusal must also give its reason, even for the empty block, where no line is at fault.
    EXPECT_FALSE(erro.empty());
  }
}

}  // namespace
}  // namespace qv::validacao
