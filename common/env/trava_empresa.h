// The lock of a company: the sessions that read and write a company's files
// share it for the whole of each call, and replacing the company takes it
// alone, so that a company is never replaced under a generation or a report.
//
//   CTravaEmpresa trava;
//   (void)trava.Compartilha(empresa);         // a generation: waits for a replacement
//   ...
//   CTravaEmpresa exclusiva;
//   if (!exclusiva.TentaExclusiva(codigo)) { /* in use: refuse */ }
//
// The lock is an advisory lock (flock) on $CORVENA_HOME/locks/<CODE>.lock,
// the code upper-cased (codes ignore case); a process that ends for any
// reason lets it go. When the companies are in the shared PostgreSQL store
// (the registry value "Banco" of SOFTWARE\Corvena), the lock is also held on
// its server, as an advisory lock of a session of its own, so that the
// workstations sharing the store exclude each other; the server lets it go
// with the session when the process ends, however it ends. Released by the
// destructor. One thread per object.
#pragma once

#include <string>
#include <string_view>

struct pg_conn;

class CTravaEmpresa {
 public:
  CTravaEmpresa() = default;
  ~CTravaEmpresa();
  CTravaEmpresa(const CTravaEmpresa&) = delete;
  CTravaEmpresa& operator=(const CTravaEmpresa&) = delete;

  // Shares the lock of `codigo`, waiting while it is held alone. False when
  // the code cannot name a lock file (CodigoEmpresaValido), the file cannot
  // be opened or the shared store cannot be reached; the caller then goes on
  // without it.
  bool Compartilha(std::string_view codigo);
  // Takes the lock of `codigo` alone if nobody shares it; false when it is
  // in use (or cannot be opened, with *erro set to the errno).
  bool TentaExclusiva(std::string_view codigo, int* erro = nullptr);
  // Takes the lock of `codigo` alone in this installation, waiting for its
  // generations to end, and shared on the shared store's server (waiting for
  // an import elsewhere): the lock under which this installation's copy of
  // the company's files is put in place from the store (local_copy.h).
  bool InstalaLocal(std::string_view codigo, int* erro = nullptr);
  // Compartilha, with this installation's copy of the company's files from
  // the shared store brought up to date first (local_copy.h); should an
  // import elsewhere commit between the update and the lock, the update is
  // made again under a new lock. A thread that already holds the company's
  // lock (a call made inside another) uses the copy its first lock checked:
  // an update would wait for that lock to go.
  bool CompartilhaCopiaAtual(std::string_view codigo);
  void Libera();

  // The lock file of a company.
  static std::string Caminho(std::string_view codigo);

 private:
  bool Trava(std::string_view codigo, int operacao, bool exclusiva_no_servidor, int* erro);
  // The lock on the shared store's server, when the registry names one:
  // true when held (or there is no shared store).
  bool TravaCompartilhada(std::string_view codigo, bool exclusiva, int* erro);
  int fd_ = -1;
  pg_conn* pg_ = nullptr;  // the session that holds the server's lock
  std::string travada_;    // the code held, upper case; empty when none
};
