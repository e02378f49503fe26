// The small company of empresa_test_util.h with inventory sections, for the
// tests of the products and stock services and of their importer sections.
//
// Document types 55 and 1 (financial sections). Products, in description order: 7 (PCT), 2 (SC,
// nature flag 1), 5 (a description and a code that fill their fields). Movements: January holds 31
// (2 Jan, branch 3), 29 and 30 (15 Jan); February 40; none in March. Inventories: 31 Jan 2025 in
// branch 0 (products 5 and 7, in that order) and in branch 3 (product 2); 31 Dec 2025 in branch 0
// (product 7).
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "suite/standin/empresa_test_util.h"

namespace qv::suite::teste {

inline constexpr char kSecoesEstoque[] = R"json({
  "tipos_documento": [
    {"codigo": 55, "nome": "Nota Fiscal Eletrônica", "serie": "1", "modelo_fiscal": "55"},
    {"codigo": 1, "nome": "Requisição Interna"}
  ],
  "produtos": [
    {"chave": 7, "codigo": "7891000100103", "descricao": "Arroz Tipo 1 Pacote 5 kg",
     "unidade": "PCT"},
    {"chave": 2, "codigo": "000002", "descricao": "Açúcar Cristal Saco 50 kg", "unidade": "SC",
     "natureza_estoque": 1},
    {"chave": 5, "codigo": "FEIJAO-CARIOCA-TIPO1",
     "descricao": "Feijão Carioca Tipo 1 Granel Saca 60 kg Nº 01", "unidade": "KG",
     "natureza_estoque": 0}
  ],
  "movimentos": [
    {"chave": 30, "data": "2025-01-15", "produto": 7, "tipo": 6, "tipo_documento": 55,
     "documento": "NF-000123", "quantidade": "12.345", "custo_unitario": "1.2345"},
    {"chave": 31, "data": "2025-01-02", "filial": 3, "produto": 2, "tipo": 7,
     "tipo_documento": 1, "documento": "123456789012", "quantidade": "2",
     "custo_unitario": "10"},
    {"chave": 29, "data": "2025-01-15", "produto": 5, "tipo": 2, "tipo_documento": 55,
     "quantidade": "12.5", "custo_unitario": "0.5"},
    {"chave": 40, "data": "2025-02-10", "produto": 7, "tipo": 14, "tipo_documento": 55,
     "documento": "NF-9", "quantidade": "0", "custo_unitario": "0"}
  ],
  "inventario": [
    {"data": "2025-01-31", "produto": 5, "quantidade": "100", "custo_unitario": "3.5"},
    {"data": "2025-01-31", "filial": 3, "produto": 2, "quantidade": "7.25",
     "custo_unitario": "98.7654"},
    {"data": "2025-01-31", "produto": 7, "quantidade": "0", "custo_unitario": "0"},
    {"data": "2025-12-31", "produto": 7, "quantidade": "1500", "custo_unitario": "21.9"}
  ]
})json";

// The small company with the inventory sections, as JSON.
inline nlohmann::json EmpresaComEstoque() {
  nlohmann::json descricao = nlohmann::json::parse(kEmpresaPequena);
  descricao.update(nlohmann::json::parse(kSecoesEstoque));
  return descricao;
}

class EstoqueTeste : public EmpresaTeste {
 protected:
  std::string Descricao() const override { return EmpresaComEstoque().dump(); }
};

}  // namespace qv::suite::teste
