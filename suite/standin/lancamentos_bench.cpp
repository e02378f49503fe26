// Reads per second of the entries service by key (slot 54), over a company
// generated and imported at start: 100 accounts and 200,000 entries of 2025
// in a fresh $CORVENA_HOME. The generators read one entry per call, hundreds
// of thousands of times a run; the aim is 500,000 reads a second or more.
//
//   build-suite/suite/standin/qv_suite_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/com/class_table.h"
#include "suite/accounting_services.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/temp_home.h"

namespace {

// Account keys run from 1 to this count, and the entries draw their debit and credit from the same
// range, so each entry names accounts that exist.
constexpr uint32_t kContas = 100;
constexpr uint32_t kLancamentos = 200000;

std::string Descricao() {
  nlohmann::json d;
  d["empresa"] = {{"codigo", "BENCH"},
                  {"nome", "Empresa de Medida"},
                  {"periodo", {{"inicio", "2025-01-01"}, {"fim", "2025-12-31"}}},
                  {"modulos", {"CN"}}};
  d["contas"] = nlohmann::json::array();
  for (uint32_t c = 1; c <= kContas; ++c) {
    d["contas"].push_back({{"chave", c},
                           {"codigo", std::to_string(1000 + c)},
                           {"nome", "CONTA " + std::to_string(c)},
                           {"tipo", "A"}});
  }
  d["lancamentos"] = nlohmann::json::array();
  // A fixed seed gives the same company in each run, so that results can be compared.
  std::mt19937 sorteio(7);
  for (uint32_t k = 1; k <= kLancamentos; ++k) {
    char data[16];
    // Days stop at 28, so every month has them: entry 12 falls on 2025-01-13, entry 27 on
    // 2025-04-28. The dates stay inside the period declared above.
    std::snprintf(data, sizeof data, "2025-%02u-%02u", 1 + k % 12, 1 + k % 28);
    d["lancamentos"].push_back({{"chave", k},
                                {"data", data},
                                {"debito", 1 + sorteio() % kContas},
                                {"credito", 1 + sorteio() % kContas},
                                {"valor", std::to_string(sorteio() % 100000) + ".25"},
                                {"complemento", "NF " + std::to_string(k)}});
  }
  return d.dump();
}

// The imported company and an open entries service, made once.
struct Empresa {
  // Built before the constructor's body runs, so the import below writes into the fresh directory.
  qv::testing::TempHome home;
  ComPtr<IQVCN_Lancamento> lancamentos;

  Empresa() {
    std::string mensagem;
    // The order matters: the class must be registered before CoCreateInstance can find it, and ||
    // stops at the first failure. There is nothing to measure without the company, so the process
    // ends.
    if (FAILED(ImportaEmpresaTexto(Descricao(), {}, mensagem)) || FAILED(RegistraServicosSuite()) ||
        FAILED(CoCreateInstance(CLSID_QVCN_Lancamento, nullptr, CLSCTX_SERVER, IID_IQVCN_Lancamento,
                                lancamentos.ReceiveVoid()))) {
      std::fprintf(stderr, "cannot prepare the company: %s\n", mensagem.c_str());
      std::exit(1);
    }
    CComBSTR codigo(u"BENCH");
    if (FAILED(lancamentos->Abre(codigo, 1, 1))) std::exit(1);
  }
};

Empresa& Preparada() {
  // Made by the first benchmark that asks and shared by both, before the timed loop starts, so the
  // import is not measured.
  static Empresa* empresa = new Empresa;  // kept to the end of the run
  return *empresa;
}

void Leituras(benchmark::State& estado, bool aleatorias) {
  IQVCN_Lancamento* lancamentos = Preparada().lancamentos.get();
  std::vector<uint32_t> chaves(kLancamentos);
  // The entries were given the keys 1 to kLancamentos, so each read finds one. Shuffling changes
  // only the order; each key still comes up once per pass.
  for (uint32_t i = 0; i < kLancamentos; ++i) chaves[i] = i + 1;
  if (aleatorias) std::shuffle(chaves.begin(), chaves.end(), std::mt19937(11));
  _REG_LANCAMENTOPS registro;
  size_t i = 0;
  for (auto _ : estado) {
    if (lancamentos->LeLancamento(chaves[i], &registro) != S_OK) {
      estado.SkipWithError("read failed");
      break;
    }
    // Makes the compiler treat the record as used, so the read cannot be dropped as dead.
    benchmark::DoNotOptimize(registro);
    // Starts over after the last key, since the library decides how many reads to make. At 500,000
    // a second, one second covers the keys two and a half times.
    if (++i == chaves.size()) i = 0;
  }
  estado.counters["leituras/s"] =
      benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}

void BM_LancamentoPorChaveEmOrdem(benchmark::State& estado) {
  Leituras(estado, false);
}
void BM_LancamentoPorChaveAleatoria(benchmark::State& estado) {
  Leituras(estado, true);
}

BENCHMARK(BM_LancamentoPorChaveEmOrdem)->MinTime(1.0);
BENCHMARK(BM_LancamentoPorChaveAleatoria)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
