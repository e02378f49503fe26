/*
 * Carries the document's requests to Qt widgets and brings the answers back as plain values. Each
 * dialog is modal and lives only for its call, with the main window as parent. Executa is the one
 * place with a second thread: the call runs there while a local event loop keeps the window alive,
 * and the result is read once that thread has ended. Two encodings meet here: message box texts
 * arrive in code page 1252 and go through DeCp1252, while window titles and progress texts are
 * UTF-8.
 */
#include "client/interface_qt.h"

#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>

#include "client/dialogo_arquivos.h"
#include "client/dialogo_empresa.h"
#include "client/dialogo_periodo.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {

QString DeCp1252(const std::string& texto) {
  return QString::fromStdString(qv::text::Cp1252ToUtf8(texto));
}

std::string ParaCp1252(const QString& texto) {
  return qv::text::Utf8ToCp1252(texto.toStdString());
}

bool CInterfaceQt::EscolheEmpresa(std::string& empresa, uint16_t& usuario) {
  // The current company and user go in as the starting values; they are overwritten below only
  // when the operator accepts.
  DialogoEmpresa dialogo(&janela_, empresa, usuario);
  if (dialogo.exec() != QDialog::Accepted) return false;
  empresa = dialogo.Empresa();
  usuario = dialogo.Usuario();
  return true;
}

bool CInterfaceQt::PedePeriodo(CIN68Doc& documento) {
  DialogoPeriodo dialogo(&janela_, documento);
  return dialogo.exec() == QDialog::Accepted;
}

int CInterfaceQt::PedeRelatorio(CIN68Doc& documento, const char* titulo) {
  DialogoImprimir dialogo(&janela_, documento, QString::fromUtf8(titulo));
  // 0 stands for cancel, so a choice the dialog offers needs a value other than 0.
  return dialogo.exec() == QDialog::Accepted ? dialogo.Escolha() : 0;
}

void CInterfaceQt::MostraArquivosGerados(const CIN68Doc& documento) {
  DialogoArquivos dialogo(&janela_, documento);
  dialogo.exec();
}

void CInterfaceQt::DefineTitulo(const std::string& titulo) {
  janela_.setWindowTitle(QString::fromStdString(titulo));
}

// Blocks its caller until chamada returns, though the window goes on painting. As chamada runs
// outside the UI thread it must not touch widgets, and it has to report failure through its
// HRESULT, since an exception leaving a std::thread ends the process.
HRESULT CInterfaceQt::Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) {
  // The call runs on a thread of its own while this one keeps painting and
  // counts the time; the operator's input waits until the call is over.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString texto = QString::fromStdString(o_que);
  QElapsedTimer relogio;
  relogio.start();
  QStatusBar* barra = janela_.statusBar();
  // Shows one decimal in the system's number format: 12345 ms appears as 12.3 s, or 12,3 s in
  // Portuguese. The 100 ms timer below matches that last digit.
  const auto mostra = [&] {
    barra->showMessage(QStringLiteral("%1... %2 s")
                           .arg(texto)
                           .arg(QLocale().toString(relogio.elapsed() / 1000.0, 'f', 1)));
  };
  mostra();
  QEventLoop laco;
  QTimer tempo;
  QObject::connect(&tempo, &QTimer::timeout, &laco, mostra);
  tempo.start(100);
  HRESULT resultado = E_UNEXPECTED;
  std::thread fio([&] {
    resultado = chamada();
    // Queued, so the quit is delivered by the loop in the UI thread. If chamada ends before
    // laco.exec starts, the event waits for it; a direct quit at that moment would be lost and the
    // loop would never end.
    QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
  });
  laco.exec(QEventLoop::ExcludeUserInputEvents);
  // The thread uses laco and resultado from this stack frame, so it must be over before either is
  // read or destroyed.
  fio.join();
  tempo.stop();
  barra->showMessage(QStringLiteral("%1: %2 s")
                         .arg(texto)
                         .arg(QLocale().toString(relogio.elapsed() / 1000.0, 'f', 1)),
                     5000);
  QApplication::restoreOverrideCursor();
  return resultado;
}

void InstalaCaixasDeMensagem() {
  qv::ui::SetMessageBoxHandler([](const std::string& texto, const std::string& titulo,
                                  unsigned estilo) {
    // An open dialog comes first as parent, so the box appears above it and not behind it.
    QMessageBox caixa(QApplication::activeModalWidget() != nullptr
                          ? QApplication::activeModalWidget()
                          : QApplication::activeWindow());
    caixa.setWindowTitle(DeCp1252(titulo));
    caixa.setText(DeCp1252(texto));
    switch (estilo & qv::ui::MB_ICONMASK) {
      case qv::ui::MB_ICONHAND:
        caixa.setIcon(QMessageBox::Critical);
        break;
      case qv::ui::MB_ICONQUESTION:
        caixa.setIcon(QMessageBox::Question);
        break;
      case qv::ui::MB_ICONEXCLAMATION:
        caixa.setIcon(QMessageBox::Warning);
        break;
      case qv::ui::MB_ICONASTERISK:
        caixa.setIcon(QMessageBox::Information);
        break;
      default:
        break;
    }
    // The low four bits select the button set; the icon was taken from its own mask above.
    const unsigned botoes = estilo & 0x0Fu;
    if (botoes == qv::ui::MB_YESNO) {
      caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
      QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
      // Closing the box or pressing Esc counts as No, so the caller gets IDNO.
      caixa.setEscapeButton(nao);
      caixa.exec();
      return caixa.clickedButton() == nao ? qv::ui::IDNO : qv::ui::IDYES;
    }
    QPushButton* ok = caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (botoes == qv::ui::MB_OKCANCEL) {
      caixa.setEscapeButton(caixa.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    } else {
      // Any remaining button set gets a lone OK, which is also what Esc returns, so the answer is
      // IDOK.
      caixa.setEscapeButton(ok);
    }
    caixa.exec();
    // With buttons added by hand the return value of exec is opaque, so the clicked button is
    // compared instead.
    return caixa.clickedButton() == ok ? qv::ui::IDOK : qv::ui::IDCANCEL;
  });
}

void CarregaTraducoes(QApplication& aplicacao) {
  if (QLocale().language() != QLocale::Portuguese) return;
  // installTranslator does not take ownership; the application as parent keeps the translator
  // alive as long as it is needed. One that failed to load is deleted at once.
  auto* traducao = new QTranslator(&aplicacao);
  if (traducao->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(traducao);
  } else {
    delete traducao;
  }
}

}  // namespace velin68
