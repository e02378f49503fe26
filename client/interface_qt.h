// The screen side of the document: the dialogs it asks for, the window
// title, and long calls run with the busy cursor and the elapsed time in the
// status bar. Also the message boxes of the process (qv::ui::MessageBox) as
// real Qt message boxes, and Qt's own Portuguese texts.
//
// UI thread only.
#pragma once

#include <QString>

#include "client/documento.h"

class QApplication;
class QMainWindow;

namespace velin68 {

class CInterfaceQt final : public CInterfaceUsuario {
 public:
  explicit CInterfaceQt(QMainWindow& janela) : janela_(janela) {}

  bool EscolheEmpresa(std::string& empresa, uint16_t& usuario) override;
  bool PedePeriodo(CIN68Doc& documento) override;
  int PedeRelatorio(CIN68Doc& documento, const char* titulo) override;
  void MostraArquivosGerados(const CIN68Doc& documento) override;
  void DefineTitulo(const std::string& titulo) override;
  HRESULT Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) override;

 private:
  QMainWindow& janela_;
};

// Code page 1252 <-> Qt.
QString DeCp1252(const std::string& texto);
std::string ParaCp1252(const QString& texto);

// Makes qv::ui::MessageBox show a QMessageBox over the active window.
void InstalaCaixasDeMensagem();

// Loads Qt's Portuguese translations (standard buttons, context menus) when
// the system's language is Portuguese and they are installed.
void CarregaTraducoes(QApplication& aplicacao);

}  // namespace velin68
