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
inline constexpr int64_t kVersaoEsquema = 1;

// The registry value, under SOFTWARE\Corvena\Empresas\<code>, that holds the
// path of the company's database.
inline constexpr char kValorBanco[] = "Banco";
// The database's file name inside the company's directory.
inline constexpr char kArquivoBanco[] = "empresa.db";

// Creates every table and index and sets the version, inside the caller's
// transaction. SQLite's result.
[[nodiscard]] int CriaEsquema(CBanco& banco);

}  // namespace qv::suite
