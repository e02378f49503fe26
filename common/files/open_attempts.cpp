#include "common/files/open_attempts.h"

#include <thread>

#include "common/files/cause_codes.h"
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
  // The refused requests; nothing is recorded.
  const std::optional<unsigned> flags = FlagsDoModo(modo);
  if (caminho.empty() || !flags) return QVARQ_INVALIDREQUEST;

  // The attempts.
  for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
    // Without options through the overridable Open, as always.
    const bool simples = opcoes.directory == nullptr && !opcoes.append;
    const CFileError erro =
        simples ? arquivo.Open(caminho, *flags) : arquivo.Open(caminho, *flags, opcoes);
    if (erro.ok()) {
      if (modo == 'C') (void)LimpaArquivoComErro(caminho);
      return QVARQ_OK;
    }
    // By cause. A missing file is the caller's to create or to record.
    if (erro.cause == CFileError::fileNotFound) {
      nao_encontrado = true;
      return QVARQ_FILENOTFOUND;
    }
    (void)RegistraArquivoComErro(caminho);
    if (const std::optional<int32_t> codigo =
            CodigoDaCausa(erro.cause, Operacao::Abrir, tentativa == kUltimaTentativa)) {
      return *codigo == QVARQ_ACCESSDENIED ? CodigoDeAcessoNegado(caminho, testa_somente_leitura)
                                           : *codigo;
    }
    std::this_thread::sleep_for(kPausaEntreTentativas);
  }
  // A cause without a code of its own failed every attempt.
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
            CodigoDaCausa(erro.cause, Operacao::Gravar, tentativa == kUltimaTentativa)) {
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
            CodigoDaCausa(erro.cause, Operacao::Gravar, tentativa == kUltimaTentativa)) {
      return *codigo;
    }
  }
  (void)RegistraArquivoComErro(caminho);
  return QVARQ_GENERIC;
}

int32_t CodigoDeLeitura(const CFileError& erro, const std::string& caminho) {
  if (erro.cause == CFileError::endOfFile) return QVARQ_ENDOFFILE;
  (void)RegistraArquivoComErro(caminho);
  return CodigoDaCausa(erro.cause, Operacao::Ler).value_or(QVARQ_GENERIC);
}

int32_t CodigoDeFechamento(const CFileError& erro, const std::string& caminho) {
  (void)RegistraArquivoComErro(caminho);
  return CodigoDaCausa(erro.cause, Operacao::Fechar).value_or(QVARQ_GENERIC);
}

}  // namespace qv::arq
