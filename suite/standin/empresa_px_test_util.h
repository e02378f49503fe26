// The small company of empresa_test_util.h with the sections of the PX
// stand-ins: the modules EF and CP, a second user with fewer rights, three
// tax-book files and three fixed-asset files whose lines fall in January,
// February and March 2025 or in no month. EmpresaPXTeste imports it into a
// fresh $CORVENA_HOME and registers the stand-in services.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "suite/standin/empresa_test_util.h"

namespace qv::suite::teste {

// The sections the PX company adds (or replaces) in kEmpresaPequena.
inline constexpr char kSecoesPX[] = R"json({
  "usuarios": [
    {"numero": 1, "nome": "Ana", "direitos": {"IN": [1, 2, 3, 4], "DF": [2, 3, 1200]}},
    {"numero": 7, "nome": "Bruno Consulta", "direitos": {"IN": [2, 4]}},
    {"numero": 8, "nome": "Sem Direitos"}
  ],
  "escrita_fiscal": [
    {"arquivo": "EFSAI.TXT", "descricao": "Notas fiscais de saída",
     "linhas": [{"data": "2025-01-02", "texto": "S0102A"}, {"data": "2025-01-31", "texto": "S0131B"},
                {"data": "2025-02-01", "texto": "S0201C"}]},
    {"arquivo": "EFT009.TXT", "descricao": "Tabela de CFOP",
     "linhas": [{"texto": "5102 VENDA"}, {"texto": "1102 COMPR"}]},
    {"arquivo": "EFENT.TXT", "linhas": [{"data": "2025-03-10", "texto": "E0310"}]}
  ],
  "patrimonio": [
    {"arquivo": "CPBENS68.DAT",
     "linhas": [{"data": "2025-01-20", "texto": "B01"}, {"data": "2025-02-28", "texto": "B02"},
                {"data": "2025-03-01", "texto": "B03"}]},
    {"arquivo": "TBPlanoPX.DAT", "linhas": [{"texto": "1.2.01 Móveis"}]},
    {"arquivo": "CPSUSP68.DAT", "linhas": []}
  ]
})json";

inline std::string DescricaoPX() {
  nlohmann::json d = nlohmann::json::parse(kEmpresaPequena);
  d["empresa"]["modulos"] = {"CN", "FN", "EF", "CP"};
  const nlohmann::json secoes = nlohmann::json::parse(kSecoesPX);
  for (const auto& [secao, valor] : secoes.items()) d[secao] = valor;
  return d.dump();
}

class EmpresaPXTeste : public EmpresaTeste {
 protected:
  std::string Descricao() const override { return DescricaoPX(); }
  void SetUp() override {
    EmpresaTeste::SetUp();
    diretorio_in_ = importada_.diretorio + "IN/";
  }

  std::string diretorio_in_;  // the company directory, ending in "/"
};

}  // namespace qv::suite::teste
