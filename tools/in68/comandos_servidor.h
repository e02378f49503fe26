// The in68 commands that talk to lavro: registrar, desregistrar, caminho,
// arquivos, propriedades. Each Adiciona* declares one command on the
// program and sets what it runs; the command's exit status lands in
// *saida. One thread.
#pragma once

#include <CLI/CLI.hpp>

namespace in68 {

// registrar also gives the installation a reports directory when it has none.
void AdicionaRegistro(CLI::App& programa, int& saida);
void AdicionaCaminho(CLI::App& programa, int& saida);
void AdicionaArquivos(CLI::App& programa, int& saida);
void AdicionaPropriedades(CLI::App& programa, int& saida);

// The registry value "Relatorios" set to $CORVENA_HOME/relatorios/ (made
// when missing) unless the installation names a directory of its own.
// kSaidaOk, or the exit status after a message.
int GaranteDiretorioRelatorios();

}  // namespace in68
