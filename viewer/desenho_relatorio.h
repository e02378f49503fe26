// Draws the pages of a report with QPainter, the same way on a PDF, on a
// printer and in the window: the two titles centred at the top, a thin
// rule, the column headings in bold with their dash rule, the body lines in
// a monospaced font, and "Página N de M" at the foot. Text is drawn as text,
// without ligatures ("fi" stays two letters), so a PDF keeps it selectable,
// extractable and searchable.
//
//   DesenhoRelatorio desenho(MontaTexto(descricao));
//   for (std::size_t i = 0; i < desenho.NumeroPaginas(); ++i)
//     desenho.DesenhaPagina(painter, i, canto, px_por_pt);
//
// Needs a QGuiApplication (fonts); use from the thread that runs it.
#pragma once

#include <cstddef>

#include <QFont>
#include <QPointF>

#include "viewer/paginacao.h"
#include "viewer/texto_relatorio.h"

class QPainter;

namespace lintor {

// DejaVu Sans Mono, or another monospaced font of the system, without
// hinting so that its advance scales with its size.
QFont FonteMonoespacada();
// The advance and line distance of FonteMonoespacada, per point of size.
MetricaFonte MedeFonteMonoespacada();

class DesenhoRelatorio {
 public:
  // Measures the font and lays out the pages.
  explicit DesenhoRelatorio(TextoRelatorio texto);

  const TextoRelatorio& texto() const { return texto_; }
  const PlanoPaginas& plano() const { return plano_; }
  std::size_t NumeroPaginas() const { return plano_.paginas.size(); }
  // The report title (second title, else the first, else empty), for the
  // window caption and the PDF's document title.
  QString TituloDocumento() const;

  // Draws page `indice` (from 0) with the sheet's top left corner at `canto`
  // in device pixels, at `px_por_pt` device pixels per point. Draws nothing
  // for an index past the last page.
  void DesenhaPagina(QPainter& painter, std::size_t indice, QPointF canto, double px_por_pt) const;

 private:
  TextoRelatorio texto_;
  PlanoPaginas plano_;  // laid out from texto_ by the constructor
};

}  // namespace lintor
