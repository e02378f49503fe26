#include "viewer/janela_relatorio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "platform/com/hresult.h"
#include "viewer/linha_comando_lintor.h"
#include "viewer/saida_relatorio.h"

namespace lintor {

namespace {

constexpr int kIntervalo = 16;  // pixels around and between pages
constexpr double kZoomMinimo = 0.25;
constexpr double kZoomMaximo = 4.0;
constexpr double kPassoZoom = 1.25;

}  // namespace

VistaPaginas::VistaPaginas(const DesenhoRelatorio& desenho, QWidget* pai)
    : QWidget(pai), desenho_(desenho) {
  resize(sizeHint());
}

double VistaPaginas::PxPorPt() const {
  return zoom_ * logicalDpiX() / 72.0;
}

void VistaPaginas::DefineZoom(double zoom) {
  zoom_ = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
  resize(sizeHint());
  update();
}

QSize VistaPaginas::sizeHint() const {
  const PlanoPaginas& plano = desenho_.plano();
  const int w = static_cast<int>(std::ceil(plano.largura * PxPorPt()));
  const int h = static_cast<int>(std::ceil(plano.altura * PxPorPt()));
  const int n = static_cast<int>(desenho_.NumeroPaginas());
  return {w + 2 * kIntervalo, n * (h + kIntervalo) + kIntervalo};
}

void VistaPaginas::paintEvent(QPaintEvent* evento) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(evento->rect(), palette().color(QPalette::Dark));
  const PlanoPaginas& plano = desenho_.plano();
  const double px = PxPorPt();
  const double w = plano.largura * px;
  const double h = plano.altura * px;
  const double x = std::max<double>(kIntervalo, (width() - w) / 2);
  for (std::size_t i = 0; i < desenho_.NumeroPaginas(); ++i) {
    const QRectF folha(x, kIntervalo + static_cast<double>(i) * (h + kIntervalo), w, h);
    if (!folha.intersects(QRectF(evento->rect()))) continue;
    painter.fillRect(folha, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(folha);
    desenho_.DesenhaPagina(painter, i, folha.topLeft(), px);
  }
}

JanelaRelatorio::JanelaRelatorio(DesenhoRelatorio desenho, std::string caminho_relatorio,
                                 QWidget* pai)
    : QMainWindow(pai),
      desenho_(std::move(desenho)),
      caminho_relatorio_(std::move(caminho_relatorio)) {
  const QString nome = QFileInfo(QString::fromStdString(caminho_relatorio_)).fileName();
  const QString titulo = desenho_.TituloDocumento();
  setWindowTitle((titulo.isEmpty() ? nome : titulo + QStringLiteral(" — ") + nome) +
                 QStringLiteral(" — Lintor"));

  auto* rolagem = new QScrollArea(this);
  rolagem->setAlignment(Qt::AlignHCenter);
  rolagem->setBackgroundRole(QPalette::Dark);
  vista_ = new VistaPaginas(desenho_, rolagem);
  rolagem->setWidget(vista_);
  setCentralWidget(rolagem);

  imprimir_ = new QAction(tr("&Imprimir..."), this);
  imprimir_->setShortcut(QKeySequence::Print);
  connect(imprimir_, &QAction::triggered, this, &JanelaRelatorio::Imprimir);
  pdf_ = new QAction(tr("Salvar como &PDF..."), this);
  pdf_->setShortcut(QKeySequence::Save);
  connect(pdf_, &QAction::triggered, this, &JanelaRelatorio::SalvarPdf);
  auto* fechar = new QAction(tr("&Fechar"), this);
  fechar->setShortcut(QKeySequence::Close);
  connect(fechar, &QAction::triggered, this, &QWidget::close);
  auto* ampliar = new QAction(tr("&Ampliar"), this);
  ampliar->setShortcut(QKeySequence::ZoomIn);
  connect(ampliar, &QAction::triggered, this,
          [this] { vista_->DefineZoom(vista_->zoom() * kPassoZoom); });
  auto* reduzir = new QAction(tr("&Reduzir"), this);
  reduzir->setShortcut(QKeySequence::ZoomOut);
  connect(reduzir, &QAction::triggered, this,
          [this] { vista_->DefineZoom(vista_->zoom() / kPassoZoom); });
  auto* real = new QAction(tr("&Tamanho real"), this);
  real->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(real, &QAction::triggered, this, [this] { vista_->DefineZoom(1.0); });

  QMenu* arquivo = menuBar()->addMenu(tr("&Arquivo"));
  arquivo->addAction(imprimir_);
  arquivo->addAction(pdf_);
  arquivo->addSeparator();
  arquivo->addAction(fechar);
  QMenu* exibir = menuBar()->addMenu(tr("&Exibir"));
  exibir->addAction(ampliar);
  exibir->addAction(reduzir);
  exibir->addAction(real);
  QToolBar* barra = addToolBar(tr("Relatório"));
  barra->addAction(imprimir_);
  barra->addAction(pdf_);
  barra->addSeparator();
  barra->addAction(reduzir);
  barra->addAction(ampliar);

  const auto n = static_cast<qlonglong>(desenho_.NumeroPaginas());
  statusBar()->showMessage(n == 1 ? tr("1 página") : tr("%1 páginas").arg(n));
  resize(std::min(vista_->sizeHint().width() + 48, 1000), 900);
}

void JanelaRelatorio::Imprimir() {
  QPrinter impressora(QPrinter::HighResolution);
  QPrintDialog dialogo(&impressora, this);
  dialogo.setWindowTitle(tr("Imprimir relatório"));
  if (dialogo.exec() != QDialog::Accepted) return;
  std::string erro;
  if (Imprime(desenho_, impressora, erro) != ERROR_SUCCESS) {
    MostraErro(erro);
    return;
  }
  statusBar()->showMessage(tr("Relatório enviado para %1").arg(impressora.printerName()));
}

void JanelaRelatorio::SalvarPdf() {
  const QString sugestao = QString::fromStdString(CaminhoPdfAoLado(caminho_relatorio_));
  const QString destino =
      QFileDialog::getSaveFileName(this, tr("Salvar como PDF"), sugestao, tr("PDF (*.pdf)"));
  if (destino.isEmpty()) return;
  std::string erro;
  if (EscrevePdf(desenho_, destino.toStdString(), erro) != ERROR_SUCCESS) {
    MostraErro(erro);
    return;
  }
  statusBar()->showMessage(tr("PDF gravado em %1").arg(destino));
}

void JanelaRelatorio::MostraErro(const std::string& erro) {
  QMessageBox::critical(this, tr("Lintor"), QString::fromStdString(erro));
}

}  // namespace lintor
