// The tables of the PX stand-ins and of the session service: the files PX
// Fiscal and PX Patrimonial write, their lines, and the sessions handed out.
#include "suite/standin/esquema.h"

namespace qv::suite {

namespace {

constexpr char kEsquemaPX[] = R"sql(
CREATE TABLE arquivos_px (
  id INTEGER PRIMARY KEY,
  produto TEXT NOT NULL CHECK (produto IN ('EF', 'CP')),
  ordem INTEGER NOT NULL CHECK (ordem >= 1),
  nome TEXT NOT NULL COLLATE NOCASE,
  descricao TEXT NOT NULL DEFAULT '',
  UNIQUE (produto, ordem),
  UNIQUE (produto, nome)
);
CREATE TABLE linhas_px (
  arquivo INTEGER NOT NULL REFERENCES arquivos_px (id),
  ordem INTEGER NOT NULL CHECK (ordem >= 1),
  data TEXT,
  texto TEXT NOT NULL,
  PRIMARY KEY (arquivo, ordem)
) WITHOUT ROWID;
CREATE TABLE sessoes (
  numero INTEGER PRIMARY KEY AUTOINCREMENT CHECK (numero BETWEEN 1 AND 2147483647),
  usuario INTEGER NOT NULL REFERENCES usuarios (numero),
  aberta INTEGER NOT NULL DEFAULT 1 CHECK (aberta IN (0, 1))
);
)sql";

}  // namespace

int CriaEsquemaPX(CBanco& banco) {
  return banco.Executa(kEsquemaPX);
}

}  // namespace qv::suite
