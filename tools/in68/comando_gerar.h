// in68 gerar: generates a module's fiscal files for a period through
// QVIN_Mestre, like any other client of the server.
//
//   in68 gerar -e DEMO -m CN -i 01/2025 -f 03/2025 [-v 86] [--unico] [--filial 2]
//
// Calls GeraArquivos (GeraArquivos86 with --filial), then prints the
// directory and one generated file a line (a tax-book file with its
// description after a tab). For "EF" the PX Fiscal service writes the
// tax-book files first; for "PT" the PX Patrimonial service writes the
// fixed-asset files and lavro's PegaCaminho gives their directory
// (geracao_px.h). While the server works, an interactive terminal
// sees a spinner and the elapsed time on standard error; nothing else goes
// there unless the call fails. One thread, plus the spinner's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace in68 {

void AdicionaGerar(CLI::App& programa, int& saida);

// The lines to print for the list GeraArquivos returned (names each ended by
// a carriage return; for "EF" a name, its description, each ended by one):
// one name a line, or "name<TAB>description". Texts as the server gave them.
std::vector<std::string> LinhasDosArquivos(std::string_view lista, bool com_descricoes);

}  // namespace in68
