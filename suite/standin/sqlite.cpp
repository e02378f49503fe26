/*
 * Forwards calls to SQLite and hands back its result codes, answering SQLITE_MISUSE itself where
 * Executa, Prepara or Passo has no handle. Abre comes before Prepara, which compiles against the
 * open connection. A run is then bind, Passo, column reads while Passo answers SQLITE_ROW, and
 * Reinicia before the next run.
 */
#include "suite/standin/sqlite.h"

namespace qv::suite {

namespace {
constexpr int kEsperaMs = 5000;
}

CBanco::~CBanco() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

int CBanco::Abre(const std::string& caminho, int flags) {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(caminho.c_str(), &db, flags, nullptr);
  // A failed open still hands out a handle, which carries the message.
  db_ = db;
  // Aberto() can be true after a failed open, so the returned code is what tells success.
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(db_, 1);
  return sqlite3_busy_timeout(db_, kEsperaMs);
}

int CBanco::Executa(const char* sql) {
  if (db_ == nullptr) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int CBanco::Fecha() {
  if (db_ == nullptr) return SQLITE_OK;
  // Unlike sqlite3_close_v2, this refuses with SQLITE_BUSY while a statement is unfinalized; db_
  // is then kept so that Fecha can be called again.
  const int rc = sqlite3_close(db_);
  if (rc == SQLITE_OK) db_ = nullptr;
  return rc;
}

std::string CBanco::Erro() const {
  if (db_ == nullptr) return "no database connection";
  return sqlite3_errmsg(db_);
}

CComando::~CComando() {
  sqlite3_finalize(stmt_);
}

int CComando::Prepara(CBanco& banco, std::string_view sql) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  if (!banco.Aberto()) return SQLITE_MISUSE;
  return sqlite3_prepare_v3(banco.get(), sql.data(), static_cast<int>(sql.size()),
                            SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

void CComando::Reinicia() {
  sqlite3_reset(stmt_);
}

int CComando::LigaInteiro(int indice, int64_t valor) {
  return sqlite3_bind_int64(stmt_, indice, valor);
}

int CComando::LigaTexto(int indice, std::string_view texto) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
  return sqlite3_bind_text(stmt_, indice, texto.data(), static_cast<int>(texto.size()),
                           SQLITE_TRANSIENT);
}

int CComando::LigaNulo(int indice) {
  return sqlite3_bind_null(stmt_, indice);
}

int CComando::Passo() {
  if (stmt_ == nullptr) return SQLITE_MISUSE;
  return sqlite3_step(stmt_);
}

std::string_view CComando::Texto(int coluna) const {
  const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, coluna));
  if (texto == nullptr) return {};
  // The size is asked after sqlite3_column_text, which may convert the value and change its
  // length.
  return {texto, static_cast<size_t>(sqlite3_column_bytes(stmt_, coluna))};
}

}  // namespace qv::suite
