// A generation killed at any moment leaves no IN86 file that is not whole:
// the demo company's IN86 files are generated once for reference, then again
// in child processes killed at moments spread over a run's length. After
// every kill each file present under its own name equals its reference byte
// for byte (it is the earlier run's or the killed run's finished one), the
// files in progress lie under names that discovery does not list, and a run
// after the last kill writes them all again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace qv::contabilidade::teste {
namespace {

using Relogio = std::chrono::steady_clock;

constexpr int kMortes = 60;

class InterrupcaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The children forked here would take over the server connection the
    // parent keeps for the shared store: what is tested is the files.
    if (qv::testing::TestePostgres()) GTEST_SKIP() << "forks generations (files, not the store)";
    std::string mensagem;
    EmpresaImportada importada;
    ASSERT_EQ(ImportaEmpresaTexto(LeArquivo(QV_DEMO_JSON), {}, mensagem, &importada), S_OK)
        << mensagem;
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
    ASSERT_EQ(base_.Inicializa("DEMO", 1, 7, 86), S_OK);
  }
  void TearDown() override { RevogaServicosSuite(); }

  HRESULT Gera() {
    CComBSTR diretorio, lista;
    CINContabilidade contabilidade(base_, relogio_);
    return contabilidade.GeraArquivos86("CN", MesParaNumero(1, 2025), MesParaNumero(12, 2025),
                                        diretorio.Receive(), lista.Receive(), 0);
  }

  // The files of the IN86 accounting masks, by name, with their bytes.
  std::map<std::string, std::string> Arquivos() {
    std::string diretorio, nomes;
    base_.BuscaArquivos("CN", diretorio, nomes);
    std::map<std::string, std::string> arquivos;
    size_t inicio = 0;
    for (size_t fim; (fim = nomes.find('\r', inicio)) != std::string::npos; inicio = fim + 1) {
      const std::string nome = nomes.substr(inicio, fim - inicio);
      arquivos[nome] = LeArquivo(diretorio + nome);
    }
    return arquivos;
  }

  qv::testing::TempHome home_;
  CBaseINMestre base_{CRotasLavro::Padrao()};
  RelogioParado relogio_;
};

TEST_F(InterrupcaoTest, AKilledGenerationLeavesEveryFileWholeOrAsItWas) {
  // The kills are spread over the shorter of two runs: the first one also
  // pays for what a run does only once in a process (the services' first
  // opening, the directory of the temporary files), which the children,
  // forked after it, do not, and on a busy machine it can take several
  // times as long as theirs, so that most kills would come after the end.
  Relogio::duration duracao = Relogio::duration::max();
  for (int i = 0; i < 2; ++i) {
    const Relogio::time_point inicio = Relogio::now();
    ASSERT_EQ(Gera(), S_OK);
    duracao = std::min(duracao, Relogio::now() - inicio);
  }
  const std::map<std::string, std::string> referencia = Arquivos();
  ASSERT_EQ(referencia.size(), 25u) << "twelve CNCO, twelve CNSA and the chart";

  int mortos_no_meio = 0;
  for (int i = 0; i < kMortes; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    // A fresh start now and then, so that kills also meet files that do
    // not exist yet.
    if (i % 3 == 0) {
      for (const auto& [nome, bytes] : referencia) fs::remove(base_.Diretorio() + nome);
    }
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) _exit(Gera() == S_OK ? 0 : 1);
    std::this_thread::sleep_for(duracao * i / kMortes);
    kill(filho, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    if (WIFSIGNALED(status)) ++mortos_no_meio;

    for (const auto& [nome, bytes] : Arquivos()) {
      ASSERT_TRUE(referencia.contains(nome)) << nome << " is listed";
      EXPECT_EQ(bytes.size(), referencia.at(nome).size()) << nome;
      EXPECT_TRUE(bytes == referencia.at(nome)) << nome;
    }
  }
  EXPECT_GT(mortos_no_meio, kMortes / 2) << "most kills came before the run ended";

  ASSERT_EQ(Gera(), S_OK);
  EXPECT_TRUE(Arquivos() == referencia);
}

}  // namespace
}  // namespace qv::contabilidade::teste
