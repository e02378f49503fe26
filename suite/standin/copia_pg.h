// Rows written into the shared PostgreSQL store with COPY in binary, straight
// from the importer's records: no SQLite file in between. The importer's
// inserts (importador/insercao.h) turn into rows of this form when they
// write into the store.
//
//   CCargaPg carga(banco);                          // a transaction open on `banco`
//   CLinhasPg linhas(carga, "INSERT INTO contas (chave, nome) VALUES (?1, ?2)");
//   linhas.Inteiro(1).Texto("Caixa");               // one row: each column in order
//   ...
//   linhas.Envia();                                 // or its destructor
//   if (!carga.Termina()) ... carga.Erro() ...
//
// One COPY is open on the connection at a time: the rows of a table go in
// pieces of about 1 MiB, and the COPY stays open while the same table's
// pieces follow each other (the server stores one piece while the next is
// made), ending when another table's piece comes. One thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "suite/standin/sqlite.h"

namespace qv::suite {

class CCargaPg {
 public:
  explicit CCargaPg(CBanco& banco) : banco_(banco) {}
  ~CCargaPg() { (void)Fecha(); }
  CCargaPg(const CCargaPg&) = delete;
  CCargaPg& operator=(const CCargaPg&) = delete;

  // Sends the tuples `dados` (binary COPY, without header or trailer) into
  // `alvo` ("tabela (coluna, ...)"); false, the failure kept, when it fails.
  bool Envia(const std::string& alvo, std::string_view dados);
  // The types of the columns of `alvo`, in its order: true for bigint, false
  // for text (any other type fails).
  bool Tipos(const std::string& tabela, const std::vector<std::string>& colunas,
             std::vector<bool>& inteiros);
  // Ends the open COPY: true when every piece went in.
  bool Termina();
  const std::string& Erro() const { return erro_; }

 private:
  bool Fecha();
  bool Falha(const std::string& texto);

  CBanco& banco_;
  std::string aberto_;  // the COPY open now, if any
  std::string erro_;
};

// The rows of one INSERT statement's table and columns, sent through a load.
// A statement with several rows (VALUES (...), (...)) is a sequence of rows
// of its columns. The values come in column order; a row ends after its last
// column.
class CLinhasPg {
 public:
  CLinhasPg(CCargaPg& carga, std::string_view insert);
  ~CLinhasPg() { (void)Envia(); }
  CLinhasPg(const CLinhasPg&) = delete;
  CLinhasPg& operator=(const CLinhasPg&) = delete;

  void Inteiro(int64_t valor);
  void Texto(std::string_view valor);
  void Nulo();
  // A row is complete when as many values as columns came since the last.
  bool LinhaCompleta() const { return coluna_ == 0; }
  // Sends what is kept when it is more than a piece, or everything with
  // `tudo`: false when the statement could not be read or a send failed.
  bool Envia(bool tudo = true);
  bool Ok() const { return ok_; }

 private:
  void Campo();

  CCargaPg& carga_;
  std::string alvo_;
  std::vector<bool> inteiros_;
  std::string dados_;
  size_t coluna_ = 0;
  bool ok_ = true;
};

}  // namespace qv::suite
