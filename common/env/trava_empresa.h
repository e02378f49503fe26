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
// reason lets it go. Released by the destructor. One thread per object.
#pragma once

#include <string>
#include <string_view>

class CTravaEmpresa {
 public:
  CTravaEmpresa() = default;
  ~CTravaEmpresa();
  CTravaEmpresa(const CTravaEmpresa&) = delete;
  CTravaEmpresa& operator=(const CTravaEmpresa&) = delete;

  // Shares the lock of `codigo`, waiting while it is held alone. False when
  // the code cannot name a lock file (CodigoEmpresaValido) or the file
  // cannot be opened; the caller then goes on without it.
  bool Compartilha(std::string_view codigo);
  // Takes the lock of `codigo` alone if nobody shares it; false when it is
  // in use (or cannot be opened, with *erro set to the errno).
  bool TentaExclusiva(std::string_view codigo, int* erro = nullptr);
  void Libera();

  // The lock file of a company.
  static std::string Caminho(std::string_view codigo);

 private:
  bool Trava(std::string_view codigo, int operacao, int* erro);
  int fd_ = -1;
};
