// The file error code of a platform file failure's cause (platform/file/
// file_error.h), by the operation that failed: one table for every record
// file and for the report writers, so that a cause means the same code
// wherever it is met.
//
//   const std::optional<int32_t> codigo =
//       CodigoDaCausa(erro.cause, Operacao::Gravar, tentativa == kUltimaTentativa);
//   if (!codigo) { /* no code of its own: try again, or QVARQ_GENERIC */ }
//
// Each operation names its own set of causes; a cause outside it has no code
// of its own (nullopt), and the caller retries the operation or answers
// QVARQ_GENERIC. Some causes of opening and writing count only on the last
// attempt: before it they are retried too. What a caller does beyond the
// code (a missing file to create, a read-only file told apart, the error
// key) stays with the caller. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file/file_error.h"

namespace qv::arq {

// The operations whose failures have codes.
enum class Operacao {
  Abrir,     // an opening attempt
  Gravar,    // a positioning and writing attempt
  Ler,       // a read or a positioning for one
  Fechar,    // a close
  Renomear,  // a rename or a removal of a whole file
};

// The code of `causa` for `operacao`; nullopt when the operation names no
// code for it, or names one only on the last attempt and `ultima` is false.
[[nodiscard]] std::optional<int32_t> CodigoDaCausa(CFileError::Cause causa, Operacao operacao,
                                                   bool ultima = true);

}  // namespace qv::arq
