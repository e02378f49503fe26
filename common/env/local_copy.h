// This installation's copy of a company's files, when the companies are in
// the shared PostgreSQL store (the registry value "Banco" of
// SOFTWARE\Corvena). The store holds everything a workstation needs of a
// company beside its tables (the directories, InMestre.dat, the complement
// files); each installation keeps them under its own home and registry, and
// installs or refreshes them from the store before it uses the company. The
// stand-ins register how this is done (RegistraServicosSuite,
// suite/standin/copia_local.h); with nothing registered, or without the
// shared store, both calls do nothing and answer S_OK.
//
//   (void)AtualizaCopiaLocal(empresa, true);   // before the company's directory is read
//   ... the properties file written ...
//   (void)PublicaArquivoLocal(empresa, caminho); // the other workstations get it too
//
// Thread-safe once registered (the registration happens at start-up).
#pragma once

#include <string>
#include <string_view>

#include "platform/error/hresult.h"

// `instala` false only checks: S_OK when this installation's copy is that of
// the store (or there is nothing to copy), S_FALSE when it is missing or
// older; true installs it then. Failures are those of the store.
using AtualizadorCopiaLocal = HRESULT (*)(std::string_view codigo, bool instala);
// Writes this installation's file `caminho` (UTF-8) of company `codigo` into
// the store, for the other installations.
using PublicadorCopiaLocal = HRESULT (*)(std::string_view codigo, const std::string& caminho);

void DefineCopiaLocal(AtualizadorCopiaLocal atualiza, PublicadorCopiaLocal publica);

[[nodiscard]] HRESULT AtualizaCopiaLocal(std::string_view codigo, bool instala);
[[nodiscard]] HRESULT PublicaArquivoLocal(std::string_view codigo, const std::string& caminho);
