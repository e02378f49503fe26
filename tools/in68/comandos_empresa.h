// The in68 commands that make and list companies: importar, empresas, and
// banco, which names the shared PostgreSQL store and copies companies into it. They
// work on the installation's files directly (the importer writes what the
// suite's other products would have written), not through lavro. One thread.
#pragma once

#include <CLI/CLI.hpp>

namespace in68 {

void AdicionaImportar(CLI::App& programa, int& saida);
void AdicionaEmpresas(CLI::App& programa, int& saida);
void AdicionaBanco(CLI::App& programa, int& saida);

}  // namespace in68
