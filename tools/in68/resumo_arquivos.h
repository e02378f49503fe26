// The size and record count of generated files, for the summary of
// `in68 gerar --resumo` and the list of `in68 arquivos`.
//
//   ResumoArquivo r = ResumeArquivo("/srv/empresas/DEMO/IN/", "CNLC0125.dat");
//   // r.bytes, r.registros (one record a line; a last line without its end counts)
//
// Reads the files; one thread.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace in68 {

struct ResumoArquivo {
  bool existe = false;
  uintmax_t bytes = 0;
  uintmax_t registros = 0;
};

// The names of a server list, each ended by a carriage return (a last one
// without it counts; a final empty piece is not a name).
std::vector<std::string> PecasDaLista(const std::string& lista);

// The names sorted as a directory listing shows them (letter case aside),
// each once (the same name in another case is the same file).
std::vector<std::string> OrdenaSemRepetir(std::vector<std::string> nomes);

// `diretorio` ends in "/" (as the server gives it) or is empty.
ResumoArquivo ResumeArquivo(const std::string& diretorio, const std::string& nome);

// "NOME<TAB>N registros<TAB>B bytes", with "<TAB>vazio" for a file without
// records and "<TAB>não encontrado" for a missing one.
std::string LinhaDoArquivo(const std::string& nome, const ResumoArquivo& resumo);

// After the list of `gerar`: an empty line, "Resumo:", one LinhaDoArquivo a
// file (the name is the text before a tab: a tax-book line carries its
// description), and "Total: F arquivos, R registros, B bytes".
void ImprimeResumo(const std::string& diretorio, const std::vector<std::string>& linhas,
                   std::ostream& saida);

}  // namespace in68
