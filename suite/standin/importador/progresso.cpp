/*
 * Rewrites one terminal line as an import advances: a new step is drawn at once, a record count
 * only if 200 ms have passed since the last drawing, and the closing call erases the line.
 */
#include "suite/standin/importador/progresso.h"

#include <unistd.h>

#include <cstdio>

namespace qv::suite::importador {

CProgresso::CProgresso() : CProgresso(stderr, isatty(STDERR_FILENO) == 1) {}

CProgresso::CProgresso(std::FILE* saida, bool ativo)
    : saida_(saida), ativo_(ativo), inicio_(std::chrono::steady_clock::now()), ultima_(inicio_) {}

void CProgresso::Passo(const char* nome) {
  if (!ativo_) return;
  passo_ = nome;
  registros_ = 0;
  Mostra(true);
}

void CProgresso::Mostra(bool sempre) {
  const auto agora = std::chrono::steady_clock::now();
  // Registro asks only once per 16384 records, so slow steps redraw less often than this.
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

void CProgresso::Termina() {
  // An inactive object never draws, so its destructor writes nothing either.
  if (!mostrado_) return;
  std::fputs("\r\x1b[K", saida_);
  std::fflush(saida_);
  mostrado_ = false;
}

}  // namespace qv::suite::importador
