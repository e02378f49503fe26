/*
 * Builds the path of a help file from the registered directory and the bare name, then asks the
 * desktop to open it. A missing file and a failed opening end in the same message box, which
 * quotes the path tried.
 */
#include "client/ajuda.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "client/interface_qt.h"
#include "common/env/registry_paths.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {

std::string CaminhoAjuda(const char* arquivo) {
  std::string diretorio;
  (void)DiretorioRaiz(kValorAjuda, diretorio);  // missing: empty, the bare name
  // No separator is added here: the one between directory and name has to come with the directory.
  return diretorio + arquivo;
}

void AbreAjuda(const char* arquivo) {
  const std::string caminho = CaminhoAjuda(arquivo);
  const QFileInfo info(DeCp1252(caminho));
  if (info.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
    return;
  }
  (void)qv::ui::MessageBox(
      qv::text::Utf8ToCp1252(info.isFile() ? "Não foi possível abrir o arquivo de ajuda "
                                           : "O arquivo de ajuda não está instalado: ") +
          caminho +
          qv::text::Utf8ToCp1252(
              "\n\nO diretório da ajuda é o valor \"Ajuda\" de SOFTWARE\\Corvena no registro."),
      "Velora IN68", qv::ui::MB_OK | qv::ui::MB_ICONASTERISK);
}

void AbreAjudaCampo() {
  AbreAjuda(kAjudaIndice);
}

}  // namespace velin68
