/*
 * Checks LeMesAno at and around both ends of its range of months, and the range text that
 * FaixaDeMeses gives for messages.
 */
#include "tools/in68/sessao.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace in68 {
namespace {

// The literals 2148 and 2149 pin the numbering itself: December 2026 and January 2027 are
// consecutive, so the turn of the year adds one.
TEST(LeMesAno, ReadsMonthsOfTheRange) {
  const struct {
    const char* texto;
    uint16_t mes;
  } casos[] = {
      {"01/2015", MesParaNumero(1, 2015)},
      {"12/2026", 2148},
      {"01/2027", 2149},
      {"01/1948", MesParaNumero(1, 1948)},
      {"12/2126", MesParaNumero(12, 2126)},
      {"03/1999", MesParaNumero(3, 1999)},
  };
  for (const auto& c : casos) {
    uint16_t mes = 0;
    EXPECT_TRUE(LeMesAno(c.texto, mes)) << c.texto;
    EXPECT_EQ(mes, c.mes) << c.texto;
  }
}

TEST(LeMesAno, RefusesAnythingElse) {
  // 12/1947 and 01/2127 each miss the range by one month.
  for (const char* texto : {"", "1/2015", "13/2015", "00/2015", "01/1947", "12/1947", "01/2127", "01/1927", "01/15",
                            "01-2015", "01/2015x", "ab/2015", "01/20155"}) {
    uint16_t mes = 7;
    EXPECT_FALSE(LeMesAno(texto, mes)) << texto;
  }
}

TEST(LeMesAno, TheRangeNamedInMessages) {
  EXPECT_EQ(FaixaDeMeses(), "01/1948 a 12/2126");
}

}  // namespace
}  // namespace in68
