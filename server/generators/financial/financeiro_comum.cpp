#include "server/generators/financial/financeiro_comum.h"

namespace qv::financeiro {

int32_t CriaArquivoVazio(CQVArqEx& arquivo, const std::string& caminho) {
  const int32_t codigo = arquivo.Abre(caminho, 'C', 1, false, true);
  const int32_t fechou = arquivo.Fecha();
  return codigo != QVARQ_OK ? codigo : fechou;
}

int32_t AcrescentaLinha(CQVArqEx& arquivo, const std::string& caminho, std::string_view linha) {
  int64_t registro = 0;  // at the end
  return arquivo.AbreAcrescentaFecha(caminho, linha.data(), static_cast<int32_t>(linha.size()),
                                     registro, false);
}

int32_t CArquivoRegistros::Cria(const std::string& caminho, size_t tamanho) {
  tamanho_ = tamanho;
  return arquivo_.Cria(caminho);
}

int32_t CArquivoRegistros::Grava(const char* registro) {
  return arquivo_.Grava(registro, tamanho_);
}

int32_t CArquivoRegistros::Fecha() {
  return arquivo_.Fecha();
}


}  // namespace qv::financeiro
