#include "client/periodo.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace velin68 {
namespace {

TEST(Periodo, MonthsAreTestedInTheirOrder) {
  // The company may generate for February to November 2025.
  const PeriodoEmpresa p{DiaParaNumero(10, 2, 2025), DiaParaNumero(20, 11, 2025)};
  const auto mes = [](uint16_t m, uint16_t a) { return MesParaNumero(m, a); };
  const struct {
    const char* caso;
    uint16_t inicial, final_;
    ResultadoPeriodo esperado;
  } casos[] = {
      {"o período todo", mes(2, 2025), mes(11, 2025), {true, 0, Campo::kNenhum}},
      {"um mês", mes(5, 2025), mes(5, 2025), {true, 0, Campo::kNenhum}},
      {"invertido", mes(5, 2025), mes(4, 2025), {false, 1000, Campo::kInicial}},
      // The order is tested first, even when both lie outside.
      {"invertido e fora", mes(3, 2026), mes(1, 2024), {false, 1000, Campo::kInicial}},
      {"inicial antes", mes(1, 2025), mes(5, 2025), {false, 1001, Campo::kInicial}},
      {"inicial depois", mes(12, 2025), mes(12, 2025), {false, 1001, Campo::kInicial}},
      // The initial month is tested before the final one.
      {"ambos fora", mes(1, 2025), mes(12, 2025), {false, 1001, Campo::kInicial}},
      {"final depois", mes(2, 2025), mes(12, 2025), {false, 1001, Campo::kFinal}},
  };
  for (const auto& c : casos) {
    const ResultadoPeriodo r = ValidaPeriodo(p, c.inicial, c.final_);
    EXPECT_EQ(r.aceito, c.esperado.aceito) << c.caso;
    EXPECT_EQ(r.mensagem, c.esperado.mensagem) << c.caso;
    EXPECT_EQ(r.foco, c.esperado.foco) << c.caso;
  }
}

// A company whose period starts in November 2026 and runs to the middle of
// the calendar's last year: the months of 2027 and after are tested like any
// other, up to the period's end.
TEST(Periodo, MonthsAfter2026UpToTheEndOfTheCalendar) {
  const PeriodoEmpresa p{DiaParaNumero(1, 11, 2026), DiaParaNumero(30, 6, kUltimoAnoValido)};
  const auto mes = [](uint16_t m, uint16_t a) { return MesParaNumero(m, a); };
  const uint16_t ultimo_ano = kUltimoAnoValido;
  const struct {
    const char* caso;
    uint16_t inicial, final_;
    ResultadoPeriodo esperado;
  } casos[] = {
      {"o período todo", mes(11, 2026), mes(6, ultimo_ano), {true, 0, Campo::kNenhum}},
      {"a virada do ano", mes(12, 2026), mes(1, 2027), {true, 0, Campo::kNenhum}},
      {"janeiro de 2027", mes(1, 2027), mes(1, 2027), {true, 0, Campo::kNenhum}},
      {"o último mês", mes(6, ultimo_ano), mes(6, ultimo_ano), {true, 0, Campo::kNenhum}},
      {"invertido na virada", mes(1, 2027), mes(12, 2026), {false, 1000, Campo::kInicial}},
      {"inicial antes", mes(10, 2026), mes(1, 2027), {false, 1001, Campo::kInicial}},
      {"final depois", mes(1, 2027), mes(7, ultimo_ano), {false, 1001, Campo::kFinal}},
      {"inicial depois", mes(12, ultimo_ano), mes(12, ultimo_ano), {false, 1001, Campo::kInicial}},
  };
  for (const auto& c : casos) {
    const ResultadoPeriodo r = ValidaPeriodo(p, c.inicial, c.final_);
    EXPECT_EQ(r.aceito, c.esperado.aceito) << c.caso;
    EXPECT_EQ(r.mensagem, c.esperado.mensagem) << c.caso;
    EXPECT_EQ(r.foco, c.esperado.foco) << c.caso;
  }
}

TEST(Periodo, TypedMonthsAreRead) {
  const struct {
    const char* texto;
    uint16_t mes;  // 0: refused
  } casos[] = {
      {"12/2026", MesParaNumero(12, 2026)},
      {"122026", MesParaNumero(12, 2026)},
      {"1/2026", MesParaNumero(1, 2026)},
      {"01/2026", MesParaNumero(1, 2026)},
      {"13/2026", 0},
      {"00/2026", 0},
      {"12/26", 0},
      {"1226", 0},
      {"", 0},
      {"/2026", 0},
      {"12/", 0},
      {"1a/2026", 0},
      {"12/2026/1", 0},
      {"012/2026", 0},
  };
  for (const auto& c : casos) EXPECT_EQ(LeMesDigitado(c.texto), c.mes) << c.texto;
  // The ends of the calendar a month number can hold.
  EXPECT_NE(LeMesDigitado("01/" + std::to_string(kPrimeiroAnoValido)), 0);
  EXPECT_EQ(LeMesDigitado("12/" + std::to_string(kPrimeiroAnoValido - 1)), 0);
  EXPECT_EQ(LeMesDigitado("01/" + std::to_string(kUltimoAnoValido + 1)), 0);
}

}  // namespace
}  // namespace velin68
