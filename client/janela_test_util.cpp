/*
 * Prepares each window test's surroundings and gathers what the client leaves behind. SetUp
 * registers lavro, puts a shell script where the viewer is looked up, and replaces the message box
 * with a recorder. The script and ArgumentosViewer meet through one marker file: its appearance
 * means the viewer ran, and reading it consumes it.
 */
#include "client/janela_test_util.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QDir>

#include "common/env/products.h"
#include "common/env/registry_paths.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68::teste {

namespace fs = std::filesystem;

void JanelaTest::SetUp() {
  EmpresaTeste::SetUp();
  empresa_ = qv::suite::teste::kCodigo;
  std::string saida;
  int status = -1;
  ASSERT_EQ(
      qv::platform::RunCaptured(QV_LAVRO, {"--home", home_.dir(), "/RegServer"}, saida, &status),
      S_OK);
  ASSERT_EQ(status, 0) << saida;

  // The base product's directory holds the viewer; the reports go to the home.
  marca_viewer_ = home_.dir() + "/argumentos-lintor";
  // One argument goes on each line. The script writes a .tmp file and renames it, so a reader that
  // sees the marker finds every argument in it, not half of them.
  const std::string lintor = home_.Write(
      "base/lintor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marca_viewer_ + ".tmp' && mv '" +
                         marca_viewer_ + ".tmp' '" + marca_viewer_ + "'\n");
  ASSERT_EQ(chmod(lintor.c_str(), 0755), 0);
  relatorios_ = home_.dir() + "/relatorios/";
  fs::create_directories(relatorios_);
  qv::registry::Key chave;
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine,
                                      "SOFTWARE\\Corvena\\" + ProdutoNome(kProdutoBase), chave),
            ERROR_SUCCESS);
  ASSERT_EQ(chave.SetString("Path", home_.dir() + "/base/"), ERROR_SUCCESS);
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChaveCorvena, chave),
            ERROR_SUCCESS);
  ASSERT_EQ(chave.SetString(kValorRelatorios, relatorios_), ERROR_SUCCESS);

  // The handler captures this fixture and answers OK without showing anything. Texts arrive in
  // CP1252 and are kept as UTF-8, so tests compare them with plain literals.
  qv::ui::SetMessageBoxHandler([this](const std::string& texto, const std::string&, unsigned) {
    caixas_.push_back(qv::text::Cp1252ToUtf8(texto));
    return qv::ui::IDOK;
  });
}

void JanelaTest::TearDown() {
  // Cleared first, since the handler points into this object.
  qv::ui::SetMessageBoxHandler({});
  EmpresaTeste::TearDown();
}

void JanelaTest::Captura(QWidget& janela, const char* nome) {
  QDir().mkpath(QStringLiteral(QV_CAPTURAS));
  const QString caminho = QStringLiteral(QV_CAPTURAS "/%1.png").arg(QString::fromLatin1(nome));
  EXPECT_TRUE(janela.grab().save(caminho)) << caminho.toStdString();
}

std::vector<std::string> JanelaTest::ArgumentosViewer() {
  // Polls for up to 30 seconds (3000 waits of 10 ms); if no viewer ran, the result is empty.
  for (int i = 0; i < 3000 && !fs::exists(marca_viewer_); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> argumentos;
  std::ifstream lido(marca_viewer_);
  for (std::string linha; std::getline(lido, linha);) argumentos.push_back(linha);
  // Without this removal the next call would return at once with the old arguments, and tests that
  // expect no viewer would find the marker.
  fs::remove(marca_viewer_);
  return argumentos;
}

std::string JanelaTest::Mensagens() const {
  std::string todas;
  for (const std::string& c : caixas_) todas += c + "\n--\n";
  return todas;
}

}  // namespace velin68::teste
