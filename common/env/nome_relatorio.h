// The names of the report files: the short temporary name the server writes
// the report under, as the client and in68 make it, and the report's own
// name, which says what it is (the viewer's title, the PDF it proposes, the
// file in68 keeps).
//
//   FazNomeRelatorio(gerador, 12) == "IN7QZ12.tmp"
//   NomeProprioRelatorio("demo", "CN", 68, "dump") == "DEMO-CN-68-dump"
//
// Texts are UTF-8 but the temporary name (ASCII). NovoNomeRelatorio keeps
// a counter of the process: one thread.
#pragma once

#include <random>
#include <string>

// "IN", three characters each a digit or an upper-case letter (the low byte
// of the generator's numbers, those that are one), the counter, ".tmp".
std::string FazNomeRelatorio(std::minstd_rand& gerador, unsigned contador);

// A fresh name of this process: the counter starts at 1 and grows with every
// name, so two names of one instant differ; the generator is seeded once
// from a source that differs between runs, so two processes that start
// together differ too.
std::string NovoNomeRelatorio();

// "EMPRESA-MODULO-VERSAO-tipo": the company in upper case, the module
// ("CN", "FN", "ES", "EF", "PT"), the version (68, 86, 87) and the kind
// ("acompanhamento", "dump", "leiaute").
std::string NomeProprioRelatorio(const std::string& empresa, const std::string& modulo, int versao,
                                 const std::string& tipo);
