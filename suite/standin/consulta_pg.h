// What the shared store's code (banco_compartilhado.cpp, copia_local.cpp)
// runs on a libpq connection outside the services' statements: a result
// owned, a statement run with text parameters, a name quoted. Internal to
// suite/standin; one thread per connection.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "suite/standin/sqlite.h"

namespace qv::suite::pg {

// The text of a libpq connection's last failure, without its final line end.
inline std::string ErroPg(pg_conn* conexao) {
  std::string texto = PQerrorMessage(conexao);
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) texto.pop_back();
  return texto;
}

struct LiberaResultado {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

// Runs `sql` with text parameters; the rows come in text, or in binary when
// `binario`.
inline Resultado Consulta(CBanco& banco, const char* sql,
                          const std::vector<std::string>& parametros = {}, bool binario = false) {
  std::vector<const char*> valores;
  valores.reserve(parametros.size());
  for (const std::string& p : parametros) valores.push_back(p.c_str());
  return Resultado(PQexecParams(banco.pg(), sql, static_cast<int>(valores.size()), nullptr,
                                valores.empty() ? nullptr : valores.data(), nullptr, nullptr,
                                binario ? 1 : 0));
}

inline bool Ok(const Resultado& r) {
  const ExecStatusType e = PQresultStatus(r.get());
  return e == PGRES_COMMAND_OK || e == PGRES_TUPLES_OK;
}

// The quoted form of a name, or empty when libpq refuses it.
inline std::string Citado(CBanco& banco, std::string_view nome) {
  char* citado = PQescapeIdentifier(banco.pg(), nome.data(), nome.size());
  if (citado == nullptr) return {};
  std::string texto = citado;
  PQfreemem(citado);
  return texto;
}

// A company code as the catalog keys it: ASCII letters in upper case.
inline std::string Maiusculas(std::string_view codigo) {
  std::string texto(codigo);
  for (char& c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return texto;
}

}  // namespace qv::suite::pg
