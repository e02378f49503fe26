// "Abrir Empresa": the company chooser of the client, in place of the
// suite's outside one. It lists the companies of the registry file with
// their names and asks for the user number.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

#include "client/documento.h"

class QSpinBox;
class QTreeWidget;
class QPushButton;

namespace velin68 {

class DialogoEmpresa final : public QDialog {
  Q_OBJECT

 public:
  // `empresa` (code page 1252) and `usuario` are preselected. OK asks
  // `recusa` about the choice: a reason keeps the dialog open and shows it.
  DialogoEmpresa(QWidget* pai, const std::string& empresa, uint16_t usuario,
                 CInterfaceUsuario::Recusa recusa);
  void accept() override;

  std::string Empresa() const;  // code page 1252
  uint16_t Usuario() const;

  QTreeWidget* Lista() const { return lista_; }
  QSpinBox* CampoUsuario() const { return usuario_; }

 private:
  QTreeWidget* lista_;
  QSpinBox* usuario_;
  QPushButton* ok_;
  CInterfaceUsuario::Recusa recusa_;
};

}  // namespace velin68
