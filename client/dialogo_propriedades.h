// "Propriedades" (CPropriedadesDlg): the responsible party and the systems
// analyst, read from lavro when the dialog opens and written back on OK.
// Each edit shows its limit and how much of it the text takes; a text that
// does not fit, or holds a character the record cannot keep, is refused
// with a message beneath the fields and never cut.
//
// UI thread only.
#pragma once

#include <vector>

#include <QDialog>

#include "client/documento.h"
#include "client/propriedades.h"

class QLabel;
class QLineEdit;

namespace velin68 {

class DialogoPropriedades final : public QDialog {
  Q_OBJECT

 public:
  DialogoPropriedades(QWidget* pai, CIN68Doc& documento);

  // The edits in the order of CamposPropriedades().
  const std::vector<QLineEdit*>& Campos() const { return campos_; }
  QLabel* Aviso() const { return aviso_; }

  void accept() override;

 private:
  CIN68Doc& documento_;
  _REG_IN_MESTREPS lido_{};  // as Le gave it
  std::vector<QLineEdit*> campos_;
  QLabel* aviso_;
};

}  // namespace velin68
