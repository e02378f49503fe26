/*
 * Compares whole report names with literal UTF-8 results.
 */
#include "common/env/nome_relatorio.h"

#include <gtest/gtest.h>

namespace {

TEST(NomeProprioRelatorio, SaysWhatTheReportIs) {
  // "Lojão" must become "LOJÃO": its ã takes two bytes in UTF-8, so upper-casing goes through code
  // page 1252 and back.
  const struct {
    const char* empresa;
    const char* modulo;
    int versao;
    const char* tipo;
    const char* nome;
  } casos[] = {
      {"demo", "CN", 68, "acompanhamento", "DEMO-CN-68-acompanhamento"},
      {"Lojão", "FN", 86, "dump", "LOJÃO-FN-86-dump"},
      {"Peq_1", "PT", 68, "leiaute", "PEQ_1-PT-68-leiaute"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(NomeProprioRelatorio(c.empresa, c.modulo, c.versao, c.tipo), c.nome) << c.empresa;
  }
}

}  // namespace
