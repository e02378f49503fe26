/*
 * Copies the document's file list into a two-column grid and its directory into a text field,
 * once, while the dialog is being built. A later change to the document does not reach an open
 * dialog. The widgets are children of the dialog and are destroyed with it.
 */
#include "client/dialogo_arquivos.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "client/interface_qt.h"

namespace velin68 {
namespace {

// Column widths in (device-independent) pixels.
constexpr int kLarguraNome = 100;
constexpr int kLarguraIdentificacao = 170;

}  // namespace

DialogoArquivos::DialogoArquivos(QWidget* pai, const CIN68Doc& documento) : QDialog(pai) {
  setWindowTitle(QStringLiteral("Arquivos Gerados"));
  auto* layout = new QVBoxLayout(this);
  const ListaArquivos& lista = documento.arquivos;
  // The rows must exist before the loop below calls setItem, which does not add any.
  grade_ = new QTableWidget(static_cast<int>(lista.nomes.size()), 2, this);
  grade_->setHorizontalHeaderLabels(
      {QStringLiteral("Nome do Arquivo"), QStringLiteral("Identificação")});
  grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Row i has to stay file i while the grid is filled; a sorted grid could move a row between its
  // two setItem calls.
  grade_->setSortingEnabled(false);
  grade_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grade_->verticalHeader()->setVisible(false);
  QHeaderView* cabecalho = grade_->horizontalHeader();
  cabecalho->setSectionsMovable(false);
  cabecalho->setSectionResizeMode(QHeaderView::Fixed);
  cabecalho->setSectionsClickable(false);
  const int caractere = fontMetrics().averageCharWidth();
  grade_->setColumnWidth(0, kLarguraNome);
  grade_->setColumnWidth(1, kLarguraIdentificacao);
  for (size_t i = 0; i < lista.nomes.size(); ++i) {
    const int linha = static_cast<int>(i);
    // The grid takes ownership of the items.
    grade_->setItem(linha, 0, new QTableWidgetItem(DeCp1252(lista.nomes[i])));
    grade_->setItem(linha, 1,
                    new QTableWidgetItem(QString::fromStdString(Identificacao(lista, i))));
  }
  // The four characters beyond the columns leave room for the scroll bar, which is always shown.
  // With an average width of 7 pixels: 100 + 170 + 28 = 298.
  grade_->setMinimumWidth(kLarguraNome + kLarguraIdentificacao + 4 * caractere);
  grade_->setMinimumHeight(grade_->verticalHeader()->defaultSectionSize() * 12);
  layout->addWidget(grade_);

  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel(QStringLiteral("Local dos Arquivos:"), this);
  local_ = new QLineEdit(DeCp1252(documento.diretorio), this);
  local_->setReadOnly(true);
  // A short path is shown whole, a long one stops at 80 average characters. At 7 pixels a
  // character the cap is 560: a text of 300 pixels asks for 316, one of 700 for 560.
  local_->setMinimumWidth(
      std::min(local_->fontMetrics().horizontalAdvance(local_->text()) + 16, 80 * caractere));
  // Shows the start of a path that is longer than the field, not its end.
  local_->setCursorPosition(0);
  rotulo->setBuddy(local_);
  linha->addWidget(rotulo);
  linha->addWidget(local_, 1);
  layout->addLayout(linha);

  auto* botoes = new QDialogButtonBox(this);
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setTabOrder(grade_, local_);
  grade_->setFocus();
}

}  // namespace velin68
