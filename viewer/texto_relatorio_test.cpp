#include "viewer/texto_relatorio.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error/hresult.h"

namespace lintor {
namespace {

std::string Junta(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& l : linhas) texto += "[" + l + "]\n";
  return texto;
}

TEST(DistribuiCampos, LaysOutFieldsByWidth) {
  const std::vector<ColunaRelatorio> colunas = {{" ", 4}, {" ", 6}, {" ", 3}};
  const struct {
    std::vector<std::string> campos;
    std::vector<std::string> linhas;
  } casos[] = {
      {{"1", "ab", "x"}, {"1    ab     x"}},
      {{"", "", ""}, {""}},                    // an empty row is one blank line
      {{}, {""}},                              // so is a row without fields
      {{"1"}, {"1"}},                          // missing fields are empty, no trailing blanks
      {{"", "", "xyz"}, {"            xyz"}},  // 4 + 1 + 6 + 1 blanks before the last column
      {{"1234", "abcdef", "xyz"}, {"1234 abcdef xyz"}},  // exactly the widths: no wrap
      {{"1", "ab    ", ""}, {"1    ab"}},                // trailing blanks do not count
      {{"1", "ab       ", "x"}, {"1    ab     x"}},      // nor do they wrap
      {{" 1", "  ab", ""}, {" 1     ab"}},               // leading blanks keep their place
      {{"1", "abcdefghij", "x"}, {"1    abcdef x", "     ghij"}},  // a long word is cut
      {{"1", "ab cd efgh ij", "x"}, {"1    ab cd  x", "     efgh", "     ij"}},  // breaks at blanks
      {{"1", "ab  cdefgh", "x"}, {"1    ab     x", "     cdefgh"}},  // the blanks at a break go
      {{"1", "  abcdefgh", "x"}, {"1      abcd x", "     efgh"}},    // leading blanks are no break
      // A long field runs on over the empty columns after it, then wraps.
      {{"1", "ab cd efgh", ""}, {"1    ab cd efgh"}},
      {{"1", "ab cd efgh ij", ""}, {"1    ab cd efgh", "     ij"}},
      {{"", "", ""}, {""}},
      {{"abcdefgh", "", "x"}, {"abcdefgh    x"}},  // over the second column only
      {{"abcdefghijklmnopq", "", ""}, {"abcdefghijklmno", "pq"}},
      {{"12345", "abcdefghijklm", "xyzw"},
       {"1234 abcdef xyz", "5    ghijkl w", "     m"}},  // each column wraps on its own
      {{"1", "a\tb\x1B[", "\x7F"}, {"1    a?b?[  ?"}},   // control bytes become "?"
      {{"\xC7\xC3", "\xC9", ""}, {"\xC7\xC3   \xC9"}},   // one byte, one character
  };
  for (const auto& c : casos) {
    std::string entrada;
    for (const std::string& campo : c.campos) entrada += "{" + campo + "}";
    EXPECT_EQ(Junta(DistribuiCampos(colunas, c.campos)), Junta(c.linhas)) << entrada;
  }
}

DescricaoRelatorio Le(const std::string& bytes) {
  DescricaoRelatorio d;
  std::string erro;
  EXPECT_EQ(LeDescricaoRelatorio(bytes, "x", d, erro), ERROR_SUCCESS) << erro;
  return d;
}

TEST(MontaTexto, HeadingsOnlyWhenSomeHeadingIsNotBlank) {
  const TextoRelatorio com = MontaTexto(Le("*C|Seq|4\n*C|Campo do registro|8\n*C| |3\nD|1|a|b\n"));
  // Headings wrap in their columns; they never run on.
  EXPECT_EQ(com.cabecalho, (std::vector<std::string>{"Seq  Campo do", "     registro"}));
  EXPECT_EQ(com.regua, "---- -------- ---");
  EXPECT_EQ(com.largura, 17);

  const TextoRelatorio sem = MontaTexto(Le("*C| |4\n*C| |40\nD|1|a\n"));
  EXPECT_TRUE(sem.cabecalho.empty());
  EXPECT_TRUE(sem.regua.empty());
}

TEST(MontaTexto, KeepsRowsAsBlocksInTheirSections) {
  const TextoRelatorio t =
      MontaTexto(Le("*T|Empresa\x1B\n*T|R\n*C| |3\nD|\nD|abcdefg\nD\\x\nD\\y\n"));
  EXPECT_EQ(t.titulos, (std::vector<std::string>{"Empresa?", "R"}));
  ASSERT_EQ(t.secoes.size(), 3u);
  ASSERT_EQ(t.secoes[0].blocos.size(), 2u);
  EXPECT_EQ(t.secoes[0].blocos[0].linhas, std::vector<std::string>{""});
  EXPECT_EQ(t.secoes[0].blocos[1].linhas, (std::vector<std::string>{"abc", "def", "g"}));
  EXPECT_EQ(t.secoes[1].blocos[0].linhas, std::vector<std::string>{"x"});
  EXPECT_EQ(t.secoes[2].blocos[0].linhas, std::vector<std::string>{"y"});
}

TEST(TextoCorrido, RepeatsTheHeaderForEverySection) {
  const TextoRelatorio t =
      MontaTexto(Le("*T|ACME\n*FF|\n*T|Teste\n*P||\n*C|N|2\n*C|Nome|10\nD|1|um\nD\\2|dois\n"));
  EXPECT_EQ(TextoCorrido(t),
            "    ACME\n"
            "    Teste\n"
            "\n"
            "N  Nome\n"
            "-- ----------\n"
            "1  um\n"
            "\f\n"
            "    ACME\n"
            "    Teste\n"
            "\n"
            "N  Nome\n"
            "-- ----------\n"
            "2  dois\n");
}

TEST(TextoCorrido, ReportWithoutRowsShowsItsHeader) {
  EXPECT_EQ(TextoCorrido(MontaTexto(Le("*T|Uma empresa de nome longo\n*C| |5\n"))),
            "Uma empresa de nome longo\n\n");
  EXPECT_EQ(TextoCorrido(MontaTexto(Le(""))), "");
}

// The receipt at A4: its long labels run on over the empty value column,
// and a value a little wider than the last column keeps its line.
TEST(MontaTexto, TheReceiptsFixedTextsKeepTheirLines) {
  const std::string transmissao =
      "Transmiss\xE3o: ( ) Remota (\xE0 dist\xE2ncia)   ( ) Direta (via cabo)    ";
  const std::string funcionario =
      "Funcion\xE1rio da empresa, respons\xE1vel pelas informa\xE7\xF5"
      "es contidas no arquivo:";
  const TextoRelatorio t = MontaTexto(Le("*C| |4\n*C| |40\n*C| |60\nD|||" + transmissao + "\nD||" +
                                         funcionario + "|\nD||Nome:|Ana\n"));
  ASSERT_EQ(t.secoes.size(), 1u);
  ASSERT_EQ(t.secoes[0].blocos.size(), 3u);
  for (const BlocoTexto& bloco : t.secoes[0].blocos) EXPECT_EQ(bloco.linhas.size(), 1u);
  EXPECT_EQ(t.largura, 4 + 1 + 40 + 1 + 61);  // the last column took the one character more
  EXPECT_EQ(t.secoes[0].blocos[1].linhas[0], "     " + funcionario);
  // Far wider values still wrap: the last column grows by six at most.
  const TextoRelatorio largo =
      MontaTexto(Le("*C| |4\n*C| |40\n*C| |60\nD|||" + std::string(80, 'x') + "\n"));
  EXPECT_EQ(largo.largura, 4 + 1 + 40 + 1 + 66);
  EXPECT_EQ(largo.secoes[0].blocos[0].linhas.size(), 2u);
}

TEST(MontaTexto, OnlyTheLayoutsPageDirectiveLetsSectionsShareAPage) {
  EXPECT_TRUE(MontaTexto(Le("*P|P|1\n*C|Seq|4\nD|1\n")).secoes_juntas);
  EXPECT_FALSE(MontaTexto(Le("*P|P\n*C|Seq|4\nD|1\n")).secoes_juntas);
  EXPECT_FALSE(MontaTexto(Le("*P||\n*C|Seq|4\nD|1\n")).secoes_juntas);
  EXPECT_FALSE(MontaTexto(Le("*C|Seq|4\nD|1\n")).secoes_juntas);
}

}  // namespace
}  // namespace lintor
