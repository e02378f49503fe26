// The progress of an import on the terminal: the step, the records done and
// the time since the import began, on one line of standard error rewritten
// in place, about five times a second. Silent when standard error is not a
// terminal (a script, a log, a test). Internal to the importer; one thread.
//
//   CProgresso progresso;
//   progresso.Passo("lendo lançamentos");
//   for (...) progresso.Registro();
//   progresso.Termina();   // clears the line
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qv::suite::importador {

class CProgresso {
 public:
  CProgresso();
  // Shows the line on this stream instead (for tests); `ativo` as if it
  // were a terminal or not.
  CProgresso(std::FILE* saida, bool ativo);
  ~CProgresso() { Termina(); }
  CProgresso(const CProgresso&) = delete;
  CProgresso& operator=(const CProgresso&) = delete;

  void Passo(const char* nome);
  // One more record of the current step.
  void Registro() {
    if (ativo_ && (++registros_ & 0x3FFFu) == 0) Mostra(false);
  }
  void Termina();
  // Each step and its seconds, in order, the current one up to now: kept
  // whether or not the line is shown.
  std::vector<std::pair<std::string, double>> Tempos() const;

 private:
  void Mostra(bool sempre);

  std::FILE* saida_;
  bool ativo_;
  bool mostrado_ = false;
  std::string passo_;
  size_t registros_ = 0;
  std::chrono::steady_clock::time_point inicio_, ultima_;
  std::vector<std::pair<std::string, double>> tempos_;  // the steps before the current
  std::chrono::steady_clock::time_point inicio_passo_;
};

}  // namespace qv::suite::importador
