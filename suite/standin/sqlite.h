// A thin owner of database handles for the stand-in services and the
// importer: CBanco owns one connection, CComando one prepared statement.
// Neither throws; SQLite's result codes come back (SQLITE_OK, SQLITE_ROW,
// SQLITE_DONE, a failure) and the connection keeps the text of the last
// failure.
//
// A connection is a SQLite file (Abre) or a PostgreSQL server reached through
// libpq (AbrePostgres); the statements are the same text for both, with
// parameters ?1, ?2... (sent to PostgreSQL as $1, $2...). On PostgreSQL a
// statement is prepared on the server at its first run, its parameters typed
// by what was bound (an integer as bigint, a text as text), and its rows come
// whole, in binary, from one round trip; a lost connection answers
// SQLITE_CANTOPEN.
//
//   CComando conta;
//   if (conta.Prepara(banco, "SELECT nome FROM contas WHERE chave = ?1") != SQLITE_OK) ...
//   conta.Reinicia();
//   conta.LigaInteiro(1, chave);
//   if (conta.Passo() == SQLITE_ROW) nome = conta.Texto(0);
//
// A statement whose rows may be many (a month of entries) is prepared with
// PreparaEmLotes instead: on SQLite it is the same statement, stepped from the
// file as any other; on PostgreSQL each run declares a cursor of the query in
// the connection's transaction and fetches its rows `lote` at a time, in
// binary, so that what the client holds is two batches, whatever the query's
// size, and other statements of the connection may run between two steps.
// Each batch is asked for when the one before arrives, so that the server
// reads it while the client works through the one before. Reinicia closes
// the cursor.
//
// A statement is prepared once (as a persistent statement) and reset between
// uses. Statements must be destroyed before their connection: declare the
// CBanco before the CComandos that use it. One thread at a time per object.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qv::suite {

class CComando;

class CBanco {
 public:
  CBanco() = default;
  ~CBanco();
  CBanco(const CBanco&) = delete;
  CBanco& operator=(const CBanco&) = delete;

  // Opens the file at `caminho` (UTF-8) with sqlite3_open_v2 flags; the
  // connection waits up to 5 s for a lock held by another connection.
  [[nodiscard]] int Abre(const std::string& caminho, int flags);
  // Connects to the PostgreSQL server of a connection URI: SQLITE_OK, or
  // SQLITE_CANTOPEN when the server cannot be reached or refuses the login.
  // A connection this process closed idle is taken again when one is kept
  // for the URI (its prepared statements and search path reset); the close
  // of one inside a transaction ends it, which rolls the transaction back.
  [[nodiscard]] int AbrePostgres(const std::string& uri);
  // Runs SQL that returns no rows (several statements allowed).
  [[nodiscard]] int Executa(const char* sql);
  // Closes the connection; SQLITE_OK or the failure of the close.
  [[nodiscard]] int Fecha();

  sqlite3* get() const { return db_; }
  // The server connection, with nothing of it left in flight: a batch a
  // statement of PreparaEmLotes asked for ahead is taken first.
  pg_conn* pg() const {
    Recolhe();
    return pg_;
  }
  bool Postgres() const { return pg_ != nullptr; }
  bool Aberto() const { return db_ != nullptr || pg_ != nullptr; }
  // The text of the connection's last failure (UTF-8).
  std::string Erro() const;
  // A name for a statement prepared on the server, unique in the process
  // (connections are kept and handed to the next CBanco that asks for the
  // same URI; see AbrePostgres).
  static std::string NovoNome();

 private:
  sqlite3* db_ = nullptr;  // owned; null when closed or on PostgreSQL
  friend class CComando;
  // Takes the result of the FETCH in flight, if any, into its statement.
  void Recolhe() const;

  pg_conn* pg_ = nullptr;  // owned; null when closed or on SQLite
  std::string uri_;        // what pg_ connected to; empty when it failed
  // The statement whose next batch was asked for and not yet taken: any
  // other use of the connection takes it first (a command sent meanwhile
  // would have libpq drop it unseen).
  mutable CComando* em_voo_ = nullptr;
};

class CComando {
 public:
  CComando() = default;
  ~CComando();
  CComando(const CComando&) = delete;
  CComando& operator=(const CComando&) = delete;

  [[nodiscard]] int Prepara(CBanco& banco, std::string_view sql);
  // As Prepara, for a query whose rows come from PostgreSQL in batches of
  // `lote` (at least 1) through a cursor; needs an open transaction there.
  [[nodiscard]] int PreparaEmLotes(CBanco& banco, std::string_view sql, uint32_t lote);
  // Resets the statement for another run; its bindings stay until bound again.
  void Reinicia();
  [[nodiscard]] int LigaInteiro(int indice, int64_t valor);
  [[nodiscard]] int LigaTexto(int indice, std::string_view texto);
  [[nodiscard]] int LigaNulo(int indice);
  // SQLITE_ROW, SQLITE_DONE or a failure.
  [[nodiscard]] int Passo();
  // The rows the last run of an INSERT, UPDATE or DELETE changed.
  int64_t Alteradas() const;

  int64_t Inteiro(int coluna) const {
    return pg_ == nullptr ? sqlite3_column_int64(stmt_, coluna) : InteiroPg(coluna);
  }
  bool Nulo(int coluna) const;
  // On PostgreSQL, the elements of a column that is a one-dimensional array
  // of integers with no NULL (`array_agg` of a key), appended to `saida`:
  // false, with nothing appended, for another column (or on SQLite, which
  // has no arrays). A NULL column is an empty array.
  [[nodiscard]] bool Inteiros(int coluna, std::vector<uint32_t>& saida) const;
  // The column's UTF-8 text, valid until the next step or reset.
  std::string_view Texto(int coluna) const;

 private:
  friend class CBanco;  // takes a batch in flight (CBanco::Recolhe)
  int64_t InteiroPg(int coluna) const;
  int PassoPg();
  int ExecutaPg(pg_conn* conexao);
  int BuscaLotePg(pg_conn* conexao);
  void FechaCursorPg();
  void PedeLotePg(pg_conn* conexao);
  void RecolheLotePg();
  void LiberaPg();

  sqlite3_stmt* stmt_ = nullptr;  // owned; null until prepared
  // On PostgreSQL: the connection, the statement's text in $n form, its name
  // on the server once prepared there, the parameters bound (text form; a
  // null pointer for NULL) with their types, and the rows of the last run.
  CBanco* pg_ = nullptr;
  std::string sql_pg_;
  std::string nome_;
  std::vector<std::string> parametros_;
  std::vector<char> nulos_;
  std::vector<unsigned> tipos_;
  std::vector<unsigned> tipos_nome_;  // the types nome_ was prepared with
  pg_result* resultado_ = nullptr;
  int linha_ = -1;  // the row the columns read; -1 before the first step
  // A statement of PreparaEmLotes: the rows per FETCH (0 for a statement
  // whose rows come whole), the cursor's name while it is open, and the SQL
  // of the FETCH.
  uint32_t lote_ = 0;
  std::string cursor_;
  std::string busca_;
  // The batch after resultado_, asked for as soon as resultado_ came (the
  // server reads it while the client works through this one) and taken when
  // the connection is next used; null until then.
  pg_result* seguinte_ = nullptr;
};

}  // namespace qv::suite
