// The error key of the record files: HKEY_LOCAL_MACHINE\SOFTWARE\Corvena\Erros
// names the last file whose operation failed.
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Corvena\Erros]
//   "Usuario"="0"
//   "Arquivo"="INMESTRE.DAT"      (" " once a create-open of that name succeeded)
//
// Both record-file classes write and clear it here; nothing in the system
// reads it for any other purpose, and the callers ignore the results. Each
// call reads the registry file afresh and changes it in one atomic
// replacement (none when nothing changes); any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv::arq {

inline constexpr char kChaveErros[] = "SOFTWARE\\Corvena\\Erros";
inline constexpr char kValorUsuario[] = "Usuario";
inline constexpr char kValorArquivo[] = "Arquivo";

// The name part of a path: the text after its last "/", or all of it.
std::string_view NomeDoCaminho(std::string_view caminho);

// Records the file: "Usuario" = "0", "Arquivo" = the name part of `caminho`,
// creating the key when it is missing. 0, or QVARQ_REGISTRY when the key
// cannot be written.
[[nodiscard]] int32_t RegistraArquivoComErro(std::string_view caminho);

// After a successful create-open: when "Arquivo" names this file, sets
// "Usuario" to "0" and "Arquivo" to " ". 0, or QVARQ_REGISTRY when the key or
// its "Arquivo" value cannot be read (or written).
[[nodiscard]] int32_t LimpaArquivoComErro(std::string_view caminho);

}  // namespace qv::arq
