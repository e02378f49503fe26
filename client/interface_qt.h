// The screen side of the document: the dialogs it asks for, the window
// title, and long calls run with the busy cursor and the elapsed time in the
// status bar (and in a progress dialog after a second), the operator's input
// dropped meanwhile; a generation's dialog offers Cancelar, which asks lavro
// to stop at the end of the month being written. Also the message boxes of the process
// (qv::ui::MessageBox) as real Qt message boxes.
//
// UI thread only.
#pragma once

#include <QString>

#include "client/documento.h"

class QMainWindow;

namespace velin68 {

class CInterfaceQt final : public CInterfaceUsuario {
 public:
  explicit CInterfaceQt(QMainWindow& janela) : janela_(janela) {}

  bool EscolheEmpresa(std::string& empresa, uint16_t& usuario, const Recusa& recusa) override;
  bool PedePeriodo(CIN68Doc& documento) override;
  int PedeRelatorio(CIN68Doc& documento, const char* titulo) override;
  void MostraArquivosGerados(const CIN68Doc& documento) override;
  void DefineTitulo(const std::string& titulo) override;
  HRESULT Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) override;
  HRESULT ExecutaGeracao(const std::string& o_que,
                         const std::function<HRESULT()>& chamada) override;

  // The input events dropped during calls so far (for the tests).
  int Descartados() const { return descartados_; }

  // How long a call runs before its progress dialog shows (ms).
  static constexpr int kEsperaAntesDoProgresso = 1000;
  // The exit status when the operator gives up waiting for the server.
  static constexpr int kSaidaDesistencia = 3;

 private:
  // Executa and ExecutaGeracao: `interrompivel` gives the progress dialog
  // Cancelar, which asks the call to stop, before "Desistir...".
  HRESULT Roda(const std::string& o_que, const std::function<HRESULT()>& chamada,
               bool interrompivel);

  QMainWindow& janela_;
  int descartados_ = 0;
};

// Code page 1252 <-> Qt.
QString DeCp1252(const std::string& texto);
std::string ParaCp1252(const QString& texto);

// Makes qv::ui::MessageBox show a QMessageBox over the active window.
void InstalaCaixasDeMensagem();

}  // namespace velin68
