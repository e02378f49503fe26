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
// replacement (none when nothing changes); any thread. A run that records
// many files (a month after month, each naming its own missing file) holds
// its changes with CChaveErrosAgrupada and writes the last state once.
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

// While an object of this class lives, the changes this thread makes to
// the key are held instead of written, and the state they lead to is written
// once, when it ends: the key then reads what the changes one by one would
// have left, at the cost of one replacement of the registry file instead of
// one each (with its two syncs to disk). Meanwhile a recording answers 0
// (its failure is that of the final write, which nobody sees: the callers
// ignore the codes), and a clearing compares with the held name; with
// nothing held yet, it reads the registry as without the object. A process
// killed meanwhile leaves the key as it was before. Objects nest: only the
// outermost writes. Not movable; ends on the thread it began.
class CChaveErrosAgrupada {
 public:
  CChaveErrosAgrupada();
  ~CChaveErrosAgrupada();
  CChaveErrosAgrupada(const CChaveErrosAgrupada&) = delete;
  CChaveErrosAgrupada& operator=(const CChaveErrosAgrupada&) = delete;

 private:
  bool externo_;  // the outermost object of its thread
};

}  // namespace qv::arq
