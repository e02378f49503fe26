/*
 * Measures a generated file once by its first line, then fetches records by seeking straight to
 * the offset that length gives. LeDados yields data only after Abre succeeds; before that, and
 * after Fecha, the record count is zero. DataModificacao needs only a path and no open object.
 */
#include "server/core/relatorio_arquivo_gerado.h"

#include <cstdio>

#include "platform/time/system_time.h"

namespace {

constexpr size_t kBloco = 4096;

}  // namespace

bool CArquivoGerado::Abre(const std::string& caminho) {
  Fecha();
  if (!arquivo_.Open(caminho, CFile::modeRead | CFile::shareDenyNone).ok()) return false;
  if (!arquivo_.GetLength(&tamanho_).ok() || tamanho_ == 0) {
    Fecha();
    return false;
  }
  // The first line: up to its LF, or the whole file.
  uint64_t comprimento = 0;
  bool cr_no_fim = false;  // the byte before the LF (or the last byte read) is a CR
  char bloco[kBloco];
  for (;;) {
    size_t lidos = 0;
    if (!arquivo_.Read(bloco, sizeof bloco, &lidos).ok() || lidos == 0) break;
    size_t i = 0;
    while (i < lidos && bloco[i] != '\n') ++i;
    // When a block ends in CR and the next begins with LF, i is 0 here, so the flag from the
    // earlier block must stand.
    if (i > 0) cr_no_fim = bloco[i - 1] == '\r';
    comprimento += i;
    if (i < lidos) {
      if (cr_no_fim) --comprimento;
      break;
    }
  }
  tamanho_registro_ = comprimento + 2;
  return true;
}

void CArquivoGerado::Fecha() {
  if (arquivo_.IsOpen()) (void)arquivo_.Close();
  tamanho_ = 0;
  // Not zero, because QuantidadeRegistros divides by it.
  tamanho_registro_ = 2;
}

std::string CArquivoGerado::LeDados(uint64_t n) {
  std::string dados;
  if (n == 0 || n > QuantidadeRegistros()) return dados;
  const uint64_t deslocamento = (n - 1) * tamanho_registro_;
  if (!arquivo_.Seek(static_cast<int64_t>(deslocamento), CFile::begin, nullptr).ok()) {
    return dados;
  }
  dados.resize(tamanho_registro_ - 2);
  size_t lidos = 0;
  (void)arquivo_.Read(dados.data(), dados.size(), &lidos);
  // A short or failed read leaves only the bytes that arrived, without padding.
  dados.resize(lidos);
  return dados;
}

std::string DataModificacao(const std::string& caminho) {
  FILETIME utc;
  FILETIME local;
  SYSTEMTIME data;
  if (!CFile::GetLastWriteTime(caminho, &utc).ok() || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToSystemTime(&local, &data)) {
    return {};
  }
  // Three five-digit WORD values, two slashes and the NUL take 18 bytes, so nothing is truncated.
  char texto[24];
  std::snprintf(texto, sizeof texto, "%02u/%02u/%04u", unsigned{data.wDay}, unsigned{data.wMonth},
                unsigned{data.wYear});
  return texto;
}
