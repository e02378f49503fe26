// The financial tables: participants (each tied to an account of the chart),
// document types, bills and their settlements (docs/database.md). Amounts
// are currency values (ten-thousandths); dates ISO texts.
#include "suite/standin/esquema.h"

namespace qv::suite {

namespace {

// A participant's key is also its account's key, so the account must exist first and can have one
// participant at most. The limit of 65535 is tighter than the 16777215 of contas, so an account
// with key 70000 cannot become one. The categorias list holds the 15 non-empty combinations of
// four letters in one fixed order: 'CF' is accepted, 'FC' refused. In titulos, sequencia may
// repeat across months but not within one; in baixas, numero starts over for each bill, and the
// index on (titulo, data, numero) gives one bill's settlements in date order.
constexpr char kEsquemaFinanceiro[] = R"sql(
CREATE TABLE participantes (
  chave INTEGER PRIMARY KEY REFERENCES contas (chave) CHECK (chave BETWEEN 1 AND 65535),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  categorias TEXT NOT NULL CHECK (categorias IN ('C', 'F', 'R', 'T', 'CF', 'CR', 'CT', 'FR',
    'FT', 'RT', 'CFR', 'CFT', 'CRT', 'FRT', 'CFRT')),
  tipo_pessoa TEXT NOT NULL CHECK (tipo_pessoa IN ('F', 'J')),
  cnpj TEXT NOT NULL DEFAULT '',
  inscricao_estadual TEXT NOT NULL DEFAULT '',
  inscricao_municipal TEXT NOT NULL DEFAULT '',
  cei TEXT NOT NULL DEFAULT '',
  logradouro TEXT NOT NULL DEFAULT '',
  numero INTEGER NOT NULL DEFAULT 0 CHECK (numero BETWEEN 0 AND 2147483647),
  sem_numero INTEGER NOT NULL DEFAULT 0 CHECK (sem_numero IN (0, 1)),
  complemento TEXT NOT NULL DEFAULT '',
  bairro TEXT NOT NULL DEFAULT '',
  cidade TEXT NOT NULL DEFAULT '',
  uf TEXT NOT NULL DEFAULT '',
  pais TEXT NOT NULL DEFAULT '',
  cep TEXT NOT NULL DEFAULT ''
);
CREATE TABLE tipos_documento (
  codigo INTEGER PRIMARY KEY CHECK (codigo BETWEEN 1 AND 999),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  nome TEXT NOT NULL,
  serie TEXT NOT NULL DEFAULT '',
  modelo_fiscal TEXT NOT NULL DEFAULT ''
);
CREATE TABLE titulos (
  chave INTEGER PRIMARY KEY CHECK (chave BETWEEN 1 AND 4294967295),
  mes INTEGER NOT NULL CHECK (mes BETWEEN 1 AND 65535),
  sequencia INTEGER NOT NULL CHECK (sequencia >= 1),
  tipo TEXT NOT NULL CHECK (tipo IN ('R', 'P')),
  participante INTEGER NOT NULL REFERENCES participantes (chave),
  tipo_documento INTEGER NOT NULL REFERENCES tipos_documento (codigo),
  documento TEXT NOT NULL DEFAULT '',
  emissao TEXT NOT NULL CHECK (emissao GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  vencimento TEXT NOT NULL CHECK (vencimento GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  valor INTEGER NOT NULL,
  historico INTEGER REFERENCES historicos (codigo),
  complemento TEXT NOT NULL DEFAULT '',
  UNIQUE (mes, sequencia)
);
CREATE INDEX titulos_por_emissao ON titulos (emissao, mes, sequencia);
CREATE TABLE baixas (
  titulo INTEGER NOT NULL REFERENCES titulos (chave),
  numero INTEGER NOT NULL CHECK (numero BETWEEN 1 AND 65535),
  data TEXT NOT NULL CHECK (data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  principal INTEGER NOT NULL,
  saldo INTEGER NOT NULL,
  desconto INTEGER NOT NULL DEFAULT 0,
  juros INTEGER NOT NULL DEFAULT 0,
  multa INTEGER NOT NULL DEFAULT 0,
  correcao INTEGER NOT NULL DEFAULT 0,
  abatimento INTEGER NOT NULL DEFAULT 0,
  devolucao INTEGER NOT NULL DEFAULT 0,
  despesas INTEGER NOT NULL DEFAULT 0,
  acrescimos INTEGER NOT NULL DEFAULT 0,
  irrf INTEGER NOT NULL DEFAULT 0,
  retencoes INTEGER NOT NULL DEFAULT 0,
  outras_deducoes INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (titulo, numero)
) WITHOUT ROWID;
CREATE INDEX baixas_por_data ON baixas (titulo, data, numero);
)sql";

}  // namespace

// Expects contas and historicos from the main schema text: with foreign keys enforced, a
// participant without its account, or a bill naming an unknown history, is refused when the row is
// written. A bill with a null historico passes, since SQLite does not check null references.
int CriaEsquemaFinanceiro(CBanco& banco) {
  return banco.Executa(kEsquemaFinanceiro);
}

}  // namespace qv::suite
