/*
 * Shows a laid-out report in a scrolling window and lets the operator move, zoom, print and save
 * it. The view turns points into pixels and paints the sheets one under the other, while the
 * window turns scroll positions into page numbers and back through the view's geometry. Actions
 * end in a page jump or a zoom change; both move the scroll bar, note which page was asked for and
 * where the bar came to rest, and then refresh the page controls. Plain scrolling reaches the same
 * refresh through the bar's signal. Printing and saving hand the same laid-out report to the
 * output functions.
 */
#include "viewer/janela_relatorio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include "platform/error/hresult.h"
#include "viewer/linha_comando_lintor.h"
#include "viewer/saida_relatorio.h"

namespace lintor {

namespace {

constexpr int kIntervalo = 16;  // pixels around and between pages
constexpr double kZoomMinimo = 0.25;
constexpr double kZoomMaximo = 4.0;
// Zooming multiplies or divides by this, so a step in and a step out cancel, except at the limits:
// from 1.0 the seventh step in would be 4.77 and is held at 4.0, and the next step out gives 3.2.
constexpr double kPassoZoom = 1.25;

}  // namespace

// Keeps a reference, not a copy: the report passed in must stay alive while the view can still
// paint or be measured.
VistaPaginas::VistaPaginas(const DesenhoRelatorio& desenho, QWidget* pai)
    : QWidget(pai), desenho_(desenho) {
  resize(sizeHint());
}

double VistaPaginas::PxPorPt() const {
  // A point is 1/72 inch. At 96 pixels per inch, zoom 1 gives 1.33 pixels a point and zoom 0.5
  // gives 0.67.
  return zoom_ * logicalDpiX() / 72.0;
}

void VistaPaginas::DefineZoom(double zoom) {
  zoom_ = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
  // The scroll area is left in its default mode, which does not resize its widget, so the view has
  // to take its new size itself; the scroll range follows from that size.
  resize(sizeHint());
  update();
}

QSize VistaPaginas::sizeHint() const {
  const PlanoPaginas& plano = desenho_.plano();
  // Rounded up, so that the widget is not smaller than the sheets, which are painted at fractional
  // sizes.
  const int w = static_cast<int>(std::ceil(plano.largura * PxPorPt()));
  const int h = static_cast<int>(std::ceil(plano.altura * PxPorPt()));
  const int n = static_cast<int>(desenho_.NumeroPaginas());
  // One gap above each sheet and one below the last. Two sheets 842 pixels high need 2 * (842 +
  // 16) + 16 = 1732.
  return {w + 2 * kIntervalo, n * (h + kIntervalo) + kIntervalo};
}

int VistaPaginas::TopoDaPagina(std::size_t i) const {
  // Uses the same unrounded step as paintEvent, so the error does not grow from page to page. With
  // sheets 842 pixels high, page 1 begins at 16 + 858 = 874. The index is not limited: one past
  // the last page gives the place where a further sheet would begin, which MudaZoom relies on.
  const double h = desenho_.plano().altura * PxPorPt();
  return static_cast<int>(std::floor(kIntervalo + static_cast<double>(i) * (h + kIntervalo)));
}

std::size_t VistaPaginas::PaginaNaAltura(int y) const {
  const std::size_t n = desenho_.NumeroPaginas();
  if (n == 0) return 0;
  const double h = desenho_.plano().altura * PxPorPt();
  // Half a gap is taken off so that the border between two pages falls in the middle of the gap:
  // with sheets 842 pixels high, the gap runs from 858 to 874 and page 1 counts from 866. Heights
  // above that first half gap count as page 0.
  const double posicao = std::max(0.0, static_cast<double>(y) - kIntervalo / 2.0);
  const auto pagina = static_cast<std::size_t>(posicao / (h + kIntervalo));
  return std::min(pagina, n - 1);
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
  // Centred when the view is wider than a sheet, but not closer to the left edge than one gap.
  const double x = std::max<double>(kIntervalo, (width() - w) / 2);
  for (std::size_t i = 0; i < desenho_.NumeroPaginas(); ++i) {
    const QRectF folha(x, kIntervalo + static_cast<double>(i) * (h + kIntervalo), w, h);
    // Sheets outside the exposed area are skipped, which keeps scrolling through a long report
    // cheap.
    if (!folha.intersects(QRectF(evento->rect()))) continue;
    painter.fillRect(folha, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(folha);
    desenho_.DesenhaPagina(painter, i, folha.topLeft(), px);
  }
}

JanelaRelatorio::JanelaRelatorio(DesenhoRelatorio desenho, std::string caminho_relatorio,
                                 std::string nome, QWidget* pai)
    : QMainWindow(pai),
      desenho_(std::move(desenho)),
      caminho_relatorio_(std::move(caminho_relatorio)),
      nome_(std::move(nome)) {
  const QString nome_mostrado =
      nome_.empty() ? QFileInfo(QString::fromStdString(caminho_relatorio_)).fileName()
                    : QString::fromStdString(nome_);
  const QString titulo = desenho_.TituloDocumento();
  setWindowTitle(
      (titulo.isEmpty() ? nome_mostrado : titulo + QStringLiteral(" — ") + nome_mostrado) +
      QStringLiteral(" — Lintor"));

  rolagem_ = new QScrollArea(this);
  rolagem_->setAlignment(Qt::AlignHCenter);
  rolagem_->setBackgroundRole(QPalette::Dark);
  // The view must be given the member: the constructor's parameter has been moved from and ends
  // with this call.
  vista_ = new VistaPaginas(desenho_, rolagem_);
  rolagem_->setWidget(vista_);
  setCentralWidget(rolagem_);

  imprimir_ = new QAction(tr("&Imprimir..."), this);
  imprimir_->setShortcut(QKeySequence::Print);
  connect(imprimir_, &QAction::triggered, this, &JanelaRelatorio::Imprimir);
  pdf_ = new QAction(tr("Salvar como &PDF..."), this);
  pdf_->setShortcut(QKeySequence::Save);
  connect(pdf_, &QAction::triggered, this, &JanelaRelatorio::SalvarPdf);
  auto* fechar = new QAction(tr("&Fechar"), this);
  fechar->setShortcut(QKeySequence::Close);
  connect(fechar, &QAction::triggered, this, &QWidget::close);
  ampliar_ = new QAction(tr("&Ampliar"), this);
  ampliar_->setShortcut(QKeySequence::ZoomIn);
  connect(ampliar_, &QAction::triggered, this, [this] { MudaZoom(vista_->zoom() * kPassoZoom); });
  reduzir_ = new QAction(tr("&Reduzir"), this);
  reduzir_->setShortcut(QKeySequence::ZoomOut);
  connect(reduzir_, &QAction::triggered, this, [this] { MudaZoom(vista_->zoom() / kPassoZoom); });
  auto* real = new QAction(tr("&Tamanho real"), this);
  real->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(real, &QAction::triggered, this, [this] { MudaZoom(1.0); });
  largura_ = new QAction(tr("Ajustar à &largura"), this);
  largura_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
  connect(largura_, &QAction::triggered, this, &JanelaRelatorio::AjustaLargura);
  auto* ampliar = ampliar_;
  auto* reduzir = reduzir_;

  // Page by page. The scroll area's own PageUp / PageDown move by a screen;
  // these move by a sheet, and the actions take the keys first.
  const auto ultima = desenho_.NumeroPaginas() == 0 ? 0 : desenho_.NumeroPaginas() - 1;
  anterior_ = new QAction(tr("Página &anterior"), this);
  anterior_->setShortcut(QKeySequence(Qt::Key_PageUp));
  connect(anterior_, &QAction::triggered, this, [this] {
    // The page number is unsigned, so going back from page 0 has to be caught here. Going forward
    // needs no such test, as IrParaPagina limits the page to the last one.
    const std::size_t atual = PaginaAtual();
    IrParaPagina(atual == 0 ? 0 : atual - 1);
  });
  proxima_ = new QAction(tr("&Próxima página"), this);
  proxima_->setShortcut(QKeySequence(Qt::Key_PageDown));
  connect(proxima_, &QAction::triggered, this, [this] { IrParaPagina(PaginaAtual() + 1); });
  primeira_ = new QAction(tr("P&rimeira página"), this);
  primeira_->setShortcut(QKeySequence(Qt::Key_Home));
  connect(primeira_, &QAction::triggered, this, [this] { IrParaPagina(0); });
  ultima_ = new QAction(tr("Ú&ltima página"), this);
  ultima_->setShortcut(QKeySequence(Qt::Key_End));
  connect(ultima_, &QAction::triggered, this, [this, ultima] { IrParaPagina(ultima); });
  numero_ = new QSpinBox(this);
  // Counts from 1, while pages inside the class count from 0. An empty report still gets the valid
  // range 1 to 1.
  numero_->setRange(1, static_cast<int>(ultima) + 1);
  numero_->setSuffix(tr(" de %1").arg(static_cast<qlonglong>(ultima) + 1));
  numero_->setToolTip(tr("Página"));
  // editingFinished comes on Enter or when the box loses the focus, so the view does not jump at
  // each digit typed.
  connect(numero_, &QSpinBox::editingFinished, this,
          [this] { IrParaPagina(static_cast<std::size_t>(numero_->value() - 1)); });
  indicador_ = new QLabel(this);
  statusBar()->addPermanentWidget(indicador_);
  // Connected after the label, the number box and the four page actions exist, since
  // AtualizaPagina uses them without testing for null.
  connect(rolagem_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &JanelaRelatorio::AtualizaPagina);

  QMenu* arquivo = menuBar()->addMenu(tr("&Arquivo"));
  arquivo->addAction(imprimir_);
  arquivo->addAction(pdf_);
  arquivo->addSeparator();
  arquivo->addAction(fechar);
  QMenu* exibir = menuBar()->addMenu(tr("&Exibir"));
  exibir->addAction(ampliar);
  exibir->addAction(reduzir);
  exibir->addAction(real);
  exibir->addAction(largura_);
  QMenu* ir = menuBar()->addMenu(tr("&Ir"));
  ir->addAction(primeira_);
  ir->addAction(anterior_);
  ir->addAction(proxima_);
  ir->addAction(ultima_);
  QToolBar* barra = addToolBar(tr("Relatório"));
  barra->addAction(imprimir_);
  barra->addAction(pdf_);
  barra->addSeparator();
  barra->addAction(reduzir);
  barra->addAction(ampliar);
  barra->addSeparator();
  barra->addAction(anterior_);
  barra->addWidget(numero_);
  barra->addAction(proxima_);

  const auto n = static_cast<qlonglong>(desenho_.NumeroPaginas());
  statusBar()->showMessage(n == 1 ? tr("1 página") : tr("%1 páginas").arg(n));
  // A sheet's width and most of a sheet's height, within the screen's free
  // area (its panels and docks left out).
  QSize tamanho(std::min(vista_->sizeHint().width() + 48, 1000), 900);
  // Each side is limited separately to nine tenths of the free area: with 1280 by 720 free, a
  // height of 900 becomes 648 while a width up to 1000 stays.
  if (const QScreen* tela = screen()) {
    const QRect livre = tela->availableGeometry();
    tamanho = tamanho.boundedTo(QSize(livre.width() * 9 / 10, livre.height() * 9 / 10));
  }
  resize(tamanho);
  // No scrolling has happened yet, so the page controls get their first state from this call.
  AtualizaPagina();
}

void JanelaRelatorio::MudaZoom(double zoom) {
  // The point of the report at the window's top, as a part of its page.
  QScrollBar& barra = *rolagem_->verticalScrollBar();
  // Read before the zoom changes, as the old bar position has no meaning in the new geometry.
  const std::size_t pagina = PaginaAtual();
  const int topo = vista_->TopoDaPagina(pagina);
  const int proxima = vista_->TopoDaPagina(pagina + 1);
  // With page 1 from 874 to 1732 and the bar at 1303, this is 0.5. After a page jump it is
  // slightly negative, because the bar then rests half a gap above the sheet.
  const double dentro =
      proxima > topo ? static_cast<double>(barra.value() - topo) / (proxima - topo) : 0.0;
  // Goes before the bar is moved: setValue is limited to the bar's range, which depends on the
  // view's size.
  vista_->DefineZoom(zoom);
  const int novo_topo = vista_->TopoDaPagina(pagina);
  const int nova_proxima = vista_->TopoDaPagina(pagina + 1);
  barra.setValue(novo_topo + static_cast<int>(std::lround(dentro * (nova_proxima - novo_topo))));
  // The same page stays current, also where the end of the report keeps it
  // from the top of the window.
  pagina_pedida_ = pagina;
  rolagem_pedida_ = barra.value();
  AtualizaPagina();
}

void JanelaRelatorio::AjustaLargura() {
  // The sheet's width in pixels at zoom 1, so the quotient below is the new zoom itself and not a
  // factor on the current one. A sheet of 793 pixels in 968 free ones gives 1.22.
  const double folha = desenho_.plano().largura * vista_->logicalDpiX() / 72.0;
  const int livre = rolagem_->viewport()->width() - 2 * kIntervalo;
  // A window narrower than its two gaps leaves nothing to fit and keeps its zoom. DefineZoom still
  // applies its limits to the result.
  if (folha > 0 && livre > 0) MudaZoom(livre / folha);
}

std::size_t JanelaRelatorio::PaginaAtual() const {
  const int valor = rolagem_->verticalScrollBar()->value();
  // While the bar rests where the last jump or zoom left it, the noted page wins over the
  // geometry. Any other position falls through to the lookup below. The starting value -1 matches
  // no position, as the bar begins at 0.
  if (valor == rolagem_pedida_) return pagina_pedida_;
  // The page that fills the top of the window: the one under a point a
  // little below its top edge.
  return vista_->PaginaNaAltura(valor + 2 * kIntervalo);
}

void JanelaRelatorio::IrParaPagina(std::size_t i) {
  const std::size_t n = desenho_.NumeroPaginas();
  if (n == 0) return;
  i = std::min(i, n - 1);
  QScrollBar& barra = *rolagem_->verticalScrollBar();
  // Leaves half a gap visible above the sheet. The bar may stop earlier, at the end of its range.
  barra.setValue(vista_->TopoDaPagina(i) - kIntervalo / 2);
  pagina_pedida_ = i;
  // Read back instead of reusing the requested value, because the bar may have limited it;
  // PaginaAtual compares with the real position.
  rolagem_pedida_ = barra.value();
  // setValue has already caused a refresh through the bar's signal, but before the two fields
  // above were set. This one shows the page asked for.
  AtualizaPagina();
}

QString JanelaRelatorio::TextoPagina() const {
  const auto n = static_cast<qlonglong>(desenho_.NumeroPaginas());
  if (n == 0) return tr("Nenhuma página");
  return tr("Página %1 de %2").arg(static_cast<qlonglong>(PaginaAtual()) + 1).arg(n);
}

void JanelaRelatorio::AtualizaPagina() {
  const std::size_t atual = PaginaAtual();
  const std::size_t n = desenho_.NumeroPaginas();
  indicador_->setText(TextoPagina());
  // While the box has the focus its number is left alone, so scrolling does not overwrite what is
  // being typed.
  if (!numero_->hasFocus()) {
    const QSignalBlocker bloqueio(numero_);
    numero_->setValue(static_cast<int>(atual) + 1);
  }
  anterior_->setEnabled(atual > 0);
  primeira_->setEnabled(atual > 0);
  // Written as a sum, since n - 1 would wrap round for an empty report; with n = 0 both actions
  // are disabled.
  proxima_->setEnabled(atual + 1 < n);
  ultima_->setEnabled(atual + 1 < n);
}

void JanelaRelatorio::Imprimir() {
  QPrinter impressora(QPrinter::HighResolution);
  // Printing to a file proposes the report's own folder and name.
  impressora.setOutputFileName(
      QString::fromStdString(CaminhoPdfProposto(caminho_relatorio_, nome_)));
  // The print job gets the name that the window's caption shows: the report's own, or else the
  // file's.
  impressora.setDocName(nome_.empty()
                            ? QFileInfo(QString::fromStdString(caminho_relatorio_)).fileName()
                            : QString::fromStdString(nome_));
  QPrintDialog dialogo(&impressora, this);
  dialogo.setWindowTitle(tr("Imprimir relatório"));
  // Cancelling ends here, before anything is sent or any message is shown.
  if (dialogo.exec() != QDialog::Accepted) return;
  std::string erro;
  if (Imprime(desenho_, impressora, erro) != ERROR_SUCCESS) {
    MostraErro(erro);
    return;
  }
  statusBar()->showMessage(tr("Relatório enviado para %1").arg(impressora.printerName()));
}

void JanelaRelatorio::SalvarPdf() {
  const QString sugestao = QString::fromStdString(CaminhoPdfProposto(caminho_relatorio_, nome_));
  const QString destino =
      QFileDialog::getSaveFileName(this, tr("Salvar como PDF"), sugestao, tr("PDF (*.pdf)"));
  // An empty name means that the dialog was cancelled.
  if (destino.isEmpty()) return;
  std::string erro;
  if (EscrevePdf(desenho_, destino.toStdString(), erro) != ERROR_SUCCESS) {
    MostraErro(erro);
    return;
  }
  statusBar()->showMessage(tr("PDF gravado em %1").arg(destino));
}

void JanelaRelatorio::MostraErro(const std::string& erro) {
  // Modal: the caller goes on, and returns, after the operator has closed the box.
  QMessageBox::critical(this, tr("Lintor"), QString::fromStdString(erro));
}

}  // namespace lintor
