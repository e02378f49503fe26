// The schema of a company's database (docs/database.md describes it table by
// table), the version it carries in PRAGMA user_version, and where a
// company's files live.
//
// The importer creates the schema; the services check the version before
// they read. Constants and one function; any thread (one connection per
// thread).
#pragma once

#include <cstdint>

#include "suite/standin/sqlite.h"

namespace qv::suite {

// PRAGMA user_version of a database this version of the suite writes and reads.
inline constexpr int64_t kVersaoEsquema = 2;

// The registry value, under SOFTWARE\Corvena\Empresas\<code>, that holds the
// path of the company's database.
inline constexpr char kValorBanco[] = "Banco";
// The database's file name inside the company's directory.
inline constexpr char kArquivoBanco[] = "empresa.db";

// Creates every table and index and sets the version, inside the caller's
// transaction. SQLite's result.
[[nodiscard]] int CriaEsquema(CBanco& banco);
// The tables of each group of services, called by CriaEsquema.
[[nodiscard]] int CriaEsquemaFinanceiro(CBanco& banco);  // esquema_financeiro.cpp
[[nodiscard]] int CriaEsquemaEstoque(CBanco& banco);     // esquema_estoque.cpp
[[nodiscard]] int CriaEsquemaPX(CBanco& banco);          // esquema_px.cpp

}  // namespace qv::suite
