// The help files: "ARVELIN68.hlp" (Ajuda do Velora), "VELIN68.hlp"
// (Conteúdo e Índice and the field help of the dialogs), in the help
// directory of the registry (value "Ajuda" of SOFTWARE\Corvena). An installed
// file is opened with the desktop's viewer; a missing one is said so.
//
// UI thread only.
#pragma once

#include <string>

namespace velin68 {

inline constexpr char kAjudaVelora[] = "ARVELIN68.hlp";
inline constexpr char kAjudaIndice[] = "VELIN68.hlp";

// The file's path: the help directory (empty when not registered) and the
// name (code page 1252).
std::string CaminhoAjuda(const char* arquivo);

// Opens the help file, or tells in a message box that it is not installed.
void AbreAjuda(const char* arquivo);
// F1 in the period and properties dialogs.
void AbreAjudaCampo();

}  // namespace velin68
