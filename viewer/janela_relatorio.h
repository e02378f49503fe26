// The window of lintor -TV: the pages of one report, one under the other,
// as they will print, with actions to print them, save them as a PDF and
// change the zoom. The pages are read-only; the window holds its own copy
// of the laid-out report.
//
// Qt widgets; create and use on the application's thread.
#pragma once

#include <string>

#include <QMainWindow>
#include <QWidget>

#include "viewer/desenho_relatorio.h"

class QAction;
class QScrollArea;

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
  // `caminho_relatorio` (UTF-8) names the report in the caption and
  // suggests where the PDF goes.
  JanelaRelatorio(DesenhoRelatorio desenho, std::string caminho_relatorio, QWidget* pai = nullptr);

  QAction* acao_imprimir() const { return imprimir_; }
  QAction* acao_pdf() const { return pdf_; }
  VistaPaginas* vista() const { return vista_; }

 private:
  void Imprimir();
  void SalvarPdf();
  void MostraErro(const std::string& erro);

  DesenhoRelatorio desenho_;
  std::string caminho_relatorio_;
  VistaPaginas* vista_ = nullptr;  // owned by the scroll area
  QAction* imprimir_ = nullptr;    // owned by the window
  QAction* pdf_ = nullptr;
};

}  // namespace lintor
