// in68 validar: the check of a delivery before it leaves the company, and
// the check of a delivery medium against its manifest.
//
//   in68 validar -e DEMO -m CN -i 01/2025 -f 12/2025 -v 86 [--unico]
//                [-o NOME|CAMINHO|-] [--pdf ARQUIVO|-] [--texto] [--manifesto]
//   in68 validar --confere DEMO-CN-86-validacao-manifesto.txt /media/entrega
//
// The check runs in this process over the company directory (the files the
// receipt of the period would list), prints the summary and writes the
// report as the other report commands do (docs/validation.md). Exit status:
// 0 every check passed (or every file agrees with the manifest), 1 a check
// failed or something could not be read or written, 2 bad usage. One thread.
#pragma once

#include <CLI/CLI.hpp>

namespace in68 {

void AdicionaValidar(CLI::App& programa, int& saida);

}  // namespace in68
