// A service's view of one company's database, opened for reading and held
// inside one read transaction from Abre to the object's end, so that every
// call of the service reads the same snapshot and no call pays for a
// transaction of its own. The database is the shared store when the registry
// names one (banco_compartilhado.h: the company's schema, in a REPEATABLE
// READ, READ ONLY transaction), else the company's SQLite file found through
// SOFTWARE\Corvena\Empresas\<code>, value "Banco" (with foreign keys on).
// The statements are the same text on both.
//
//   CBancoEmpresa banco;
//   HRESULT hr = banco.Abre(empresa);        // QVDB_E_EMPRESA, QVDB_E_BANCO, QVDB_E_VERSAO,
//                                            // HR_RPC_S_SERVER_UNAVAILABLE
//   CComando conta;
//   if (SUCCEEDED(hr) && conta.Prepara(banco.banco(), "...") != SQLITE_OK) hr = QVDB_E_BANCO;
//
// Declare the statements after the CBancoEmpresa that they use. One thread at
// a time per object.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/error/hresult.h"
#include "suite/standin/sqlite.h"

namespace qv::suite {

// The path (UTF-8) of a company's database, from the registry: S_OK,
// QVDB_E_EMPRESA when the code cannot name a company or names none, or
// QVDB_E_REGISTRO when the registry file cannot be read.
[[nodiscard]] HRESULT CaminhoBancoEmpresa(std::string_view empresa, std::string& caminho);

class CBancoEmpresa {
 public:
  CBancoEmpresa() = default;
  // Ends the read transaction and closes the connection.
  ~CBancoEmpresa();
  CBancoEmpresa(const CBancoEmpresa&) = delete;
  CBancoEmpresa& operator=(const CBancoEmpresa&) = delete;

  // Opens the database of `empresa` (code page 1252) and begins the read
  // transaction. Once only per object.
  [[nodiscard]] HRESULT Abre(std::string_view empresa);
  [[nodiscard]] HRESULT Abre(BSTR empresa) { return Abre(qv::com::BstrToCp1252(empresa)); }
  // Opens it for writing instead: no transaction (each statement is its own),
  // foreign keys on. Once only per object.
  [[nodiscard]] HRESULT AbreEscrita(std::string_view empresa);

  CBanco& banco() { return banco_; }

 private:
  // Connects to the store that holds `empresa` and checks its version; on
  // the shared store, begins a transaction (read-only or not) and puts the
  // company's schema in its search path.
  [[nodiscard]] HRESULT Conecta(std::string_view empresa, bool escrita);

  CBanco banco_;
  bool em_transacao_ = false;  // true between a successful BEGIN and the end
};

// Prepares `sql` on an open company database: S_OK or QVDB_E_BANCO.
[[nodiscard]] HRESULT PreparaComando(CBancoEmpresa& banco, CComando& comando, std::string_view sql);
// The same for a query of many rows, which PostgreSQL gives `lote` at a time
// (CComando::PreparaEmLotes).
[[nodiscard]] HRESULT PreparaEmLotes(CBancoEmpresa& banco, CComando& comando, std::string_view sql,
                                     uint32_t lote);

}  // namespace qv::suite
