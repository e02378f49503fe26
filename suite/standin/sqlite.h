// A thin owner of SQLite handles for the stand-in services and the importer:
// CBanco owns one connection, CComando one prepared statement. Neither throws;
// SQLite's own result codes come back and the connection keeps the text of
// the last failure.
//
//   CComando conta;
//   if (conta.Prepara(banco, "SELECT nome FROM contas WHERE chave = ?1") != SQLITE_OK) ...
//   conta.Reinicia();
//   conta.LigaInteiro(1, chave);
//   if (conta.Passo() == SQLITE_ROW) nome = conta.Texto(0);
//
// A statement is prepared once (as a persistent statement) and reset between
// uses. Statements must be destroyed before their connection: declare the
// CBanco before the CComandos that use it. One thread at a time per object.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::suite {

class CBanco {
 public:
  CBanco() = default;
  ~CBanco();
  CBanco(const CBanco&) = delete;
  CBanco& operator=(const CBanco&) = delete;

  // Opens the file at `caminho` (UTF-8) with sqlite3_open_v2 flags; the
  // connection waits up to 5 s for a lock held by another connection.
  [[nodiscard]] int Abre(const std::string& caminho, int flags);
  // Runs SQL that returns no rows (several statements allowed).
  [[nodiscard]] int Executa(const char* sql);
  // Closes the connection; SQLITE_OK or the failure of the close.
  [[nodiscard]] int Fecha();

  sqlite3* get() const { return db_; }
  bool Aberto() const { return db_ != nullptr; }
  // The text of the connection's last failure (UTF-8).
  std::string Erro() const;

 private:
  sqlite3* db_ = nullptr;  // owned; null when closed
};

class CComando {
 public:
  CComando() = default;
  ~CComando();
  CComando(const CComando&) = delete;
  CComando& operator=(const CComando&) = delete;

  [[nodiscard]] int Prepara(CBanco& banco, std::string_view sql);
  // Resets the statement for another run; its bindings stay until bound again.
  void Reinicia();
  [[nodiscard]] int LigaInteiro(int indice, int64_t valor);
  [[nodiscard]] int LigaTexto(int indice, std::string_view texto);
  [[nodiscard]] int LigaNulo(int indice);
  // SQLITE_ROW, SQLITE_DONE or a failure.
  [[nodiscard]] int Passo();

  int64_t Inteiro(int coluna) const { return sqlite3_column_int64(stmt_, coluna); }
  bool Nulo(int coluna) const { return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL; }
  // The column's UTF-8 text, valid until the next step or reset.
  std::string_view Texto(int coluna) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;  // owned; null until prepared
};

}  // namespace qv::suite
