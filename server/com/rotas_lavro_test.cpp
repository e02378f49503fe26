#include "server/com/rotas_lavro.h"

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/inventory/in_estoque.h"
#include "tests/support/temp_home.h"

namespace {

// With no suite service registered, each route reaches its own writer: each
// fails in its own way, as that writer does when its first service is
// missing.
TEST(BaseINMestreDefault, EachRouteReachesItsWriter) {
  qv::testing::TempHome home;
  home.Write("registry.reg",
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n"
             "\"IN\"=\"" +
                 home.dir() + "\"\n");
  CBaseINMestre base{CRotasLavro::Padrao()};
  ASSERT_EQ(base.Inicializa("EMP1", 1, 1, 68), S_OK);
  BSTR d = nullptr;
  BSTR a = nullptr;
  EXPECT_EQ(base.GeraArquivos(0, "CN", 1, 2, &d, &a, 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(base.GeraArquivos(0, "FN", 1, 2, &d, &a, 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(base.GeraArquivos(0, "EF", 1, 2, &d, &a, 0), S_OK);  // an empty list
  EXPECT_EQ(qv::com::BstrToCp1252(a), "");
  SysFreeString(d);
  SysFreeString(a);
  d = nullptr;
  a = nullptr;
  EXPECT_EQ(base.GeraArquivos(4, "ES", 1, 2, &d, &a, 0), QVES_E_CRIA_PRODUTOS);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(base.GeraLeiaute("PT", 1, 2, "r", 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(base.GeraAcompanhamento("CN", 1, 2, "r", 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(base.GeraDump("CN", 1, 2, "r", 0), REGDB_E_CLASSNOTREG);
}

}  // namespace
