// The in68 commands that have lavro write a report into the reports
// directory, and optionally render it through the viewer:
//
//   in68 acompanhamento -e DEMO -m CN -i 01/2015 -f 03/2015
//   in68 dump -e DEMO -m FN -i 01/2015 -f 01/2015 -v 86 -o dump.rel --pdf dump.pdf
//   in68 leiaute -e DEMO -m CN -i 01/2015 -f 12/2015 --unico
//
// Each prints the report's path. Without -o the report lands in the reports
// directory under a name that says what it is ("DEMO-CN-86-dump.txt"); -o
// with a plain name puts it there under that name. The server writes only
// there (it may serve several users), so for -o with a path or "-" it
// writes under a fresh name of the desktop client's form ("IN", three
// characters 0-9 / A-Z, a counter, ".tmp") and in68 moves the report to the
// path or copies it to standard output. With --pdf the report is handed to
// `lintor -E<path> --pdf ARQUIVO` (lintor beside in68, else on PATH); its
// messages go to standard error when it fails and nowhere otherwise.
// Exit status: 0, 1 when the server or the viewer fails, 2 for bad usage.
// One thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "common/env/nome_relatorio.h"
#include "server/interface/iqvin_mestre.h"

namespace in68 {

void AdicionaRelatorios(CLI::App& programa, int& saida);

// Takes a report the server wrote at `caminho` where -o, --pdf and --texto
// ask (`destino`: "", "-" or a path; `pdf` and `texto`: "", "-" or a path),
// printing the paths it wrote unless standard output holds the text or the
// PDF, as every report command does. The exit status.
int EntregaRelatorio(const std::string& caminho, const std::string& destino, const std::string& pdf,
                     const std::string& texto);
// False, with the reason, for a -o path whose directory does not exist.
bool DestinoValido(const std::string& destino, std::string& erro);

// --- The pieces of the commands, for their tests.

enum class TipoRelatorio { kAcompanhamento, kDump, kLeiaute };

// What one command asks of the server, read from its options.
struct PedidoRelatorio {
  TipoRelatorio tipo = TipoRelatorio::kAcompanhamento;
  std::string modulo;  // upper case: CN, FN, ES, EF or PT
  uint16_t mes_inicial = 0;
  uint16_t mes_final = 0;
  int32_t arquivo_unico = 0;
  std::string nome;     // code page 1252, the bare report name; empty: NomeDescritivo
  std::string destino;  // UTF-8: a path or "-" to take the report to; empty: stays
};

// Whether a report description the server wrote names a file: a data line
// ("D" and its separator) that opens a file's block, "Arquivo: " in the dump
// and the layout, "|Nome do Arquivo: " in the receipt. A report of a period
// without files has none.
bool RelatorioTemArquivos(std::string_view descricao);

// "EMPRESA-MODULO-VERSAO-relatorio.txt" (UTF-8), the company in upper case:
// the report's own name (common/env/nome_relatorio.h) as a text file.
std::string NomeDescritivo(const std::string& empresa, const std::string& modulo, int versao,
                           TipoRelatorio tipo);

// Reads the months (MM/AAAA), the module and -o (UTF-8) into `pedido`: no
// name leaves pedido.nome empty, a path or "-" goes to pedido.destino with a
// fresh name for the server. False, with the reason in `erro` (UTF-8), for
// a month that cannot be read, a final month before the initial, a name
// with characters code page 1252 lacks.
bool MontaPedido(TipoRelatorio tipo, const std::string& modulo, const std::string& inicial,
                 const std::string& final_, bool unico, const std::string& nome,
                 PedidoRelatorio& pedido, std::string& erro);

// Calls GeraAcompanhamento / GeraDump / GeraLeiaute with the request; the
// server's result.
HRESULT PedeRelatorio(IQVIN_Mestre& mestre, const PedidoRelatorio& pedido);

}  // namespace in68
