/*
 * Turns an already laid out report into a PDF file or a print job. Both entry points clear the
 * error text, set the device to A4 in the plan's orientation with its origin at the sheet corner,
 * and hand an open painter to one shared page loop. The outcome is judged only after the painter
 * has been closed, since closing it finishes the document.
 */
#include "viewer/saida_relatorio.h"

#include <new>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "platform/error/hresult.h"

namespace lintor {

namespace {

constexpr int kResolucaoPdf = 1200;  // dots per inch of the PDF's coordinates

QPageLayout::Orientation Orientacao(const DesenhoRelatorio& desenho) {
  return desenho.plano().paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws every page onto a device whose painting starts at the sheet's top
// left corner; false when the device refuses a new page.
bool DesenhaDocumento(QPainter& painter, QPagedPaintDevice& device,
                      const DesenhoRelatorio& desenho) {
  // The plan is in points, so the device's resolution sets the scale: at 1200 dpi one point is
  // 1200 / 72 = 16.67 units.
  const double px_por_pt = device.logicalDpiX() / 72.0;
  for (std::size_t i = 0; i < desenho.NumeroPaginas(); ++i) {
    // The open painter already has its first page, so three pages need two calls.
    if (i > 0 && !device.newPage()) return false;
    desenho.DesenhaPagina(painter, i, QPointF(0, 0), px_por_pt);
  }
  return true;
}

}  // namespace

int32_t EscrevePdf(const DesenhoRelatorio& desenho, const std::string& caminho, std::string& erro) {
  erro.clear();
  try {
    QSaveFile arquivo(QString::fromStdString(caminho));
    if (!arquivo.open(QIODevice::WriteOnly)) {
      erro = caminho + ": não foi possível criar o PDF: " + arquivo.errorString().toStdString();
      return ERROR_WRITE_FAULT;
    }
    bool desenhou = false;
    {
      QPdfWriter pdf(&arquivo);
      pdf.setResolution(kResolucaoPdf);
      pdf.setCreator(QStringLiteral("lintor"));
      pdf.setTitle(desenho.TituloDocumento());
      // Zero margins because the plan's coordinates already include them; set before painting
      // begins so that the first page gets this layout.
      pdf.setPageLayout(
          QPageLayout(QPageSize(QPageSize::A4), Orientacao(desenho), QMarginsF(0, 0, 0, 0)));
      QPainter painter;
      if (painter.begin(&pdf)) {
        desenhou = DesenhaDocumento(painter, pdf, desenho);
        // end() stands first so that it runs even when drawing has failed.
        desenhou = painter.end() && desenhou;
      }
    }
    if (!desenhou) {
      arquivo.cancelWriting();
      erro = caminho + ": não foi possível desenhar o PDF";
      return ERROR_WRITE_FAULT;
    }
    // QSaveFile has been writing to a temporary file; commit renames it over the target.
    if (!arquivo.commit()) {
      erro = caminho + ": não foi possível gravar o PDF: " + arquivo.errorString().toStdString();
      return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    erro = caminho + ": memória insuficiente para o PDF";
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

int32_t Imprime(const DesenhoRelatorio& desenho, QPrinter& impressora, std::string& erro) {
  erro.clear();
  try {
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(Orientacao(desenho));
    impressora.setFullPage(true);
    impressora.setDocName(desenho.TituloDocumento());
    QPainter painter;
    if (!painter.begin(&impressora)) {
      erro = "não foi possível abrir a impressora " + impressora.printerName().toStdString();
      return ERROR_WRITE_FAULT;
    }
    const bool desenhou = DesenhaDocumento(painter, impressora, desenho);
    const bool terminou = painter.end();
    // The printer may report an error although every painter call succeeded.
    if (!desenhou || !terminou || impressora.printerState() == QPrinter::Error) {
      erro = "a impressora " + impressora.printerName().toStdString() + " falhou";
      return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    erro = "memória insuficiente para imprimir";
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace lintor
