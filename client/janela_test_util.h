// What the window tests share: the small company of the suite's tests in a
// fresh home, lavro registered there and started by activation, a viewer
// that records its arguments in the base product's directory, the message
// boxes recorded (or shown, when a test asks), and helpers that act on a
// modal dialog once it shows and save pictures of the windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "client/janela_principal.h"
#include "suite/standin/empresa_test_util.h"

namespace velin68::teste {

class JanelaTest : public qv::suite::teste::EmpresaTeste {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `acao` on the next modal widget of type T once it shows; a dialog
  // that never comes within `segundos` fails the test.
  template <class T>
  void QuandoAbrir(std::function<void(T&)> acao, int segundos = 30) {
    auto* relogio = new QTimer;
    auto restam = std::make_shared<int>(segundos * 50);
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao, restam] {
      if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
        relogio->stop();
        relogio->deleteLater();
        acao(*d);
      } else if (--*restam == 0) {
        relogio->stop();
        relogio->deleteLater();
        ADD_FAILURE() << "o diálogo " << T::staticMetaObject.className() << " não abriu";
      }
    });
    relogio->start(20);
  }

  // Saves a picture of the widget as <build>/client/capturas/<nome>.png.
  static void Captura(QWidget& janela, const char* nome);

  // The arguments the stand-in viewer was last started with (waits for them).
  std::vector<std::string> ArgumentosViewer();
  std::string Mensagens() const;

  std::string empresa_;  // "Peq_1"
  EstadoAplicacao app_;
  std::vector<std::string> caixas_;  // UTF-8 texts of the recorded message boxes
  std::string marca_viewer_;
  std::string relatorios_;
};

}  // namespace velin68::teste
