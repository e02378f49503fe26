/*
 * Keeps one help window for the program and loads local HTML pages into it. A request builds the
 * page's path from the help directory, checks that the file is there, and only then creates or
 * reuses the window, so a missing page leaves an open window as it was. janela_ajuda is the shared
 * state; it goes back to null by itself when the window is closed or destroyed with its parent.
 */
#include "client/ajuda.h"

#include <filesystem>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/env/registry_paths.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {
namespace {

QPointer<QDialog> janela_ajuda;  // the help window, owned by the window it opened over

QDialog& Janela(QWidget* sobre) {
  // A modal dialog blocks windows that are not its own children, so a help window under another
  // parent is rebuilt; the delete also nulls the QPointer, which makes the next test create one.
  if (janela_ajuda != nullptr && janela_ajuda->parentWidget() != sobre) delete janela_ajuda;
  if (janela_ajuda == nullptr) {
    // A window of its own over the dialog that asked for it, so that a modal
    // dialog does not keep the help from being read and scrolled.
    janela_ajuda = new QDialog(sobre, Qt::Window);
    janela_ajuda->setAttribute(Qt::WA_DeleteOnClose);
    janela_ajuda->setWindowTitle(QStringLiteral("Ajuda do Velora IN68"));
    auto* layout = new QVBoxLayout(janela_ajuda);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texto = new QTextBrowser(janela_ajuda);
    texto->setOpenExternalLinks(true);
    layout->addWidget(texto);
    // Follows links between pages too; a page without a title gets the default caption.
    QObject::connect(texto, &QTextBrowser::sourceChanged, janela_ajuda.data(), [texto] {
      janela_ajuda->setWindowTitle(texto->documentTitle().isEmpty()
                                       ? QStringLiteral("Ajuda do Velora IN68")
                                       : texto->documentTitle());
    });
    const int caractere = texto->fontMetrics().averageCharWidth();
    janela_ajuda->resize(80 * caractere, 36 * texto->fontMetrics().height());
  }
  return *janela_ajuda;
}

}  // namespace

std::string DiretorioAjuda() {
  std::string diretorio;
  // A failed read and an empty value both fall through to the installed layout.
  if (DiretorioRaiz(kValorAjuda, diretorio) == 0 && !diretorio.empty()) {
    diretorio = qv::text::Cp1252ToUtf8(diretorio);
    if (diretorio.back() != '/') diretorio += '/';
    return diretorio;
  }
  // /opt/v/bin/velin68 gives /opt/v/share/corvena/ajuda/.
  const std::filesystem::path bin =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path();
  return (bin.parent_path() / "share" / "corvena" / "ajuda").string() + "/";
}

std::string CaminhoAjuda(const char* pagina) {
  return DiretorioAjuda() + pagina;
}

void AbreAjuda(const char* pagina, QWidget* sobre) {
  const QString caminho = QString::fromStdString(CaminhoAjuda(pagina));
  if (!QFileInfo(caminho).isFile()) {
    (void)qv::ui::MessageBox(
        qv::text::Utf8ToCp1252("A página de ajuda não está instalada: " + caminho.toStdString() +
                               "\n\nO diretório da ajuda é o valor \"Ajuda\" de "
                               "SOFTWARE\\Corvena no registro, ou share/corvena/ajuda da "
                               "instalação."),
        "Velora IN68", qv::ui::MB_OK | qv::ui::MB_ICONASTERISK);
    return;
  }
  // The modal dialog is tried first, as help opened over another window could not be used while it
  // is up.
  if (sobre == nullptr) sobre = QApplication::activeModalWidget();
  if (sobre == nullptr) sobre = QApplication::activeWindow();
  QDialog& janela = Janela(sobre);
  janela.findChild<QTextBrowser*>()->setSource(QUrl::fromLocalFile(caminho));
  janela.show();
  janela.raise();
  janela.activateWindow();
}

QWidget* JanelaAjuda() {
  return janela_ajuda;
}

void LigaAjuda(QWidget& dialogo, const char* pagina) {
  auto* ajuda = new QShortcut(QKeySequence::HelpContents, &dialogo);
  // The shortcut dies with the dialog, so the captured reference stays valid; pagina is held as a
  // bare pointer and must live as long, as the constants of ajuda.h do.
  QObject::connect(ajuda, &QShortcut::activated, &dialogo,
                   [&dialogo, pagina] { AbreAjuda(pagina, &dialogo); });
}

}  // namespace velin68
