/*
 * Checks how a report is laid out and written as a PDF, mostly by reading the finished file back
 * with Poppler's command-line tools. One helper turns report bytes into a laid-out report, the
 * fixture writes that to a temporary folder, and the text, page count, sheet size or word boxes
 * read back are compared with the layout's own plan. Tests built on the fixture are skipped where
 * the tools are absent; the font test and the failed-write test do without them.
 */
#include "viewer/desenho_relatorio.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFontInfo>

#include "platform/error/hresult.h"
#include "viewer/descricao_relatorio.h"
#include "viewer/pdf_test_util.h"
#include "viewer/saida_relatorio.h"

namespace lintor {
namespace {

using teste::DiretorioTemporario;

// Parses and lays out in one step. gtest's ASSERT macros need a function returning void, so a
// parse error is recorded with its message and the test goes on with whatever d holds.
DesenhoRelatorio Desenho(const std::string& bytes) {
  DescricaoRelatorio d;
  std::string erro;
  EXPECT_EQ(LeDescricaoRelatorio(bytes, "x", d, erro), ERROR_SUCCESS) << erro;
  return DesenhoRelatorio(MontaTexto(d));
}

// The pages of pdftotext's text (it ends every page with a form feed).
std::vector<std::string> Paginas(const std::string& texto) {
  // A page is added when its form feed is found: "a\fb\f" gives two entries and no empty third,
  // and text after the last form feed would be dropped.
  std::vector<std::string> paginas;
  std::size_t inicio = 0;
  for (std::size_t ff; (ff = texto.find('\f', inicio)) != std::string::npos; inicio = ff + 1) {
    paginas.push_back(texto.substr(inicio, ff - inicio));
  }
  return paginas;
}

// Left and right edges of a word; -1 means that the word or the attribute was not found.
struct Caixa {
  double x_min = -1;
  double x_max = -1;
};

// The box of the first word `palavra` in pdftotext -bbox output.
Caixa CaixaDaPalavra(const std::string& html, const std::string& palavra) {
  // Matching from ">" to the closing tag takes whole words: "12" is not found inside "112". The
  // backward search then reaches the start of that same word's tag, where the coordinates stand.
  const std::size_t fim = html.find(">" + palavra + "</word>");
  if (fim == std::string::npos) return {};
  const std::size_t inicio = html.rfind("<word", fim);
  const std::string tag = html.substr(inicio, fim - inicio);
  auto valor = [&tag](const std::string& nome) {
    const std::size_t i = tag.find(nome + "=\"");
    // The 2 skips the =" after the name, and atof stops at the closing quote: xMin="56.7" gives
    // 56.7.
    return i == std::string::npos ? -1.0 : std::atof(tag.c_str() + i + nome.size() + 2);
  };
  return {valor("xMin"), valor("xMax")};
}

// Largest xMax of all words: nothing may cross the right margin.
double MaiorXMax(const std::string& html) {
  double maior = 0;
  // The 6 is the length of xMax=". Without the step past each match the search would find the same
  // one for ever. With no words the result is 0, which passes an upper limit, so a caller also has
  // to check that text is there.
  for (std::size_t i = 0; (i = html.find("xMax=\"", i)) != std::string::npos; ++i) {
    maior = std::max(maior, std::atof(html.c_str() + i + 6));
  }
  return maior;
}

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!teste::TemPoppler()) GTEST_SKIP() << "pdftotext/pdfinfo ausentes (pacote poppler-utils)";
  }
  std::string Pdf(const DesenhoRelatorio& desenho, const std::string& nome) {
    const std::string caminho = dir_.Caminho(nome);
    std::string erro;
    EXPECT_EQ(EscrevePdf(desenho, caminho, erro), ERROR_SUCCESS) << erro;
    return caminho;
  }
  // gtest builds a new fixture object for each test, so the two tests that write recibo.pdf each
  // have their own dir_.
  DiretorioTemporario dir_;
};

TEST(FonteMonoespacada, IsMonospacedAndMeasured) {
  // QFontInfo tells about the font the system really picked; the QFont itself would only repeat
  // what was asked for.
  EXPECT_TRUE(QFontInfo(FonteMonoespacada()).fixedPitch())
      << QFontInfo(FonteMonoespacada()).family().toStdString();
  const MetricaFonte m = MedeFonteMonoespacada();
  // The measures are parts of the body size: at 10 points, an advance of 0.6 is 6 points a
  // character.
  EXPECT_GT(m.avanco, 0.5);
  EXPECT_LT(m.avanco, 0.7);
  EXPECT_GT(m.entrelinha, 1.0);
  EXPECT_LT(m.entrelinha, 1.5);
}

TEST_F(PdfTest, ReceiptHasASectionPerPageWithTitlesAndPageNumbers) {
  const DesenhoRelatorio desenho = Desenho(teste::Fixture("recibo.tmp"));
  ASSERT_EQ(desenho.NumeroPaginas(), 2u);
  const std::string pdf = Pdf(desenho, "recibo.pdf");
  EXPECT_EQ(teste::PaginasPdf(pdf), 2);
  const std::string tamanho = teste::TamanhoPaginaPdf(pdf);
  EXPECT_NE(tamanho.find("(A4)"), std::string::npos) << tamanho;
  // atof stops at the first character that is no part of a number, so only the leading figure, the
  // width, is compared.
  EXPECT_LT(std::atof(tamanho.c_str()), 600.0) << tamanho;  // portrait: 595 wide

  const std::vector<std::string> paginas = Paginas(teste::TextoPdf(pdf));
  // Has to stop the test on a mismatch, because the checks below index both pages.
  ASSERT_EQ(paginas.size(), 2u);
  for (const std::string& p : paginas) {
    EXPECT_NE(p.find("EMPRESA DEMONSTRAÇÃO LTDA"), std::string::npos) << p;
    EXPECT_NE(p.find("Relatório de Acompanhamento"), std::string::npos) << p;
    EXPECT_NE(p.find("Nome do arquivo"), std::string::npos) << p;
  }
  EXPECT_NE(paginas[0].find("CNLC0115.DAT"), std::string::npos) << paginas[0];
  // The second section's file must be missing here: this shows that the section really began a new
  // page.
  EXPECT_EQ(paginas[0].find("CNSM0115.DAT"), std::string::npos) << paginas[0];
  EXPECT_NE(paginas[0].find("Página 1 de 2"), std::string::npos) << paginas[0];
  EXPECT_NE(paginas[1].find("CNSM0115.DAT"), std::string::npos) << paginas[1];
  // The sentence is looked for in two parts, so a line break between them does no harm.
  EXPECT_NE(paginas[0].find("Responsável pelo envio dos arquivos à"), std::string::npos);
  EXPECT_NE(paginas[0].find("Receita Federal"), std::string::npos) << paginas[0];
  EXPECT_NE(paginas[1].find("74"), std::string::npos) << paginas[1];
  EXPECT_NE(paginas[1].find("Página 2 de 2"), std::string::npos) << paginas[1];
}

TEST_F(PdfTest, ColumnsStandWhereTheirWidthsPutThem) {
  const DesenhoRelatorio desenho = Desenho(teste::Fixture("recibo.tmp"));
  const std::string html = teste::TextoPdf(Pdf(desenho, "recibo.pdf"), "-bbox");
  // Points taken by one character. At 6 points, column 46 would begin 276 points right of the
  // margin.
  const double avanco = MedeFonteMonoespacada().avanco * desenho.plano().corpo;
  const struct {
    const char* palavra;
    int coluna;  // characters from the left margin
  } casos[] = {
      {"Nome", 5},           // second column: 4 + 1
      {"CNLC0115.DAT", 46},  // third column: 4 + 1 + 40 + 1
      {"12", 46},
  };
  for (const auto& c : casos) {
    const Caixa caixa = CaixaDaPalavra(html, c.palavra);
    EXPECT_NEAR(caixa.x_min, kMargem + c.coluna * avanco, 1.0) << c.palavra;
  }
  EXPECT_LE(MaiorXMax(html), kLarguraA4 - kMargem + 0.5);
}

TEST_F(PdfTest, WideReportTurnsTheSheetAndStaysInsideTheMargins) {
  // Without blanks the whole row is a single word, so one box gives both the start and the end of
  // the line.
  const std::string linha(150, 'X');
  const DesenhoRelatorio desenho = Desenho("*T|E\n*T|Largo\n*C| |150\nD|" + linha + "\n");
  ASSERT_TRUE(desenho.plano().paisagem);
  const std::string pdf = Pdf(desenho, "largo.pdf");
  const std::string tamanho = teste::TamanhoPaginaPdf(pdf);
  EXPECT_GT(std::atof(tamanho.c_str()), 800.0) << tamanho;  // landscape: 842 wide
  const std::string html = teste::TextoPdf(pdf, "-bbox");
  const Caixa caixa = CaixaDaPalavra(html, linha);
  EXPECT_NEAR(caixa.x_min, kMargem, 1.0);
  // On a turned sheet the A4 height is the width. A missing word would give -1 and pass this
  // check, so the one on x_min has to stand beside it.
  EXPECT_LE(caixa.x_max, kAlturaA4 - kMargem + 0.5);
}

TEST_F(PdfTest, LongSectionRunsOverSeveralNumberedPages) {
  std::string relatorio = "*T|E\n*T|Longo\n*C|Seq|5\n*C|Texto|20\n";
  for (int i = 1; i <= 200; ++i) relatorio += "D|" + std::to_string(i) + "|linha\n";
  const DesenhoRelatorio desenho = Desenho(relatorio);
  const std::size_t n = desenho.NumeroPaginas();
  // More than two pages, so that the loop also sees a page that is neither first nor last.
  ASSERT_GT(n, 2u);
  const std::string pdf = Pdf(desenho, "longo.pdf");
  EXPECT_EQ(teste::PaginasPdf(pdf), static_cast<int>(n));
  const std::vector<std::string> paginas = Paginas(teste::TextoPdf(pdf));
  ASSERT_EQ(paginas.size(), n);
  const std::string total = " de " + std::to_string(n);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NE(paginas[i].find("Página " + std::to_string(i + 1) + total), std::string::npos) << i;
    EXPECT_NE(paginas[i].find("Seq"), std::string::npos) << i;  // headings on every page
  }
  EXPECT_NE(paginas[n - 1].find("200"), std::string::npos);
}

// Titles and body are set without ligatures: a search of the PDF for the
// company's name finds it ("fi", "fl" and "ff" stay letters).
TEST_F(PdfTest, TextIsSetWithoutLigatures) {
  // The input is in a single-byte code page, not UTF-8. The literal is split after \xE7 because a
  // hex escape takes every hex digit that follows, and the "a" would become part of it.
  const DesenhoRelatorio desenho = Desenho(
      "*T|Confian\xE7"
      "a Fiel Affonso Ltda\n*T|Escrita fiscal\n*C|Texto|40\nD|flores fi\xE9is\n");
  const std::string texto = teste::TextoPdf(Pdf(desenho, "ligaduras.pdf"));
  EXPECT_NE(texto.find("Confiança Fiel Affonso Ltda"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Escrita fiscal"), std::string::npos) << texto;
  EXPECT_NE(texto.find("flores fiéis"), std::string::npos) << texto;
  // The code points of the ff, fi and fl ligatures; the words above contain all three pairs, in
  // titles and in the body.
  for (const char* ligadura : {"\uFB00", "\uFB01", "\uFB02"}) {
    EXPECT_EQ(texto.find(ligadura), std::string::npos) << texto;
  }
}

TEST(EscrevePdf, UnwritablePlaceIsAFailureAndLeavesNoFile) {
  DiretorioTemporario dir;
  const DesenhoRelatorio desenho = Desenho(teste::Fixture("recibo.tmp"));
  // The parent folders do not exist, so the write fails whatever rights the user running the test
  // has.
  const std::string caminho = dir.Caminho("nao/existe/recibo.pdf");
  std::string erro;
  EXPECT_EQ(EscrevePdf(desenho, caminho, erro), ERROR_WRITE_FAULT);
  EXPECT_NE(erro.find(caminho), std::string::npos) << erro;
  EXPECT_FALSE(std::filesystem::exists(caminho));
}

}  // namespace
}  // namespace lintor
