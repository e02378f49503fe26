/*
 * Edits the property record of a document through a form generated from the CamposPropriedades
 * table. The constructor reads the record into lido_ and makes one edit per table row, with a
 * group box wherever the group changes and a counter of the space used. While typing, a validator
 * or the CPF mask refuses what does not fit and aviso_ tells why. OK gathers the edits into a new
 * record, checks each value again and hands the record to the document when all pass. Edits and
 * table rows are matched by position.
 */
#include "client/dialogo_propriedades.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>
#include <QValidator>

#include "client/ajuda.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {
namespace {

// Nine asks for a digit, and the underscore after the semicolon is shown for a digit not yet
// typed.
constexpr char kMascaraCPF[] = "999.999.999-99;_";

// Accepts a text only as a whole, when the record can keep it.
class ValidadorCampo final : public QValidator {
 public:
  // The row is held by reference, as it is in the lambdas below, so the table must outlive the
  // dialog.
  ValidadorCampo(const CampoPropriedade& campo, QObject* pai) : QValidator(pai), campo_(campo) {}
  State validate(QString& texto, int&) const override {
    // Invalid rather than Intermediate makes the edit drop the keystroke and emit inputRejected,
    // which feeds the warning.
    return ValidaPropriedade(campo_, texto.toStdString()).empty() ? Acceptable : Invalid;
  }

 private:
  const CampoPropriedade& campo_;
};

// The masked CPF edit's text: empty while no digit was typed.
std::string TextoCPF(const QLineEdit& campo) {
  // The mask's separators are part of the text: an untouched edit gives "..-", which must not be
  // stored as a CPF.
  const QString texto = campo.text();
  for (QChar c : texto) {
    if (c.isDigit()) return texto.toStdString();
  }
  return {};
}

std::string Texto(const QLineEdit& campo, const CampoPropriedade& c) {
  return c.cpf ? TextoCPF(campo) : campo.text().toStdString();
}

QString Uso(const QLineEdit& campo, const CampoPropriedade& c) {
  // Counted in code page 1252, the form the limit is meant for: "ação" takes 4 there but 6 bytes
  // in UTF-8.
  const size_t usados = qv::text::Utf8ToCp1252(Texto(campo, c)).size();
  return QStringLiteral("%1/%2").arg(usados).arg(c.limite);
}

}  // namespace

DialogoPropriedades::DialogoPropriedades(QWidget* pai, CIN68Doc& documento)
    : QDialog(pai), documento_(documento) {
  setWindowTitle(QStringLiteral("Propriedades"));
  documento_.LePropriedades(lido_);

  auto* layout = new QVBoxLayout(this);
  aviso_ = new QLabel(this);
  aviso_->setWordWrap(true);
  aviso_->setStyleSheet(QStringLiteral("color: palette(link)"));
  QGroupBox* grupo = nullptr;
  QFormLayout* formulario = nullptr;
  const char* grupo_atual = nullptr;
  // One label width for all fields, so that the edits of the groups and of
  // the fields outside them line up.
  int largura_rotulo = 0;
  // The widths need a pass of their own, as the first label already uses the largest. The '&' is
  // removed because it marks the mnemonic and is not drawn.
  for (const CampoPropriedade& c : CamposPropriedades()) {
    largura_rotulo = std::max(
        largura_rotulo, fontMetrics().horizontalAdvance(QString::fromUtf8(c.rotulo).remove('&')));
  }
  for (const CampoPropriedade& c : CamposPropriedades()) {
    // A new form starts when the group differs from the row before, so rows of one group must be
    // adjacent in the table; apart, they would give two boxes with the same title.
    if (grupo_atual == nullptr || std::string_view(grupo_atual) != c.grupo) {
      grupo_atual = c.grupo;
      formulario = new QFormLayout;
      if (*c.grupo != '\0') {
        grupo = new QGroupBox(QString::fromUtf8(c.grupo), this);
        grupo->setLayout(formulario);
        layout->addWidget(grupo);
      } else {
        // As far in as the edits inside a group box: its frame and margin.
        QStyleOptionGroupBox opcao;
        opcao.initFrom(this);
        // The size is a mere probe, as the distances to its edges are what counts. If the contents
        // run from x = 9 to 390, the right edge being 399, both sides get 9 plus the layout
        // margin.
        opcao.rect = QRect(0, 0, 400, 200);
        opcao.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxContents;
        opcao.lineWidth = 1;
        const QRect dentro =
            style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxContents, this);
        const int margem = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
        formulario->setContentsMargins(dentro.left() + margem, 0,
                                       opcao.rect.right() - dentro.right() + margem, 0);
        layout->addLayout(formulario);
      }
    }
    auto* campo = new QLineEdit(this);
    auto* uso = new QLabel(this);
    uso->setEnabled(false);
    uso->setMinimumWidth(uso->fontMetrics().horizontalAdvance(QStringLiteral("00/00")));
    if (c.cpf) {
      campo->setInputMask(QString::fromLatin1(kMascaraCPF));
    } else {
      campo->setValidator(new ValidadorCampo(c, campo));
    }
    campo->setText(QString::fromStdString(LeCampo(lido_, c)));
    campo->setToolTip(QStringLiteral("No máximo %1 caracteres").arg(c.limite));
    // The first count is set by hand, as the text was filled in before textChanged is connected.
    uso->setText(Uso(*campo, c));
    connect(campo, &QLineEdit::textChanged, uso,
            [campo, uso, &c] { uso->setText(Uso(*campo, c)); });
    connect(campo, &QLineEdit::inputRejected, this, [this, &c] {
      const QString rotulo = QString::fromUtf8(c.rotulo).remove(QLatin1Char('&'));
      aviso_->setText(QStringLiteral("%1 %2").arg(
          rotulo, c.cpf ? QStringLiteral("Só dígitos cabem no CPF.")
                        : QStringLiteral("O texto não cabe: no máximo %1 caracteres da página "
                                         "de código 1252.")
                              .arg(c.limite)));
    });
    // textEdited comes from the operator's changes and not from setText, so the next accepted
    // keystroke removes the warning.
    connect(campo, &QLineEdit::textEdited, aviso_, &QLabel::clear);
    auto* linha = new QHBoxLayout;
    linha->addWidget(campo, 1);
    linha->addWidget(uso);
    auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), this);
    rotulo->setMinimumWidth(largura_rotulo);
    rotulo->setBuddy(campo);  // the label's mnemonic reaches the edit
    formulario->addRow(rotulo, linha);
    // Room for the whole limit, but for no more than 40 wide letters.
    campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(
        QString(static_cast<qsizetype>(std::min<size_t>(c.limite, 40)), QLatin1Char('N'))));
    // Same order as the table; accept() pairs campos_[i] with row i.
    campos_.push_back(campo);
  }
  layout->addWidget(aviso_);
  auto* botoes = new QDialogButtonBox(this);
  botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  LigaAjuda(*this, kAjudaPropriedades);
  if (!campos_.empty()) campos_.front()->setFocus();
}

void DialogoPropriedades::accept() {
  // Starts zeroed, and not from lido_, so the fields hold what the edits say.
  _REG_PROPRIEDADEPS registro{};
  const auto campos = CamposPropriedades();
  for (size_t i = 0; i < campos.size(); ++i) {
    const std::string texto = Texto(*campos_[i], campos[i]);
    // A value read from the file is not checked by the edit: it is here.
    if (const std::string motivo = ValidaPropriedade(campos[i], texto); !motivo.empty()) {
      const QString rotulo = QString::fromUtf8(campos[i].rotulo).remove(QLatin1Char('&'));
      (void)qv::ui::MessageBox(qv::text::Utf8ToCp1252(rotulo.toStdString() + " " + motivo),
                               "Propriedades", qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
      // The first refused value stops the loop with the dialog open; the partly filled record is
      // dropped and the document is not touched.
      campos_[i]->setFocus();
      return;
    }
    GravaCampo(registro, campos[i], texto);
  }
  documento_.GravaPropriedades(registro);
  QDialog::accept();
}

}  // namespace velin68
