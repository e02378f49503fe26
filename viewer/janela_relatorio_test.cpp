/*
 * Drives the report window and its page view as an operator would, through the public actions, and
 * checks the page number, caption, zoom and painted pixels that result. Reports come from a stored
 * sample of two pages or from a generated one of six. Tests that depend on scrolling first give
 * the window a size, show it and let Qt process its events, because page positions mean little
 * until the scroll area has been laid out.
 */
#include "viewer/janela_relatorio.h"

#include <string>

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>

#include "platform/error/hresult.h"
#include "viewer/descricao_relatorio.h"
#include "viewer/pdf_test_util.h"

namespace lintor {
namespace {

// Returns by value, so the window can take the result over while a bare view needs it kept in a
// variable.
DesenhoRelatorio Desenho(const std::string& bytes) {
  DescricaoRelatorio d;
  std::string erro;
  EXPECT_EQ(LeDescricaoRelatorio(bytes, "x", d, erro), ERROR_SUCCESS) << erro;
  return DesenhoRelatorio(MontaTexto(d));
}

TEST(JanelaRelatorio, ShowsEveryPageAndOffersPrintAndPdf) {
  JanelaRelatorio janela(Desenho(teste::Fixture("recibo.tmp")), "/srv/rel/IN7QX1.tmp");
  EXPECT_EQ(janela.windowTitle().toStdString(),
            "Relatório de Acompanhamento — IN7QX1.tmp — Lintor");
  ASSERT_NE(janela.acao_imprimir(), nullptr);
  ASSERT_NE(janela.acao_pdf(), nullptr);
  EXPECT_TRUE(janela.acao_imprimir()->isEnabled());
  EXPECT_TRUE(janela.acao_pdf()->isEnabled());
  EXPECT_EQ(janela.statusBar()->currentMessage().toStdString(), "2 páginas");

  VistaPaginas* vista = janela.vista();
  const QSize uma = vista->sizeHint();
  // Allows for the gaps too: the height is two sheets and three gaps, the width one sheet and two.
  EXPECT_GT(uma.height(), 2 * uma.width());  // two portrait sheets, one under the other
  vista->DefineZoom(2.0);
  // The gaps do not grow with the zoom, so the doubled width is about 32 pixels more than the new
  // one; the tolerance of 40 covers that and the rounding.
  EXPECT_NEAR(vista->sizeHint().width(), 2 * uma.width(), 40);
  vista->DefineZoom(100.0);
  // Values outside the range are brought to the nearest limit, not refused; the zero below checks
  // the lower end.
  EXPECT_DOUBLE_EQ(vista->zoom(), 4.0);
  vista->DefineZoom(0.0);
  EXPECT_DOUBLE_EQ(vista->zoom(), 0.25);
}

TEST(VistaPaginas, PaintsWhiteSheetsWithText) {
  // A named variable declared before the view, which refers to it and must be destroyed first.
  const DesenhoRelatorio desenho = Desenho(teste::Fixture("recibo.tmp"));
  VistaPaginas vista(desenho, nullptr);
  vista.DefineZoom(0.5);
  // grab() renders the widget without a window on the screen.
  const QImage imagem = vista.grab().toImage();
  ASSERT_FALSE(imagem.isNull());
  // Inside the first sheet (its border left out): mostly white, some text.
  const double px = vista.logicalDpiX() / 72.0 * 0.5;
  const int largura = static_cast<int>(desenho.plano().largura * px);
  const int altura = static_cast<int>(desenho.plano().altura * px);
  const int x0 = (imagem.width() - largura) / 2;
  int brancos = 0;
  int escuros = 0;
  // The sheet begins 16 pixels down, after the first gap; 4 more are left out at each edge to keep
  // the border line out of the count.
  for (int y = 20; y < 16 + altura - 4; ++y) {
    for (int x = x0 + 4; x < x0 + largura - 4; ++x) {
      const QColor cor = imagem.pixelColor(x, y);
      // Pure white counts as paper and dark pixels as ink. The greys that antialiasing puts at the
      // edges of letters may count as neither.
      if (cor == QColor(Qt::white)) ++brancos;
      if (cor.lightness() < 100) ++escuros;
    }
  }
  const int total = (altura - 24) * (largura - 8);
  EXPECT_GT(brancos, total * 8 / 10);
  EXPECT_GT(escuros, 100);
}

// Page by page: the actions move a sheet at a time and stop at the ends;
// the indicator follows the page at the top of the window.
TEST(JanelaRelatorio, GoesFromPageToPage) {
  JanelaRelatorio janela(Desenho(teste::Fixture("recibo.tmp")), "/srv/rel/IN7QX1.tmp");
  // A window that showed the whole report would have nothing to scroll, and the page could not
  // follow the bar.
  janela.resize(600, 400);  // shorter than a sheet
  janela.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(janela.PaginaAtual(), 0u);
  EXPECT_EQ(janela.TextoPagina().toStdString(), "Página 1 de 2");
  EXPECT_FALSE(janela.acao_anterior()->isEnabled());
  EXPECT_TRUE(janela.acao_proxima()->isEnabled());
  EXPECT_EQ(janela.acao_proxima()->shortcut(), QKeySequence(Qt::Key_PageDown));
  EXPECT_EQ(janela.acao_anterior()->shortcut(), QKeySequence(Qt::Key_PageUp));
  EXPECT_EQ(janela.acao_primeira()->shortcut(), QKeySequence(Qt::Key_Home));
  EXPECT_EQ(janela.acao_ultima()->shortcut(), QKeySequence(Qt::Key_End));

  // trigger() does nothing on a disabled action, so each step here also depends on the refresh
  // after the step before it having enabled the right actions.
  janela.acao_proxima()->trigger();
  EXPECT_EQ(janela.PaginaAtual(), 1u);
  EXPECT_EQ(janela.TextoPagina().toStdString(), "Página 2 de 2");
  EXPECT_FALSE(janela.acao_proxima()->isEnabled());
  janela.IrParaPagina(7);  // past the end: the last page
  EXPECT_EQ(janela.PaginaAtual(), 1u);
  janela.acao_anterior()->trigger();
  EXPECT_EQ(janela.PaginaAtual(), 0u);
  janela.acao_ultima()->trigger();
  EXPECT_EQ(janela.PaginaAtual(), 1u);
  janela.acao_primeira()->trigger();
  EXPECT_EQ(janela.PaginaAtual(), 0u);
  // At another zoom the pages keep their places.
  janela.vista()->DefineZoom(2.0);
  QCoreApplication::processEvents();
  // DefineZoom on the view bypasses the window's own zoom handling, so the jump has to work from
  // the new geometry alone.
  janela.IrParaPagina(1);
  EXPECT_EQ(janela.PaginaAtual(), 1u);
}

// Six sheets: every "D\" row opens a section, and a section a page.
std::string SeisPaginas() {
  // \xF3 is one byte of the single-byte input, not UTF-8. The "r" after it is no hex digit, so the
  // literal needs no split.
  std::string bytes = "*T|EMPRESA\r\n*T|Relat\xF3rio\r\n*C|Coluna|20\r\n";
  for (int i = 1; i <= 6; ++i) bytes += "D\\linha " + std::to_string(i) + "\r\n";
  return bytes;
}

TEST(JanelaRelatorio, TheLastPageIsCountedAtAnyZoomAndZoomKeepsThePage) {
  JanelaRelatorio janela(Desenho(SeisPaginas()), "/srv/rel/IN7QX1.tmp");
  janela.resize(600, 700);
  janela.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(janela.TextoPagina().toStdString(), "Página 1 de 6");
  // At 0.25 and 96 pixels per inch, a sheet 842 points high takes about 281 pixels, so more than
  // two fit in the window. The bar then stops before the last sheet reaches the top, and "6 de 6"
  // depends on the window remembering the page asked for.
  for (const double zoom : {1.0, 0.5, 0.25}) {
    janela.MudaZoom(zoom);
    QCoreApplication::processEvents();
    janela.acao_ultima()->trigger();
    EXPECT_EQ(janela.TextoPagina().toStdString(), "Página 6 de 6") << zoom;
    EXPECT_FALSE(janela.acao_proxima()->isEnabled()) << zoom;
    // Back to the first page, so that the next round really has to travel to the last one.
    janela.acao_primeira()->trigger();
  }
  // Ampliar and Reduzir keep the page that was at the top.
  janela.MudaZoom(1.0);
  QCoreApplication::processEvents();
  janela.IrParaPagina(3);
  // Runs through 1.25, 1.5625, 1.25, 1.0 and 0.8, so the page is checked both above and below the
  // starting zoom.
  for (QAction* acao : {janela.acao_ampliar(), janela.acao_ampliar(), janela.acao_reduzir(),
                        janela.acao_reduzir(), janela.acao_reduzir()}) {
    acao->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.PaginaAtual(), 3u) << janela.vista()->zoom();
  }
  // Fit to width: a sheet as wide as the window's inside, and still page 4.
  janela.acao_largura()->trigger();
  QCoreApplication::processEvents();
  const double folha = janela.vista()->logicalDpiX() / 72.0 * janela.vista()->zoom() *
                       Desenho(SeisPaginas()).plano().largura;
  // The 32 are the gaps left and right of the sheet. The tolerance leaves room for the scroll bar
  // and the frame, which the central widget's width includes and the fitted width does not.
  EXPECT_NEAR(folha, janela.centralWidget()->width() - 32, 30);
  EXPECT_EQ(janela.PaginaAtual(), 3u);
}

TEST(JanelaRelatorio, OpensWithinTheScreenAndNamesTheReportByItsOwnName) {
  JanelaRelatorio janela(Desenho(teste::Fixture("recibo.tmp")), "/srv/rel/IN7QX1.tmp",
                         "DEMO-CN-68-acompanhamento");
  EXPECT_EQ(janela.windowTitle().toStdString(),
            "Relatório de Acompanhamento — DEMO-CN-68-acompanhamento — Lintor");
  // The free area leaves out panels and docks; the size wished for may be larger than it on a
  // small screen.
  const QRect livre = janela.screen()->availableGeometry();
  EXPECT_LE(janela.width(), livre.width());
  EXPECT_LE(janela.height(), livre.height());
}

}  // namespace
}  // namespace lintor
