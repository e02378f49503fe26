/*
 * Checks how the in68 commands read a month and a module code as typed, and that the suite's
 * results have texts. Each test runs a table of inputs through a loop whose failures print the
 * input or the message. LeMes and LeMesAno must refuse the same texts, which keeps the two in
 * agreement. The year limits come from the shared constants, so those cases move with them.
 */
#include "tools/in68/sessao.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "common/env/result_text.h"
#include "platform/text/cp1252.h"
#include "suite/px_services.h"
#include "suite/suite_results.h"

namespace in68 {
namespace {

// Pads to the form the parser demands: Mes(1, 2015) gives "01/2015".
std::string Mes(int mes, int ano) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d/%04d", mes, ano);
  return texto;
}

// The literals 2148 and 2149 pin the numbering independently of MesParaNumero: December 2026 and
// January 2027 must be consecutive, with no gap at the year's end.
TEST(LeMesAno, ReadsMonthsOfTheWindow) {
  const struct {
    std::string texto;
    uint16_t mes;
  } casos[] = {
      {"01/2015", MesParaNumero(1, 2015)},
      {"12/2026", 2148},
      {"01/2027", 2149},
      {"03/1999", MesParaNumero(3, 1999)},
      {Mes(12, kUltimoAnoValido), MesParaNumero(12, kUltimoAnoValido)},
      {Mes(1, kPrimeiroAnoValido), MesParaNumero(1, kPrimeiroAnoValido)},
  };
  for (const auto& c : casos) {
    uint16_t mes = 0;
    EXPECT_TRUE(LeMesAno(c.texto, mes)) << c.texto;
    EXPECT_EQ(mes, c.mes) << c.texto;
  }
}

// "use MM/AAAA" only for a text of another form; a year outside the
// calendar names the calendar's first and last month.
TEST(LeMes, SaysWhatIsWrongWithTheMonth) {
  const std::string calendario =
      "(meses de " + Mes(1, kPrimeiroAnoValido) + " a " + Mes(12, kUltimoAnoValido) + ")";
  const std::string forma = "(use MM/AAAA)";
  const struct {
    std::string texto;
    std::string contem;
  } casos[] = {
      {"", forma},
      {"1/2015", forma},
      {"13/2015", forma},
      {"00/2015", forma},
      {"01/15", forma},
      {"01-2015", forma},
      {"01/2015x", forma},
      {"ab/2015", forma},
      {" 1/2015", forma},
      {"01/+015", forma},
      {"01/20155", forma},
      {Mes(1, kPrimeiroAnoValido - 1), calendario},
      {Mes(12, kUltimoAnoValido + 1), calendario},
  };
  for (const auto& c : casos) {
    // A marker value: a refusal must leave the caller's month as it was.
    uint16_t mes = 7;
    std::string erro;
    EXPECT_FALSE(LeMes(c.texto, "final", mes, erro)) << c.texto;
    EXPECT_EQ(mes, 7) << c.texto;
    EXPECT_NE(erro.find("mês final"), std::string::npos) << erro;
    EXPECT_NE(erro.find("\"" + c.texto + "\""), std::string::npos) << erro;
    EXPECT_NE(erro.find(c.contem), std::string::npos) << erro;
    // The two reasons exclude each other: "13/2015" must not list the calendar, and a year just
    // outside it must not ask for another form.
    EXPECT_EQ(erro.find(c.contem == forma ? calendario : forma), std::string::npos) << erro;
    EXPECT_FALSE(LeMesAno(c.texto, mes)) << c.texto;
  }
}

TEST(ValidaModulo, TakesAnyCaseAndRefusesUnknownCodes) {
  CLI::Validator valida = ValidaModulo();
  for (const char* codigo : {"cn", "Fn", "ES", "ef", "pT"}) {
    std::string valor = codigo;
    // A CLI11 validator returns an empty string on success and may rewrite its argument, hence the
    // non-const copy: "pT" comes back as "PT".
    EXPECT_EQ(valida(valor), "") << codigo;
    EXPECT_EQ(valor, qv::text::ToUpperCp1252(codigo));
  }
  for (const char* codigo : {"XX", "", "C", "CNN", "X"}) {
    std::string valor = codigo;
    const std::string erro = valida(valor);
    EXPECT_NE(erro.find("CN, FN, ES, EF e PT"), std::string::npos) << codigo << ": " << erro;
  }
}

TEST(TextoResultadoSuite, EveryResultOfTheSuiteHasAText) {
  for (HRESULT hr : {QVDB_E_EMPRESA, QVDB_E_BANCO, QVDB_E_VERSAO, QVDB_E_NAO_ABERTO,
                     QVDB_E_NAO_ENCONTRADO, QVIMP_E_ARQUIVO, QVIMP_E_DADOS, QVIMP_E_EXISTE,
                     QVIMP_E_GRAVACAO, QVIMP_E_EM_USO, QVPX_E_GRAVACAO}) {
    // ASSERT rather than EXPECT, because the pointer goes into std::string::find below, which must
    // not get null.
    ASSERT_NE(TextoResultadoSuite(hr), nullptr) << std::hex << static_cast<uint32_t>(hr);
    // Every program describes the result by the same table.
    EXPECT_NE(qv::text::Cp1252ToUtf8(DescreveResultado(hr)).find(TextoResultadoSuite(hr)),
              std::string::npos)
        << std::hex << static_cast<uint32_t>(hr);
  }
  EXPECT_EQ(TextoResultadoSuite(E_FAIL), nullptr);
  EXPECT_EQ(TextoResultadoSuite(S_OK), nullptr);
}

}  // namespace
}  // namespace in68
