// The px sections of a company description after they were read and
// checked: the files the PX Fiscal and PX Patrimonial stand-ins write.
// Internal to the importer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::suite::importador {

struct LinhaPXLida {
  uint16_t dia = 0;   // day number of the line's date; 0: the line belongs to every period
  std::string iso;    // "YYYY-MM-DD", empty with dia 0
  std::string texto;  // UTF-8
};

struct ArquivoPXLido {
  std::string nome;                 // checked by NomeArquivoPXValido
  std::string descricao;            // UTF-8; tax-book files only
  std::vector<LinhaPXLida> linhas;  // in file order, all of one width
};

struct PXLido {
  std::vector<ArquivoPXLido> fiscal;      // escrita_fiscal, in index order
  std::vector<ArquivoPXLido> patrimonio;  // patrimonio, in the order given
};

}  // namespace qv::suite::importador
