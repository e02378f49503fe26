#include "tools/in68/sessao.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace in68 {
namespace {

TEST(LeMesAno, ReadsMonthsOfTheWindow) {
  const struct {
    const char* texto;
    uint16_t mes;
  } casos[] = {
      {"01/2015", MesParaNumero(1, 2015)},
      {"12/2026", 2148},
      {"01/1927", 949},
      {"03/1999", MesParaNumero(3, 1999)},
  };
  for (const auto& c : casos) {
    uint16_t mes = 0;
    EXPECT_TRUE(LeMesAno(c.texto, mes)) << c.texto;
    EXPECT_EQ(mes, c.mes) << c.texto;
  }
}

TEST(LeMesAno, RefusesAnythingElse) {
  for (const char* texto : {"", "1/2015", "13/2015", "00/2015", "01/1926", "01/2027", "01/15",
                            "01-2015", "01/2015x", "ab/2015", "01/20155"}) {
    uint16_t mes = 7;
    EXPECT_FALSE(LeMesAno(texto, mes)) << texto;
  }
}

}  // namespace
}  // namespace in68
