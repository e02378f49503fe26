/*
 * Holds an flock on one lock file per company code, kept in the "locks" directory of the home. The
 * open descriptor is the lock: Trava stores it in fd_, and Libera or the destructor closes it.
 */
#include "common/env/trava_empresa.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/env/codigo_empresa.h"
#include "platform/home/home.h"
#include "platform/text/cp1252.h"

CTravaEmpresa::~CTravaEmpresa() {
  Libera();
}

std::string CTravaEmpresa::Caminho(std::string_view codigo) {
  // The code is put in upper case so that "emp1" and "EMP1" share one lock file.
  return qv::platform::CorvenaHome() + "/locks/" +
         qv::text::Cp1252ToUtf8(qv::text::ToUpperCp1252(codigo)) + ".lock";
}

void CTravaEmpresa::Libera() {
  if (fd_ >= 0) close(fd_);  // closing the description lets the lock go
  fd_ = -1;
}

bool CTravaEmpresa::Trava(std::string_view codigo, int operacao, int* erro) {
  // An earlier lock is given up first, so a failed call leaves the object holding nothing.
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
  while (flock(fd, operacao) != 0) {
    // A signal can interrupt a waiting shared request, which is then simply repeated.
    if (errno == EINTR) continue;
    if (erro != nullptr) *erro = errno;
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool CTravaEmpresa::Compartilha(std::string_view codigo) {
  return Trava(codigo, LOCK_SH, nullptr);
}

bool CTravaEmpresa::TentaExclusiva(std::string_view codigo, int* erro) {
  // LOCK_NB makes a busy lock fail at once with EWOULDBLOCK instead of waiting.
  return Trava(codigo, LOCK_EX | LOCK_NB, erro);
}
