/*
 * Lays a report text out in pages once and then paints any one of them on any QPainter. The
 * constructor measures the monospaced font and keeps the page plan made from it. DesenhaPagina
 * follows that plan from top to bottom: titles, rule, column headings, body lines, rule and page
 * number. Positions are in points from the sheet's corner, and Pintor turns them into device
 * pixels, so the same plan serves a screen and a printer. Texts stay in code page 1252 until they
 * are drawn.
 */
#include "viewer/desenho_relatorio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include "platform/text/cp1252.h"

namespace lintor {

namespace {

constexpr int kTamanhoMedida = 1000;     // pixel size at which the font is measured
constexpr double kEspessuraRegua = 0.5;  // points
constexpr double kTituloMinimo = 6.0;    // a long title shrinks no further

QString DeCp1252(const std::string& texto) {
  return QString::fromStdU16String(qv::text::Cp1252ToUtf16(texto));
}

QFont FonteTitulo(bool negrito) {
  QFont fonte;
  fonte.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                     QStringLiteral("sans-serif")});
  fonte.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
  fonte.setHintingPreference(QFont::PreferNoHinting);
  fonte.setBold(negrito);
  return fonte;
}

// Draws with `painter` at sheet coordinates in points.
class Pintor {
 public:
  Pintor(QPainter& painter, QPointF canto, double px_por_pt)
      : p_(painter), canto_(canto), escala_(px_por_pt) {}

  // Sets the font at `tamanho` points on the sheet, whatever the device. The
  // font engines work in whole pixels, so the size is rounded down to one:
  // a line never comes out wider than the page was laid out for.
  void Fonte(QFont fonte, double tamanho) {
    // A size of 9 points at 1.5 pixels per point is 13.5 and becomes 13. The minimum of 1 is
    // needed because Qt refuses a pixel size of zero, which a very small scale would give.
    fonte.setPixelSize(std::max(1, static_cast<int>(std::floor(tamanho * escala_))));
    p_.setFont(fonte);
  }

  // Width of `texto` in points, in the current font.
  double Largura(const QString& texto) const {
    // Measures for the painter's own device and divides by the scale, so the result compares
    // directly with the plan's widths.
    return QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(texto) / escala_;
  }

  // Text with its top at `topo` points.
  void Texto(double x, double topo, const QString& texto) {
    // drawText places the baseline, so the ascent is added to reach it from the top. It is already
    // in device pixels and must not be scaled again.
    const double ascent = QFontMetricsF(p_.font(), p_.device()).ascent();
    p_.drawText(QPointF(canto_.x() + x * escala_, canto_.y() + topo * escala_ + ascent), texto);
  }

  void Regua(double x1, double x2, double y) {
    QPen caneta(Qt::darkGray);
    caneta.setWidthF(kEspessuraRegua * escala_);
    p_.setPen(caneta);
    p_.drawLine(QPointF(canto_.x() + x1 * escala_, canto_.y() + y * escala_),
                QPointF(canto_.x() + x2 * escala_, canto_.y() + y * escala_));
    // Text is drawn with the pen too; without this the text after a rule would come out gray.
    p_.setPen(Qt::black);
  }

 private:
  QPainter& p_;
  QPointF canto_;
  double escala_;  // device pixels per point
};

}  // namespace

QFont FonteMonoespacada() {
  QFont fonte;
  fonte.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                     QStringLiteral("monospace")});
  fonte.setStyleHint(QFont::Monospace, QFont::PreferNoShaping);
  fonte.setFixedPitch(true);
  fonte.setKerning(false);
  fonte.setHintingPreference(QFont::PreferNoHinting);
  return fonte;
}

// Measures at 1000 pixels and divides, giving proportions of the font size: an advance of 600
// pixels becomes 0.6. A measure that is not positive leaves the default of MetricaFonte in place.
MetricaFonte MedeFonteMonoespacada() {
  QFont fonte = FonteMonoespacada();
  fonte.setPixelSize(kTamanhoMedida);
  const QFontMetricsF medida(fonte);
  MetricaFonte metrica;
  const double avanco = medida.horizontalAdvance(QLatin1Char('0')) / kTamanhoMedida;
  const double entrelinha = medida.lineSpacing() / kTamanhoMedida;
  if (avanco > 0) metrica.avanco = avanco;
  if (entrelinha > 0) metrica.entrelinha = entrelinha;
  return metrica;
}

// The plan is built from the member texto_, since the parameter has been moved from. texto_ must
// therefore be declared before plano_ in the class.
DesenhoRelatorio::DesenhoRelatorio(TextoRelatorio texto)
    : texto_(std::move(texto)), plano_(Pagina(texto_, MedeFonteMonoespacada())) {}

QString DesenhoRelatorio::TituloDocumento() const {
  if (texto_.titulos.empty()) return {};
  return DeCp1252(texto_.titulos.size() > 1 ? texto_.titulos[1] : texto_.titulos[0]);
}

void DesenhoRelatorio::DesenhaPagina(QPainter& painter, std::size_t indice, QPointF canto,
                                     double px_por_pt) const {
  // An index past the last page draws nothing and leaves the painter untouched.
  if (indice >= plano_.paginas.size()) return;
  const PlanoPaginas& pl = plano_;
  const double esquerda = kMargem;
  const double direita = pl.largura - kMargem;
  const double largura = direita - esquerda;
  painter.save();
  painter.setPen(Qt::black);
  Pintor pintor(painter, canto, px_por_pt);

  for (std::size_t i = 0; i < texto_.titulos.size() && i < 2; ++i) {
    const QString titulo = DeCp1252(texto_.titulos[i]);
    const QFont fonte = FonteTitulo(i == 0);
    double tamanho = kTamanhoTitulos[i];
    pintor.Fonte(fonte, tamanho);
    double w = pintor.Largura(titulo);
    if (w > largura) {
      // Shrinks in proportion: a 20-point title measuring 500 in a space of 400 is drawn at 16. It
      // is measured again because the pixel size is rounded down.
      tamanho = std::max(kTituloMinimo, tamanho * largura / w);
      pintor.Fonte(fonte, tamanho);
      w = pintor.Largura(titulo);
    }
    // A title still too wide at the minimum size starts at the left margin instead of left of it.
    pintor.Texto(esquerda + std::max(0.0, (largura - w) / 2), pl.topo_titulos[i], titulo);
  }
  pintor.Regua(esquerda, direita, pl.linha_titulos);

  QFont mono = FonteMonoespacada();
  double y = pl.topo_cabecalho;
  if (!texto_.cabecalho.empty()) {
    mono.setBold(true);
    pintor.Fonte(mono, pl.corpo);
    for (const std::string& linha : texto_.cabecalho) {
      pintor.Texto(esquerda, y, DeCp1252(linha));
      y += pl.altura_linha;
    }
    mono.setBold(false);
    pintor.Fonte(mono, pl.corpo);
    // y already stands below the last heading line, so the rule takes the next line, in normal
    // weight.
    pintor.Texto(esquerda, y, DeCp1252(texto_.regua));
  }

  // Sets the body font again because without column headings the title font would still be active.
  pintor.Fonte(mono, pl.corpo);
  y = pl.topo_corpo;
  for (const std::string& linha : pl.paginas[indice].linhas) {
    if (!linha.empty()) pintor.Texto(esquerda, y, DeCp1252(linha));
    // Empty lines are not drawn but still take their height, which keeps the following lines where
    // the plan put them.
    y += pl.altura_linha;
  }

  pintor.Regua(esquerda, direita, pl.linha_rodape);
  pintor.Fonte(FonteTitulo(false), kTamanhoRodape);
  const QString rodape =
      QString::fromStdString(TextoNumeroPagina(indice + 1, plano_.paginas.size()));
  // Aligned to the right margin by its measured width, so the footer font must be set before this.
  pintor.Texto(direita - pintor.Largura(rodape), pl.topo_rodape, rodape);
  painter.restore();
}

}  // namespace lintor
