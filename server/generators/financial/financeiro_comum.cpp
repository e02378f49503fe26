#include "server/generators/financial/financeiro_comum.h"

namespace qv::financeiro {

namespace {
constexpr size_t kBloco = 64 * 1024;
}  // namespace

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
  bloco_ = (kBloco / tamanho + 1) * tamanho;
  pendente_.clear();
  pendente_.reserve(bloco_);
  return arquivo_.Abre(caminho, 'C', static_cast<int32_t>(tamanho), false, true);
}

int32_t CArquivoRegistros::Grava(const char* registro) {
  pendente_.append(registro, tamanho_);
  return pendente_.size() >= bloco_ ? Descarrega() : QVARQ_OK;
}

int32_t CArquivoRegistros::Fecha() {
  const int32_t gravou = Descarrega();
  const int32_t fechou = arquivo_.Fecha();
  return gravou != QVARQ_OK ? gravou : fechou;
}

// A failed write is not tried again: its records are dropped.
int32_t CArquivoRegistros::Descarrega() {
  if (pendente_.empty()) return QVARQ_OK;
  int64_t numero = 0;  // at the end
  const int32_t codigo = arquivo_.GravaRegistro(pendente_.data(), numero, pendente_.size());
  pendente_.clear();
  return codigo;
}

HRESULT DevolveSaidas(std::string_view diretorio_texto, std::string_view lista, BSTR* diretorio,
                      BSTR* arquivos) {
  BSTR novo_diretorio = qv::com::Cp1252ToBstr(diretorio_texto);
  BSTR nova_lista = qv::com::Cp1252ToBstr(lista);
  if (novo_diretorio == nullptr || nova_lista == nullptr) {
    SysFreeString(novo_diretorio);
    SysFreeString(nova_lista);
    return E_OUTOFMEMORY;
  }
  *diretorio = novo_diretorio;
  *arquivos = nova_lista;
  return S_OK;
}

}  // namespace qv::financeiro
