// The participants file of the IN86 financial files: FNPessoa.dat (266-byte
// records), or FNCFRT.dat (278 bytes, with the CEI) when the session's IN86
// variant flag is set. Every participant of the categories C, F, R and T of
// the CFRT register, each participant code once, under the first category
// that delivers it.
//
// Internal to server/generators/financial; one generator run, on its thread.
#pragma once

#include <string>

#include "platform/error/hresult.h"
#include "suite/tamblo/cfrt_dados.h"

class CBaseINMestre;

namespace qv::financeiro {

inline constexpr char kArquivoPessoas[] = "FNPessoa.dat";
inline constexpr char kArquivoCFRT[] = "FNCFRT.dat";

// Initialises `leitor` with the session (it stays initialised for the
// participants of the bill lines) and writes the file dated `hoje`
// (DDMMYYYY); `nome` receives the file's name. S_OK; the record file's code
// with the bits 0x80040000 when the file cannot be created or written;
// QVFN_E_PARTICIPANTES when the reader cannot be initialised; the reader's
// failure otherwise. Once the file is written, the other variant's
// participants file that a run of the other variant left in the directory
// is removed, so that the directory holds the one participants file a user
// delivers: a file of that name in any letter case whose size is a whole
// number of the other variant's records (a file of any other size is not
// one this system wrote, and stays).
[[nodiscard]] HRESULT EscreveParticipantes(CBaseINMestre& base, CQVCFRTDados& leitor,
                                           const std::string& hoje, std::string& nome);

}  // namespace qv::financeiro
