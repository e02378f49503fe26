#include "client/interface_qt.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "client/dialogo_arquivos.h"
#include "client/dialogo_empresa.h"
#include "client/dialogo_periodo.h"
#include "platform/com/call_cancel.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {

QString DeCp1252(const std::string& texto) {
  return QString::fromStdString(qv::text::Cp1252ToUtf8(texto));
}

std::string ParaCp1252(const QString& texto) {
  return qv::text::Utf8ToCp1252(texto.toStdString());
}

bool CInterfaceQt::EscolheEmpresa(std::string& empresa, uint16_t& usuario, const Recusa& recusa) {
  DialogoEmpresa dialogo(&janela_, empresa, usuario, recusa);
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

namespace {

// Drops the operator's input while a call runs, so that nothing typed or
// clicked meanwhile replays into the dialog that follows; the progress
// dialog, when it shows, still takes its own.
class FiltroEntrada final : public QObject {
 public:
  explicit FiltroEntrada(QWidget* permitido) : permitido_(permitido) {
    QApplication::instance()->installEventFilter(this);
  }
  ~FiltroEntrada() override { QApplication::instance()->removeEventFilter(this); }
  void Permite(QWidget* janela) { permitido_ = janela; }
  int Descartados() const { return descartados_; }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    switch (evento->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Close:
        break;
      default:
        return false;
    }
    if (auto* w = qobject_cast<QWidget*>(alvo);
        w != nullptr && permitido_ != nullptr && permitido_->isAncestorOf(w)) {
      return false;
    }
    if (alvo == permitido_) return false;
    // A window system's event reaches the dialog's window (a QWindow, not a
    // widget) before the widget under the mouse or with the focus: it is
    // let through to be handed on, and the widget is judged then.
    if (permitido_ != nullptr && alvo == static_cast<QObject*>(permitido_->windowHandle())) {
      return false;
    }
    if (evento->type() == QEvent::Close) {
      evento->ignore();
    }
    ++descartados_;
    return true;
  }

 private:
  QPointer<QWidget> permitido_;
  int descartados_ = 0;
};

QString Segundos(const QElapsedTimer& relogio) {
  return QLocale().toString(static_cast<double>(relogio.elapsed()) / 1000.0, 'f', 1);
}

}  // namespace

HRESULT CInterfaceQt::Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) {
  return Roda(o_que, chamada, false);
}

HRESULT CInterfaceQt::ExecutaGeracao(const std::string& o_que,
                                     const std::function<HRESULT()>& chamada) {
  return Roda(o_que, chamada, true);
}

HRESULT CInterfaceQt::Roda(const std::string& o_que, const std::function<HRESULT()>& chamada,
                           bool interrompivel) {
  // The call runs on a thread of its own while this one keeps painting and
  // counts the time. After a second a progress dialog shows the elapsed
  // time. Its button ends the program, the one way out of a server that
  // does not answer; for a generation it first reads Cancelar and asks the
  // call to stop at a month's end (CoCancelCall on the call's thread), and
  // offers the way out only after that.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString texto = QString::fromStdString(o_que);
  QElapsedTimer relogio;
  relogio.start();
  QStatusBar* barra = janela_.statusBar();
  FiltroEntrada filtro(nullptr);
  std::unique_ptr<QProgressDialog> progresso;  // made once the call has run a second
  QEventLoop laco;
  std::atomic<DWORD> chamador = 0;  // the call's thread, once it enabled cancellation
  std::atomic<bool> parada_pedida = false;
  QString aviso;  // under the time, once the stop was asked
  const auto cancela = [&] {
    if (!interrompivel || parada_pedida) return false;
    parada_pedida = true;
    if (const DWORD fio = chamador; fio != 0) (void)CoCancelCall(fio, 0);
    aviso = QStringLiteral("\nInterrompendo no fim do mês em curso; os meses gravados ficam.");
    progresso->setCancelButtonText(QStringLiteral("&Desistir..."));
    progresso->setLabelText(progresso->labelText() + aviso);
    return true;
  };
  const auto desiste = [&] {
    if (cancela()) return;
    progresso->hide();
    QApplication::restoreOverrideCursor();
    const auto resposta =
        QMessageBox::question(&janela_, QStringLiteral("Velora IN68"),
                              QStringLiteral("%1: o servidor lavro ainda não respondeu (%2 s).\n\n"
                                             "Encerrar o Velora IN68 sem esperar pela resposta?")
                                  .arg(texto, Segundos(relogio)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (resposta == QMessageBox::Yes) {
      // The call's thread cannot be stopped: the process ends with it.
      std::fflush(nullptr);
      std::_Exit(kSaidaDesistencia);
    }
    progresso->show();
  };
  const auto mostra = [&] {
    const QString linha = QStringLiteral("%1... %2 s").arg(texto, Segundos(relogio));
    barra->showMessage(linha);
    if (!progresso && relogio.elapsed() >= kEsperaAntesDoProgresso) {
      progresso = std::make_unique<QProgressDialog>(&janela_);
      progresso->setWindowTitle(QStringLiteral("Velora IN68"));
      progresso->setRange(0, 0);
      progresso->setAutoReset(false);
      progresso->setAutoClose(false);
      progresso->setCancelButtonText(interrompivel ? QStringLiteral("&Cancelar")
                                                   : QStringLiteral("&Desistir..."));
      QObject::connect(progresso.get(), &QProgressDialog::canceled, &laco, desiste);
      progresso->setWindowModality(Qt::WindowModal);
      filtro.Permite(progresso.get());
      progresso->show();
    }
    if (progresso) progresso->setLabelText(linha + aviso);
  };
  mostra();
  QTimer tempo;
  QObject::connect(&tempo, &QTimer::timeout, &laco, mostra);
  tempo.start(100);
  HRESULT resultado = E_UNEXPECTED;
  std::thread fio([&] {
    if (interrompivel && SUCCEEDED(CoEnableCallCancellation(nullptr))) {
      chamador = GetCurrentThreadId();
      // A Cancelar pressed before this thread began.
      if (parada_pedida) (void)CoCancelCall(chamador, 0);
      resultado = chamada();
      (void)CoDisableCallCancellation(nullptr);
    } else {
      resultado = chamada();
    }
    QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
  });
  laco.exec();
  fio.join();
  tempo.stop();
  progresso.reset();
  // Input that came meanwhile and is still queued is dropped as well.
  QApplication::sendPostedEvents();
  QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  barra->clearMessage();  // the next dialog opens over a free bar
  descartados_ += filtro.Descartados();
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

}  // namespace velin68
