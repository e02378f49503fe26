// The import's speed over both stores in one run: a description of a large
// company (by default 1,200,000 entries: 100,000 a month over 12 months,
// 2,000 accounts, 50 histories, a two-line complement on three entries out
// of four) imported in interleaved rounds into the SQLite file and into a
// throwaway PostgreSQL cluster, each import replacing the one before. Prints
// each round, the medians with the entries a second, and where the time of
// the median round of each store went (the import's own steps).
//
//   qv_import_bench [--lancamentos N] [--rondas R]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/importador/importa_empresa.h"
#include "tests/support/bench_store.h"
#include "tests/support/temp_home.h"

namespace {

// One timed import. segundos is the wall time taken around the whole call, while passos is what
// the import reports of itself, so the steps need not add up to the total.
struct Medida {
  double segundos = 0;
  std::vector<std::pair<std::string, double>> passos;
};

// Appends the text piece by piece instead of building a JSON tree. The seed is fixed, so runs of
// one build with the same count import the same text.
std::string Descricao(uint32_t lancamentos) {
  constexpr uint32_t kContas = 2000;
  constexpr uint32_t kHistoricos = 50;
  constexpr uint32_t kMeses = 12;
  std::string d;
  // The product is taken in size_t because in 32 bits it would wrap past about 25 million entries.
  d.reserve(static_cast<size_t>(lancamentos) * 170 + 300000);
  d += R"({"empresa": {"codigo": "MEDIDA", "nome": "Importação Medida Ltda",)"
       R"( "periodo": {"inicio": "2025-01-01", "fim": "2025-12-31"}, "modulos": ["CN"]},)";
  d += R"( "contas": [)";
  for (uint32_t c = 1; c <= kContas; ++c) {
    // Accounts 1, 21, 41 and so on up to 1981 are groups without a parent, each heading the
    // nineteen after it: account 40 gets 39 / 20 * 20 + 1 = 21 as its pai.
    const bool grupo = c % 20 == 1;
    d += (c == 1 ? "" : ",") + std::string(R"({"chave": )") + std::to_string(c) +
         R"(, "codigo": "C)" + std::to_string(c) + R"(", "classificacao": "1.)" +
         std::to_string(c) + R"(", "nome": "CONTA )" + std::to_string(c) + R"(", "tipo": ")" +
         (grupo ? "T" : "A") + "\"" +
         (grupo ? std::string() : ", \"pai\": " + std::to_string((c - 1) / 20 * 20 + 1)) + "}";
  }
  d += R"(], "historicos": [)";
  for (uint32_t h = 1; h <= kHistoricos; ++h) {
    d += (h == 1 ? "" : ",") + std::string(R"({"codigo": )") + std::to_string(h) +
         R"(, "texto": "HISTORICO )" + std::to_string(h) + R"( *N"})";
  }
  d += R"(], "lancamentos": [)";
  std::mt19937 sorteio(25);
  // Entries fill the months in order and the remainder of the division falls in December: with 25
  // entries por_mes is 2, so 23, 24 and 25 all go to month 12. Below 12 entries the minimum of 1
  // avoids a division by zero.
  const uint32_t por_mes = std::max<uint32_t>(1, lancamentos / kMeses);
  for (uint32_t k = 1; k <= lancamentos; ++k) {
    const uint32_t mes = std::min<uint32_t>((k - 1) / por_mes, kMeses - 1) + 1;
    // Days stay within 1 to 28, so the date exists in February too.
    const uint32_t dia = 1 + (k % 28);
    // Draws from 2 to 2000. A draw that hits a group moves on to the next account, which is of
    // type A: 21 becomes 22.
    auto debito = static_cast<uint32_t>(2 + sorteio() % (kContas - 1));
    auto credito = static_cast<uint32_t>(2 + sorteio() % (kContas - 1));
    if (debito % 20 == 1) ++debito;
    if (credito % 20 == 1) ++credito;
    // Keeps the two sides different without landing on a group: 40 against 40 gives 39, since 41
    // is a group, and 22 against 22 gives 23.
    if (credito == debito) credito = debito % 20 == 0 ? debito - 1 : debito + 1;
    char linha[256];
    std::snprintf(linha, sizeof linha,
                  R"(%s{"chave": %u, "data": "2025-%02u-%02u", "debito": %u, "credito": %u,)"
                  R"( "valor": "%u.%02u", "historico": %u)",
                  k == 1 ? "" : ",", k, mes, dia, debito, credito,
                  static_cast<unsigned>(sorteio() % 90000), static_cast<unsigned>(sorteio() % 100),
                  1 + static_cast<unsigned>(sorteio() % kHistoricos));
    d += linha;
    if (k % 4 != 0) {
      // In the raw string \n stays as the two characters of a JSON escape, so the line break
      // appears only once the description is parsed.
      std::snprintf(linha, sizeof linha, R"(, "complemento": "DOC %u\nREF %u/2025")", 500000 + k,
                    k % 997);
      d += linha;
    }
    d += "}";
  }
  d += "]}";
  return d;
}

// Chooses the store of the next import through the registry value, since the import takes no store
// as an argument. It has to run before Importa.
void DefineBanco(const std::string& uri) {
  qv::registry::Key corvena;
  if (qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena) !=
          ERROR_SUCCESS ||
      corvena.SetString("Banco", uri) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot write the registry\n");
    std::exit(1);
  }
}

// The clock covers the whole of ImportaEmpresaTexto, the parsing of the JSON included. substituir
// is needed because from the second round on the company is already in the store.
Medida Importa(const std::string& descricao) {
  OpcoesImportacao opcoes;
  opcoes.substituir = true;
  std::string mensagem;
  EmpresaImportada importada;
  const auto inicio = std::chrono::steady_clock::now();
  if (FAILED(ImportaEmpresaTexto(descricao, opcoes, mensagem, &importada))) {
    std::fprintf(stderr, "import failed: %s\n", mensagem.c_str());
    std::exit(1);
  }
  Medida m;
  m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  m.passos = std::move(importada.passos);
  return m;
}

// The first field of /proc/loadavg is the one-minute load average. It stays 0 when the file cannot
// be opened.
double Carga() {
  double carga = 0;
  std::ifstream("/proc/loadavg") >> carga;
  return carga;
}

// Sorts the caller's vector in place, so back() is no longer the last round afterwards. The result
// refers into v, which must not be empty; with an even count it is the slower of the two middle
// rounds. Returning the whole Medida keeps the steps with the time they belong to.
const Medida& Mediana(std::vector<Medida>& v) {
  std::sort(v.begin(), v.end(),
            [](const Medida& a, const Medida& b) { return a.segundos < b.segundos; });
  return v[v.size() / 2];
}

void MostraPassos(const char* nome, const Medida& m, uint32_t lancamentos) {
  std::map<std::string, double> por_passo;
  std::vector<std::string> ordem;
  for (const auto& [passo, segundos] : m.passos) {
    // A step name may come up more than once: its times are summed, and ordem keeps the place
    // where it first appeared, which the map would lose by sorting the names.
    if (por_passo.emplace(passo, 0).second) ordem.push_back(passo);
    por_passo[passo] += segundos;
  }
  std::printf("\n%s, median round: %.2f s, %.0f entries/s\n", nome, m.segundos,
              lancamentos / m.segundos);
  for (const std::string& passo : ordem) {
    std::printf("  %-40s %7.2f s  %5.1f %%\n", passo.c_str(), por_passo[passo],
                100 * por_passo[passo] / m.segundos);
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t lancamentos = 1200000;
  int rondas = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--lancamentos") {
      lancamentos = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (a == "--rondas") {
      rondas = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: %s [--lancamentos N] [--rondas R]\n", argv[0]);
      return 2;
    }
  }
  // Text that is not a number reads as 0 and is refused here too. At least one round is needed for
  // Mediana to have an element to return.
  if (lancamentos == 0 || rondas < 1) return 2;
  const std::string descricao = Descricao(lancamentos);
  std::printf("description: %u entries, %.1f MB of JSON\n", lancamentos,
              static_cast<double>(descricao.size()) / 1e6);

  qv::testing::TempHome home;
  // Declared after home, so it is destroyed first, while the temporary home still exists.
  const qv::testing::BancoDeMedida banco("import");
  if (!banco.Pronto()) return 1;
  const std::string& uri = banco.Uri();

  std::vector<Medida> sqlite, pg;
  std::printf("round  load    SQLite s  entries/s   PostgreSQL s  entries/s\n");
  for (int r = 0; r < rondas; ++r) {
    // Read before the round's two imports, so it shows what the machine was already doing, the
    // tail of earlier rounds included.
    const double carga = Carga();
    for (int lado = 0; lado < 2; ++lado) {
      // Swaps the order every round so that neither store always goes first: round 1 (r = 0)
      // starts with SQLite, round 2 with PostgreSQL.
      const bool no_pg = (lado == 0) == (r % 2 == 1);
      DefineBanco(no_pg ? uri : "");
      (no_pg ? pg : sqlite).push_back(Importa(descricao));
    }
    std::printf("%5d  %5.2f  %9.2f  %9.0f  %13.2f  %9.0f\n", r + 1, carga, sqlite.back().segundos,
                lancamentos / sqlite.back().segundos, pg.back().segundos,
                lancamentos / pg.back().segundos);
  }
  // Stops the registry from naming the cluster before it goes away.
  DefineBanco("");
  MostraPassos("SQLite", Mediana(sqlite), lancamentos);
  MostraPassos("PostgreSQL", Mediana(pg), lancamentos);
  std::printf("\nload at the end: %.2f (aim: the import into PostgreSQL at 100,000 entries/s)\n",
              Carga());
  return 0;
}
