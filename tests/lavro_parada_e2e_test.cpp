// A generation stopped by its client across the socket, against the real
// lavro over the demo company: the cancel asked with the call stops it after
// its first month, one asked during the call stops it at a month's end, and
// either way the months written are whole (the same bytes as a finished
// run's), no later month is on disk and the answer lists what was written.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/call_cancel.h"
#include "platform/com/class_table.h"
#include "platform/process/process.h"
#include "server/com/iqvin_mestre_ps.h"
#include "server/interface/iqvin_mestre.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/servidores_lavro.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The month of 2025 (1 to 12) a name carries as MMAA, 0 for none.
int MesDoNome(const std::string& nome) {
  for (uint16_t mes = 1; mes <= 12; ++mes) {
    if (nome.find(FormataMesMMAA(MesParaNumero(mes, 2025)) + ".") != std::string::npos) return mes;
  }
  return 0;
}

// Whether the process blocks SIGINT in its main thread (in68 does while its
// generation call runs).
bool BloqueiaSigint(pid_t pid) {
  const std::string status = LeArquivo("/proc/" + std::to_string(pid) + "/status");
  const size_t linha = status.find("SigBlk:\t");
  if (linha == std::string::npos) return false;
  const uint64_t mascara = std::stoull(status.substr(linha + 8, 16), nullptr, 16);
  return (mascara & (uint64_t{1} << (SIGINT - 1))) != 0;
}

class LavroParadaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    ASSERT_EQ(In68({"importar", QV_DEMO_JSON}), 0);
    ASSERT_EQ(In68({"registrar"}), 0);
    setenv("QV_LAVRO_OCIOSO_MS", "500", 1);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(qv::lavro::RegistraProxyStubMestre(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                               mestre_.ReceiveVoid()),
              S_OK);
    ASSERT_EQ(mestre_->Inicializa(CComBSTR(u"DEMO"), 1, 7, 68), S_OK);
  }
  void TearDown() override {
    mestre_.Reset();
    unsetenv("QV_LAVRO_OCIOSO_MS");
    CoUninitialize();
  }

  int In68(std::vector<std::string> argumentos) {
    argumentos.insert(argumentos.begin(), {"--home", home_.dir()});
    std::string saida;
    int status = -1;
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, saida, &status), S_OK);
    return status;
  }

  // The accounting files of 2025; `arquivos` gets each listed file's bytes.
  HRESULT Gera(std::map<std::string, std::string>& arquivos) {
    CComBSTR diretorio, lista;
    const HRESULT hr =
        mestre_->GeraArquivos(CComBSTR(u"CN"), MesParaNumero(1, 2025), MesParaNumero(12, 2025),
                              diretorio.Receive(), lista.Receive(), 0);
    diretorio_ = diretorio.ToCp1252();
    arquivos.clear();
    const std::string texto = lista.ToCp1252();
    size_t inicio = 0;
    for (size_t fim; (fim = texto.find('\r', inicio)) != std::string::npos; inicio = fim + 1) {
      const std::string nome = texto.substr(inicio, fim - inicio);
      arquivos[nome] = LeArquivo(diretorio_ + nome);
    }
    return hr;
  }

  // A finished run's files, then removed from the disk.
  std::map<std::string, std::string> Referencia() {
    std::map<std::string, std::string> inteira;
    EXPECT_EQ(Gera(inteira), S_OK);
    EXPECT_EQ(inteira.size(), 26u) << "twelve CNLC, twelve CNSM, the chart and the histories";
    for (const auto& [nome, bytes] : inteira) fs::remove(diretorio_ + nome);
    return inteira;
  }

  // The stopped run wrote the months up to `ultimo` whole and nothing after.
  void ConfereAte(int ultimo, const std::map<std::string, std::string>& inteira,
                  const std::map<std::string, std::string>& parada) {
    size_t esperados = 0;
    for (const auto& [nome, bytes] : inteira) {
      SCOPED_TRACE(nome);
      if (MesDoNome(nome) > ultimo) {
        EXPECT_FALSE(fs::exists(diretorio_ + nome));
        continue;
      }
      ++esperados;
      ASSERT_TRUE(parada.contains(nome));
      EXPECT_TRUE(parada.at(nome) == bytes) << "differs from the finished run's";
    }
    EXPECT_EQ(parada.size(), esperados);
  }

  qv::testing::TempHome home_;
  ComPtr<IQVIN_Mestre> mestre_;
  std::string diretorio_;
};

TEST_F(LavroParadaTest, ACancelAskedWithTheCallStopsItAfterTheFirstMonth) {
  const auto inteira = Referencia();
  ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
  ASSERT_EQ(CoCancelCall(GetCurrentThreadId(), 0), S_OK);
  std::map<std::string, std::string> parada;
  EXPECT_EQ(Gera(parada), QVIN_E_GERACAO_INTERROMPIDA);
  ASSERT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  ConfereAte(1, inteira, parada);

  // The session goes on: the next run is whole.
  std::map<std::string, std::string> depois;
  EXPECT_EQ(Gera(depois), S_OK);
  EXPECT_EQ(depois, inteira);
}

TEST_F(LavroParadaTest, ACancelDuringTheCallStopsItAtAMonthsEnd) {
  const auto inteira = Referencia();
  std::atomic<DWORD> chamador = 0;
  std::map<std::string, std::string> parada;
  HRESULT hr = E_FAIL;
  std::thread fio([&] {
    ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
    chamador = GetCurrentThreadId();
    hr = Gera(parada);
    EXPECT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  });
  // As soon as the first month's entries file is there. The directory is
  // the reference run's: the calling thread sets diretorio_ again when its
  // call returns.
  const std::string primeiro = diretorio_ + "CNLC0125.dat";
  const auto limite = std::chrono::steady_clock::now() + 20s;
  while ((chamador == 0 || !fs::exists(primeiro)) && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(1ms);
  }
  const HRESULT cancelamento = CoCancelCall(chamador, 0);
  fio.join();
  if (hr == S_OK) {
    // The run ended before the cancel reached it: whole, as ever. On a
    // loaded machine the calling thread may even have disabled its
    // cancellation before the cancel was asked.
    EXPECT_TRUE(cancelamento == S_OK || cancelamento == CO_E_CANCEL_DISABLED) << cancelamento;
    EXPECT_EQ(parada, inteira);
    return;
  }
  EXPECT_EQ(cancelamento, S_OK);
  ASSERT_EQ(hr, QVIN_E_GERACAO_INTERROMPIDA);
  int ultimo = 0;
  for (const auto& [nome, bytes] : parada) ultimo = std::max(ultimo, MesDoNome(nome));
  ASSERT_GE(ultimo, 1);
  ASSERT_LT(ultimo, 12);
  ConfereAte(ultimo, inteira, parada);
}

TEST_F(LavroParadaTest, CtrlCStopsIn68GerarAtAMonthsEndAndItSaysWhichMonthsItWrote) {
  const auto inteira = Referencia();
  // lavro is held still from the moment in68's call runs until the Ctrl+C
  // went out, so that the stop meets the run in its middle.
  const std::vector<pid_t> servidores = qv::testing::ServidoresDaCasa(
      (fs::path(QV_IN68).parent_path() / "lavro").string(), home_.dir());
  ASSERT_EQ(servidores.size(), 1u);
  const pid_t lavro = servidores[0];
  const std::string saida = home_.dir() + "/saida.txt";
  const std::string erros = home_.dir() + "/erros.txt";
  const pid_t in68 = fork();
  ASSERT_GE(in68, 0);
  if (in68 == 0) {
    const int out = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(QV_IN68, QV_IN68, "--home", home_.dir().c_str(), "gerar", "-e", "DEMO", "-m", "CN", "-i",
          "01/2025", "-f", "12/2025", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto limite = std::chrono::steady_clock::now() + 20s;
  bool na_chamada = false;
  while (!(na_chamada = BloqueiaSigint(in68)) && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(200us);
  }
  kill(lavro, SIGSTOP);
  ASSERT_TRUE(na_chamada) << "in68 never reached its generation call";
  kill(in68, SIGINT);
  std::this_thread::sleep_for(50ms);  // the cancel reaches the socket
  kill(lavro, SIGCONT);
  int status = 0;
  ASSERT_EQ(waitpid(in68, &status, 0), in68);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  const std::string texto_erros = LeArquivo(erros);
  std::map<std::string, std::string> escritos;
  int ultimo = 0;
  for (const auto& [nome, bytes] : inteira) {
    if (!fs::exists(diretorio_ + nome)) continue;
    escritos[nome] = LeArquivo(diretorio_ + nome);
    ultimo = std::max(ultimo, MesDoNome(nome));
  }
  if (WEXITSTATUS(status) == 0) {
    EXPECT_EQ(escritos, inteira) << "finished before the Ctrl+C reached lavro";
    return;
  }
  EXPECT_EQ(WEXITSTATUS(status), 130) << texto_erros;
  ASSERT_GE(ultimo, 1);
  ASSERT_LT(ultimo, 12);
  ConfereAte(ultimo, inteira, escritos);
  char mes[8];
  std::snprintf(mes, sizeof mes, "%02d/2025", ultimo);
  EXPECT_NE(texto_erros.find(std::string("geração interrompida (Ctrl+C) no fim de ") + mes),
            std::string::npos)
      << texto_erros;
  // The files written are listed as after a finished run.
  const std::string listados = LeArquivo(saida);
  for (const auto& [nome, bytes] : escritos) {
    EXPECT_NE(listados.find(nome), std::string::npos) << nome;
  }
}

}  // namespace
