// Helpers of the record-file tests: a fixture with a fresh home (registry
// file) and a scratch directory, the error key as the tests read it, a clock
// that moves only when told, and second processes (fork) that run a check or
// hold a file open. Test code only; one thread.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "common/files/error_key.h"
#include "common/files/qv_arq_ex.h"
#include "common/files/tick_clock.h"
#include "platform/error/hresult.h"
#include "platform/file/file_test_util.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

namespace qv::arq_test {

using qv::file_test::ReadWholeFile;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

// The values of the error key; nullopt when the key or the value is missing.
struct ChaveErros {
  std::optional<std::string> usuario;
  std::optional<std::string> arquivo;
  bool operator==(const ChaveErros&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ChaveErros& chave) {
  return out << "{Usuario=" << chave.usuario.value_or("(none)")
             << ", Arquivo=" << chave.arquivo.value_or("(none)") << "}";
}

inline ChaveErros LeChaveErros() {
  ChaveErros chave;
  qv::registry::Key key;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, qv::arq::kChaveErros, key) !=
      ERROR_SUCCESS) {
    return chave;
  }
  std::string valor;
  if (key.QueryString(qv::arq::kValorUsuario, valor) == ERROR_SUCCESS) chave.usuario = valor;
  if (key.QueryString(qv::arq::kValorArquivo, valor) == ERROR_SUCCESS) chave.arquivo = valor;
  return chave;
}

inline ChaveErros Registrado(const std::string& arquivo) {
  return ChaveErros{"0", arquivo};
}

inline void DefineChaveErros(const std::string& usuario, const std::string& arquivo) {
  qv::registry::Key key;
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine, qv::arq::kChaveErros, key),
            ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(qv::arq::kValorUsuario, usuario), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(qv::arq::kValorArquivo, arquivo), ERROR_SUCCESS);
}

// A clock that stands still until a test moves it.
class RelogioParado : public RelogioTicks {
 public:
  explicit RelogioParado(uint32_t agora) : agora_(agora) {}
  uint32_t Ticks() const override { return agora_; }
  void Define(uint32_t agora) { agora_ = agora; }

 private:
  uint32_t agora_;
};

class ArqTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  std::string Path(const std::string& nome) const { return dir_.File(nome); }

  qv::testing::TempHome home_;
  TempDir dir_;
};

// Result of a child that could not run or did not end normally.
inline constexpr int32_t kFilhoFalhou = -1;

// Runs `check` in a forked child and returns the 32-bit value it returned,
// which travels back through a pipe made before the check runs (so that a
// check that gives up its descriptors can still answer).
inline int32_t RodaNoFilho(const std::function<int32_t()>& check) {
  int canal[2];
  if (pipe(canal) != 0) return kFilhoFalhou;
  const pid_t pid = fork();
  if (pid < 0) {
    close(canal[0]);
    close(canal[1]);
    return kFilhoFalhou;
  }
  if (pid == 0) {
    close(canal[0]);
    const int32_t resultado = check();
    (void)!write(canal[1], &resultado, sizeof resultado);
    _exit(0);  // no gtest or sanitizer teardown in the child
  }
  close(canal[1]);
  int32_t resultado = kFilhoFalhou;
  if (read(canal[0], &resultado, sizeof resultado) != sizeof resultado) resultado = kFilhoFalhou;
  close(canal[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return kFilhoFalhou;
  return resultado;
}

// As root, gives the rights up to "nobody" (uid and gid 65534) so that
// permissions apply; false when that is impossible.
inline bool DeixaDeSerRoot() {
  if (geteuid() != 0) return true;
  return setgid(65534) == 0 && setuid(65534) == 0;
}
inline constexpr int32_t kSemComoDeixarRoot = -2;

// A second process that opens a file through CQVArqEx and holds it open
// until released. The child reports the code of its open through one pipe,
// then waits on another. Start it before this process opens the file: a
// forked child shares every file description its parent holds.
class ProcessoQueSegura {
 public:
  ProcessoQueSegura() = default;
  ~ProcessoQueSegura() { Libera(); }
  ProcessoQueSegura(const ProcessoQueSegura&) = delete;
  ProcessoQueSegura& operator=(const ProcessoQueSegura&) = delete;

  // The code of the child's open; the child holds the file iff it is 0.
  int32_t Inicia(const std::string& caminho, char modo, int32_t tamanho_registro) {
    signal(SIGPIPE, SIG_IGN);
    int pronto[2];
    int liberacao[2];
    if (pipe(pronto) != 0) return kFilhoFalhou;
    if (pipe(liberacao) != 0) {
      close(pronto[0]);
      close(pronto[1]);
      return kFilhoFalhou;
    }
    pid_ = fork();
    if (pid_ < 0) return kFilhoFalhou;
    if (pid_ == 0) {
      close(pronto[0]);
      close(liberacao[1]);
      int32_t codigo = kFilhoFalhou;
      {
        CQVArqEx arquivo;
        codigo = arquivo.Abre(caminho, modo, tamanho_registro, false, true);
        (void)!write(pronto[1], &codigo, sizeof codigo);
        char byte = 0;
        if (codigo == 0) (void)!read(liberacao[0], &byte, 1);  // the release, or EOF
        (void)arquivo.Fecha();
      }
      _exit(0);
    }
    close(pronto[1]);
    close(liberacao[0]);
    liberacao_ = liberacao[1];
    int32_t codigo = kFilhoFalhou;
    if (read(pronto[0], &codigo, sizeof codigo) != sizeof codigo) codigo = kFilhoFalhou;
    close(pronto[0]);
    return codigo;
  }

  // Lets the child close the file and waits for it to end.
  void Libera() {
    if (liberacao_ >= 0) {
      const char byte = 1;
      (void)!write(liberacao_, &byte, 1);
      close(liberacao_);
      liberacao_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      (void)waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int liberacao_ = -1;  // write end of the release pipe
};

}  // namespace qv::arq_test
