/*
 * Creates files empty and appends lines to them through one record-file object, opened and closed
 * within each call.
 */
#include "common/files/arquivos_de_linhas.h"

#include "common/files/file_codes.h"

CArquivosDeLinhas::CArquivosDeLinhas(std::string_view diretorio) {
  // Without the directory the opens walk the path, as they always may.
  (void)diretorio_.Open(diretorio);
}

int32_t CArquivosDeLinhas::CriaVazio(const std::string& caminho) {
  const int32_t codigo = arquivo_.Abre(caminho, 'C', 1, false, true);
  const int32_t fechou = arquivo_.Fecha();
  // A failed open hides whatever the close answered.
  return codigo != QVARQ_OK ? codigo : fechou;
}

int32_t CArquivosDeLinhas::Acrescenta(const std::string& caminho, std::string_view linha) {
  // The length narrows to int32_t, so a line must stay under 2 GiB.
  return arquivo_.AbreAcrescentaFecha(caminho, linha.data(), static_cast<int32_t>(linha.size()),
                                      false, &diretorio_);
}
