/*
 * Drives the real window and view with a two-page receipt and checks the caption, the zoom limits,
 * the painted pixels and the moves between pages. The view is painted into an image without being
 * shown, while the navigation test shows its window and lets Qt process events, because scrolling
 * depends on the layout. Actions are triggered as a menu would, and the result is read back
 * through PaginaAtual and TextoPagina.
 */
#include "viewer/janela_relatorio.h"

#include <string>

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QStatusBar>

#include "platform/com/hresult.h"
#include "viewer/descricao_relatorio.h"
#include "viewer/pdf_teste.h"

namespace lintor {
namespace {

// Parse failures are recorded without stopping, as ASSERT cannot be used in a function that
// returns a value.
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
  // An A4 sheet is about 1.41 times as tall as wide, so a single one could not reach twice the
  // width.
  EXPECT_GT(uma.height(), 2 * uma.width());  // two portrait sheets, one under the other
  vista->DefineZoom(2.0);
  // Just the sheet doubles, not the two 16-pixel side gaps: the width falls 32 pixels short of
  // double, and 40 leaves room for rounding.
  EXPECT_NEAR(vista->sizeHint().width(), 2 * uma.width(), 40);
  vista->DefineZoom(100.0);
  EXPECT_DOUBLE_EQ(vista->zoom(), 4.0);
  vista->DefineZoom(0.0);
  EXPECT_DOUBLE_EQ(vista->zoom(), 0.25);
}

TEST(VistaPaginas, PaintsWhiteSheetsWithText) {
  const DesenhoRelatorio desenho = Desenho(teste::Fixture("recibo.tmp"));
  VistaPaginas vista(desenho, nullptr);
  vista.DefineZoom(0.5);
  // grab paints the widget into a pixmap, so no window has to be shown.
  const QImage imagem = vista.grab().toImage();
  ASSERT_FALSE(imagem.isNull());
  // Inside the first sheet (its border left out): mostly white, some text.
  const double px = vista.logicalDpiX() / 72.0 * 0.5;
  const int largura = static_cast<int>(desenho.plano().largura * px);
  const int altura = static_cast<int>(desenho.plano().altura * px);
  // Repeats the centring of paintEvent to find the sheet's left edge.
  const int x0 = (imagem.width() - largura) / 2;
  int brancos = 0;
  int escuros = 0;
  // Starts at the 16-pixel gap plus 4, to keep clear of the border line.
  for (int y = 20; y < 16 + altura - 4; ++y) {
    for (int x = x0 + 4; x < x0 + largura - 4; ++x) {
      const QColor cor = imagem.pixelColor(x, y);
      if (cor == QColor(Qt::white)) ++brancos;
      // Text is antialiased; the threshold counts the dark cores of strokes and not their pale
      // edges.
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
  // The low height leaves the scroll bar enough range to bring the last sheet to the top.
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

  // trigger does nothing on a disabled action, so this also relies on the state checked above.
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
  // Lets the scroll area take in the view's new size before the jump, which is computed at the new
  // zoom.
  QCoreApplication::processEvents();
  janela.IrParaPagina(1);
  EXPECT_EQ(janela.PaginaAtual(), 1u);
}

}  // namespace
}  // namespace lintor
