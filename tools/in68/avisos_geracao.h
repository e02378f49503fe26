// What in68 gerar tells besides the list, about the files a run replaces or
// removes in the company directory: the stock files of another branch (every
// branch writes the same names, so the directory keeps one branch's files at
// a time) and the participants file of the other IN86 variant (a user
// delivers one participants file; the generator removes the other).
//
//   AvisosGeracao avisos = AvisosAntes(diretorio, "ES", 86, 2);
//   for (const std::string& aviso : avisos.antes) std::cerr << "in68: " << aviso << "\n";
//   ... the run ...
//   for (const std::string& aviso : AvisosDepois(diretorio, avisos)) ...
//
// Texts UTF-8, paths as the registry gives them (code page 1252). One thread.
#pragma once

#include <string>
#include <vector>

namespace in68 {

// The note in the company directory of the branch whose stock files it holds,
// written by each ES run of in68.
inline constexpr char kNotaFilialEstoque[] = ".in68-filial-estoque";

struct AvisosGeracao {
  std::vector<std::string> antes;  // to tell before the run
  std::string modulo;
  int filial = -1;             // the branch of an ES run
  std::string outro_variante;  // the other variant's participants file found, or empty
  std::string desta_variante;  // the participants file this run writes
};

// What to tell before a run of `modulo` in `versao` (68, 86, 87), for ES of
// branch `filial` (0 without --filial), into `diretorio` (ends in "/").
AvisosGeracao AvisosAntes(const std::string& diretorio, const std::string& modulo, int versao,
                          int filial);

// After a successful run: records the branch of an ES run, and says that the
// other variant's participants file was removed when it is gone.
std::vector<std::string> AvisosDepois(const std::string& diretorio, const AvisosGeracao& antes);

}  // namespace in68
