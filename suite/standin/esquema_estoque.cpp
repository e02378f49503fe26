// The inventory tables: products, stock movements and inventory entries
// (docs/database.md). Quantities are currency values (ten-thousandths), unit
// costs too; the services scale a unit cost into the records' cost value.
#include "suite/standin/esquema.h"

namespace qv::suite {

namespace {

// The ordem columns keep a listing order apart from the keys; in inventario it is unique over the
// whole table, not per day. The primary key there allows one count per product, branch and day,
// and an omitted filial means branch 0. Quantities cannot be negative, so a movement's direction
// cannot be carried by a sign. A quantity of 12.345 is stored as 123450. ISO dates sort as text in
// calendar order, so the index on (data, chave) yields a period by day, then by key.
constexpr char kEsquemaEstoque[] = R"sql(
CREATE TABLE produtos (
  chave INTEGER PRIMARY KEY CHECK (chave BETWEEN 1 AND 4294967295),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  codigo TEXT NOT NULL UNIQUE,
  descricao TEXT NOT NULL,
  unidade TEXT NOT NULL,
  natureza_estoque INTEGER NOT NULL DEFAULT 0 CHECK (natureza_estoque IN (0, 1))
);
CREATE TABLE movimentos_estoque (
  chave INTEGER PRIMARY KEY CHECK (chave BETWEEN 1 AND 4294967295),
  data TEXT NOT NULL CHECK (data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  filial INTEGER NOT NULL DEFAULT 0 CHECK (filial BETWEEN 0 AND 65535),
  produto INTEGER NOT NULL REFERENCES produtos (chave),
  tipo INTEGER NOT NULL CHECK (tipo BETWEEN 1 AND 14),
  tipo_documento INTEGER NOT NULL REFERENCES tipos_documento (codigo),
  documento TEXT NOT NULL DEFAULT '',
  quantidade INTEGER NOT NULL CHECK (quantidade >= 0),
  custo_unitario INTEGER NOT NULL CHECK (custo_unitario >= 0)
);
CREATE INDEX movimentos_estoque_por_data ON movimentos_estoque (data, chave);
CREATE TABLE inventario (
  data TEXT NOT NULL CHECK (data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  filial INTEGER NOT NULL DEFAULT 0 CHECK (filial BETWEEN 0 AND 65535),
  produto INTEGER NOT NULL REFERENCES produtos (chave),
  ordem INTEGER NOT NULL UNIQUE CHECK (ordem >= 1),
  quantidade INTEGER NOT NULL CHECK (quantidade >= 0),
  custo_unitario INTEGER NOT NULL CHECK (custo_unitario >= 0),
  PRIMARY KEY (data, filial, produto)
) WITHOUT ROWID;
CREATE INDEX inventario_por_dia ON inventario (filial, data, ordem);
)sql";

}  // namespace

// Writing a movement needs tipos_documento from the financial group when foreign keys are
// enforced, so this group is not usable alone.
int CriaEsquemaEstoque(CBanco& banco) {
  return banco.Executa(kEsquemaEstoque);
}

}  // namespace qv::suite
