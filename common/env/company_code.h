// Company codes: which texts may name a company key under
// HKEY_LOCAL_MACHINE\SOFTWARE\Corvena\Empresas.
//
// A company code becomes one key name below "Empresas", so it may not hold a
// key separator ("\"), nor the "/" that would make it a path elsewhere, and
// it is at most kCodigoEmpresaMaximo characters long. The server treats any
// other code as a company it does not know (the directory stays empty);
// programs that take a code from a person or a command line call
// CodigoEmpresaValido first and show the reason it gives.
//
//   std::string motivo;
//   if (!CodigoEmpresaValido(codigo, &motivo)) { /* tell the user: motivo */ }
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kCodigoEmpresaMaximo = 23;

// True when `codigo` (code page 1252) can name a company. Otherwise false,
// and *motivo (when given) receives a sentence for the user, in code page
// 1252, that names the code and what is wrong with it.
bool CodigoEmpresaValido(std::string_view codigo, std::string* motivo = nullptr);
