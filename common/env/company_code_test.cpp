/*
 * Checks CodigoEmpresaValido from both sides: an accepted code must leave the reason string
 * untouched, a refused one must return false with a reason that quotes the code.
 */
#include "common/env/company_code.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CodigoEmpresa, AcceptsCodesThatNameOneKey) {
  // The digit string is exactly 23 characters, the longest accepted; ".." passes because only
  // emptiness, length and the two separators are tested.
  for (const char* codigo :
       {"DEMO", "EMP1", "a", "Empresa 1", "12345678901234567890123", "..", "EMP.1"}) {
    std::string motivo = "<untouched>";
    EXPECT_TRUE(CodigoEmpresaValido(codigo, &motivo)) << codigo;
    EXPECT_EQ(motivo, "<untouched>") << codigo;
  }
}

TEST(CodigoEmpresa, RefusesCodesThatCouldReachAnotherKey) {
  // The 24-digit row is one past the limit.
  const struct {
    std::string codigo;
    const char* no_motivo;  // a piece the reason must hold
  } casos[] = {
      {"", "vazio"},
      {"DEMO\\..", "\\"},
      {"..\\..\\Erros", "\\"},
      {"\\", "\\"},
      {"DEMO/IN", "/"},
      {"123456789012345678901234", "23"},
      {std::string(200, 'A'), "23"},
  };
  for (const auto& c : casos) {
    std::string motivo;
    EXPECT_FALSE(CodigoEmpresaValido(c.codigo, &motivo)) << c.codigo;
    EXPECT_NE(motivo.find(c.no_motivo), std::string::npos) << c.codigo << ": " << motivo;
    EXPECT_NE(motivo.find(c.codigo), std::string::npos) << c.codigo << ": " << motivo;
    EXPECT_FALSE(CodigoEmpresaValido(c.codigo)) << c.codigo;  // no reason asked for
  }
}

}  // namespace
