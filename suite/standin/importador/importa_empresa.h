// The company importer: creates a company of the suite from its JSON
// description (docs/data-format.md), writing what the suite's other products
// would have written for it:
//
//   <base>/<CODE>/empresa.db        the company's database (docs/database.md)
//   <base>/<CODE>/IN/               the company directory of this system, with InMestre.dat
//                                   (and InMestreCpl.dat when its fields are given)
//   <base>/<CODE>/CN/ FN/ EF/ CP/   one directory per listed module; CN holds the
//                                   complement files CNLH<MMYY>.DAT
//   SOFTWARE\Corvena\Empresas\<code>   "Banco", "IN" and one value per module
//
// <base> is $CORVENA_HOME/empresas unless the options name another; <CODE>
// is the code in upper case. Everything is built in a temporary directory
// beside its final place and moved there; the registry values are written in
// one change. A description that is refused, or a failure on the way, leaves
// nothing behind: no database, no directory, no registry value. With
// `substituir` an existing company is replaced as one step (its directory is
// exchanged for the new one, then its registry key rewritten); without it an
// existing company is refused.
//
//   OpcoesImportacao opcoes;
//   opcoes.substituir = true;                 // in68 importar demo.json --substituir
//   std::string mensagem;
//   HRESULT hr = ImportaEmpresa("demo.json", opcoes, mensagem);
//   if (FAILED(hr)) std::cerr << mensagem << "\n";   // "$.contas[3].nome: texto de ..."
//
// Results: S_OK; QVIMP_E_ARQUIVO (the file cannot be read), QVIMP_E_DADOS
// (the description is refused: the message begins with the JSON path),
// QVIMP_E_EXISTE, QVIMP_E_GRAVACAO, E_OUTOFMEMORY. Messages are UTF-8, for
// the terminal. One import at a time per company; imports of different
// companies may run at once, from any threads or processes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error/hresult.h"

struct OpcoesImportacao {
  bool substituir = false;     // replace the company if it exists
  std::string diretorio_base;  // UTF-8; empty: $CORVENA_HOME/empresas
};

struct EmpresaImportada {
  std::string codigo;     // as the description spells it
  std::string diretorio;  // the company's directory, UTF-8, ending in "/"
  size_t contas = 0;
  size_t historicos = 0;
  size_t lancamentos = 0;
  // Each step of the import (the progress line's names) and its seconds.
  std::vector<std::pair<std::string, double>> passos;
};

// Why a file cannot be read, in Portuguese: "arquivo inexistente", "é um
// diretório, não um arquivo", "permissão negada", or a plainer reason.
std::string MotivoDeNaoLer(const std::string& caminho);

// A count with its noun in the number it agrees with: "1 conta", "2 contas".
std::string Quantos(size_t n, const char* um, const char* varios);

// Imports the description in the file `caminho_json` (UTF-8 path). On
// success `mensagem` says what was imported and where; a file that cannot be
// read is "não foi possível ler CAMINHO: " and MotivoDeNaoLer.
[[nodiscard]] HRESULT ImportaEmpresa(const std::string& caminho_json,
                                     const OpcoesImportacao& opcoes, std::string& mensagem,
                                     EmpresaImportada* importada = nullptr);

// The same for a description held in memory (UTF-8 JSON text).
[[nodiscard]] HRESULT ImportaEmpresaTexto(std::string_view json, const OpcoesImportacao& opcoes,
                                          std::string& mensagem,
                                          EmpresaImportada* importada = nullptr);
