// How fast the inventory generator writes its files, against what the same
// work costs at the least, measured in one run over one generated company:
//
//   ES      CINEstoque::GeraArquivos for branch 0 over the year
//   read    the same rows straight from the company's database: the
//           products, each month's movements with their product and
//           document type, the inventory of each month's last day
//   write   the bytes of the files written through one buffered file
//
// and, to tell the generator's own work from that of the services it must
// call, the movements read by key through the stock service (slot 6), and
// the ratio the generator is held to: ES / (read + write) at most 1.5.
//
//   qv_gen_inventory_bench [--produtos P] [--movimentos M] [--meses K] [--vezes N]
//                          [--manter DIR] [--so]
//
// With --vezes N (default 1) the four measures are taken N times over the
// same company, one after the other in each round, so that a change in the
// machine's load falls on the generation and its baseline alike; every round
// prints its figures and ratio.
//
// The company (P products, default 24000; M movements spread over the first
// K months of 2025, default 1000000 over 12, nine in ten of branch 0, the
// others of branch 2; an inventory of every product on 31 December) is
// imported from a description built here into a temporary $CORVENA_HOME
// removed at the end. --so runs the generation only, N times, and prints
// each run's time and peak private memory (Private_Dirty of
// /proc/self/smaps_rollup, read every 2 ms: the file pages SQLite maps are
// not private) with the load: the figure of record is --movimentos 1000000
// --meses 2, 500000 movements a month. Not part of the test suite.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/bench_util.h"
#include "server/generators/inventory/in_estoque.h"
#include "suite/inventory_services.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using qv::bench::Data;
using qv::bench::EscritaPorArquivo;
using qv::bench::LeTudo;
using qv::bench::MedeGeracao;
using qv::bench::Nomes;
using qv::bench::Relogio;
using qv::bench::Segundos;

constexpr char kEmpresa[] = "BENCH_ES";

struct Tamanho {
  uint32_t produtos = 24000;
  uint32_t movimentos = 1000000;
  uint32_t meses = 12;  // of 2025, from January
};

// The company's description, written as text.
std::string Descricao(const Tamanho& t) {
  std::string d;
  d.reserve(static_cast<size_t>(t.movimentos) * 220 + static_cast<size_t>(t.produtos) * 250);
  d += R"({"empresa": {"codigo": "BENCH_ES", "nome": "Estoque de Medida Ltda",)";
  d += R"("periodo": {"inicio": "2025-01-01", "fim": "2026-12-31"},)";
  d += R"("numera_lancamentos": false, "modulos": ["CN"]}, "tipos_documento": [)";
  d += R"({"codigo": 1, "nome": "Nota Fiscal Eletronica", "serie": "1", "modelo_fiscal": "55"},)";
  d += R"({"codigo": 2, "nome": "Requisicao Interna"},)";
  d += R"({"codigo": 3, "nome": "Conhecimento", "serie": "U", "modelo_fiscal": "57"}],)";
  d += R"("produtos": [)";
  std::mt19937 sorteio(11);
  const char* unidades[] = {"UN", "CX", "KG", "PCT", "FD"};
  for (uint32_t p = 1; p <= t.produtos; ++p) {
    char produto[256];
    std::snprintf(produto, sizeof produto,
                  R"(%s{"chave": %u, "codigo": "789%010u", "descricao": "PRODUTO DE MEDIDA %u",)"
                  R"( "unidade": "%s"%s})",
                  p == 1 ? "" : ",", p, p, p, unidades[p % 5],
                  p % 50 == 0 ? R"(, "natureza_estoque": 1)" : "");
    d += produto;
  }
  d += R"(], "movimentos": [)";
  const uint16_t d1 = DiaParaNumero(1, 1, 2025);
  const uint32_t dias =
      UltimoDiaDoMes(static_cast<uint16_t>(MesParaNumero(1, 2025) + t.meses - 1)) - d1 + 1u;
  for (uint32_t m = 1; m <= t.movimentos; ++m) {
    const std::string data =
        Data(static_cast<uint16_t>(d1 + (m - 1) * uint64_t{dias} / t.movimentos));
    char movimento[320];
    std::snprintf(movimento, sizeof movimento,
                  R"(%s{"chave": %u, "data": "%s", "filial": %u, "produto": %u, "tipo": %u,)"
                  R"( "tipo_documento": %u, "documento": "NF%09u", "quantidade": "%u.%03u",)"
                  R"( "custo_unitario": "%u.%04u"})",
                  m == 1 ? "" : ",", m, data.c_str(), sorteio() % 10 == 0 ? 2u : 0u,
                  1 + static_cast<unsigned>(sorteio() % t.produtos),
                  1 + static_cast<unsigned>(sorteio() % 14),
                  1 + static_cast<unsigned>(sorteio() % 3), m,
                  static_cast<unsigned>(sorteio() % 500), static_cast<unsigned>(sorteio() % 1000),
                  static_cast<unsigned>(sorteio() % 300), static_cast<unsigned>(sorteio() % 10000));
    d += movimento;
  }
  d += R"(], "inventario": [)";
  for (uint32_t p = 1; p <= t.produtos; ++p) {
    char entrada[200];
    std::snprintf(entrada, sizeof entrada,
                  R"(%s{"data": "2025-12-31", "produto": %u, "quantidade": "%u.5",)"
                  R"( "custo_unitario": "%u.25"})",
                  p == 1 ? "" : ",", p, static_cast<unsigned>(sorteio() % 1000),
                  static_cast<unsigned>(sorteio() % 100));
    d += entrada;
  }
  d += "]}";
  return d;
}

// The same rows straight from the database, as the generator needs them:
// every product, each month's movements (every branch) with the product and
// the document type each names, the inventory of branch 0 on each month's
// last day.
double LeituraDireta(const std::string& banco, uint64_t& lidos) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", banco.c_str());
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  sqlite3_stmt* produtos = nullptr;
  sqlite3_stmt* movimentos = nullptr;
  sqlite3_stmt* inventario = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT chave, codigo, descricao, unidade, natureza_estoque FROM produtos "
                     "ORDER BY ordem",
                     -1, &produtos, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT m.chave, m.data, m.filial, m.tipo, m.documento, m.quantidade, "
                     "m.custo_unitario, p.codigo, p.unidade, t.codigo, t.serie, t.modelo_fiscal "
                     "FROM movimentos_estoque m JOIN produtos p ON p.chave = m.produto "
                     "JOIN tipos_documento t ON t.codigo = m.tipo_documento "
                     "WHERE m.data BETWEEN ?1 AND ?2 ORDER BY m.data, m.chave",
                     -1, &movimentos, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT i.quantidade, i.custo_unitario, p.codigo, p.unidade, "
                     "p.natureza_estoque FROM inventario i JOIN produtos p ON p.chave = i.produto "
                     "WHERE i.filial = 0 AND i.data = ?1 ORDER BY i.ordem",
                     -1, &inventario, nullptr);
  uint64_t soma = 0;
  lidos = 0;
  auto le = [&](sqlite3_stmt* c, int colunas) {
    while (sqlite3_step(c) == SQLITE_ROW) {
      for (int i = 0; i < colunas; ++i) soma += static_cast<uint64_t>(sqlite3_column_bytes(c, i));
      ++lidos;
    }
  };
  le(produtos, 5);
  for (const MesDoPeriodo& mes : MesesDoPeriodo(MesParaNumero(1, 2025), MesParaNumero(12, 2025))) {
    const std::string primeiro = Data(mes.primeiro_dia);
    const std::string ultimo = Data(mes.ultimo_dia);
    sqlite3_reset(movimentos);
    sqlite3_bind_text(movimentos, 1, primeiro.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(movimentos, 2, ultimo.c_str(), -1, SQLITE_TRANSIENT);
    le(movimentos, 12);
    sqlite3_reset(inventario);
    sqlite3_bind_text(inventario, 1, ultimo.c_str(), -1, SQLITE_TRANSIENT);
    le(inventario, 5);
  }
  sqlite3_finalize(produtos);
  sqlite3_finalize(movimentos);
  sqlite3_finalize(inventario);
  const double tempo = Segundos(inicio);
  sqlite3_close(db);
  if (soma == 0) std::fprintf(stderr, "(nothing read)\n");
  return tempo;
}

// The movements through the stock service, one read by key each (slot 6),
// as the generator reads them.
double LeituraPorChave() {
  ComPtr<IQVES_Estoque> estoque;
  CComBSTR empresa(u"BENCH_ES");
  if (FAILED(CoCreateInstance(CLSID_QVES_Estoque, nullptr, CLSCTX_SERVER, IID_IQVES_Estoque,
                              estoque.ReceiveVoid())) ||
      estoque->Abre(empresa, 1, 1, kAberturaEstoque) != S_OK) {
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  for (const MesDoPeriodo& mes : MesesDoPeriodo(MesParaNumero(1, 2025), MesParaNumero(12, 2025))) {
    uint32_t n = 0;
    (void)estoque->ContaMovimentos(mes.primeiro_dia, mes.ultimo_dia, &n);
    std::vector<uint32_t> chaves(n);
    if (n > 0) (void)estoque->ListaMovimentos(n, 0, chaves.data());
    for (uint32_t chave : chaves) {
      _REG_MOVESTOQUEPS registro{};
      if (estoque->LeMovimento(chave, &registro) != S_OK) std::exit(1);
    }
  }
  return Segundos(inicio);
}

bool LeArgumentos(int argc, char** argv, Tamanho& t, int& vezes, std::string& manter, bool& so) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool tem_valor = i + 1 < argc;
    if (a == "--produtos" && tem_valor) {
      t.produtos = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--movimentos" && tem_valor) {
      t.movimentos = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--meses" && tem_valor) {
      t.meses = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--so") {
      so = true;
    } else if (a == "--vezes" && tem_valor) {
      vezes = std::atoi(argv[++i]);
    } else if (a == "--manter" && tem_valor) {
      manter = argv[++i];
    } else {
      return false;
    }
  }
  return t.produtos >= 1 && t.movimentos >= 1 && t.meses >= 1 && t.meses <= 12 && vezes >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  Tamanho t;
  int vezes = 1;
  std::string manter;
  bool so = false;
  if (!LeArgumentos(argc, argv, t, vezes, manter, so)) {
    std::fprintf(stderr,
                 "usage: %s [--produtos P] [--movimentos M] [--meses K (1-12)] [--vezes N] "
                 "[--manter DIR] [--so]\n",
                 argv[0]);
    return 2;
  }
  qv::testing::TempHome home;
  std::printf("company: %u products, %u movements over %u months of 2025\n", t.produtos,
              t.movimentos, t.meses);

  auto inicio = Relogio::now();
  std::string mensagem;
  EmpresaImportada importada;
  if (FAILED(ImportaEmpresaTexto(Descricao(t), {}, mensagem, &importada)) ||
      FAILED(RegistraServicosSuite())) {
    std::fprintf(stderr, "cannot prepare the company: %s\n", mensagem.c_str());
    return 1;
  }
  std::printf("import: %.1f s\n", Segundos(inicio));

  CBaseINMestre base{CRotasLavro::Padrao()};
  (void)base.Inicializa(kEmpresa, 1, 1, 68);
  const std::string diretorio = base.Diretorio();
  if (so) {
    for (int vez = 1; vez <= vezes; ++vez) {
      MedeGeracao("ES", [&]() {
        CComBSTR dir, lista;
        CINEstoque estoque(base);
        const auto comeco = Relogio::now();
        const HRESULT hr =
            estoque.GeraArquivos(0, "ES", MesParaNumero(1, 2025), MesParaNumero(12, 2025),
                                 dir.Receive(), lista.Receive());
        if (hr != S_OK) std::fprintf(stderr, "ES failed: 0x%08X\n", unsigned(hr)), std::exit(1);
        return Segundos(comeco);
      });
    }
    RevogaServicosSuite();
    return 0;
  }
  const std::string rascunho = home.dir() + "/rascunho/";
  fs::create_directories(rascunho);
  for (int vez = 1; vez <= vezes; ++vez) {
    CComBSTR dir, lista;
    CINEstoque estoque(base);
    inicio = Relogio::now();
    const HRESULT hr = estoque.GeraArquivos(
        0, "ES", MesParaNumero(1, 2025), MesParaNumero(12, 2025), dir.Receive(), lista.Receive());
    const double es = Segundos(inicio);
    if (hr != S_OK) return std::fprintf(stderr, "ES failed: 0x%08X\n", unsigned(hr)), 1;

    uint64_t lidos = 0;
    const double leitura = LeituraDireta(importada.diretorio + "empresa.db", lidos);
    uint64_t bytes = 0;
    const double escrita = EscritaPorArquivo(diretorio, Nomes(lista), rascunho, &bytes);
    const double por_chave = LeituraPorChave();

    std::printf("\nround %d of %d\n", vez, vezes);
    std::printf("%-50s %8.3f s  %10.0f movements/s\n", "ES generation (GeraArquivos, branch 0)", es,
                t.movimentos / es);
    std::printf("%-50s %8.3f s  (%llu rows)\n", "the same rows straight from the database", leitura,
                static_cast<unsigned long long>(lidos));
    std::printf("%-50s %8.3f s  (%llu bytes)\n", "the files' bytes, one buffered file each",
                escrita, static_cast<unsigned long long>(bytes));
    std::printf("%-50s %8.3f s\n", "the movements read by key (stock service, slot 6)", por_chave);
    std::printf("ES / (read + buffered write)                       = %5.2f  (limit 1.5)\n",
                es / (leitura + escrita));
  }
  if (!manter.empty()) {
    fs::create_directories(manter);
    fs::copy(diretorio, manter, fs::copy_options::overwrite_existing);
  }
  RevogaServicosSuite();
  return 0;
}
