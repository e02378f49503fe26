// "Arquivos Gerados" (CArquivosGeradosDlg): the document's file list, one
// file a row with what it holds, and the directory they lie in. Read-only;
// "Cancelar" or Escape closes it.
//
// UI thread only.
#pragma once

#include <QDialog>

#include "client/documento.h"

class QLineEdit;
class QTableWidget;

namespace velin68 {

class DialogoArquivos final : public QDialog {
  Q_OBJECT

 public:
  DialogoArquivos(QWidget* pai, const CIN68Doc& documento);

  QTableWidget* Grade() const { return grade_; }
  QLineEdit* Local() const { return local_; }

 private:
  QTableWidget* grade_;
  QLineEdit* local_;
};

}  // namespace velin68
