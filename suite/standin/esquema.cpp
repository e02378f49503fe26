/*
 * Builds the empty database of one company on a connection the caller has opened. The text here
 * makes the tables the other groups point to (accounts, histories, users) and stamps the version,
 * then CriaEsquema has the financial, inventory and PX groups add theirs. The version is set
 * before those groups run, so the caller's transaction must be rolled back on failure; otherwise a
 * partial database would carry a version that CBancoEmpresa::Abre accepts.
 */
#include "suite/standin/esquema.h"

namespace qv::suite {

namespace {

// Dates are ISO 8601 texts (YYYY-MM-DD); amounts are currency values
// (ten-thousandths) in integers; texts are UTF-8. Keys are the integers the
// service records carry.
constexpr char kEsquema[] = R"sql(
CREATE TABLE empresa (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  codigo TEXT NOT NULL,
  nome TEXT NOT NULL,
  local TEXT NOT NULL DEFAULT '',
  cnpj TEXT NOT NULL DEFAULT '',
  inscricao_estadual TEXT NOT NULL DEFAULT '',
  periodo_inicio TEXT NOT NULL,
  periodo_fim TEXT NOT NULL,
  numera_lancamentos INTEGER NOT NULL DEFAULT 0 CHECK (numera_lancamentos IN (0, 1)),
  CHECK (periodo_inicio <= periodo_fim)
);
CREATE TABLE modulos (
  codigo TEXT PRIMARY KEY CHECK (codigo IN ('CN', 'FN', 'EF', 'CP'))
) WITHOUT ROWID;
CREATE TABLE usuarios (
  numero INTEGER PRIMARY KEY CHECK (numero BETWEEN 0 AND 65535),
  nome TEXT NOT NULL
);
CREATE TABLE direitos (
  usuario INTEGER NOT NULL REFERENCES usuarios (numero),
  sistema TEXT NOT NULL,
  direito INTEGER NOT NULL CHECK (direito >= 1),
  PRIMARY KEY (usuario, sistema, direito)
) WITHOUT ROWID;
CREATE TABLE contas (
  chave INTEGER PRIMARY KEY CHECK (chave BETWEEN 1 AND 16777215),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  codigo TEXT NOT NULL,
  classificacao TEXT NOT NULL DEFAULT '',
  nome TEXT NOT NULL,
  tipo TEXT NOT NULL CHECK (length(tipo) = 1),
  pai INTEGER REFERENCES contas (chave),
  cnpj TEXT NOT NULL DEFAULT ''
);
CREATE TABLE historicos (
  codigo INTEGER PRIMARY KEY CHECK (codigo BETWEEN 1 AND 65535),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  texto TEXT NOT NULL
);
CREATE TABLE saldos_iniciais (
  conta INTEGER PRIMARY KEY REFERENCES contas (chave),
  valor INTEGER NOT NULL
);
CREATE TABLE lancamentos (
  chave INTEGER PRIMARY KEY CHECK (chave BETWEEN 1 AND 4294967295),
  numero INTEGER NOT NULL CHECK (numero BETWEEN -2147483648 AND 2147483647),
  data TEXT NOT NULL CHECK (data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  debito INTEGER REFERENCES contas (chave),
  credito INTEGER REFERENCES contas (chave),
  valor INTEGER NOT NULL,
  historico INTEGER REFERENCES historicos (codigo),
  complemento TEXT NOT NULL DEFAULT '',
  posicao_complemento INTEGER NOT NULL CHECK (posicao_complemento >= 0),
  CHECK (debito IS NOT NULL OR credito IS NOT NULL)
);
CREATE INDEX lancamentos_por_data ON lancamentos (data, chave);
CREATE INDEX lancamentos_por_debito ON lancamentos (debito, data, valor) WHERE debito IS NOT NULL;
CREATE INDEX lancamentos_por_credito ON lancamentos (credito, data, valor)
  WHERE credito IS NOT NULL;
PRAGMA user_version = 2;
)sql";

}  // namespace

int CriaEsquema(CBanco& banco) {
  // The assert sees only the constant, not the number inside the SQL text, so both have to change
  // together. Abre compares the stored number with kVersaoEsquema and answers QVDB_E_VERSAO when
  // they differ.
  static_assert(kVersaoEsquema == 2, "the schema text sets user_version");
  int rc = banco.Executa(kEsquema);
  // Each group runs only if the one before succeeded, and the first failing code is what the
  // caller gets. The order follows the references: bills point to contas and historicos, and stock
  // movements to the tipos_documento that the financial group creates.
  if (rc == SQLITE_OK) rc = CriaEsquemaFinanceiro(banco);
  if (rc == SQLITE_OK) rc = CriaEsquemaEstoque(banco);
  if (rc == SQLITE_OK) rc = CriaEsquemaPX(banco);
  return rc;
}

}  // namespace qv::suite
