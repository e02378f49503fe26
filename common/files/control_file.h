// The control file QVCTLARQ.DAT of a directory: the names of the files that
// the record files have created there, so that a file created once and since
// lost is reported as not found instead of being silently created again.
//
//   record 0        32 zero bytes, written when the control file is created
//   record 1, 2 ... a file's name part in upper case, NUL-padded to 32 bytes
//                   (a name of 32 bytes or more fills the record, unterminated)
//
// Consulted by CQVArqEx and CQVarq before they create a missing file; their
// rules for the stored name differ (RegraControle). The control file is
// itself a record file, read and extended through CQVArqEx with its retries,
// share modes and codes; so CQVArqEx and this file use each other and stay
// one pair in one folder, rather than one written twice to sit below the
// other. The control file is held
// in mode "G" while it is read and extended, which keeps two processes from
// extending it at once. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::arq {

inline constexpr char kArquivoControle[] = "QVCTLARQ.DAT";
inline constexpr int32_t kTamanhoRegistroControle = 32;

// How one class stores and compares names.
struct RegraControle {
  // The record that the file's name becomes (already upper case; at most 32
  // bytes). A stored record matches when its text, up to the first NUL,
  // equals this text.
  std::string registro;
  // The name is longer than what its record keeps.
  bool cortado = false;
  // Upper-case the stored text before comparing (CQVarq); otherwise bytes
  // are compared as stored (CQVArqEx).
  bool compara_maiusculas = false;
  // Access denied on the control file is QVARQ_READONLY for a read-only one.
  bool testa_somente_leitura = true;
};

// CQVArqEx's rule: the upper-cased name, its first 32 bytes stored.
RegraControle RegraCQVArqEx(std::string_view nome_maiusculo);
// CQVarq's rule: the upper-cased name cut to 30 bytes, compared in upper case.
RegraControle RegraCQVarq(std::string_view nome_maiusculo);

// Step 2 of creating a missing file in `diretorio` (empty, or ending in "/"):
// opens the directory's control file, creating it with its zero record if it
// is missing, and looks for the name. QVARQ_FILENOTFOUND when the control file
// lists it; otherwise appends the name and returns 0, or returns the first
// positive code of the control file's operations.
//
// A name longer than its record (`cortado`) is refused with
// QVARQ_INVALIDREQUEST before the control file is opened: its cut record
// would stand for every name with the same beginning, so a second such name
// would be reported as lost although it was never created, and a lost one
// could be created again unseen.
[[nodiscard]] int32_t ConsultaArquivoControle(const std::string& diretorio,
                                              const RegraControle& regra);

}  // namespace qv::arq
