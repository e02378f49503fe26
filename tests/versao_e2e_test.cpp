// The three programs print the one version of the installation, and exit.
#include <string>

#include <gtest/gtest.h>

#include "platform/process/process.h"

namespace {

TEST(Versao, EveryProgramPrintsTheProjectVersionAndExits) {
  const struct {
    const char* programa;
    const char* nome;
  } programas[] = {{QV_IN68, "in68"}, {QV_LAVRO, "lavro"}, {QV_LINTOR, "lintor"}};
  for (const auto& p : programas) {
    std::string saida;
    int status = -1;
    ASSERT_EQ(qv::platform::RunCaptured(p.programa, {"--version"}, saida, &status), S_OK);
    EXPECT_EQ(status, 0) << p.nome;
    EXPECT_EQ(saida, std::string(p.nome) + " " QV_VERSAO "\n");
    // --help (and -h) print their text, the version first, and exit: the
    // server no longer starts on them.
    for (const char* ajuda : {"--help", "-h"}) {
      ASSERT_EQ(qv::platform::RunCaptured(p.programa, {ajuda}, saida, &status), S_OK);
      EXPECT_EQ(status, 0) << p.nome << " " << ajuda;
      EXPECT_EQ(saida.find(std::string(p.nome) + " " QV_VERSAO ":"), 0u) << saida;
    }
  }
}

}  // namespace
