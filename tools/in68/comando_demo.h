// in68 demo: the main job on the built-in demo company. It imports the demo
// company when it is missing, registers lavro, gives the installation a
// reports directory when it has none, and runs what the server can do for
// it: the accounting files of 2025 in both versions and their three
// reports, each also as a PDF. Every step is an in68 command of its own,
// printed before it runs, so a person can repeat any of them. One thread.
#pragma once

#include <CLI/CLI.hpp>

namespace in68 {

void AdicionaDemo(CLI::App& programa, int& saida);

}  // namespace in68
