// What both record-file classes do alike against the platform file: the
// flags of the three open modes, the sixty opening attempts, the sixty
// writing attempts, and the codes of failed reads and closes (by the table of
// cause_codes.h).
// Private to common/files (CQVArqEx, CQVarq and the control file).
//
//   "L" read only, others may read and write, the file must exist
//   "G" read and write, others may read but not write, the file must exist
//   "C" create or truncate, read and write, others may read but not write
//
// Every failure mapped here is first recorded in the error key (error_key.h),
// except a refused request and the end of a file during a read. One thread
// per file object, as the classes themselves.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file/file.h"

namespace qv::arq {

inline constexpr int kTentativas = 60;  // attempt numbers 0 to 59
inline constexpr std::chrono::milliseconds kPausaEntreTentativas{10};

// The open flags of a mode, or nullopt for a mode other than "L", "G", "C".
std::optional<unsigned> FlagsDoModo(char modo);

// Opening `arquivo` (which must not be open), up to sixty attempts:
// 0 once it is open (after a create-open, the error key is cleared if it
// names this file); QVARQ_INVALIDREQUEST for an empty path or an unknown
// mode; QVARQ_FILENOTFOUND with `nao_encontrado` set when the file does not
// exist, without recording it, so that the caller may create it; otherwise
// the code of the cause that ended the attempts. With `testa_somente_leitura`,
// access denied on the last attempt is QVARQ_READONLY when the file carries
// the read-only attribute. `opcoes` say how the platform file reaches it
// (a held directory, appending); the codes are the same either way.
[[nodiscard]] int32_t TentaAbrir(CFile& arquivo, const std::string& caminho, char modo,
                                 bool testa_somente_leitura, bool& nao_encontrado,
                                 const CFileOpenOptions& opcoes = {});

// Up to sixty attempts to position and write `bytes` bytes: at `posicao`, or
// at the end of the file when it is nullopt. The end found by the first
// attempt that reaches it stays the target of later attempts, so that a
// retried append overwrites what a failed one left instead of following it.
// 0 with `escrito` = the offset written; otherwise the code of the cause,
// and a file that the failed write made longer is cut back to its size
// before the write.
[[nodiscard]] int32_t TentaGravar(CFile& arquivo, const std::string& caminho,
                                  std::optional<int64_t> posicao, const void* origem, size_t bytes,
                                  int64_t& escrito);

// TentaGravar at the end of a file opened to append (CFileOpenOptions::
// append), which takes neither the size nor the position: each write lands
// at the end as the file then is. A failed attempt cuts the file back to the
// size it had before it (its size less the bytes the attempt wrote), so
// that a retry lands where the failed one aimed and a last failure leaves no
// part of the bytes; the codes and the error key are those of TentaGravar.
[[nodiscard]] int32_t TentaAcrescentar(CFile& arquivo, const std::string& caminho,
                                       const void* origem, size_t bytes);

// A failed positioning or read: QVARQ_ENDOFFILE for the end of the file (not
// recorded), otherwise records the file and returns bad seek, input/output,
// access denied, invalid handle, sharing or lock violation, or QVARQ_GENERIC.
[[nodiscard]] int32_t CodigoDeLeitura(const CFileError& erro, const std::string& caminho);

// A failed close: records the file, then input/output, access denied,
// invalid handle, sharing or lock violation, or QVARQ_GENERIC.
[[nodiscard]] int32_t CodigoDeFechamento(const CFileError& erro, const std::string& caminho);

}  // namespace qv::arq
