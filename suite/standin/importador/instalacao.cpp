/*
 * Installs a company directory by building it under a temporary name beside its final place, then
 * swapping it in and writing its registry key. Prepara takes the company's lock, refuses what may
 * not be replaced and calls CriaTemporario; the caller fills the directory; Conclui calls Move and
 * then updates the registry. The members movido_, antigo_ and concluido_ record how far this got,
 * and the destructor reads them to decide what to undo. Prepara must succeed before Conclui, since
 * Move renames the directory that Prepara made.
 */
#include "suite/standin/importador/instalacao.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

namespace fs = std::filesystem;
using qv::registry::Root;

namespace {

std::string ChaveEmpresa(const std::string& codigo) {
  return std::string(kChaveEmpresas) + "\\" + codigo;
}

std::string Errno(int erro) {
  return std::strerror(erro);
}

// The prefix marks the directories CriaTemporario may delete as leftovers; the suffix exempts one
// of them, because it holds a replaced company.
constexpr char kPrefixoTemporario[] = ".importando-";
constexpr char kSufixoAntiga[] = ".antiga";

// An open descriptor of `caminho` locked with `operacao` (flock), or -1.
int AbreTravado(const fs::path& caminho, int abertura, int operacao) {
  // O_NOFOLLOW makes a symbolic link fail here instead of locking its target, and O_CLOEXEC keeps
  // a program started meanwhile from inheriting the descriptor and with it the lock.
  const int fd = open(caminho.c_str(), abertura | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  while (flock(fd, operacao) != 0) {
    if (errno == EINTR) continue;
    close(fd);
    return -1;
  }
  // The caller owns the descriptor; closing it releases the lock.
  return fd;
}

}  // namespace

// A local copy replaces whatever is there, whatever the caller passed in substituir. Nothing on
// disk is touched before Prepara.
CInstalacao::CInstalacao(fs::path base, std::string codigo, const std::string& pasta,
                         bool substituir, Origem origem)
    : base_(std::move(base)),
      final_(base_ / pasta),
      codigo_(std::move(codigo)),
      substituir_(substituir || origem == Origem::CopiaLocal),
      origem_(origem) {}

CInstalacao::~CInstalacao() {
  if (concluido_) {
    if (fd_temporario_ >= 0) close(fd_temporario_);
    return;
  }
  DesfazMove();
  // A move that could not be undone leaves both companies where they are:
  // what sits at the temporary path may be the one the registry names.
  std::error_code ignorado;
  // After a successful undo movido_ is false again, so the temporary path holds only the new
  // company and can go.
  if (!movido_ && !temporario_.empty()) fs::remove_all(temporario_, ignorado);
  // The lock is let go only after the removal, so another import's sweep does not delete the same
  // tree at the same time.
  if (fd_temporario_ >= 0) close(fd_temporario_);
  if (base_criada_ && fs::is_empty(base_, ignorado)) fs::remove(base_, ignorado);
}

// Converts to code page 1252 and back: the path is representable only if the round trip gives the
// same bytes. With barra, "/dados/DEMO" becomes "/dados/DEMO/", and a path already ending in a
// slash is left alone. valor is written even when the result is false.
bool CInstalacao::ParaRegistro(const fs::path& caminho, bool barra, std::string& valor) {
  std::string utf8 = caminho.string();
  if (barra && (utf8.empty() || utf8.back() != '/')) utf8 += '/';
  valor = qv::text::Utf8ToCp1252(utf8);
  return qv::text::Cp1252ToUtf8(valor) == utf8;
}

HRESULT CInstalacao::Prepara(std::string& mensagem) {
  std::string valor;
  if (!ParaRegistro(final_, true, valor)) {
    mensagem = "o diretório " + final_.string() + " tem caracteres fora da página de código 1252";
    return QVIMP_E_GRAVACAO;
  }
  // Nobody generates from, reports on or imports the company meanwhile.
  if (int erro = 0; origem_ == Origem::CopiaLocal && !trava_.InstalaLocal(codigo_, &erro)) {
    mensagem = "não foi possível travar a empresa " + codigo_ + " em " +
               CTravaEmpresa::Caminho(codigo_) + " e no banco compartilhado: " + Errno(erro);
    return QVIMP_E_GRAVACAO;
  } else if (origem_ == Origem::Importacao && !trava_.TentaExclusiva(codigo_, &erro)) {
    // EWOULDBLOCK means someone else holds the lock, which trying again later can cure; other
    // errors are reported as failures to lock.
    if (erro == EWOULDBLOCK) {
      mensagem = "a empresa " + codigo_ +
                 " está em uso (uma geração, um relatório ou outra importação está em curso); "
                 "tente de novo quando terminar";
      return QVIMP_E_EM_USO;
    }
    mensagem = "não foi possível travar a empresa em " + CTravaEmpresa::Caminho(codigo_) + ": " +
               Errno(erro);
    return QVIMP_E_GRAVACAO;
  }
  qv::registry::Key chave;
  const auto aberta = qv::registry::Key::Open(Root::LocalMachine, ChaveEmpresa(codigo_), chave);
  // A missing key is the normal case of a new company; other errors stop here, because existence
  // could not be decided.
  if (aberta != ERROR_SUCCESS && aberta != ERROR_FILE_NOT_FOUND) {
    mensagem = "não foi possível ler o registro: " + qv::registry::LastErrorText();
    return QVIMP_E_GRAVACAO;
  }
  std::error_code erro;
  const bool tem_diretorio = fs::exists(final_, erro);
  // Either trace counts as an existing company, the key or the directory. When only the directory
  // is there, the message names it, since the registry would not show why the import was refused.
  if (!substituir_ && (aberta == ERROR_SUCCESS || tem_diretorio)) {
    mensagem = "a empresa " + codigo_ + " já existe" +
               (aberta == ERROR_SUCCESS ? "" : " (diretório " + final_.string() + ")") +
               "; use --substituir para substituí-la";
    return QVIMP_E_EXISTE;
  }
  if (!fs::exists(base_, erro)) {
    if (!fs::create_directories(base_, erro)) {
      mensagem = "não foi possível criar " + base_.string() + ": " + erro.message();
      return QVIMP_E_GRAVACAO;
    }
    // Set only when this object made the base, so the destructor leaves alone a base that was
    // there before, even an empty one.
    base_criada_ = true;
  }
  return CriaTemporario(mensagem);
}

HRESULT CInstalacao::CriaTemporario(std::string& mensagem) {
  // Without LOCK_NB this waits for another import that is sweeping or making its own directory in
  // the same base.
  const int trava_base = AbreTravado(base_, O_RDONLY | O_DIRECTORY, LOCK_EX);
  if (trava_base < 0) {
    mensagem = "não foi possível travar " + base_.string() + ": " + Errno(errno);
    return QVIMP_E_GRAVACAO;
  }
  // A leftover nobody holds belongs to a process that is gone. A company
  // moved aside (".antiga") may be the only copy left of it, and stays.
  std::error_code erro;
  for (const fs::directory_entry& entrada : fs::directory_iterator(base_, erro)) {
    const std::string nome = entrada.path().filename().string();
    if (!nome.starts_with(kPrefixoTemporario) || nome.ends_with(kSufixoAntiga)) continue;
    // LOCK_NB turns a directory held by a live import into a quick failure instead of a wait for
    // that import to end.
    const int fd = AbreTravado(entrada.path(), O_RDONLY | O_DIRECTORY, LOCK_EX | LOCK_NB);
    if (fd < 0) continue;  // in use by a running import, or not a directory
    std::error_code ignorado;
    fs::remove_all(entrada.path(), ignorado);
    close(fd);
  }
  // For DEMO this gives ".importando-DEMO-XXXXXX", whose last six characters mkdtemp replaces in
  // place. It lies in the base, beside the final directory, so that Move can rename instead of
  // copying.
  std::string modelo =
      (base_ / (kPrefixoTemporario + final_.filename().string() + "-XXXXXX")).string();
  HRESULT hr = S_OK;
  if (mkdtemp(modelo.data()) == nullptr) {
    mensagem = "não foi possível criar um diretório em " + base_.string() + ": " + Errno(errno);
    hr = QVIMP_E_GRAVACAO;
  } else {
    // Recorded before locking, so the destructor removes the directory even when the lock fails.
    temporario_ = modelo;
    fd_temporario_ = AbreTravado(temporario_, O_RDONLY | O_DIRECTORY, LOCK_EX);
    if (fd_temporario_ < 0) {
      mensagem = "não foi possível travar " + temporario_.string() + ": " + Errno(errno);
      hr = QVIMP_E_GRAVACAO;
    }
  }
  close(trava_base);
  return hr;
}

// Tries the strictest rename first and falls back only as errno allows: no replacing, a plain
// rename, an exchange, then two renames. On success movido_ is set, and antigo_ says where a
// replaced company now is.
HRESULT CInstalacao::Move(std::string& mensagem) {
  const char* de = temporario_.c_str();
  const char* para = final_.c_str();
  int erro = 0;
  // RENAME_NOREPLACE also refuses an empty directory at the destination, which a plain rename
  // would silently replace.
  if (renameat2(AT_FDCWD, de, AT_FDCWD, para, RENAME_NOREPLACE) == 0) {
    movido_ = true;
    return S_OK;
  }
  // Saved at once, because the fs::exists call below may change errno.
  erro = errno;
  std::error_code ignorado;
  if (erro == EINVAL && !fs::exists(final_, ignorado)) {
    // A file system without the flag: nothing is in the way, a plain move.
    if (rename(de, para) == 0) {
      movido_ = true;
      return S_OK;
    }
    erro = errno;
  } else if ((erro == EEXIST || erro == ENOTEMPTY || erro == EINVAL) && substituir_) {
    // The old company and the new one change places at once: a reader finds
    // one or the other, never neither.
    if (renameat2(AT_FDCWD, de, AT_FDCWD, para, RENAME_EXCHANGE) == 0) {
      movido_ = true;
      // After the exchange the old company sits under the temporary name, which is how DesfazMove
      // recognizes this case.
      antigo_ = temporario_;
      return S_OK;
    }
    erro = errno;
    if (erro == EINVAL) {
      // No exchange on this file system: the old company steps aside first.
      const fs::path lado = temporario_.string() + ".antiga";
      if (rename(para, lado.c_str()) == 0) {
        if (rename(de, para) == 0) {
          movido_ = true;
          antigo_ = lado;
          return S_OK;
        }
        erro = errno;
        (void)rename(lado.c_str(), para);
      } else {
        erro = errno;
      }
    }
  }
  // The destination appeared after Prepara had found it free; ENOTEMPTY can come from the plain
  // rename.
  if ((erro == EEXIST || erro == ENOTEMPTY) && !substituir_) {
    mensagem = "a empresa " + codigo_ + " foi criada por outro processo durante a importação";
    return QVIMP_E_EXISTE;
  }
  mensagem = "não foi possível mover " + temporario_.string() + " para " + final_.string() + ": " +
             Errno(erro);
  return QVIMP_E_GRAVACAO;
}

// Reverses whichever way Move succeeded: nothing replaced, exchanged, or old company set aside.
// movido_ is cleared only when every rename worked, and the destructor relies on that before
// deleting the temporary path.
void CInstalacao::DesfazMove() {
  if (!movido_) return;
  if (antigo_.empty()) {
    if (rename(final_.c_str(), temporario_.c_str()) != 0) return;
  } else if (antigo_ == temporario_) {
    if (renameat2(AT_FDCWD, temporario_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE) != 0) {
      return;  // both stay where they are
    }
  } else {
    if (rename(final_.c_str(), temporario_.c_str()) != 0) return;
    if (rename(antigo_.c_str(), final_.c_str()) != 0) return;
  }
  movido_ = false;
  antigo_.clear();
}

HRESULT CInstalacao::Conclui(const std::vector<std::pair<std::string, std::string>>& valores,
                             std::string& mensagem) {
  // The directory goes first, so the key never names a directory that is not yet in place. A
  // failure further down just returns, and the destructor moves things back.
  if (HRESULT hr = Move(mensagem); FAILED(hr)) return hr;
  const std::string chave = ChaveEmpresa(codigo_);
  const auto status = qv::registry::Update([&](qv::registry::Tree& arvore) {
    // Deleting the key first drops values of the old company that the new list does not have.
    const auto apagada = arvore.DeleteKey(Root::LocalMachine, chave);
    // Prepara found no key, so one that exists now was made by another process in between.
    if (apagada == ERROR_SUCCESS && !substituir_) return ERROR_FILE_EXISTS;
    if (apagada != ERROR_SUCCESS && apagada != ERROR_FILE_NOT_FOUND) return apagada;
    if (auto criada = arvore.CreateKey(Root::LocalMachine, chave); criada != ERROR_SUCCESS) {
      return criada;
    }
    for (const auto& [nome, valor] : valores) {
      if (auto s = arvore.SetString(Root::LocalMachine, chave, nome, valor); s != ERROR_SUCCESS) {
        return s;
      }
    }
    return ERROR_SUCCESS;
  });
  if (status == ERROR_FILE_EXISTS) {
    mensagem = "a empresa " + codigo_ + " foi criada por outro processo durante a importação";
    return QVIMP_E_EXISTE;
  }
  if (status != ERROR_SUCCESS) {
    mensagem = "não foi possível gravar o registro: " + qv::registry::LastErrorText();
    return QVIMP_E_GRAVACAO;
  }
  // From here the destructor undoes nothing, so this must come before the old company is deleted;
  // a failure to delete it does not fail the import.
  concluido_ = true;
  std::error_code ignorado;
  if (!antigo_.empty()) fs::remove_all(antigo_, ignorado);  // the replaced company
  return S_OK;
}

}  // namespace qv::suite::importador
