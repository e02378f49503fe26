// What every in68 command that talks to the server shares: the session
// options (-e, -u, -s, -v), activating QVIN_Mestre like any other client,
// reporting a failed call, and the texts that cross the terminal.
//
// The terminal speaks UTF-8; the server and its records code page 1252.
// One thread.
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/com/unknown.h"
#include "server/com/iqvin_mestre.h"

namespace in68 {

// Exit statuses of the program.
inline constexpr int kSaidaOk = 0;
inline constexpr int kSaidaFalhaServidor = 1;  // the server (or its activation) failed
inline constexpr int kSaidaUsoInvalido = 2;    // bad command line or input

struct Sessao {
  std::string empresa;  // UTF-8, as typed
  int usuario = 1;
  int sessao = 0;
  int versao = 68;
};

// Adds -e/--empresa (required), -u, -s and, when `com_versao`, -v to a command.
void AdicionaOpcoesSessao(CLI::App& comando, Sessao& sessao, bool com_versao = true);

// Activates QVIN_Mestre and calls Inicializa. Returns kSaidaOk, or prints why
// it could not and returns the exit status to end with.
int AbreMestre(const Sessao& sessao, ComPtr<IQVIN_Mestre>& mestre);

// Prints "in68: <what>: <result and its meaning>" to standard error and
// returns kSaidaFalhaServidor.
int FalhaServidor(const std::string& o_que, int32_t resultado);
// Prints "in68: <text>" to standard error and returns kSaidaUsoInvalido.
int UsoInvalido(const std::string& texto);

// A BSTR from the server as UTF-8 for the terminal.
std::string TextoTerminal(BSTR texto);
std::string TextoTerminal(const std::string& cp1252);

// Reads MM/AAAA (months 1 to 12, years kPrimeiroAnoValido to
// kUltimoAnoValido) into a month number;
// false for anything else.
bool LeMesAno(const std::string& texto, uint16_t& mes);
// What every command says of a final month before the initial one, both as
// typed.
std::string TextoPeriodoInvertido(const std::string& inicial, const std::string& final_);

// The months LeMesAno takes, for messages: "01/1948 a 12/2126".
std::string FaixaDeMeses();

}  // namespace in68
