// What lavro's command line asks for: register, unregister, or serve.
//
// The command line is examined as one text (the arguments after the program
// name joined by single blanks), as a Windows program sees it: every "-" or
// "/" starts a token that runs to the end of the line, and a token equal to
// "RegServer" or "UnregServer" (without regard to letter case) decides; so
// do "h", "help" and "?" (help: "-h", "--help", "/?") and "version"
// ("--version"), which print their text and exit; "help" alone, without a
// "-", asks for the help as well. Any other token, such as
// the "-Embedding" that activation appends, is ignored.
//
//   ExaminaLinhaComando("/RegServer") == AcaoLavro::Registrar
//   ExaminaLinhaComando("-unregserver") == AcaoLavro::Desregistrar
//   ExaminaLinhaComando("/RegServer agora") == AcaoLavro::Servir
//   ExaminaLinhaComando("-Embedding") == AcaoLavro::Servir
//   ExaminaLinhaComando("--help") == AcaoLavro::Ajuda
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error/hresult.h"

enum class AcaoLavro { Servir, Registrar, Desregistrar, Ajuda, Versao };

AcaoLavro ExaminaLinhaComando(std::string_view linha);

// The command line of main's arguments: argv[1] onwards joined by blanks,
// without the "--home DIR" pair that every program of the installation
// takes (its directory goes to *home, which stays untouched without one).
std::string LinhaComando(const std::vector<std::string>& argumentos, std::string* home);

// The exit status of a registration run. A Linux status holds 8 bits, so a
// result is reduced to its low byte; a failure whose low byte is 0 exits with
// 1, never with the status of success.
int CodigoSaida(HRESULT hr);
