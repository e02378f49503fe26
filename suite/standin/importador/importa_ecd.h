// A company's books from its ECD files (Escrituração Contábil Digital, the
// digital journal a company delivers to the federal revenue; docs/ecd.md):
// the company, its chart of accounts, standard histories, opening balances
// and journal entries, read in one pass over each file and checked whole
// before anything is written, then installed as ImportaEmpresa installs a
// JSON description (all or nothing, the same places, the same summary), or
// written as that JSON description instead.
//
//   OpcoesECD ecd;
//   ecd.arquivos = {"LIVRO-2025.txt", "LIVRO-2026.txt"};   // consecutive periods
//   std::string mensagem;
//   HRESULT hr = ImportaECD(ecd, {}, mensagem);
//   if (FAILED(hr)) std::cerr << mensagem << "\n";
//   // "LIVRO-2025.txt, linha 812, registro I250, campo VL_DC: valor \"1.000,00\" ..."
//
// Results: S_OK; QVIMP_E_ARQUIVO (a file cannot be read or written),
// QVIMP_E_DADOS (a file is refused: the message names the file, the line,
// the register and the field), and those of ImportaEmpresa. Messages are
// UTF-8. Same threading rules as ImportaEmpresa.
#pragma once

#include <string>
#include <vector>

#include "platform/error/hresult.h"
#include "suite/standin/importador/importa_empresa.h"

struct OpcoesECD {
  std::vector<std::string> arquivos;  // UTF-8 paths, in the order of their periods
  std::string codigo;                 // the company code; empty: "E" + the CNPJ's 14 digits
  bool cortar = false;                // cut a text longer than its field instead of refusing it
};

// Imports the company of the ECD files. On success `mensagem` is the
// summary of ImportaEmpresa followed by what the files held that was not
// carried (registers not read, cost centres), the renumbered history codes
// and every text cut.
[[nodiscard]] HRESULT ImportaECD(const OpcoesECD& ecd, const OpcoesImportacao& opcoes,
                                 std::string& mensagem, EmpresaImportada* importada = nullptr);

// Writes the company of the ECD files as a JSON description
// (docs/data-format.md) to `caminho_json`, which the JSON import takes to
// the same company. On success `mensagem` says what was written.
[[nodiscard]] HRESULT ConverteECD(const OpcoesECD& ecd, const std::string& caminho_json,
                                  std::string& mensagem);
