// Conversions per second of the day and month numbers, which the generators
// call for every record they write (a date field, the month of an entry)
// and the services for every record they read. No target of their own; the
// figures show that the Gregorian conversions stay in the nanoseconds.
//
//   build/common/data/qv_dates_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/data/dates.h"

namespace {

// Every day number of the range, back to its calendar values.
void NumeroParaDiaTodos(benchmark::State& state) {
  const uint16_t ultimo = DiaParaNumero(31, 12, kUltimoAnoValido);
  for (auto _ : state) {
    for (uint32_t n = 1; n <= ultimo; ++n) {
      uint16_t d, m, a;
      NumeroParaDia(static_cast<uint16_t>(n), &d, &m, &a);
      benchmark::DoNotOptimize(d + m + a);
    }
  }
  state.SetItemsProcessed(state.iterations() * ultimo);
}
BENCHMARK(NumeroParaDiaTodos);

// Calendar values of four-digit years to day numbers.
void DiaParaNumeroAnos(benchmark::State& state) {
  int64_t itens = 0;
  for (auto _ : state) {
    for (uint16_t ano = 2000; ano < 2030; ++ano) {
      for (uint16_t mes = 1; mes <= 12; ++mes) {
        for (uint16_t dia = 1; dia <= 28; dia += 3) {
          benchmark::DoNotOptimize(DiaParaNumero(dia, mes, ano));
          ++itens;
        }
      }
    }
  }
  state.SetItemsProcessed(itens);
}
BENCHMARK(DiaParaNumeroAnos);

// The DDMMYYYY field of a record and the month of its day.
void CampoDeData(benchmark::State& state) {
  const uint32_t primeiro = DiaParaNumero(1, 1, 2025);  // two years
  int64_t itens = 0;
  for (auto _ : state) {
    for (uint32_t n = primeiro; n < primeiro + 730; ++n) {
      benchmark::DoNotOptimize(FormataDiaDDMMAAAA(static_cast<uint16_t>(n)));
      benchmark::DoNotOptimize(MesDoDia(static_cast<uint16_t>(n)));
      ++itens;
    }
  }
  state.SetItemsProcessed(itens);
}
BENCHMARK(CampoDeData);

}  // namespace

BENCHMARK_MAIN();
