/*
 * Asks for a first and a last month and stores them in the document as month numbers. The base
 * constructor creates the edits and reads the company's period; a derived constructor then calls
 * MontaLayout() once and adds its buttons with Botao(). Enter and the confirming buttons all lead
 * to Processa(), the one place here that writes the months, so cancelling leaves those of the
 * document as they were.
 */
#include "client/dialogo_periodo.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "client/ajuda.h"
#include "client/rindel.h"
#include "client/visualizador.h"
#include "common/data/dates.h"

namespace velin68 {
namespace {

QDateEdit* NovoCampoMes(QWidget* pai) {
  auto* campo = new QDateEdit(pai);
  campo->setDisplayFormat(QStringLiteral("MM/yyyy"));
  // The years a month number can hold; the company's own period is tested
  // when the operator confirms, with its message.
  campo->setDateRange(QDate(kPrimeiroAnoValido, 1, 1), QDate(kUltimoAnoValido, 12, 1));
  // Typing starts at the month, the first part of the display format.
  campo->setCurrentSection(QDateTimeEdit::MonthSection);
  return campo;
}

QString TextoMes(uint16_t mes) {
  return QString::fromStdString(FormataMes(mes, true));
}

}  // namespace

// The day plays no part: 17/03/2024 and 01/03/2024 give the same number.
uint16_t DialogoMeses::Mes(const QDateEdit& campo) {
  const QDate d = campo.date();
  return MesParaNumero(static_cast<uint16_t>(d.month()), static_cast<uint16_t>(d.year()));
}

void DialogoMeses::DefineMes(QDateEdit& campo, uint16_t mes) {
  uint16_t m = 0;
  uint16_t a = 0;
  NumeroParaMes(mes, &m, &a);
  // Month 0 means there is none, and the edit keeps its date. Otherwise the first day is used: it
  // exists in every month, and it keeps December of the last year inside the range, which ends on
  // the 1st.
  if (mes != 0) campo.setDate(QDate(a, m, 1));
}

DialogoMeses::DialogoMeses(QWidget* pai, CIN68Doc& documento, const ChamadasPeriodo& chamadas)
    : QDialog(pai), documento_(documento) {
  inicial_ = NovoCampoMes(this);
  final_ = NovoCampoMes(this);
  periodo_ = LePeriodoEmpresa(documento.empresa, documento.usuario, documento.sessao, chamadas);
  const uint16_t primeiro = MesDoDia(periodo_.primeiro_dia);
  const uint16_t ultimo = MesDoDia(periodo_.ultimo_dia);
  DefineMes(*inicial_, primeiro);
  DefineMes(*final_, ultimo);
  limites_ = new QLabel(this);
  // The limits are shown only when both months are known; otherwise the label stays empty.
  if (primeiro != 0 && ultimo != 0) {
    limites_->setText(
        QStringLiteral("Período da empresa: %1 a %2").arg(TextoMes(primeiro), TextoMes(ultimo)));
  }
  // Only dims the text; the label takes no input in either state.
  limites_->setEnabled(false);
  auto* ajuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ajuda, &QShortcut::activated, this, [this] { AbreAjudaCampo(); });
}

// Tests the months against the period read at construction, without asking the service again. The
// document is written only after acceptance and before accept() closes the dialog, so the caller
// finds the months in place.
void DialogoMeses::Processa() {
  const ResultadoPeriodo r = ValidaPeriodo(periodo_, Mes(*inicial_), Mes(*final_));
  if (!r.aceito) {
    QVMensagem(r.mensagem, kSistemaIN);
    // Any focus value other than kFinal leads to the first month.
    QDateEdit* campo = r.foco == Campo::kFinal ? final_ : inicial_;
    campo->setFocus();
    campo->selectAll();
    return;
  }
  documento_.mes_inicial = Mes(*inicial_);
  documento_.mes_final = Mes(*final_);
  accept();
}

// Return and the keypad's Enter stop here, so QDialog does not look for a default button to press.
// Other keys go on to it; Escape still rejects.
void DialogoMeses::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    Processa();
    return;
  }
  QDialog::keyPressEvent(evento);
}

// Installs the dialog's layout, so it is called once, after the base constructor has created the
// edits and the label.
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
  // Enter is the OK processing of keyPressEvent, whichever button has the focus.
  botao->setAutoDefault(false);
  return botao;
}

// The roles only place the buttons. The box's accepted signal is not connected, so OK cannot close
// the dialog without passing through Processa().
DialogoPeriodo::DialogoPeriodo(QWidget* pai, CIN68Doc& documento)
    : DialogoMeses(pai, documento, kChamadasGeraArquivos) {
  setWindowTitle(QStringLiteral("Gerar Arquivos"));
  QDialogButtonBox& botoes = *MontaLayout();
  connect(Botao(botoes, "OK", QDialogButtonBox::AcceptRole), &QPushButton::clicked, this,
          &DialogoPeriodo::Processa);
  connect(Botao(botoes, "Cancelar", QDialogButtonBox::RejectRole), &QPushButton::clicked, this,
          &QDialog::reject);
}

// Enter runs Processa() without touching escolha_: it is kVisualizar until a button sets another
// value.
DialogoImprimir::DialogoImprimir(QWidget* pai, CIN68Doc& documento, const QString& titulo)
    : DialogoMeses(pai, documento, kChamadasImprimir), escolha_(kVisualizar) {
  setWindowTitle(titulo);
  QDialogButtonBox& botoes = *MontaLayout();
  imprimir_ = Botao(botoes, "&Imprimir", QDialogButtonBox::ActionRole);
  visualizar_ = Botao(botoes, "&Visualizar", QDialogButtonBox::ActionRole);
  QPushButton* cancelar = Botao(botoes, "&Cancelar", QDialogButtonBox::RejectRole);
  connect(imprimir_, &QPushButton::clicked, this, [this] {
    // Set before Processa(), which may close the dialog.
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
