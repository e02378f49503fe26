// The company's files in the shared store, and each installation's copy of
// them. Beside its tables, a company of the store keeps in the table
// `arquivos_empresa` of its schema what the import writes beside the
// database: one row per directory (its registry value, "IN/", "CN/" ...) and
// one per file an installation needs (IN/InMestre.dat, IN/InMestreCpl.dat,
// CN/CNLH<MMYY>.DAT). The import and in68 banco --migrar write them in the
// transaction of the tables; the catalog's `revisao` rises with every change.
//
// An installation notes in the company's registry key (value "Copia") which
// copy it holds: the schema and the revision. Meeting a company whose key or
// directories are missing, or whose copy is older than the store's, it
// installs the store's under the company's lock, all or nothing (a
// temporary directory exchanged with the old one, the registry key in one
// change), keeping the files of its own the old directory held (the files it
// generated) and logging a line saying so.
//
//   std::string mensagem;
//   if (AtualizaCopiaDaEmpresa(codigo, true, &mensagem) == S_OK && !mensagem.empty())
//     std::cerr << mensagem << "\n";   // "empresa DEMO instalada nesta estação ..."
//
// Codes in code page 1252, paths UTF-8. Any thread; one connection per call.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error/hresult.h"
#include "suite/standin/sqlite.h"

namespace qv::suite {

// The registry value of a company's key naming the store's copy this
// installation holds.
inline constexpr char kValorCopia[] = "Copia";

// How a copy is noted: "<schema>:<revision>".
std::string MarcaDaCopia(const std::string& esquema, const std::string& revisao);

// Whether `relativo` (a path below the company's directory, "IN/InMestre.dat")
// is one of the files the store keeps; letter case ignored.
bool ArquivoDaCopia(std::string_view relativo);

// Writes the directories `pastas` of the company at `raiz` and the files of
// the store's kind in them into `arquivos_empresa` of the schema first in the
// search path of the transaction open on `banco` (the table made here).
// S_OK, or QVIMP_E_GRAVACAO with `mensagem`.
[[nodiscard]] HRESULT GravaArquivosDaEmpresa(CBanco& banco, const std::filesystem::path& raiz,
                                             const std::vector<std::string>& pastas,
                                             std::string& mensagem);

// The same for a company of this installation whose SQLite file is
// `banco_sqlite`: its directories from the registry, its modules from the file.
[[nodiscard]] HRESULT GravaArquivosDaInstalacao(CBanco& banco, std::string_view codigo,
                                                const std::string& banco_sqlite,
                                                std::string& mensagem);

// Notes in the company's registry key that this installation holds `marca`.
[[nodiscard]] HRESULT MarcaCopiaLocal(std::string_view codigo, const std::string& marca);

// Without the shared store, or a company the store does not hold: S_OK.
// Otherwise S_OK when this installation's copy is the store's; S_FALSE when
// it is missing or older and `instala` is false; with `instala`, installs it
// (S_OK, `mensagem` saying so). Failures: HR_RPC_S_SERVER_UNAVAILABLE,
// QVDB_E_VERSAO, QVDB_E_BANCO (a company written without its files by an
// earlier version, which this installation lacks), QVIMP_E_GRAVACAO, with
// `mensagem`.
[[nodiscard]] HRESULT AtualizaCopiaDaEmpresa(std::string_view codigo, bool instala,
                                             std::string* mensagem = nullptr);

// Writes this installation's file `caminho` of the company into the store
// when it is of the store's kind and the copy here is of the store's current
// import (raising the revision, which the others then install): S_OK;
// S_FALSE when the copy here is of an earlier import (the change stays
// here, and the next use installs the store's); failures of the store.
[[nodiscard]] HRESULT PublicaArquivoDaEmpresa(std::string_view codigo, const std::string& caminho);

}  // namespace qv::suite
