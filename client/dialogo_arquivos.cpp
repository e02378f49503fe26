/*
 * Builds a read-only dialog that shows a document's files in a two-column grid above their
 * directory. The work is done once, in the constructor: the column widths are measured from the
 * fonts and the names, the rows are filled from the list, and the grid's minimum size follows from
 * those widths. No reference to the document is kept, so later changes to it do not show.
 */
#include "client/dialogo_arquivos.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "client/ajuda.h"
#include "client/interface_qt.h"

namespace velin68 {
namespace {

// The columns' widths, in the proportion of the original grid's 100 and
// 170 pixels (drawn with an 8-point Windows font, whose average character is
// about 6 pixels wide).
constexpr int kLarguraNome = 100;
constexpr int kLarguraIdentificacao = 170;
constexpr int kCaractereOriginal = 6;

}  // namespace

DialogoArquivos::DialogoArquivos(QWidget* pai, const CIN68Doc& documento) : QDialog(pai) {
  setWindowTitle(QStringLiteral("Arquivos Gerados"));
  LigaAjuda(*this, kAjudaArquivosGerados);
  auto* layout = new QVBoxLayout(this);
  const ListaArquivos& lista = documento.arquivos;
  // The rows are created here because setItem needs an existing one; an empty list leaves the
  // headers alone.
  grade_ = new QTableWidget(static_cast<int>(lista.nomes.size()), 2, this);
  grade_->setHorizontalHeaderLabels(
      {QStringLiteral("Nome do Arquivo"), QStringLiteral("Identificação")});
  grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Row i must stay file i: with sorting on, the table could move a row between its two setItem
  // calls.
  grade_->setSortingEnabled(false);
  grade_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grade_->verticalHeader()->setVisible(false);
  QHeaderView* cabecalho = grade_->horizontalHeader();
  cabecalho->setSectionsMovable(false);
  cabecalho->setSectionsClickable(false);
  // Scaled to the font, and never narrower than the header's title or the
  // longest name; the identification takes what the dialog has left.
  const int caractere = fontMetrics().averageCharWidth();
  // With characters 7 pixels wide this is 100 * 7 / 6 = 116; dividing first would truncate 7 / 6
  // to 1 and lose the scaling.
  int largura_nome = kLarguraNome * caractere / kCaractereOriginal;
  const QFontMetrics metricas_cabecalho(cabecalho->font());
  largura_nome = std::max(
      largura_nome,
      metricas_cabecalho.horizontalAdvance(QStringLiteral("Nome do Arquivo")) + 3 * caractere);
  for (const std::string& nome : lista.nomes) {
    largura_nome =
        std::max(largura_nome, fontMetrics().horizontalAdvance(DeCp1252(nome)) + 2 * caractere);
  }
  // Keeps the 100 to 170 proportion for whatever width the names led to: 116 gives 197.
  const int largura_identificacao = largura_nome * kLarguraIdentificacao / kLarguraNome;
  cabecalho->setSectionResizeMode(0, QHeaderView::Fixed);
  cabecalho->setSectionResizeMode(1, QHeaderView::Stretch);
  grade_->setColumnWidth(0, largura_nome);
  grade_->setColumnWidth(1, largura_identificacao);
  for (size_t i = 0; i < lista.nomes.size(); ++i) {
    const int linha = static_cast<int>(i);
    grade_->setItem(linha, 0, new QTableWidgetItem(DeCp1252(lista.nomes[i])));
    grade_->setItem(linha, 1,
                    new QTableWidgetItem(QString::fromStdString(Identificacao(lista, i))));
  }
  // Both columns, the scroll bar that is always on and the frame's two sides, so that the columns
  // fit at the smallest size.
  grade_->setMinimumWidth(largura_nome + largura_identificacao +
                          grade_->verticalScrollBar()->sizeHint().width() +
                          2 * grade_->frameWidth());
  grade_->setMinimumHeight(grade_->verticalHeader()->defaultSectionSize() * 12);
  layout->addWidget(grade_);

  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel(QStringLiteral("Local dos Arquivos:"), this);
  local_ = new QLineEdit(DeCp1252(documento.diretorio), this);
  local_->setReadOnly(true);
  // Wide enough for the whole path, but capped at 80 average characters so that a long one does
  // not stretch the dialog.
  local_->setMinimumWidth(
      std::min(local_->fontMetrics().horizontalAdvance(local_->text()) + 16, 80 * caractere));
  // Shows a long path from its beginning; the cursor would otherwise stand at the end.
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
