// The command line of velin68 and the application state it sets.
//
//   velin68 -EDEMO -U1 -L7     opens company DEMO for user 1 in session 7
//   velin68                    asks for the company
//
// A parameter that begins with "-" or "/" is a switch; the first character
// after it, case-sensitively, names it: E the company, U the user, L the
// session (both read as decimal numbers). Other parameters and switches are
// ignored. Only a user above 0 and a session other than 0 are taken.
//
// Texts are code page 1252. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velin68 {

// CQVParametros: what the switches said; all empty or zero when absent.
struct CQVParametros {
  std::string empresa;
  int32_t usuario = 0;
  int32_t sessao = 0;
};

// The application state that the switches set once at start-up.
struct EstadoAplicacao {
  bool empresa_linha_comando = false;  // never cleared
  std::string empresa;
  uint16_t usuario = 0;
  int32_t sessao = 0;
  std::string titulo = "Velora IN68";  // UTF-8
};

// Reads the parameters (without the program name). False, with the reason in
// `erro` (UTF-8), for a company code the records cannot carry (empty after
// E, longer than 23 characters, or holding "\" or "/") or a user above
// 65535: an instance must not open a company other than the one named.
bool LeParametros(const std::vector<std::string>& argumentos, CQVParametros& parametros,
                  std::string& erro);

// The application state of the parsed switches.
EstadoAplicacao EstadoInicial(const CQVParametros& parametros);

// What the program prints for --help and --version (UTF-8), without opening
// a window.
const char* TextoUsoVelin68();
const char* TextoVersaoVelin68();
// "--help", "-h", "--version" or "-V" among the arguments (without the
// program name): the text to print, else nullptr.
const char* TextoSemJanela(const std::vector<std::string>& argumentos);

}  // namespace velin68
