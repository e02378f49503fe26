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

#include "platform/error/hresult.h"

struct EmpresaCadastrada {
  std::string codigo;     // the key's name
  std::string nome;       // from the database; empty when it could not be read
  std::string diretorio;  // the "IN" value: this system's company directory
  std::string banco;      // the "Banco" value
  HRESULT estado = S_OK;  // S_OK, or why the name could not be read (suite_results.h)
  // With the shared store: S_OK when this installation holds the store's
  // copy of the company's files, S_FALSE when it has none or an older one
  // (installed at the company's next use), or why that could not be told.
  HRESULT copia_local = S_OK;
};

// The companies in registry order: S_OK (an empty list when there are none),
// or QVDB_E_REGISTRO when the registry cannot be read, with `problema` (when
// given) naming the file and the line (ProblemaDoRegistro).
[[nodiscard]] HRESULT ListaEmpresas(std::vector<EmpresaCadastrada>& empresas,
                                    std::string* problema = nullptr);

// What a company has of each module whose files the system writes: a module
// its description names in $.empresa.modulos ("CN", "FN", "EF", and "CP" for
// the fixed assets, "PT" on the command line), and the modules whose data
// the company holds without naming them: the accounting (a chart of
// accounts), the financial data (bills or participants) and the stock
// (products, which no module names).
struct ModulosEmpresa {
  bool cn = false;
  bool fn = false;
  bool es = false;
  bool ef = false;
  bool pt = false;
};

// Reads them from the company's database: S_OK, or the failure of its
// opening (suite_results.h). `codigo` in code page 1252.
[[nodiscard]] HRESULT LeModulosEmpresa(const std::string& codigo, ModulosEmpresa& modulos);
