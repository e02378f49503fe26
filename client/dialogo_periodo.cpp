/*
 * Asks for a first and a last month and stores them in the document once they pass the period
 * test. DialogoMeses reads the company's period and fills both edits; each derived dialog then
 * calls MontaLayout once and adds its own buttons, which lead to Processa or reject. Months travel
 * as numbers in which 0 means none, and CampoMes turns them into text and back. The document is
 * written just before the dialog accepts, so cancelling leaves its months as they were.
 */
#include "client/dialogo_periodo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "client/ajuda.h"
#include "client/rindel.h"
#include "client/visualizador.h"
#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {
namespace {

QString TextoMes(uint16_t mes) {
  return QString::fromStdString(FormataMes(mes, true));
}

}  // namespace

// The pattern lets through unfinished text such as "1/" or "0120", since a stricter one would
// block typing; the seven characters are the length of "MM/AAAA".
CampoMes::CampoMes(QWidget* pai) : QLineEdit(pai) {
  // What a month can be while it is typed; LeMesDigitado reads the whole.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,2}/[0-9]{0,4}|[0-9]{0,6}")), this));
  setMaxLength(7);
  setPlaceholderText(QStringLiteral("MM/AAAA"));
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) + 16);
}

uint16_t CampoMes::Mes() const {
  return LeMesDigitado(text().toStdString());
}

// Month 0 empties the edit, so that the placeholder shows.
void CampoMes::DefineMes(uint16_t mes) {
  setText(mes != 0 ? TextoMes(mes) : QString());
}

void CampoMes::focusInEvent(QFocusEvent* evento) {
  QLineEdit::focusInEvent(evento);
  // After a click has placed the cursor.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void CampoMes::focusOutEvent(QFocusEvent* evento) {
  // A readable month is rewritten, "1/2024" becoming "01/2024"; other text stays as typed, so that
  // Processa can quote it.
  if (const uint16_t mes = Mes(); mes != 0) DefineMes(mes);
  QLineEdit::focusOutEvent(evento);
}

// The period is read once, here, and Processa tests against this copy. The document is held by
// reference and must outlive the dialog.
DialogoMeses::DialogoMeses(QWidget* pai, CIN68Doc& documento, const ChamadasPeriodo& chamadas)
    : QDialog(pai), documento_(documento) {
  inicial_ = new CampoMes(this);
  final_ = new CampoMes(this);
  periodo_ = LePeriodoEmpresa(documento.empresa, documento.usuario, documento.sessao, chamadas);
  const uint16_t primeiro = MesDoDia(periodo_.primeiro_dia);
  const uint16_t ultimo = MesDoDia(periodo_.ultimo_dia);
  DefineMes(*inicial_, primeiro);
  DefineMes(*final_, ultimo);
  limites_ = new QLabel(this);
  // With either limit unknown the label stays blank, and that edit starts empty.
  if (primeiro != 0 && ultimo != 0) {
    limites_->setText(
        QStringLiteral("Período da empresa: %1 a %2").arg(TextoMes(primeiro), TextoMes(ultimo)));
  }
  limites_->setEnabled(false);
}

void DialogoMeses::Processa() {
  // Both edits must read as months before the period test, which takes numbers; the first bad one
  // gets the message and the focus.
  for (CampoMes* campo : {inicial_, final_}) {
    if (campo->Mes() == 0) {
      (void)qv::ui::MessageBox(
          qv::text::Utf8ToCp1252("Mês inválido: \"" + campo->text().toStdString() +
                                 "\". Digite o mês e o ano como MM/AAAA."),
          "Velora IN68", qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
      campo->setFocus();
      campo->selectAll();
      return;
    }
  }
  const ResultadoPeriodo r = ValidaPeriodo(periodo_, Mes(*inicial_), Mes(*final_));
  if (!r.aceito) {
    QVMensagem(r.mensagem, kSistemaIN);
    // Any focus other than kFinal goes to the initial month.
    CampoMes* campo = r.foco == Campo::kFinal ? final_ : inicial_;
    campo->setFocus();
    campo->selectAll();
    return;
  }
  documento_.mes_inicial = Mes(*inicial_);
  documento_.mes_final = Mes(*final_);
  accept();
}

// Return is not passed on, as QDialog would use it to press a default button. A focused button is
// clicked through its own signal, so Cancelar still cancels on Return.
void DialogoMeses::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    if (auto* botao = qobject_cast<QPushButton*>(focusWidget())) {
      botao->click();
    } else {
      Processa();
    }
    return;
  }
  QDialog::keyPressEvent(evento);  // Escape: reject
}

// Called from the derived constructors, since the buttons differ. The box comes back empty, for
// Botao to fill.
QDialogButtonBox* DialogoMeses::MontaLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Mês/Ano Inicial:"), inicial_);
  campos->addRow(QStringLiteral("Mês/Ano Final:"), final_);
  layout->addLayout(campos);
  layout->addWidget(limites_);
  auto* botoes = new QDialogButtonBox(this);
  layout->addWidget(botoes);
  inicial_->setFocus();
  return botoes;  // the Tab order follows the buttons' creation, after the edits
}

QPushButton* DialogoMeses::Botao(QDialogButtonBox& botoes, const char* texto,
                                 QDialogButtonBox::ButtonRole papel) {
  QPushButton* botao = botoes.addButton(QString::fromUtf8(texto), papel);
  // Return reaches keyPressEvent, which presses the focused button or, in an
  // edit, runs the OK processing.
  botao->setAutoDefault(false);
  return botao;
}

DialogoPeriodo::DialogoPeriodo(QWidget* pai, CIN68Doc& documento)
    : DialogoMeses(pai, documento, kChamadasGeraArquivos) {
  setWindowTitle(QStringLiteral("Gerar Arquivos"));
  LigaAjuda(*this, kAjudaGerarArquivos);
  QDialogButtonBox& botoes = *MontaLayout();
  connect(Botao(botoes, "OK", QDialogButtonBox::AcceptRole), &QPushButton::clicked, this,
          &DialogoPeriodo::Processa);
  connect(Botao(botoes, "Cancelar", QDialogButtonBox::RejectRole), &QPushButton::clicked, this,
          &QDialog::reject);
}

// The caller reads Escolha() after the dialog closes. Return in an edit leaves escolha_ as it
// stands: kVisualizar, unless Imprimir was pressed before and the months were refused.
DialogoImprimir::DialogoImprimir(QWidget* pai, CIN68Doc& documento, const QString& titulo)
    : DialogoMeses(pai, documento, kChamadasImprimir), escolha_(kVisualizar) {
  setWindowTitle(titulo);
  LigaAjuda(*this, kAjudaRelatorios);
  QDialogButtonBox& botoes = *MontaLayout();
  imprimir_ = Botao(botoes, "&Imprimir", QDialogButtonBox::ActionRole);
  visualizar_ = Botao(botoes, "&Visualizar", QDialogButtonBox::ActionRole);
  QPushButton* cancelar = Botao(botoes, "&Cancelar", QDialogButtonBox::RejectRole);
  connect(imprimir_, &QPushButton::clicked, this, [this] {
    // Set before Processa, which may close the dialog.
    escolha_ = kImprimir;
    Processa();
  });
  connect(visualizar_, &QPushButton::clicked, this, [this] {
    escolha_ = kVisualizar;
    Processa();
  });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace velin68
