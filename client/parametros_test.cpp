#include "client/parametros.h"

#include <gtest/gtest.h>

namespace velin68 {
namespace {

TEST(Parametros, SwitchesSetTheApplicationState) {
  const struct {
    std::vector<std::string> argumentos;
    bool linha_comando;
    const char* empresa;
    uint16_t usuario;
    int32_t sessao;
  } casos[] = {
      {{}, false, "", 0, 0},
      {{"-EDEMO", "-U1", "-L7"}, true, "DEMO", 1, 7},
      {{"/EDEMO", "/U12", "/L-3"}, true, "DEMO", 12, -3},
      // U and L without E are taken, but no company comes with them.
      {{"-U5", "-L9"}, false, "", 5, 9},
      // Case-sensitive: -e and -u are not the switches.
      {{"-eDEMO", "-u3"}, false, "", 0, 0},
      // Only a user above 0 and a session other than 0 are taken.
      {{"-EA", "-U0", "-L0"}, true, "A", 0, 0},
      {{"-EA", "-Uabc", "-Lx"}, true, "A", 0, 0},
      // A number is read from the start of the text, as atol does.
      {{"-EA", "-U7x", "-L12abc"}, true, "A", 7, 12},
      // Not switches at all, and a bare -E.
      {{"DEMO", "-", "-E"}, false, "", 0, 0},
      // The last one wins.
      {{"-EA", "-EB"}, true, "B", 0, 0},
      {{"-EEMPRESA_DE_23_LETRAS_X"}, true, "EMPRESA_DE_23_LETRAS_X", 0, 0},
  };
  for (const auto& c : casos) {
    std::string texto;
    for (const std::string& a : c.argumentos) texto += a + " ";
    CQVParametros p;
    std::string erro;
    ASSERT_TRUE(LeParametros(c.argumentos, p, erro)) << texto << erro;
    const EstadoAplicacao e = EstadoInicial(p);
    EXPECT_EQ(e.empresa_linha_comando, c.linha_comando) << texto;
    EXPECT_EQ(e.empresa, c.empresa) << texto;
    EXPECT_EQ(e.usuario, c.usuario) << texto;
    EXPECT_EQ(e.sessao, c.sessao) << texto;
    EXPECT_EQ(e.titulo, "Velora IN68") << texto;
  }
}

TEST(Parametros, RefusesWhatTheRecordsCannotCarry) {
  const struct {
    std::string argumento;
    const char* motivo;
  } casos[] = {
      {"-EABCDEFGHIJKLMNOPQRSTUVWX", "23"}, {"-E..\\OUTRA", "não pode conter"},
      {"-Ea/b", "não pode conter"},         {"-U65536", "65535"},
      {"-L99999999999", "32 bits"},
  };
  for (const auto& c : casos) {
    CQVParametros p;
    std::string erro;
    EXPECT_FALSE(LeParametros({c.argumento}, p, erro)) << c.argumento;
    EXPECT_NE(erro.find(c.motivo), std::string::npos) << c.argumento << ": " << erro;
  }
}

}  // namespace
}  // namespace velin68
