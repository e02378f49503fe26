/*
 * Converts a window placement to and from ten comma-separated numbers and keeps texts as registry
 * values. FormataPosicao and LePosicao must list the fields in the same order, or a stored
 * placement comes back with its numbers exchanged.
 */
#include "client/posicao_janela.h"

#include <cinttypes>
#include <cstdio>

#include "platform/registry/registry.h"

namespace velin68 {

std::string FormataPosicao(const PosicaoJanela& p) {
  // Ten numbers of at most 11 characters, nine commas and the NUL need no more than 120 bytes.
  char texto[160];
  std::snprintf(texto, sizeof texto, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.mostra, p.min_x,
                p.min_y, p.max_x, p.max_y, p.esquerda, p.topo, p.direita, p.baixo);
  return texto;
}

std::optional<PosicaoJanela> LePosicao(const std::string& texto) {
  PosicaoJanela p;
  char resto = 0;
  const int lidos =
      std::sscanf(texto.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &p.flags, &p.mostra, &p.min_x,
                  &p.min_y, &p.max_x, &p.max_y, &p.esquerda, &p.topo, &p.direita, &p.baixo, &resto);
  // The final %c catches trailing text: "620x" at the end gives 11 items, nine numbers give 9.
  if (lidos != 10) return std::nullopt;
  return p;
}

PosicaoJanela PosicaoAoMostrar(PosicaoJanela guardada, uint32_t pedido) {
  if (pedido != kMostraNormal) guardada.mostra = pedido;
  return guardada;
}

PosicaoJanela PosicaoAoFechar(PosicaoJanela atual, bool maximizada) {
  // Assigned, not combined, so a flag left from an earlier maximised close is cleared.
  atual.flags = maximizada ? kRestauraMaximizada : 0;
  return atual;
}

std::string LePerfil(const char* valor) {
  qv::registry::Key chave;
  std::string texto;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, kChavePerfil, chave) !=
          ERROR_SUCCESS ||
      chave.QueryString(valor, texto) != ERROR_SUCCESS) {
    return {};
  }
  return texto;
}

bool GravaPerfil(const char* valor, const std::string& texto) {
  qv::registry::Key chave;
  return qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChavePerfil, chave) ==
             ERROR_SUCCESS &&
         chave.SetString(valor, texto) == ERROR_SUCCESS;
}

}  // namespace velin68
