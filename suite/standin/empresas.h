// The companies the registry knows: one entry per key under
// SOFTWARE\Corvena\Empresas, with its name from its database when the
// database can be read.
//
//   std::vector<EmpresaCadastrada> empresas;
//   if (SUCCEEDED(ListaEmpresas(empresas)))
//     for (const auto& e : empresas) std::cout << e.codigo << "  " << e.nome << "\n";
//
// Texts are UTF-8, for the terminal. Any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/com/hresult.h"

struct EmpresaCadastrada {
  std::string codigo;     // the key's name
  std::string nome;       // from the database; empty when it could not be read
  std::string diretorio;  // the "IN" value: this system's company directory
  std::string banco;      // the "Banco" value
  HRESULT estado = S_OK;  // S_OK, or why the name could not be read (suite_results.h)
};

// The companies in registry order: S_OK (an empty list when there are none),
// or E_FAIL when the registry cannot be read.
[[nodiscard]] HRESULT ListaEmpresas(std::vector<EmpresaCadastrada>& empresas);
