// CMainFrame, the main window of velin68: the menu bar built from menus.h
// (each action carries its command number as data), the tool bar "Padrão",
// the status bar with the operator and the company, the form that fills the
// window, and the window position kept in the profile. It owns the document
// and the screen side the document talks to.
//
//   EstadoAplicacao estado = EstadoInicial(parametros);
//   CMainFrame janela(estado);
//   if (!janela.Documento().OnNewDocument()) return 0;
//   janela.Mostra();
//
// UI thread only.
#pragma once

#include <map>

#include <QIcon>
#include <QMainWindow>

#include "client/documento.h"
#include "client/interface_qt.h"
#include "client/posicao_janela.h"

class QAction;
class QLabel;
class QToolBar;

namespace velin68 {

class CMainFrame final : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(EstadoAplicacao& aplicacao);

  CIN68Doc& Documento() { return documento_; }
  CInterfaceQt& Interface() { return interface_; }
  // The action of a command number; null for a number the menu lacks.
  QAction* Acao(int comando) const;
  QToolBar* BarraFerramentas() const { return barra_; }
  QLabel* PainelUsuario() const { return painel_usuario_; }

  // Every command's enabled state, the status pane and the form, from the
  // document.
  void AtualizaComandos();
  // Shows the window where the profile left it; `pedido` is the show command
  // asked for (kMostraNormal keeps the stored one).
  void Mostra(uint32_t pedido = kMostraNormal);
  // Carries out a command as its menu item does.
  void Executa(int comando);

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  void CriaMenus();
  void CriaBarras();
  void Propriedades();
  void Sobre();
  void GravaPosicao();

  CInterfaceQt interface_;
  CIN68Doc documento_;
  std::map<int, QAction*> acoes_;
  QToolBar* barra_ = nullptr;
  QLabel* painel_usuario_ = nullptr;
  QLabel* empresa_form_ = nullptr;
};

// The program's icon: the desktop theme's "velin68", else the one built in.
QIcon IconeVelin68();

// The program: COM, the suite's services, the message boxes, the command
// line, the window and its event loop. Returns the exit status.
int ExecutaVelin68(int argc, char** argv);

}  // namespace velin68
