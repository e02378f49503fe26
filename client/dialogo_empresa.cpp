/*
 * Lets the operator pick a company and a user number, and lets the caller refuse the choice before
 * the dialog closes. The constructor fills the list and marks a row; the OK button and the
 * activation of a row both lead to accept(), which hands the current values to recusa_ and closes
 * when no reason comes back. Company codes are UTF-8 as listed but code page 1252 at the class's
 * borders, so they are converted on the way in and out.
 */
#include "client/dialogo_empresa.h"

#include <vector>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/ajuda.h"
#include "client/interface_qt.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"
#include "suite/standin/empresas.h"

namespace velin68 {

DialogoEmpresa::DialogoEmpresa(QWidget* pai, const std::string& empresa, uint16_t usuario,
                               CInterfaceUsuario::Recusa recusa)
    : QDialog(pai), recusa_(std::move(recusa)) {
  setWindowTitle(QStringLiteral("Abrir Empresa"));
  LigaAjuda(*this, kAjudaAbrirEmpresa);
  auto* layout = new QVBoxLayout(this);
  auto* rotulo = new QLabel(QStringLiteral("&Empresas:"), this);
  lista_ = new QTreeWidget(this);
  lista_->setColumnCount(2);
  lista_->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
  lista_->setRootIsDecorated(false);
  lista_->setUniformRowHeights(true);
  lista_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  lista_->setMinimumSize(460, 220);
  rotulo->setBuddy(lista_);

  std::vector<EmpresaCadastrada> empresas;
  std::string problema;  // the registry file and line when it cannot be read
  const HRESULT hr = ListaEmpresas(empresas, &problema);
  // What was read is listed even when the call failed; the failure adds a warning under the list.
  for (const EmpresaCadastrada& e : empresas) {
    auto* item = new QTreeWidgetItem(
        lista_, {QString::fromStdString(e.codigo),
                 e.nome.empty() ? QStringLiteral("(não foi possível ler o banco da empresa)")
                                : QString::fromStdString(e.nome)});
    // Case is ignored, with both sides in code page 1252. Should two rows match, the later one
    // stays current.
    if (qv::text::EqualsNoCaseCp1252(qv::text::Utf8ToCp1252(e.codigo), empresa)) {
      lista_->setCurrentItem(item);
    }
  }
  // Without a match the first row is taken; an empty list leaves no current row, which keeps OK
  // disabled.
  if (lista_->currentItem() == nullptr && lista_->topLevelItemCount() > 0) {
    lista_->setCurrentItem(lista_->topLevelItem(0));
  }
  layout->addWidget(rotulo);
  layout->addWidget(lista_);
  if (FAILED(hr) || empresas.empty()) {
    auto* aviso = new QLabel(
        FAILED(hr) ? QStringLiteral("Não foi possível ler o registro das empresas: %1")
                         .arg(QString::fromStdString(problema))
                   : QStringLiteral("Nenhuma empresa cadastrada. Importe uma com o comando "
                                    "\"in68 importar empresa.json\"."),
        this);
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
  }

  auto* linha = new QHBoxLayout;
  auto* rotulo_usuario = new QLabel(QStringLiteral("&Usuário:"), this);
  usuario_ = new QSpinBox(this);
  // The upper bound is the largest uint16_t, so the cast in Usuario() loses nothing. A preselected
  // 0 means no user and becomes 1.
  usuario_->setRange(1, UINT16_MAX);
  usuario_->setValue(usuario > 0 ? usuario : 1);
  rotulo_usuario->setBuddy(usuario_);
  linha->addWidget(rotulo_usuario);
  linha->addWidget(usuario_);
  linha->addStretch();
  layout->addLayout(linha);

  auto* botoes = new QDialogButtonBox(this);
  ok_ = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  // Set by hand, because the current row was chosen before currentItemChanged is connected.
  ok_->setEnabled(lista_->currentItem() != nullptr);
  layout->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // accept is virtual, so this runs the override below and an activated row passes the same test
  // as OK.
  connect(lista_, &QTreeWidget::itemActivated, this, &QDialog::accept);
  connect(lista_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* atual) { ok_->setEnabled(atual != nullptr); });
  setTabOrder(lista_, usuario_);
  lista_->setFocus();
}

// Without a recusa_ the choice is taken untested; with one, an empty reason means consent. The
// test comes before QDialog::accept, so a refusal leaves the dialog open with its selection.
void DialogoEmpresa::accept() {
  if (recusa_) {
    if (const std::string motivo = recusa_(Empresa(), Usuario()); !motivo.empty()) {
      (void)qv::ui::MessageBox(qv::text::Utf8ToCp1252(motivo), "Abrir Empresa",
                               qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
      // The refused number is selected so that typing replaces it.
      usuario_->setFocus();
      usuario_->selectAll();
      return;
    }
  }
  QDialog::accept();
}

std::string DialogoEmpresa::Empresa() const {
  // No current row gives an empty code.
  const QTreeWidgetItem* item = lista_->currentItem();
  return item == nullptr ? std::string() : ParaCp1252(item->text(0));
}

uint16_t DialogoEmpresa::Usuario() const {
  return static_cast<uint16_t>(usuario_->value());
}

}  // namespace velin68
