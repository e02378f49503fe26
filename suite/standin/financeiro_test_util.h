// The small company of empresa_test_util.h with financial sections: three
// participants tied to accounts 7, 8 and 9 of the chart, three document
// types, four bills and four settlements. FinanceiroTeste imports it into a
// fresh $CORVENA_HOME and registers the stand-in services.
//
// Positions: January holds bill 101 (5 Jan, sequence 1), 99 and 100 (both
// 20 Jan, sequences 2 and 3, by key); February holds bill 102. Bill 100 has
// two settlements, numbered by date: 10 Feb (1) and 20 Feb (2).
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/com/class_table.h"
#include "suite/standin/empresa_test_util.h"

namespace qv::suite::teste {

inline constexpr char kSecoesFinanceiro[] = R"json({
  "contas": [
    {"chave": 7, "codigo": "1121", "nome": "CLIENTE JOSÉ DA SILVA", "tipo": "A"},
    {"chave": 8, "codigo": "2101", "nome": "FORNECEDOR ALFA LTDA", "tipo": "A"},
    {"chave": 9, "codigo": "1122", "nome": "AMBOS COMÉRCIO SA", "tipo": "A",
     "cnpj": "98.765.432/0001-10"}
  ],
  "participantes": [
    {"conta": 7, "categorias": "C", "tipo_pessoa": "F", "cnpj_cpf": "123.456.789-01",
     "inscricao_estadual": "ISENTO", "cei": "123456789012", "logradouro": "Rua A",
     "numero": 10, "complemento": "Sala 2", "bairro": "Centro", "cidade": "São Paulo",
     "uf": "SP", "pais": "Brasil", "cep": "01310-100"},
    {"conta": 8, "categorias": "F", "tipo_pessoa": "J", "cnpj_cpf": "12.345.678/0001-90",
     "inscricao_municipal": "9.876.543-2", "logradouro": "Av. Brasil", "sem_numero": true},
    {"conta": 9, "categorias": "FC", "tipo_pessoa": "J"}
  ],
  "tipos_documento": [
    {"codigo": 1, "nome": "NOTA FISCAL", "serie": "1", "modelo_fiscal": "55"},
    {"codigo": 2, "nome": "DUPLICATA"},
    {"codigo": 10, "nome": "RECIBO"}
  ],
  "titulos": [
    {"chave": 100, "tipo": "R", "participante": 7, "tipo_documento": 1,
     "documento": "NF-000123", "emissao": "2025-01-20", "vencimento": "2025-02-20",
     "valor": "1234.5678", "historico": 7, "complemento": "Pedido 55\nEntrega parcial"},
    {"chave": 101, "tipo": "P", "participante": 8, "tipo_documento": 2, "documento": "DUP-9",
     "emissao": "2025-01-05", "vencimento": "2025-01-31", "valor": "500"},
    {"chave": 102, "tipo": "R", "participante": 9, "tipo_documento": 10,
     "emissao": "2025-02-01", "vencimento": "2025-03-01", "valor": "80.10"},
    {"chave": 99, "tipo": "R", "participante": 7, "tipo_documento": 2,
     "emissao": "2025-01-20", "vencimento": "2025-01-30", "valor": "-3"}
  ],
  "baixas": [
    {"titulo": 100, "data": "2025-02-20", "principal": "1000", "juros": "12.5",
     "desconto": "1", "irrf": "2"},
    {"titulo": 100, "data": "2025-02-10", "principal": "200"},
    {"titulo": 101, "data": "2025-01-31", "principal": "500", "multa": "10"},
    {"titulo": 102, "data": "2025-03-05", "principal": "0", "desconto": "80.10"}
  ]
})json";

// The small company with the financial sections (its accounts appended to
// the chart).
inline nlohmann::json EmpresaFinanceira() {
  nlohmann::json d = nlohmann::json::parse(kEmpresaPequena);
  const nlohmann::json f = nlohmann::json::parse(kSecoesFinanceiro);
  for (const auto& conta : f["contas"]) d["contas"].push_back(conta);
  for (const char* secao : {"participantes", "tipos_documento", "titulos", "baixas"}) {
    d[secao] = f[secao];
  }
  return d;
}

class FinanceiroTeste : public EmpresaTeste {
 protected:
  std::string Descricao() const override { return EmpresaFinanceira().dump(); }
};

}  // namespace qv::suite::teste
