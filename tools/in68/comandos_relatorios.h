// The in68 commands that have lavro write a report into the reports
// directory, and optionally render it through the viewer:
//
//   in68 acompanhamento -e DEMO -m CN -i 01/2015 -f 03/2015
//   in68 dump -e DEMO -m FN -i 01/2015 -f 01/2015 -v 86 -o dump.rel --pdf dump.pdf
//   in68 leiaute -e DEMO -m CN -i 01/2015 -f 12/2015 --unico
//
// Each prints the report's path (reports directory + name). Without -o the
// name is a fresh one of the desktop client's form ("IN", three characters
// 0-9 / A-Z, a counter, ".tmp"). With --pdf the report is handed to
// `lintor -E<path> --pdf ARQUIVO` (lintor beside in68, else on PATH).
// Exit status: 0, 1 when the server or the viewer fails, 2 for bad usage.
// One thread.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <CLI/CLI.hpp>

#include "server/com/iqvin_mestre.h"

namespace in68 {

void AdicionaRelatorios(CLI::App& programa, int& saida);

// --- The pieces of the commands, for their tests.

enum class TipoRelatorio { kAcompanhamento, kDump, kLeiaute };

// What one command asks of the server, read from its options.
struct PedidoRelatorio {
  TipoRelatorio tipo = TipoRelatorio::kAcompanhamento;
  std::string modulo;  // upper case: CN, FN, ES, EF or PT
  uint16_t mes_inicial = 0;
  uint16_t mes_final = 0;
  int32_t arquivo_unico = 0;
  std::string nome;  // code page 1252, the bare report name
};

// A report name of the client's form from `gerador`: draws numbers and keeps
// the low byte of each that is a digit or an upper-case letter, three of
// them, after "IN"; then the counter and ".tmp" ("IN7QZ12.tmp").
std::string FazNomeRelatorio(std::minstd_rand& gerador, unsigned contador);
// A fresh name: the process's counter starts at 1 and grows with every name;
// the generator is seeded once, from a source that differs between runs.
std::string NovoNomeRelatorio();

// Reads the months (MM/AAAA), the module and the name (UTF-8; empty for a
// fresh one) into `pedido`. False, with the reason in `erro` (UTF-8), for a
// month that cannot be read, a final month before the initial, a name with
// characters code page 1252 lacks.
bool MontaPedido(TipoRelatorio tipo, const std::string& modulo, const std::string& inicial,
                 const std::string& final_, bool unico, const std::string& nome,
                 PedidoRelatorio& pedido, std::string& erro);

// Calls GeraAcompanhamento / GeraDump / GeraLeiaute with the request; the
// server's result.
HRESULT PedeRelatorio(IQVIN_Mestre& mestre, const PedidoRelatorio& pedido);

}  // namespace in68
