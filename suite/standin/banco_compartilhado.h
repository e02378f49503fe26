// The suite's shared store: one PostgreSQL database that the workstations of
// an office share, named by the registry value "Banco" of SOFTWARE\Corvena (a
// connection URI). Absent or empty, each company keeps its SQLite file.
//
// Layout: the schema "corvena" holds the layout's version (corvena.versao)
// and the catalog of companies (corvena.empresas: the code in upper case, as
// spelled, and the name of the company's own schema); each company has one schema with the
// tables of its SQLite file, under the same names (docs/database.md). The
// services' statements run unchanged with the company's schema first in the
// search path. Company codes reach the server as parameters, and schema
// names only quoted (PQescapeIdentifier).
//
//   std::string uri;
//   if (UriBancoCompartilhado(uri)) {
//     CBanco banco;
//     HRESULT hr = ConectaCompartilhado(uri, banco);    // retries while the server is down
//   }
//
// Passwords never go into the URI: they come from ~/.pgpass, PGPASSFILE or
// PGPASSWORD, as for every libpq program. One thread per connection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error/hresult.h"
#include "suite/standin/sqlite.h"

namespace qv::suite {

// The registry value of SOFTWARE\Corvena that names the shared store.
inline constexpr char kValorBancoCompartilhado[] = "Banco";

// The URI of the shared store (UTF-8): true when the registry names one.
bool UriBancoCompartilhado(std::string& uri);

// Checks a URI before it is stored: false, with a message for the user, when
// libpq cannot read it or it carries a password.
bool UriAceitavel(const std::string& uri, std::string& mensagem);

// Connects to the shared store. While the server cannot be reached, tries
// again the way the suite's activation retries a server that is unavailable
// (the same number of attempts and pause, the same event-log entries);
// `repete` false tries once. S_OK or HR_RPC_S_SERVER_UNAVAILABLE, with
// *mensagem (when given) the server's last answer.
[[nodiscard]] HRESULT ConectaCompartilhado(const std::string& uri, CBanco& banco,
                                           bool repete = true, std::string* mensagem = nullptr);

// Checks the layout's version on an open connection: S_OK; QVDB_E_VERSAO
// when the layout is of another version (a newer suite wrote it), with a
// message; QVDB_E_BANCO when the layout is missing and `cria` is false, or
// a statement fails. With `cria`, makes a missing layout.
[[nodiscard]] HRESULT ConfereLayout(CBanco& banco, bool cria, std::string& mensagem);

// The quoted name of the schema of company `codigo` (code page 1252):
// S_OK, QVDB_E_EMPRESA when the catalog has no such company, QVDB_E_BANCO.
[[nodiscard]] HRESULT EsquemaDaEmpresa(CBanco& banco, std::string_view codigo,
                                       std::string& esquema);

// Puts the company's schema first in the search path of the current
// transaction (SET LOCAL): S_OK or QVDB_E_BANCO.
[[nodiscard]] HRESULT UsaEsquema(CBanco& banco, const std::string& esquema);

// The codes (code page 1252, as the company's description spells them) in
// the catalog, in order.
[[nodiscard]] HRESULT EmpresasCompartilhadas(CBanco& banco, std::vector<std::string>& codigos);

// What a copy into the shared store copied.
struct CopiaCompartilhada {
  size_t tabelas = 0;
  size_t linhas = 0;
  size_t lancamentos = 0;
  std::string marca;  // the copy's schema and revision, as an installation notes it (copia_local.h)
};

// Copies the SQLite database at `caminho` (UTF-8) into the shared store as
// company `codigo`, in one transaction: a schema of its own made from the
// file's tables, the rows sent with COPY, then the indexes and references,
// the company's earlier schema (if any) dropped and the catalog row written
// (its revision raised). The transaction's search path leaves the new schema first. Without
// `substituir` a company already in the catalog is refused (QVIMP_E_EXISTE).
// S_OK, QVIMP_E_EXISTE, QVIMP_E_GRAVACAO (with a message), or the
// connection's HR_RPC_S_SERVER_UNAVAILABLE. Without `confirma` the
// transaction is left open on success, for the caller to finish the rest of
// its work first and then call ConfirmaCopia (or close the connection, which
// undoes the copy).
[[nodiscard]] HRESULT CopiaParaCompartilhado(const std::string& caminho, std::string_view codigo,
                                             CBanco& banco, bool substituir, std::string& mensagem,
                                             CopiaCompartilhada* copia = nullptr,
                                             bool confirma = true);
// The steps of a copy, for a writer of its own rows (the import's COPY):
// IniciaCopia opens the transaction, refuses an existing company unless
// `substituir` (QVIMP_E_EXISTE), makes the new schema and puts it first in
// the search path; CriaTabelas makes the tables of the SQLite definitions
// on `definicoes` (a file, or an empty database with the schema) without
// their references; ConcluiTabelas, once the rows are in, makes the
// indexes and the references, sets the session numbering, gathers the
// statistics and writes the catalog row. A failure rolls the transaction
// back: QVIMP_E_GRAVACAO or HR_RPC_S_SERVER_UNAVAILABLE with a message.
struct EsquemaNovo {
  struct Tabela {
    std::string nome;
    bool identidade = false;  // its key is numbered by the server (sessoes)
  };
  std::string nome, citado;
  std::vector<Tabela> tabelas;      // in the order made
  std::vector<std::string> depois;  // indexes and references, made after the rows
};
[[nodiscard]] HRESULT IniciaCopia(CBanco& banco, std::string_view codigo, bool substituir,
                                  std::string& mensagem, EsquemaNovo& esquema);
[[nodiscard]] HRESULT CriaTabelas(CBanco& banco, CBanco& definicoes, EsquemaNovo& esquema,
                                  std::string& mensagem);
[[nodiscard]] HRESULT ConcluiTabelas(CBanco& banco, std::string_view codigo,
                                     const EsquemaNovo& esquema, std::string& mensagem,
                                     CopiaCompartilhada& feito);

// Commits a copy left open, then drops the schemas it replaced and vacuums
// the new schema's tables (VACUUM (FREEZE); a failure of that is
// logged, the copy stays): S_OK, or QVIMP_E_GRAVACAO /
// HR_RPC_S_SERVER_UNAVAILABLE with a message.
[[nodiscard]] HRESULT ConfirmaCopia(CBanco& banco, std::string& mensagem);

// in68 banco --definir: checks `uri` (no password), connects once, makes or
// checks the layout, then writes the registry value. An empty URI removes
// the value (back to the SQLite files). S_OK with `mensagem` saying what was
// done; E_INVALIDARG, HR_RPC_S_SERVER_UNAVAILABLE, QVDB_E_VERSAO, QVDB_E_BANCO
// or E_FAIL (registry) with `mensagem` saying why.
[[nodiscard]] HRESULT DefineBancoCompartilhado(const std::string& uri, std::string& mensagem);

// in68 banco --migrar: copies every company of this installation that has a
// SQLite file into the shared store (each in one transaction, under the
// company's lock); a company already there is left as it is and named.
// `relato` gets one line per company. S_OK when every company was copied or
// already there; else the first failure (the others are still tried).
[[nodiscard]] HRESULT MigraParaCompartilhado(std::string& relato);

}  // namespace qv::suite
