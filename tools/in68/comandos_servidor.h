// The in68 commands that talk to lavro: registrar, desregistrar, caminho,
// arquivos, propriedades. Each Adiciona* declares one command on the
// program and sets what it runs; the command's exit status lands in
// *saida. One thread.
#pragma once

#include <CLI/CLI.hpp>

namespace in68 {

void AdicionaRegistro(CLI::App& programa, int& saida);
void AdicionaCaminho(CLI::App& programa, int& saida);
void AdicionaArquivos(CLI::App& programa, int& saida);
void AdicionaPropriedades(CLI::App& programa, int& saida);

}  // namespace in68
