// What every in68 command that talks to the server shares: the session
// options (-e, -u, -s, -v), activating QVIN_Mestre like any other client,
// reporting a failed call, and the texts that cross the terminal.
//
// The terminal speaks UTF-8; the server and its records code page 1252.
// One thread.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "platform/com/unknown.h"
#include "server/interface/iqvin_mestre.h"
#include "suite/standin/empresas.h"

namespace in68 {

// Exit statuses of the program.
inline constexpr int kSaidaOk = 0;
inline constexpr int kSaidaFalhaServidor = 1;  // the server (or its activation) failed
inline constexpr int kSaidaUsoInvalido = 2;    // bad command line or input
// gerar stopped by Ctrl+C at a month's end (128 + SIGINT, as a shell reports it)
inline constexpr int kSaidaInterrompida = 130;

struct Sessao {
  std::string empresa;  // UTF-8, as typed
  int usuario = 1;
  int sessao = 0;
  int versao = 68;
};

// Adds -e/--empresa (required), -u, -s and, when `com_versao`, -v to a command.
void AdicionaOpcoesSessao(CLI::App& comando, Sessao& sessao, bool com_versao = true);

// Activates QVIN_Mestre and calls Inicializa. Returns kSaidaOk, or prints why
// it could not and returns the exit status to end with: a code that cannot
// name a company is bad usage (2), a company the registry does not know is
// one clear message and 1.
int AbreMestre(const Sessao& sessao, ComPtr<IQVIN_Mestre>& mestre);

// Whether the registry knows the company (its key under
// SOFTWARE\Corvena\Empresas): ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, or a
// failure to read the registry (FalhaAoLerRegistro); `empresa` in code page
// 1252.
int32_t EmpresaNoRegistro(const std::string& empresa);
// "não foi possível ler o registro: <problema>" on standard error, the
// problem naming the file and the line (ProblemaDoRegistro); returns
// kSaidaFalhaServidor.
int FalhaRegistro(const std::string& problema);
// "empresa X não cadastrada; veja in68 empresas" on standard error; returns
// kSaidaFalhaServidor.
int EmpresaNaoCadastrada(const std::string& empresa_utf8);

// The company's period, as the company-period service gives it: the months
// of its first and last day. S_OK, or the service's failure. Activates the
// suite's services in this process (COM must be initialised).
HRESULT LePeriodoEmpresa(const Sessao& sessao, uint16_t& primeiro_mes, uint16_t& ultimo_mes);

// What a result means, UTF-8: the suite's text for its own results, else
// the number and its meaning (DescreveResultado).
std::string TextoResultado(int32_t resultado);

// Prints "in68: <what>: <result and its meaning>" to standard error and
// returns kSaidaFalhaServidor.
int FalhaServidor(const std::string& o_que, int32_t resultado);
// Prints "in68: <text>" to standard error and returns kSaidaUsoInvalido.
int UsoInvalido(const std::string& texto);

// The module codes the system knows, in their order.
inline constexpr const char* kModulos[] = {"CN", "FN", "ES", "EF", "PT"};
// A validator of -m: any letter case, given back in upper case; a code that
// is not one of kModulos is refused, naming them.
CLI::Validator ValidaModulo();

// Whether the company has the module (suite/standin/empresas.h says what
// each module asks of a company); empty when it has, otherwise what to tell
// the user ("a empresa DEMO não tem o módulo PT (PX Patrimonial)"). `modulo`
// one of kModulos.
std::string FaltaModulo(const std::string& empresa_utf8, const std::string& modulo,
                        const ModulosEmpresa& modulos);
// Reads the company's modules and, when it lacks `modulo`, says so on
// standard error and returns kSaidaFalhaServidor, before anything is
// written; kSaidaOk otherwise, and also when they cannot be read (the
// command then meets the same failure and reports it as it always did).
int ConfereModulo(const Sessao& sessao, const std::string& modulo);

// The Portuguese text of a system error (errno values; the message of the
// system, in English, for the rare others).
std::string TextoErroSistema(const std::error_code& erro);

// A BSTR from the server as UTF-8 for the terminal.
std::string TextoTerminal(BSTR texto);
std::string TextoTerminal(const std::string& cp1252);

// Reads MM/AAAA (months 1 to 12, years kPrimeiroAnoValido to
// kUltimoAnoValido) into a month number; false for anything else.
bool LeMesAno(const std::string& texto, uint16_t& mes);
// What every command says of a final month before the initial one, both as
// typed.
std::string TextoPeriodoInvertido(const std::string& inicial, const std::string& final_);

// LeMesAno with the reason of a refusal, naming the month (`qual`: "inicial"
// or "final"): "use MM/AAAA" when the text is not of that form (or names no
// month of the year), the months the system knows when the year lies
// outside them.
bool LeMes(const std::string& texto, const char* qual, uint16_t& mes, std::string& erro);

// "MM/AAAA" of a month number.
std::string TextoMes(uint16_t mes);

}  // namespace in68
