// Standard-history expansion: an entry's memo is a numbered template shared
// by many entries plus a complement of its own, one placeholder value per
// line. ExpandeHistorico merges the two, and the account names the
// accounting memo may name, into the finished text the IN86 files carry.
//
//   char memo[512] = {};
//   ExpandeHistorico("PAGTO NF *N DE *DMA", "123\n05/03/2004", memo, sizeof memo);
//   // memo == "PAGTO NF 123 DE 05/03/2004"
//
// Placeholders (letters in either case): "*DMA", "*MA", "*N" and an asterisk
// before a blank or a comma take the next complement line; "*D", "*C",
// "*GD", "*GC" take the texts D, C, GD, GC. An asterisk before anything
// else, or before a text that is absent or empty, is ordinary text.
//
// Pure function over code page 1252 text; any thread.
#pragma once

#include <cstddef>

// Only the first 500 characters of the template count.
inline constexpr size_t kHistoricoTamanhoModelo = 500;

// Expands historico (the template) with the lines of complemento (separated
// by line feeds; a carriage return also ends a line) and the texts for "*D",
// "*C", "*GD" and "*GC" (each may be null). An empty template gives the whole
// complement. The result goes into saida, cut at tamanho - 1 characters and
// always terminated (nothing is written when tamanho is 0). Null template or
// complement read as empty.
void ExpandeHistorico(const char* historico, const char* complemento, char* saida, size_t tamanho,
                      const char* texto_d = nullptr, const char* texto_c = nullptr,
                      const char* texto_gd = nullptr, const char* texto_gc = nullptr);
