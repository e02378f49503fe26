/*
 * Guards a company with up to two locks taken together: flock on a local file, then an advisory
 * lock in a PostgreSQL session when the registry names a shared store. The locking methods go
 * through Trava, which first lets go of what the object held, takes the file, then the server, and
 * records the code last. Libera gives everything back, on failure and destruction as well. A
 * per-thread list of held codes tells CompartilhaCopiaAtual when its call is nested.
 */
#include "common/env/trava_empresa.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "common/env/company_code.h"
#include "common/env/local_copy.h"
#include "common/env/registry_paths.h"
#include "platform/home/home.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

namespace {

// The shared store's URI (registry value "Banco" of SOFTWARE\Corvena), or
// empty when the companies are in their SQLite files.
std::string UriCompartilhado() {
  qv::registry::Key corvena;
  std::string valor;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, kChaveCorvena, corvena) !=
          ERROR_SUCCESS ||
      corvena.QueryString("Banco", valor) != ERROR_SUCCESS) {
    return {};
  }
  return qv::text::Cp1252ToUtf8(valor);
}

// The companies whose lock this thread holds, one entry per lock.
thread_local std::vector<std::string> t_travadas;

}  // namespace

CTravaEmpresa::~CTravaEmpresa() {
  Libera();
}

std::string CTravaEmpresa::Caminho(std::string_view codigo) {
  return qv::platform::CorvenaHome() + "/locks/" +
         qv::text::Cp1252ToUtf8(qv::text::ToUpperCp1252(codigo)) + ".lock";
}

// Can run again on an object that holds nothing, since each member goes back to its empty value.
// Just one list entry is removed: nested locks on DEMO list it twice, and ending the inner one
// must leave the outer one recorded.
void CTravaEmpresa::Libera() {
  if (pg_ != nullptr) PQfinish(pg_);  // the session's end lets its advisory locks go
  pg_ = nullptr;
  if (fd_ >= 0) close(fd_);  // closing the description lets the lock go
  fd_ = -1;
  if (!travada_.empty()) {
    const auto it = std::find(t_travadas.begin(), t_travadas.end(), travada_);
    if (it != t_travadas.end()) t_travadas.erase(it);
    travada_.clear();
  }
}

bool CTravaEmpresa::TravaCompartilhada(std::string_view codigo, bool exclusiva, int* erro) {
  const std::string uri = UriCompartilhado();
  if (uri.empty()) return true;
  PGconn* conexao = PQconnectdb(uri.c_str());
  if (PQstatus(conexao) != CONNECTION_OK) {
    PQfinish(conexao);
    if (erro != nullptr) *erro = ECONNREFUSED;
    return false;
  }
  // One 64-bit key per company code (upper case: codes ignore case), passed
  // as a parameter.
  const std::string chave =
      "corvena:empresa:" + qv::text::Cp1252ToUtf8(qv::text::ToUpperCp1252(codigo));
  const char* valores[] = {chave.c_str()};
  PGresult* r = PQexecParams(conexao,
                             exclusiva ? "SELECT pg_try_advisory_lock(hashtextextended($1, 0))"
                                       : "SELECT pg_advisory_lock_shared(hashtextextended($1, 0)), "
                                         "true",
                             1, nullptr, valores, nullptr, nullptr, 0);
  const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
  // The answer is in the last column: column 0 of the exclusive query, which yields t or f at
  // once, and column 1 of the shared one, whose column 0 is void and which returns after the wait.
  const bool travada = ok && std::string_view(PQgetvalue(r, 0, PQnfields(r) - 1)) == "t";
  PQclear(r);
  if (!travada) {
    PQfinish(conexao);
    if (erro != nullptr) *erro = ok ? EWOULDBLOCK : EIO;
    return false;
  }
  pg_ = conexao;
  return true;
}

bool CTravaEmpresa::Trava(std::string_view codigo, int operacao, bool exclusiva_no_servidor,
                          int* erro) {
  Libera();
  if (erro != nullptr) *erro = 0;
  if (!CodigoEmpresaValido(std::string(codigo))) {
    if (erro != nullptr) *erro = EINVAL;
    return false;
  }
  const std::string caminho = Caminho(codigo);
  std::error_code ignorado;
  std::filesystem::create_directories(std::filesystem::path(caminho).parent_path(), ignorado);
  const int fd = open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (erro != nullptr) *erro = errno;
    return false;
  }
  // Without LOCK_NB this waits, and a signal that interrupts the wait just starts it again. With
  // LOCK_NB a busy file fails with EWOULDBLOCK. The errno is saved before close, which could
  // change it.
  while (flock(fd, operacao) != 0) {
    if (errno == EINTR) continue;
    if (erro != nullptr) *erro = errno;
    close(fd);
    return false;
  }
  fd_ = fd;
  // Other installations sharing the store hold the same lock on its server.
  if (!TravaCompartilhada(codigo, exclusiva_no_servidor, erro)) {
    // The file lock goes back too, so a failure leaves nothing held; travada_ is still empty here,
    // so the thread's list is untouched.
    Libera();
    return false;
  }
  travada_ = qv::text::ToUpperCp1252(codigo);
  t_travadas.push_back(travada_);
  return true;
}

bool CTravaEmpresa::Compartilha(std::string_view codigo) {
  return Trava(codigo, LOCK_SH, false, nullptr);
}

bool CTravaEmpresa::InstalaLocal(std::string_view codigo, int* erro) {
  return Trava(codigo, LOCK_EX, false, erro);
}

bool CTravaEmpresa::CompartilhaCopiaAtual(std::string_view codigo) {
  if (std::find(t_travadas.begin(), t_travadas.end(), qv::text::ToUpperCp1252(codigo)) !=
      t_travadas.end()) {
    return Compartilha(codigo);
  }
  constexpr int kVezes = 3;
  for (int vez = 0; vez < kVezes; ++vez) {
    (void)AtualizaCopiaLocal(codigo, true);
    if (!Compartilha(codigo)) return false;
    // S_FALSE sends the loop round again; any other result, an error included, returns with the
    // lock held. The lock is dropped before the next round because the update would wait for it.
    if (AtualizaCopiaLocal(codigo, false) != S_FALSE) return true;
    Libera();
  }
  // After three rounds the lock is shared anyway, with whatever copy is then in place and no
  // further check.
  return Compartilha(codigo);
}

bool CTravaEmpresa::TentaExclusiva(std::string_view codigo, int* erro) {
  return Trava(codigo, LOCK_EX | LOCK_NB, true, erro);
}
