#include "common/files/open_attempts.h"

#include <thread>

#include "common/files/error_key.h"
#include "common/files/file_codes.h"

namespace qv::arq {

namespace {

constexpr int kUltimaTentativa = kTentativas - 1;

// Access denied on the last opening attempt: a file whose attributes can be
// read and show it read-only is told apart.
int32_t CodigoDeAcessoNegado(const std::string& caminho, bool testa_somente_leitura) {
  bool somente_leitura = false;
  if (testa_somente_leitura && CFile::IsReadOnly(caminho, &somente_leitura).ok() &&
      somente_leitura) {
    return QVARQ_READONLY;
  }
  return QVARQ_ACCESSDENIED;
}

// The code of a failed write attempt, or nullopt when the attempt is to be
// made again.
std::optional<int32_t> CodigoDeGravacao(CFileError::Cause causa, bool ultima) {
  switch (causa) {
    case CFileError::badSeek:
      return QVARQ_BADSEEK;
    case CFileError::hardIO:
      return QVARQ_HARDIO;
    case CFileError::fileNotFound:
      return QVARQ_FILENOTFOUND;
    case CFileError::badPath:
      return QVARQ_BADPATH;
    case CFileError::invalidFile:
      return QVARQ_INVALIDFILE;
    case CFileError::accessDenied:
      if (ultima) return QVARQ_ACCESSDENIED;
      break;
    case CFileError::sharingViolation:
      if (ultima) return QVARQ_SHARINGVIOLATION;
      break;
    case CFileError::lockViolation:
      if (ultima) return QVARQ_LOCKVIOLATION;
      break;
    case CFileError::diskFull:
      if (ultima) return QVARQ_DISKFULL;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned> FlagsDoModo(char modo) {
  switch (modo) {
    case 'L':
      return CFile::modeRead | CFile::shareDenyNone;
    case 'G':
      return CFile::modeReadWrite | CFile::shareDenyWrite;
    case 'C':
      return CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
    default:
      return std::nullopt;
  }
}

int32_t TentaAbrir(CFile& arquivo, const std::string& caminho, char modo,
                   bool testa_somente_leitura, bool& nao_encontrado,
                   const CFileOpenOptions& opcoes) {
  nao_encontrado = false;
  // 1. The refused requests; nothing is recorded.
  const std::optional<unsigned> flags = FlagsDoModo(modo);
  if (caminho.empty() || !flags) return QVARQ_INVALIDREQUEST;

  // 2. The attempts.
  for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
    // Without options through the overridable Open, as always.
    const bool simples = opcoes.directory == nullptr && !opcoes.append;
    const CFileError erro =
        simples ? arquivo.Open(caminho, *flags) : arquivo.Open(caminho, *flags, opcoes);
    if (erro.ok()) {
      if (modo == 'C') (void)LimpaArquivoComErro(caminho);
      return QVARQ_OK;
    }
    // 4. By cause. A missing file is the caller's to create or to record.
    if (erro.cause == CFileError::fileNotFound) {
      nao_encontrado = true;
      return QVARQ_FILENOTFOUND;
    }
    (void)RegistraArquivoComErro(caminho);
    const bool ultima = tentativa == kUltimaTentativa;
    switch (erro.cause) {
      case CFileError::badPath:
        return QVARQ_BADPATH;
      case CFileError::invalidFile:
        return QVARQ_INVALIDFILE;
      case CFileError::directoryFull:
        return QVARQ_DIRECTORYFULL;
      case CFileError::tooManyOpenFiles:
        if (ultima) return QVARQ_TOOMANYOPENFILES;
        break;
      case CFileError::accessDenied:
        if (ultima) return CodigoDeAcessoNegado(caminho, testa_somente_leitura);
        break;
      case CFileError::sharingViolation:
        if (ultima) return QVARQ_SHARINGVIOLATION;
        break;
      case CFileError::lockViolation:
        if (ultima) return QVARQ_LOCKVIOLATION;
        break;
      case CFileError::diskFull:
        if (ultima) return QVARQ_DISKFULL;
        break;
      default:
        break;
    }
    std::this_thread::sleep_for(kPausaEntreTentativas);
  }
  // 5. A cause outside the list failed every attempt.
  (void)RegistraArquivoComErro(caminho);
  return QVARQ_GENERIC;
}

int32_t TentaGravar(CFile& arquivo, const std::string& caminho, std::optional<int64_t> posicao,
                    const void* origem, size_t bytes, int64_t& escrito) {
  // A failed write may leave part of its bytes (a full disk takes what fits),
  // so the file is cut back to the size it had before: a caller writes whole
  // records or lines, and a half one at the end would be read as data.
  uint64_t tamanho_antes = 0;
  const bool sabe_tamanho = arquivo.GetLength(&tamanho_antes).ok();
  const auto falha = [&](int32_t codigo) {
    uint64_t tamanho = 0;
    if (sabe_tamanho && arquivo.GetLength(&tamanho).ok() && tamanho > tamanho_antes) {
      (void)arquivo.SetLength(tamanho_antes);
    }
    return codigo;
  };
  for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
    CFileError erro;
    uint64_t onde = 0;
    if (posicao) {
      erro = arquivo.Seek(*posicao, CFile::begin, &onde);
    } else {
      erro = arquivo.SeekToEnd(&onde);
      if (erro.ok()) posicao = static_cast<int64_t>(onde);
    }
    if (erro.ok()) erro = arquivo.Write(origem, bytes);
    if (erro.ok()) {
      escrito = *posicao;
      return QVARQ_OK;
    }
    (void)RegistraArquivoComErro(caminho);
    if (const std::optional<int32_t> codigo =
            CodigoDeGravacao(erro.cause, tentativa == kUltimaTentativa)) {
      return falha(*codigo);
    }
    // Written again at once, from the positioning.
  }
  (void)RegistraArquivoComErro(caminho);
  return falha(QVARQ_GENERIC);
}

int32_t TentaAcrescentar(CFile& arquivo, const std::string& caminho, const void* origem,
                         size_t bytes) {
  // The size before the first failed attempt, once one has failed: nothing
  // is asked of the file while the writes succeed.
  std::optional<uint64_t> tamanho_antes;
  bool sabe_tamanho = true;
  const auto corta = [&] {
    uint64_t tamanho = 0;
    if (sabe_tamanho && tamanho_antes && arquivo.GetLength(&tamanho).ok() &&
        tamanho > *tamanho_antes) {
      (void)arquivo.SetLength(*tamanho_antes);
    }
  };
  for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
    size_t escritos = 0;
    const CFileError erro = arquivo.Write(origem, bytes, &escritos);
    if (erro.ok()) return QVARQ_OK;
    if (!tamanho_antes && sabe_tamanho) {
      // This process holds the only writing open (the share mode denies
      // others write), so what the attempt wrote lies at the end.
      uint64_t tamanho = 0;
      sabe_tamanho = arquivo.GetLength(&tamanho).ok() && tamanho >= escritos;
      if (sabe_tamanho) tamanho_antes = tamanho - escritos;
    }
    corta();
    (void)RegistraArquivoComErro(caminho);
    if (const std::optional<int32_t> codigo =
            CodigoDeGravacao(erro.cause, tentativa == kUltimaTentativa)) {
      return *codigo;
    }
  }
  (void)RegistraArquivoComErro(caminho);
  return QVARQ_GENERIC;
}

int32_t CodigoDeLeitura(const CFileError& erro, const std::string& caminho) {
  if (erro.cause == CFileError::endOfFile) return QVARQ_ENDOFFILE;
  (void)RegistraArquivoComErro(caminho);
  switch (erro.cause) {
    case CFileError::badSeek:
      return QVARQ_BADSEEK;
    case CFileError::hardIO:
      return QVARQ_HARDIO;
    case CFileError::accessDenied:
      return QVARQ_ACCESSDENIED;
    case CFileError::invalidFile:
      return QVARQ_INVALIDFILE;
    case CFileError::sharingViolation:
      return QVARQ_SHARINGVIOLATION;
    case CFileError::lockViolation:
      return QVARQ_LOCKVIOLATION;
    default:
      return QVARQ_GENERIC;
  }
}

int32_t CodigoDeFechamento(const CFileError& erro, const std::string& caminho) {
  (void)RegistraArquivoComErro(caminho);
  switch (erro.cause) {
    case CFileError::hardIO:
      return QVARQ_HARDIO;
    case CFileError::accessDenied:
      return QVARQ_ACCESSDENIED;
    case CFileError::invalidFile:
      return QVARQ_INVALIDFILE;
    case CFileError::sharingViolation:
      return QVARQ_SHARINGVIOLATION;
    case CFileError::lockViolation:
      return QVARQ_LOCKVIOLATION;
    default:
      return QVARQ_GENERIC;
  }
}

}  // namespace qv::arq
