/*
 * Fixes the record size at creation, so later writes need only a pointer.
 */
#include "server/generators/financial/financeiro_comum.h"

namespace qv::financeiro {

int32_t CArquivoRegistros::Cria(const std::string& caminho, size_t tamanho) {
  tamanho_ = tamanho;
  return arquivo_.Cria(caminho);
}

// `registro` must hold `tamanho_` bytes, 112 for FNPlano.dat.
int32_t CArquivoRegistros::Grava(const char* registro) {
  return arquivo_.Grava(registro, tamanho_);
}

int32_t CArquivoRegistros::Fecha() {
  return arquivo_.Fecha();
}

}  // namespace qv::financeiro
