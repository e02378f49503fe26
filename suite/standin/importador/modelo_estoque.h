// The estoque sections of a company description after they were read and
// checked: products, stock movements and inventory entries, every value in
// the form the database takes (texts UTF-8, quantities and unit costs in
// ten-thousandths). Internal to the importer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::suite::importador {

struct ProdutoLido {
  uint32_t chave = 0;
  std::string codigo, descricao, unidade;
  uint8_t natureza_estoque = 0;  // 0 or 1
};

struct MovimentoEstoqueLido {
  uint32_t chave = 0;
  uint16_t dia = 0;  // day number
  uint16_t filial = 0;
  uint32_t produto = 0;  // a key of EstoqueLido::produtos
  uint8_t tipo = 0;      // 1 to 14
  uint16_t tipo_documento = 0;
  std::string documento;
  int64_t quantidade = 0;      // >= 0
  int64_t custo_unitario = 0;  // >= 0
};

struct InventarioLido {
  std::string data;  // "YYYY-MM-DD"
  uint16_t filial = 0;
  uint32_t produto = 0;  // a key of EstoqueLido::produtos; once per (data, filial)
  int64_t quantidade = 0;
  int64_t custo_unitario = 0;
};

struct EstoqueLido {
  std::vector<ProdutoLido> produtos;  // in description order
  std::vector<MovimentoEstoqueLido> movimentos;
  std::vector<InventarioLido> inventario;  // in description order
};

}  // namespace qv::suite::importador
