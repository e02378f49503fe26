/*
 * Forwards each call to a function pointer that DefineCopiaLocal stores in a process-wide atomic.
 */
#include "common/env/local_copy.h"

#include <atomic>

namespace {

std::atomic<AtualizadorCopiaLocal> g_atualiza{nullptr};
std::atomic<PublicadorCopiaLocal> g_publica{nullptr};

}  // namespace

void DefineCopiaLocal(AtualizadorCopiaLocal atualiza, PublicadorCopiaLocal publica) {
  g_atualiza = atualiza;
  g_publica = publica;
}

HRESULT AtualizaCopiaLocal(std::string_view codigo, bool instala) {
  // Loaded once, so the null test and the call see the same pointer even if a registration lands
  // between them.
  const AtualizadorCopiaLocal atualiza = g_atualiza;
  return atualiza != nullptr ? atualiza(codigo, instala) : S_OK;
}

HRESULT PublicaArquivoLocal(std::string_view codigo, const std::string& caminho) {
  const PublicadorCopiaLocal publica = g_publica;
  return publica != nullptr ? publica(codigo, caminho) : S_OK;
}
