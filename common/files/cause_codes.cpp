#include "common/files/cause_codes.h"

#include <iterator>

#include "common/files/file_codes.h"

namespace qv::arq {

namespace {

// What an operation makes of a cause.
enum Resposta : uint8_t {
  kSem,     // no code of its own
  kJa,      // its code, on any attempt
  kUltima,  // its code on the last attempt; retried before it
};

struct LinhaDaCausa {
  CFileError::Cause causa;
  int32_t codigo;
  Resposta resposta[5];  // by Operacao: Abrir, Gravar, Ler, Fechar, Renomear
};

// A cause the table does not list has no code of its own for any operation
// (generic, removeCurrentDir, and the success and end-of-file, which callers
// answer before they ask).
// clang-format off
constexpr LinhaDaCausa kCausas[] = {
    //                                                       Abrir    Gravar   Ler      Fechar   Renomear
    {CFileError::fileNotFound,      QVARQ_FILENOTFOUND,     {kJa,     kJa,     kSem,    kSem,    kJa}},
    {CFileError::badPath,           QVARQ_BADPATH,          {kJa,     kJa,     kSem,    kSem,    kJa}},
    {CFileError::invalidFile,       QVARQ_INVALIDFILE,      {kJa,     kJa,     kJa,     kJa,     kSem}},
    {CFileError::directoryFull,     QVARQ_DIRECTORYFULL,    {kJa,     kSem,    kSem,    kSem,    kSem}},
    {CFileError::tooManyOpenFiles,  QVARQ_TOOMANYOPENFILES, {kUltima, kSem,    kSem,    kSem,    kJa}},
    {CFileError::badSeek,           QVARQ_BADSEEK,          {kSem,    kJa,     kJa,     kSem,    kSem}},
    {CFileError::hardIO,            QVARQ_HARDIO,           {kSem,    kJa,     kJa,     kJa,     kJa}},
    {CFileError::accessDenied,      QVARQ_ACCESSDENIED,     {kUltima, kUltima, kJa,     kJa,     kJa}},
    {CFileError::sharingViolation,  QVARQ_SHARINGVIOLATION, {kUltima, kUltima, kJa,     kJa,     kJa}},
    {CFileError::lockViolation,     QVARQ_LOCKVIOLATION,    {kUltima, kUltima, kJa,     kJa,     kJa}},
    {CFileError::diskFull,          QVARQ_DISKFULL,         {kUltima, kUltima, kSem,    kSem,    kJa}},
};
// clang-format on

}  // namespace

std::optional<int32_t> CodigoDaCausa(CFileError::Cause causa, Operacao operacao, bool ultima) {
  for (const LinhaDaCausa& linha : kCausas) {
    if (linha.causa != causa) continue;
    switch (linha.resposta[static_cast<int>(operacao)]) {
      case kJa:
        return linha.codigo;
      case kUltima:
        return ultima ? std::optional<int32_t>(linha.codigo) : std::nullopt;
      case kSem:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace qv::arq
