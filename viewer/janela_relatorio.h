// The window of lintor -TV: the pages of one report, one under the other,
// as they will print, with actions to print them, save them as a PDF,
// change the zoom and go from page to page (PageUp / PageDown, Home / End,
// or the page number in the tool bar, which shows the current page). The pages are read-only; the
// window holds its own copy of the laid-out report.
//
// Qt widgets; create and use on the application's thread.
#pragma once

#include <cstddef>
#include <string>

#include <QMainWindow>
#include <QWidget>

#include "viewer/desenho_relatorio.h"

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace lintor {

// Paints the pages of a report at a zoom factor (1 = the sheet's real size
// on the screen).
class VistaPaginas : public QWidget {
  Q_OBJECT

 public:
  VistaPaginas(const DesenhoRelatorio& desenho, QWidget* pai);

  double zoom() const { return zoom_; }
  void DefineZoom(double zoom);  // kept between 0.25 and 4
  QSize sizeHint() const override;

  // Where page i (from 0) begins, in the view's pixels, at the current zoom.
  int TopoDaPagina(std::size_t i) const;
  // The page shown at height y of the view (the last one below the end).
  std::size_t PaginaNaAltura(int y) const;

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  double PxPorPt() const;

  const DesenhoRelatorio& desenho_;  // owned by the window, outlives this view
  double zoom_ = 1.0;
};

class JanelaRelatorio : public QMainWindow {
  Q_OBJECT

 public:
  // `caminho_relatorio` (UTF-8) is where the report lies, beside which the
  // PDF is proposed; `nome` (UTF-8), the report's own name, names it in the
  // caption, the print job and the PDF proposed (the file's name when empty).
  // The window opens at a size that fits the screen it is on.
  JanelaRelatorio(DesenhoRelatorio desenho, std::string caminho_relatorio, std::string nome = {},
                  QWidget* pai = nullptr);

  QAction* acao_imprimir() const { return imprimir_; }
  QAction* acao_pdf() const { return pdf_; }
  QAction* acao_anterior() const { return anterior_; }
  QAction* acao_proxima() const { return proxima_; }
  QAction* acao_primeira() const { return primeira_; }
  QAction* acao_ultima() const { return ultima_; }
  QAction* acao_ampliar() const { return ampliar_; }
  QAction* acao_reduzir() const { return reduzir_; }
  QAction* acao_largura() const { return largura_; }
  VistaPaginas* vista() const { return vista_; }

  // The page at the top of the window (from 0), and a jump to the top of
  // page i (kept inside the report).
  std::size_t PaginaAtual() const;
  void IrParaPagina(std::size_t i);
  // "Página N de M", as the status bar shows it.
  QString TextoPagina() const;
  // The zoom changed with the point of the report at the top of the window
  // kept there; "fit to width" makes a sheet as wide as the window.
  void MudaZoom(double zoom);
  void AjustaLargura();

 private:
  void Imprimir();
  void SalvarPdf();
  void MostraErro(const std::string& erro);
  void AtualizaPagina();

  DesenhoRelatorio desenho_;
  std::string caminho_relatorio_;
  std::string nome_;
  // The page last gone to, while the scroll bar stays where that left it:
  // near the end a page cannot reach the top of the window, and is still
  // the page the operator asked for.
  std::size_t pagina_pedida_ = 0;
  int rolagem_pedida_ = -1;
  QScrollArea* rolagem_ = nullptr;  // owned by the window
  VistaPaginas* vista_ = nullptr;   // owned by the scroll area
  QAction* imprimir_ = nullptr;     // actions and widgets: owned by the window
  QAction* pdf_ = nullptr;
  QAction* anterior_ = nullptr;
  QAction* proxima_ = nullptr;
  QAction* primeira_ = nullptr;
  QAction* ultima_ = nullptr;
  QAction* ampliar_ = nullptr;
  QAction* reduzir_ = nullptr;
  QAction* largura_ = nullptr;
  QSpinBox* numero_ = nullptr;
  QLabel* indicador_ = nullptr;
};

}  // namespace lintor
