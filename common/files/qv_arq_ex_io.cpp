// CQVArqEx: reading through the read-ahead buffer, writing, and the buffer
// itself.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>

#include "common/files/error_key.h"
#include "common/files/file_codes.h"
#include "common/files/open_attempts.h"
#include "common/files/qv_arq_ex.h"

namespace {

// The process-wide buffer marker: the bytes of the last fill of any buffer,
// -1 after any emptying.
std::atomic<int32_t> g_nMarcadorBuffer{-1};
// Counts the emptyings of the process. A buffer filled before the latest one
// is stale even when a later fill of another buffer set the marker again:
// the marker alone would let a buffer that missed a write count as valid
// once any other buffer is refilled.
std::atomic<uint64_t> g_nGeracaoBuffer{0};

// `registro` x `tamanho` as a byte offset, or nullopt when it does not fit.
std::optional<int64_t> Deslocamento(int64_t registro, int64_t tamanho) {
  int64_t deslocamento = 0;
  if (__builtin_mul_overflow(registro, tamanho, &deslocamento)) return std::nullopt;
  return deslocamento;
}

}  // namespace

int32_t CQVArqEx::MarcadorBuffer() {
  return g_nMarcadorBuffer.load(std::memory_order_relaxed);
}

void CQVArqEx::AlocaBuffer() {
  // At least one record, so that a record longer than the default fits.
  m_buffer.assign(static_cast<size_t>(std::max(kTamanhoBuffer, m_nTamanhoRegistro)), 0);
  m_nBytesSujos = 0;
  m_nInicioBuffer = 0;
  m_nBytesNoBuffer = -1;
}

void CQVArqEx::LiberaBuffer() {
  EsvaziaBuffer();
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

void CQVArqEx::EsvaziaBuffer() {
  m_nBytesNoBuffer = -1;
  g_nMarcadorBuffer.store(-1, std::memory_order_relaxed);
  g_nGeracaoBuffer.fetch_add(1, std::memory_order_relaxed);
  std::fill_n(m_buffer.begin(), std::min(m_nBytesSujos, m_buffer.size()), 0);
  m_nBytesSujos = 0;
}

bool CQVArqEx::BufferValido() const {
  if (g_nMarcadorBuffer.load(std::memory_order_relaxed) == -1 || m_buffer.empty() ||
      m_nBytesNoBuffer < 0 || m_nGeracao != g_nGeracaoBuffer.load(std::memory_order_relaxed)) {
    return false;
  }
  // Unsigned difference: the tick count wraps.
  return !m_bExpira || m_pRelogio->Ticks() - m_nInstantePreenchimento <= kValidadeBufferMs;
}

int32_t CQVArqEx::LeRegistro(int64_t registro, void* destino) {
  if (m_nTamanhoRegistro <= 0 || destino == nullptr) return QVARQ_INVALIDREQUEST;
  const int64_t tamanho = m_nTamanhoRegistro;
  const std::optional<int64_t> inicio = Deslocamento(registro, tamanho);

  // 1. From the buffer when it holds the whole record.
  if (inicio && BufferValido() && *inicio >= m_nInicioBuffer &&
      *inicio - m_nInicioBuffer <= m_nBytesNoBuffer - tamanho) {
    std::memcpy(destino, m_buffer.data() + (*inicio - m_nInicioBuffer),
                static_cast<size_t>(tamanho));
    return QVARQ_OK;
  }

  // 2. Open if needed; nothing to read at or beyond the end.
  if (const int32_t codigo = AbreSeNecessario(); codigo != QVARQ_OK) return codigo;
  uint64_t tamanho_arquivo = 0;
  if (const CFileError erro = GetLength(&tamanho_arquivo); !erro.ok()) {
    return qv::arq::CodigoDeLeitura(erro, m_sCaminho);
  }
  if (!inicio || (*inicio >= 0 && static_cast<uint64_t>(*inicio) >= tamanho_arquivo)) {
    (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
    return QVARQ_ENDOFFILE;
  }

  // 3. Fill the buffer from the record on, then copy.
  CFileError erro = Seek(*inicio, CFile::begin, nullptr);
  size_t lidos = 0;
  if (erro.ok()) erro = Read(m_buffer.data(), m_buffer.size(), &lidos);
  // A failed read may have placed bytes anywhere in the buffer.
  m_nBytesSujos = erro.ok() ? std::max(m_nBytesSujos, lidos) : m_buffer.size();
  if (!erro.ok()) {
    // 4. What the buffer held may be partly overwritten.
    EsvaziaBuffer();
    return qv::arq::CodigoDeLeitura(erro, m_sCaminho);
  }
  if (lidos == 0) {
    // The file shrank since its size was taken: there is no record to copy.
    EsvaziaBuffer();
    return QVARQ_ENDOFFILE;
  }
  m_nInicioBuffer = *inicio;
  m_nBytesNoBuffer = static_cast<int64_t>(lidos);
  g_nMarcadorBuffer.store(static_cast<int32_t>(lidos), std::memory_order_relaxed);
  m_nGeracao = g_nGeracaoBuffer.load(std::memory_order_relaxed);
  m_nInstantePreenchimento = m_pRelogio->Ticks();
  // Of a last, partial record, the bytes that exist.
  std::memcpy(destino, m_buffer.data(), std::min(lidos, static_cast<size_t>(tamanho)));
  return QVARQ_OK;
}

int32_t CQVArqEx::GravaRegistro(const void* origem, int64_t& registro, size_t bytes) {
  // The record number written is an offset divided by the record length.
  if (m_nTamanhoRegistro <= 0 || (origem == nullptr && bytes > 0) ||
      bytes > static_cast<size_t>(std::numeric_limits<int64_t>::max())) {
    return QVARQ_INVALIDREQUEST;
  }
  if (const int32_t codigo = AbreSeNecessario(); codigo != QVARQ_OK) return codigo;

  // At the record's offset, or at the end for record 0, with the attempts.
  std::optional<int64_t> posicao;
  if (registro != 0) {
    posicao = Deslocamento(registro, static_cast<int64_t>(bytes));
    if (!posicao) {
      (void)qv::arq::RegistraArquivoComErro(m_sCaminho);
      return QVARQ_BADSEEK;
    }
  }
  int64_t escrito = 0;
  if (const int32_t codigo =
          qv::arq::TentaGravar(*this, m_sCaminho, posicao, origem, bytes, escrito);
      codigo != QVARQ_OK) {
    return codigo;
  }
  if (registro != 0) EsvaziaBuffer();  // a write at the end leaves the buffer as it is
  registro = escrito / m_nTamanhoRegistro;
  return QVARQ_OK;
}

int32_t CQVArqEx::Acrescenta(const void* origem, int64_t& registro) {
  if (m_nTamanhoRegistro <= 0) return QVARQ_INVALIDREQUEST;
  const int32_t codigo = GravaRegistro(origem, registro, static_cast<size_t>(m_nTamanhoRegistro));
  if (m_bExpira) EsvaziaBuffer();
  return codigo;
}

int32_t CQVArqEx::AcrescentaNoFim(const void* origem) {
  if (m_nTamanhoRegistro <= 0 || origem == nullptr) return QVARQ_INVALIDREQUEST;
  if (const int32_t codigo = AbreSeNecessario(); codigo != QVARQ_OK) return codigo;
  const size_t bytes = static_cast<size_t>(m_nTamanhoRegistro);
  int32_t codigo = QVARQ_OK;
  if (IsAppending()) {
    codigo = qv::arq::TentaAcrescentar(*this, m_sCaminho, origem, bytes);
  } else {
    int64_t escrito = 0;
    codigo = qv::arq::TentaGravar(*this, m_sCaminho, std::nullopt, origem, bytes, escrito);
  }
  if (m_bExpira) EsvaziaBuffer();
  return codigo;
}

int32_t CQVArqEx::GravaInicio(const void* origem, size_t bytes) {
  if (origem == nullptr && bytes > 0) return QVARQ_INVALIDREQUEST;
  if (const int32_t codigo = AbreSeNecessario(); codigo != QVARQ_OK) return codigo;
  int64_t escrito = 0;
  if (const int32_t codigo =
          qv::arq::TentaGravar(*this, m_sCaminho, int64_t{0}, origem, bytes, escrito);
      codigo != QVARQ_OK) {
    return codigo;
  }
  if (m_bExpira) EsvaziaBuffer();
  return QVARQ_OK;
}

uint64_t CQVArqEx::Tamanho() {
  if (AbreSeNecessario() != QVARQ_OK) return 0;
  uint64_t tamanho = 0;
  if (!GetLength(&tamanho).ok()) return 0;
  return tamanho;
}
