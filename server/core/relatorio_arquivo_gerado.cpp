/*
 * Measures a generated file once, on opening, by scanning its first line in blocks, and afterwards
 * finds any record by seeking to an offset computed from that length. Closing resets the
 * measurements, so a record asked for before a successful open or after closing comes back empty.
 * A separate function formats a file's modification date.
 */
#include "server/core/relatorio_arquivo_gerado.h"

#include <cstdio>

#include "platform/time/system_time.h"

namespace {

constexpr size_t kBloco = 4096;

}  // namespace

bool CArquivoGerado::Abre(const std::string& caminho) {
  Fecha();
  if (!m_arquivo.Open(caminho, CFile::modeRead | CFile::shareDenyNone).ok()) return false;
  if (!m_arquivo.GetLength(&m_nTamanho).ok() || m_nTamanho == 0) {
    Fecha();
    return false;
  }
  // The first line: up to its LF, or the whole file.
  uint64_t comprimento = 0;
  bool cr_no_fim = false;  // the byte before the LF (or the last byte read) is a CR
  char bloco[kBloco];
  for (;;) {
    size_t lidos = 0;
    if (!m_arquivo.Read(bloco, sizeof bloco, &lidos).ok() || lidos == 0) break;
    size_t i = 0;
    while (i < lidos && bloco[i] != '\n') ++i;
    // Kept across blocks: when the LF is the first byte of a block, i is 0 and the CR was the last
    // byte of the previous block.
    if (i > 0) cr_no_fim = bloco[i - 1] == '\r';
    comprimento += i;
    if (i < lidos) {
      if (cr_no_fim) --comprimento;
      break;
    }
  }
  m_nTamanhoRegistro = comprimento + 2;
  return true;
}

void CArquivoGerado::Fecha() {
  if (m_arquivo.IsOpen()) (void)m_arquivo.Close();
  m_nTamanho = 0;
  m_nTamanhoRegistro = 2;
}

std::string CArquivoGerado::LeDados(uint64_t n) {
  std::string dados;
  if (n == 0 || n > QuantidadeRegistros()) return dados;
  // With 52-byte records, n = 3 starts at offset 104 and its 50 data bytes stop before the CR LF.
  const uint64_t deslocamento = (n - 1) * m_nTamanhoRegistro;
  if (!m_arquivo.Seek(static_cast<int64_t>(deslocamento), CFile::begin, nullptr).ok()) {
    return dados;
  }
  dados.resize(m_nTamanhoRegistro - 2);
  size_t lidos = 0;
  (void)m_arquivo.Read(dados.data(), dados.size(), &lidos);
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
  char texto[24];
  std::snprintf(texto, sizeof texto, "%02u/%02u/%04u", unsigned{data.wDay}, unsigned{data.wMonth},
                unsigned{data.wYear});
  return texto;
}
