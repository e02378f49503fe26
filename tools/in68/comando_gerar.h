// in68 gerar: generates a module's fiscal files for a period through
// QVIN_Mestre, like any other client of the server.
//
//   in68 gerar -e DEMO -m CN -i 01/2025 -f 03/2025 [-v 86] [--unico] [--filial 2] [--resumo]
//
// Refuses, as the desktop client's period dialog does, a final month before
// the initial one and months outside the company's period; --unico applies
// only to CN in version 86, --filial only to ES. Calls GeraArquivos
// (GeraArquivos86 with --filial), then prints the directory and one
// generated file a line (a tax-book file with its description after a tab),
// and with --resumo a summary of them after the list. For "EF" the PX Fiscal
// service writes the tax-book files first; for "PT" the PX Patrimonial
// service writes the fixed-asset files and lavro's PegaCaminho gives their
// directory (geracao_px.h). While the server works, an interactive terminal
// sees a spinner and the elapsed time on standard error; nothing else goes
// there unless the call fails. One thread, plus the spinner's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/in68/sessao.h"

namespace in68 {

struct OpcoesGerar {
  Sessao sessao;
  std::string modulo;  // upper case once the command line is read
  std::string inicial;
  std::string final;
  bool unico = false;
  int filial = -1;  // -1: GeraArquivos; otherwise GeraArquivos86 with this branch
  bool resumo = false;
};

// Reads the months and checks the options against each other. False, with
// the message in `erro` (UTF-8), for a month that cannot be read, a final
// month before the initial one, --filial with a module other than ES,
// --unico with other than CN in version 86.
bool ConfereOpcoes(const OpcoesGerar& o, uint16_t& inicial, uint16_t& final, std::string& erro);

// The rules of the client's period dialog over month numbers: the initial
// month inside [primeiro, ultimo], then the final month. False, with the
// message naming the company's period, for the first month outside it.
bool MesesNoPeriodo(uint16_t inicial, uint16_t final, uint16_t primeiro, uint16_t ultimo,
                    const std::string& empresa, std::string& erro);

// What `gerar` tells, on standard error, of a period longer than 100 years,
// whose months a hundred years apart carry the same MMYY in their file names
// (the later month's file replaces the earlier's); empty for any other
// period.
std::string AvisoNomesRepetidos(uint16_t inicial, uint16_t final);

void AdicionaGerar(CLI::App& programa, int& saida);

// The lines to print for the list GeraArquivos returned (names each ended by
// a carriage return; for "EF" a name, its description, each ended by one):
// one name a line, or "name<TAB>description". Texts as the server gave them.
std::vector<std::string> LinhasDosArquivos(std::string_view lista, bool com_descricoes);

}  // namespace in68
