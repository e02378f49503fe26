// What a result of the system means, for people: the programs print it when
// a call fails.
//
//   DescreveResultado(16055) == "16055 (0x00003EB7): arquivo não encontrado"
//   DescreveResultado(E_INVALIDARG)
//     == "-2147024809 (0x80070057): E_INVALIDARG, O parâmetro está incorreto."
//
// A file error code with the bits 0x80040000 added (as some generators pass
// them on) is described exactly as the file error it carries
// (DescreveResultado(0x80043F08) == DescreveResultado(16136) ==
// "16136 (0x00003F08): disco cheio"), so that one fault reads the same from
// every module; the generators' codes
// for a service that cannot be created and the accounting generator's code
// for an account outside the chart and the suite's own results have texts
// of their own. Texts are
// Portuguese, code page 1252. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

// What a result of the suite's services and importer means (UTF-8), as
// every program reports it; nullptr for a result that is not the suite's.
const char* TextoResultadoSuite(int32_t resultado);

// The meaning of a file error code; empty for a number that is not one.
std::string TextoCodigoArquivo(int32_t codigo);

// The result in decimal and hexadecimal, and its meaning.
std::string DescreveResultado(int32_t resultado);
