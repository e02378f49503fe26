/*
 * Keeps the time of each import step and, when active, a status line rewritten in place. Passo
 * closes the running step before it starts the next. While active, Registro calls Mostra at every
 * 16384th record of a step, and Tempos adds the step still running. Termina clears the line, also
 * from the destructor.
 */
#include "suite/standin/importador/progresso.h"

#include <unistd.h>

#include <cstdio>

namespace qv::suite::importador {

CProgresso::CProgresso() : CProgresso(stderr, isatty(STDERR_FILENO) == 1) {}

CProgresso::CProgresso(std::FILE* saida, bool ativo)
    : saida_(saida),
      ativo_(ativo),
      inicio_(std::chrono::steady_clock::now()),
      ultima_(inicio_),
      inicio_passo_(inicio_) {}

void CProgresso::Passo(const char* nome) {
  const auto agora = std::chrono::steady_clock::now();
  if (!passo_.empty()) {
    tempos_.emplace_back(passo_, std::chrono::duration<double>(agora - inicio_passo_).count());
  }
  inicio_passo_ = agora;
  passo_ = nome;
  if (!ativo_) return;
  registros_ = 0;
  Mostra(true);
}

void CProgresso::Mostra(bool sempre) {
  const auto agora = std::chrono::steady_clock::now();
  // Drops a redraw that comes less than 200 ms after the last one; Passo passes true, so a new
  // step shows at once.
  if (!sempre && agora - ultima_ < std::chrono::milliseconds(200)) return;
  ultima_ = agora;
  const double segundos = std::chrono::duration<double>(agora - inicio_).count();
  // "\r" back to the line's start, "\x1b[K" clears what a longer line left.
  if (registros_ == 0) {
    std::fprintf(saida_, "\r%s, %.1f s\x1b[K", passo_.c_str(), segundos);
  } else {
    std::fprintf(saida_, "\r%s: %zu registros, %.1f s\x1b[K", passo_.c_str(), registros_, segundos);
  }
  std::fflush(saida_);
  mostrado_ = true;
}

std::vector<std::pair<std::string, double>> CProgresso::Tempos() const {
  std::vector<std::pair<std::string, double>> tempos = tempos_;
  if (!passo_.empty()) {
    tempos.emplace_back(
        passo_,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio_passo_).count());
  }
  return tempos;
}

void CProgresso::Termina() {
  // A second call, such as the destructor's after an explicit one, writes nothing.
  if (!mostrado_) return;
  std::fputs("\r\x1b[K", saida_);
  std::fflush(saida_);
  mostrado_ = false;
}

}  // namespace qv::suite::importador
