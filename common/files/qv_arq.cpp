/*
 * Reads a file by byte offset or by record number through the inherited platform file. Abre stores
 * its parameters in members and Abertura works from those, which lets CriaArquivo call Abre twice:
 * once to create a missing file, then to reopen it in the requested mode. Posiciona and LeBytes
 * act on the platform position and bypass the buffer. LeRegistro serves records from the buffer,
 * and a refill moves that same position, so a caller mixing the two must position again before
 * LeBytes. Fecha drops the buffer, so nothing cached outlives an open.
 */
#include "common/files/qv_arq.h"

#include <algorithm>
#include <cstring>

#include "common/files/control_file.h"
#include "common/files/error_key.h"
#include "common/files/file_codes.h"
#include "common/files/open_attempts.h"
#include "platform/text/cp1252.h"

namespace {

// The largest multiple of the record length not above 65536 bytes, and at
// least one record (a record longer than that would get no buffer at all).
size_t TamanhoDoBuffer(int32_t tamanho_registro) {
  if (tamanho_registro <= 0) return 0;
  // Length 500 gives 131 records and 65500 bytes; length 70000 divides to 0, is raised to 1 and
  // gives 70000 bytes.
  const int32_t registros = std::max(CQVarq::kBufferMaximo / tamanho_registro, 1);
  return static_cast<size_t>(tamanho_registro) * static_cast<size_t>(registros);
}

}  // namespace

CQVarq::~CQVarq() {
  (void)Fecha();
}

int32_t CQVarq::Abre(std::string_view caminho, char modo, int32_t tamanho_registro,
                     bool cria_se_nao_existe) {
  // Must precede the assignments: Fecha reports a failed close under m_sCaminho, which still names
  // the old file here.
  if (m_bAberto) (void)Fecha();
  m_sCaminho.assign(caminho);
  m_cModo = modo;
  m_nTamanhoRegistro = tamanho_registro;
  m_bCria = cria_se_nao_existe;
  return Abertura();
}

int32_t CQVarq::Abertura() {
  bool nao_encontrado = false;
  const int32_t codigo = qv::arq::TentaAbrir(*this, m_sCaminho, m_cModo,
                                             /*testa_somente_leitura=*/false, nao_encontrado);
  if (nao_encontrado) {
    if (m_bCria) {
      const int32_t criado = CriaArquivo();
      if (criado > 0) (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
      // On success the nested Abre has already allocated the buffer and set m_bAberto, so the
      // steps below are skipped.
      return criado;
    }
    (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
    return QVARQ_FILENOTFOUND;
  }
  if (codigo != QVARQ_OK) return codigo;
  m_buffer.assign(TamanhoDoBuffer(m_nTamanhoRegistro), 0);
  m_nInicioBuffer = 0;
  m_nBytesNoBuffer = 0;
  m_bAberto = true;
  return QVARQ_OK;
}

int32_t CQVarq::CriaArquivo() {
  // Saved because the Abre in mode 'C' overwrites m_cModo.
  const char modo_pedido = m_cModo;
  const int32_t tamanho_registro = m_nTamanhoRegistro;

  const std::string_view nome = qv::arq::NomeDoCaminho(m_sCaminho);
  if (nome.empty()) return QVARQ_ENDOFFILE;
  const std::string diretorio = m_sCaminho.substr(0, m_sCaminho.size() - nome.size());

  if (m_bUsaControle) {
    const qv::arq::RegraControle regra = qv::arq::RegraCQVarq(qv::text::ToUpperCp1252(nome));
    if (const int32_t codigo = qv::arq::ConsultaArquivoControle(diretorio, regra); codigo > 0) {
      return codigo;
    }
  }

  // Created under the name as it was asked for (see CQVArqEx::CriaArquivo).
  const std::string caminho = m_sCaminho;
  if (const int32_t codigo = Abre(caminho, 'C', tamanho_registro, true); codigo > 0) {
    return codigo;
  }
  const std::vector<unsigned char> zeros(static_cast<size_t>(std::max(tamanho_registro, 0)));
  int64_t escrito = 0;
  const int32_t gravou =
      qv::arq::TentaGravar(*this, m_sCaminho, int64_t{0}, zeros.data(), zeros.size(), escrito);
  // Closes before either result is examined, so a failed write does not leave the file open; the
  // write's code takes precedence.
  const int32_t fechou = Fecha();
  if (gravou != QVARQ_OK) return gravou;
  if (fechou != QVARQ_OK) return fechou;
  return Abre(caminho, modo_pedido, tamanho_registro, true);
}

int32_t CQVarq::Posiciona(char tipo, int64_t& posicao) {
  CFileError erro;
  switch (tipo) {
    case 'I':
      erro = SeekToBegin();
      if (erro.ok()) posicao = 0;
      break;
    case 'F': {
      uint64_t tamanho = 0;
      erro = SeekToEnd(&tamanho);
      if (erro.ok()) posicao = static_cast<int64_t>(tamanho);
      break;
    }
    case 'P': {
      uint64_t tamanho = 0;
      erro = GetLength(&tamanho);
      // With 1000 bytes, offset 999 passes and 1000 is the end. A negative offset skips this test,
      // since the cast would make it huge, and is left to Seek.
      if (erro.ok() && posicao >= 0 && static_cast<uint64_t>(posicao) >= tamanho) {
        (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
        return QVARQ_ENDOFFILE;
      }
      if (erro.ok()) erro = Seek(posicao, CFile::begin, nullptr);
      break;
    }
    default:
      return QVARQ_INVALIDREQUEST;
  }
  return erro.ok() ? QVARQ_OK : qv::arq::CodigoDeLeitura(erro, m_sCaminho);
}

int32_t CQVarq::LeBytes(size_t quantidade, void* destino) {
  size_t lidos = 0;
  return LeBytes(quantidade, destino, lidos);
}

int32_t CQVarq::LeBytes(size_t quantidade, void* destino, size_t& lidos) {
  lidos = 0;
  if (destino == nullptr && quantidade > 0) return QVARQ_INVALIDREQUEST;
  if (const CFileError erro = Read(destino, quantidade, &lidos); !erro.ok()) {
    return qv::arq::CodigoDeLeitura(erro, m_sCaminho);
  }
  // Asking for 500 bytes with 120 left gives lidos = 120 and the end-of-file code.
  return lidos < quantidade ? QVARQ_ENDOFFILE : QVARQ_OK;
}

int32_t CQVarq::LeRegistro(int64_t registro, void* destino) {
  if (m_nTamanhoRegistro <= 0 || destino == nullptr) return QVARQ_INVALIDREQUEST;
  const size_t tamanho = static_cast<size_t>(m_nTamanhoRegistro);
  int64_t inicio = 0;
  if (__builtin_mul_overflow(registro, static_cast<int64_t>(tamanho), &inicio)) {
    (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
    return QVARQ_ENDOFFILE;
  }

  // The record's first byte lies in what the buffer holds. The buffer starts
  // at a record's offset and holds whole records' room, so the record fits.
  if (m_nBytesNoBuffer > 0 && inicio >= m_nInicioBuffer &&
      inicio - m_nInicioBuffer < m_nBytesNoBuffer) {
    // With length 500, a buffer starting at 5000 and 1200 bytes loaded, record 12 starts at 6000:
    // desde is 1000, and the copy takes 200 file bytes and 300 zeros.
    const size_t desde = static_cast<size_t>(inicio - m_nInicioBuffer);
    std::memcpy(destino, m_buffer.data() + desde, std::min(tamanho, m_buffer.size() - desde));
    return QVARQ_OK;
  }

  uint64_t tamanho_arquivo = 0;
  if (const CFileError erro = GetLength(&tamanho_arquivo); !erro.ok()) {
    return qv::arq::CodigoDeLeitura(erro, m_sCaminho);
  }
  if (inicio >= 0 && static_cast<uint64_t>(inicio) >= tamanho_arquivo) {
    (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
    return QVARQ_ENDOFFILE;
  }
  // Clears the previous fill, whose bytes would otherwise follow a partial last record.
  std::fill(m_buffer.begin(), m_buffer.end(), 0);
  // Zeroed before the seek and read, so a failure in either leaves the buffer marked empty.
  m_nBytesNoBuffer = 0;
  CFileError erro = Seek(inicio, CFile::begin, nullptr);
  size_t lidos = 0;
  if (erro.ok()) erro = Read(m_buffer.data(), m_buffer.size(), &lidos);
  if (!erro.ok()) return qv::arq::CodigoDeLeitura(erro, m_sCaminho);
  if (lidos == 0) return QVARQ_ENDOFFILE;  // the file shrank since its size was taken
  m_nInicioBuffer = inicio;
  m_nBytesNoBuffer = static_cast<int64_t>(lidos);
  std::memcpy(destino, m_buffer.data(), tamanho);
  return QVARQ_OK;
}

int32_t CQVarq::Fecha() {
  if (!m_bAberto) return QVARQ_OK;
  const CFileError erro = Close();
  // The state is reset before the close result is tested, so a failed close still leaves the
  // object closed and ready for Abre.
  m_bAberto = false;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_nBytesNoBuffer = 0;
  if (!erro.ok()) return qv::arq::CodigoDeFechamento(erro, m_sCaminho);
  return QVARQ_OK;
}
