#include "server/generators/accounting/janela_complementos.h"

#include <algorithm>
#include <cstring>

#include "common/files/file_codes.h"

namespace qv::contabilidade {

int32_t CJanelaComplementos::Le(int64_t posicao, char* destino, size_t quantidade, size_t& lidos) {
  lidos = 0;
  // 1. From the window: the whole request, or what the file held before its end.
  const int64_t fim = inicio_ + static_cast<int64_t>(janela_.size());
  if (!janela_.empty() && posicao >= inicio_ && posicao < fim) {
    const size_t desde = static_cast<size_t>(posicao - inicio_);
    const size_t resta = janela_.size() - desde;
    if (resta >= quantidade || no_fim_) {
      lidos = std::min(resta, quantidade);
      std::memcpy(destino, janela_.data() + desde, lidos);
      return QVARQ_OK;
    }
  }

  // 2. Otherwise the file's own positioning, then a window read from there.
  janela_.clear();
  int64_t onde = posicao;
  if (const int32_t codigo = arquivo_.Posiciona('P', onde); codigo != QVARQ_OK) return codigo;
  janela_.resize(std::max(kTamanhoJanela, quantidade));
  size_t na_janela = 0;
  const int32_t codigo = arquivo_.LeBytes(janela_.size(), janela_.data(), na_janela);
  if (codigo != QVARQ_OK && codigo != QVARQ_ENDOFFILE) {
    janela_.clear();
    return codigo;
  }
  janela_.resize(na_janela);
  inicio_ = posicao;
  no_fim_ = codigo == QVARQ_ENDOFFILE;
  lidos = std::min(na_janela, quantidade);
  std::memcpy(destino, janela_.data(), lidos);
  return QVARQ_OK;
}

}  // namespace qv::contabilidade
