// How fast the accounting generator writes its files, against what the same
// work costs at the least, measured in one run over one generated company:
//
//   IN68    CINContabilidade::GeraArquivos over the period
//   IN86    CINContabilidade::GeraArquivos86 (a file per month), its files
//           of the round before removed first, as a first run finds them
//   read    the same entries read straight from the company's database, one
//           query per month over every column the generators use
//   write   the bytes of the IN86 files written through one buffered file,
//           a new one in /dev/shm: the least of five passes (EscritaFirme)
//   loop    the IN68 lines appended by a bare open / write / close each
//
// and, to tell the generator's own work from that of the classes it must
// call, the IN68 lines through CQVArqEx::AbreAcrescentaFecha, the entries
// read by key through the entries service, the balances of every month
// through the balances service, the IN86 bytes written as the files they
// are (one buffered file each) and IN86 again over the files of the run
// before, as a regeneration writes (each rename then waits for the new
// file's blocks to be written),
//
// and the ratios the generator is held to: IN86 / (read + write) at most
// 1.5, IN68 / (read + loop) at most 1.2, and the record-file loop alone at
// most 1.1 times the bare loop. Last, in68 validar's check of the files of
// each version, once without and once with the manifest's digests, with its
// time against the generation's.
//
//   qv_gen_accounting_bench [--por-mes N] [--meses M] [--contas C] [--rondas R]
//                           [--manter DIR] [--so 68|86]
//
// The company is imported from a description built here (N entries a month,
// default 5000, over M months from January 2025, default 12, and C accounts,
// default 200) into a temporary $CORVENA_HOME removed at the end. The
// machine is shared, so every measure runs R times (default 5), interleaved:
// each round runs all of them once, in an order that turns by one place from
// round to round, so that a burst of load falls on all of them alike. Each
// round's ratios are printed with the load average at its start, then the
// median of each measure and of each ratio. The figures of record use
// --por-mes 100000. --manter copies the generated files to DIR; --so runs one
// generation only (for a profiler), R times with --rondas R, each run over
// the files of the one before, and prints each run's peak private memory
// (Private_Dirty of /proc/self/smaps_rollup, read every 2 ms during the run:
// the file pages SQLite maps are not private) and how far it rose above the
// private memory before the run (the heap the import freed given back to the
// system first, malloc_trim), with the load. --bancos measures instead the
// generations over both stores in one run: a throwaway PostgreSQL cluster is started
// (tests/support/cluster_pg.sh), the company copied into it (the copy's and a
// whole import's entries a second; the import vacuums what it wrote), then each round runs over
// the SQLite file and over the shared store, the registry value "Banco"
// switched between them: IN68 and IN86 with their peak private memory, the
// entries through the entries service (and its listing of the keys), the
// balances through theirs, the month's rows read straight from the store,
// and the write baseline; it prints a line per store and round, then each
// store's medians and their ratios (held to: IN86 1.5, IN68 1.2). Not part
// of the test suite.
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "common/files/arquivos_de_linhas.h"
#include "common/files/qv_arq_ex.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "server/generators/bench_util.h"
#include "server/validacao/rotas_validacao.h"
#include "server/validacao/validacao.h"
#include "suite/accounting_services.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/bench_store.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using qv::bench::Carga;
using qv::bench::Data;
using qv::bench::EscritaBufferizada;
using qv::bench::EscritaPorArquivo;
using qv::bench::LeTudo;
using qv::bench::Mb;
using qv::bench::MedeGeracao;
using qv::bench::Nomes;
using qv::bench::PicoPrivadoKb;
using qv::bench::PrivadaKb;
using qv::bench::Relogio;
using qv::bench::Segundos;

constexpr char kEmpresa[] = "BENCH";

struct Tamanho {
  uint32_t por_mes = 5000;
  uint32_t meses = 12;
  uint32_t contas = 200;
};

// The company's description, written as text: a chart with a title account
// every tenth key, ten histories (placeholders, an empty one), and entries
// spread over every day of each month, most with a two-line complement.
std::string Descricao(const Tamanho& t) {
  std::string d;
  d.reserve(static_cast<size_t>(t.por_mes) * t.meses * 190 + 100000);
  d += R"({"empresa": {"codigo": "BENCH", "nome": "Empresa de Medida Ltda",)";
  d += R"("periodo": {"inicio": "2025-01-01", "fim": "2026-12-31"},)";
  d += R"("numera_lancamentos": true, "modulos": ["CN"]}, "contas": [)";
  std::vector<uint32_t> analiticas;
  uint32_t titulo = 0;
  for (uint32_t c = 1; c <= t.contas; ++c) {
    const bool eh_titulo = c % 10 == 1;
    char conta[256];
    std::snprintf(
        conta, sizeof conta,
        R"(%s{"chave": %u, "codigo": "%u", "classificacao": "%u.%u", )"
        R"("nome": "CONTA NUMERO %u", "tipo": "%s"%s})",
        c == 1 ? "" : ",", c, 10000 + c, c / 10, c % 10, c, eh_titulo ? "T" : "A",
        titulo != 0 && !eh_titulo ? (", \"pai\": " + std::to_string(titulo)).c_str() : "");
    d += conta;
    if (eh_titulo) {
      titulo = c;
    } else {
      analiticas.push_back(c);
    }
  }
  d += R"(], "historicos": [)";
  const char* modelos[] = {
      "VENDA NF *N DE *DMA",     "*D P/ *C",  "PAGTO DUPL *N", "",
      "TRANSF. *D P/ *C REF *N", "JUROS *MA", "DEPOSITO *N",   "TARIFA BANCARIA",
      "NF *N, PARCELA *N",       "ESTORNO *N"};
  for (int h = 0; h < 10; ++h) {
    d += std::string(h == 0 ? "" : ",") + R"({"codigo": )" + std::to_string(h + 1) +
         R"(, "texto": ")" + modelos[h] + "\"}";
  }
  d += R"(], "saldos_iniciais": [)";
  for (size_t i = 0; i < analiticas.size(); i += 3) {
    d += std::string(i == 0 ? "" : ",") + R"({"conta": )" + std::to_string(analiticas[i]) +
         R"(, "valor": ")" + std::to_string(1000 + i) + ".50\"}";
  }
  d += R"(], "lancamentos": [)";
  std::mt19937 sorteio(7);
  uint32_t chave = 0;
  const uint16_t primeiro = MesParaNumero(1, 2025);
  for (uint32_t m = 0; m < t.meses; ++m) {
    const uint16_t mes = static_cast<uint16_t>(primeiro + m);
    const uint16_t d1 = DiaDoMes(1, mes);
    const uint32_t dias = UltimoDiaDoMes(mes) - d1 + 1u;
    for (uint32_t i = 0; i < t.por_mes; ++i) {
      ++chave;
      const std::string data = Data(static_cast<uint16_t>(d1 + i * dias / t.por_mes));
      // Two different analytic accounts.
      const size_t i_debito = sorteio() % analiticas.size();
      const size_t i_credito =
          (i_debito + 1 + sorteio() % (analiticas.size() - 1)) % analiticas.size();
      const uint32_t debito = analiticas[i_debito];
      const uint32_t credito = analiticas[i_credito];
      const auto lado = static_cast<uint32_t>(sorteio() % 20);  // 0: debit only, 1: credit only
      char lancamento[320];
      std::snprintf(lancamento, sizeof lancamento,
                    R"(%s{"chave": %u, "data": "%s", %s%s"valor": "%u.%02u", "historico": %u)",
                    chave == 1 ? "" : ",", chave, data.c_str(),
                    lado == 1 ? "" : ("\"debito\": " + std::to_string(debito) + ", ").c_str(),
                    lado == 0 ? "" : ("\"credito\": " + std::to_string(credito) + ", ").c_str(),
                    static_cast<unsigned>(sorteio() % 100000),
                    static_cast<unsigned>(sorteio() % 100), static_cast<unsigned>(sorteio() % 11));
      d += lancamento;
      if (sorteio() % 4 != 0) {
        d += R"(, "complemento": "NF )" + std::to_string(100000 + chave) + "\\n" + data +
             "\\nCLIENTE " + std::to_string(sorteio() % 5000) + "\"";
      }
      d += "}";
    }
  }
  d += "]}";
  return d;
}

// The entries of every month straight from the database: the columns the
// generators use, in the order the entries service lists them.
double LeituraDireta(const std::string& banco, uint16_t inicial, uint16_t final, uint64_t& lidos) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", banco.c_str());
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  sqlite3_stmt* c = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT chave, numero, posicao_complemento, data, valor, debito, credito, "
                     "historico, complemento FROM lancamentos WHERE data BETWEEN ?1 AND ?2 "
                     "ORDER BY data, chave",
                     -1, &c, nullptr);
  uint64_t soma = 0;
  lidos = 0;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(inicial, final)) {
    const std::string d1 = Data(mes.primeiro_dia);
    const std::string d2 = Data(mes.ultimo_dia);
    sqlite3_reset(c);
    sqlite3_bind_text(c, 1, d1.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 2, d2.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(c) == SQLITE_ROW) {
      for (int i = 0; i < 8; ++i) soma += static_cast<uint64_t>(sqlite3_column_int64(c, i));
      soma += static_cast<uint64_t>(sqlite3_column_bytes(c, 8));
      ++lidos;
    }
  }
  sqlite3_finalize(c);
  const double tempo = Segundos(inicio);
  sqlite3_close(db);
  if (soma == 0) std::fprintf(stderr, "(nothing read)\n");
  return tempo;
}

// The same over the shared store: one query a month whose rows come whole,
// in binary, in one round trip (the least a month's read can cost there,
// with all its rows in the client's memory at once).
double LeituraDiretaPg(const std::string& uri, uint16_t inicial, uint16_t final, uint64_t& lidos) {
  qv::suite::CBanco banco;
  std::string esquema;
  if (banco.AbrePostgres(uri) != SQLITE_OK ||
      FAILED(qv::suite::EsquemaDaEmpresa(banco, kEmpresa, esquema)) ||
      banco.Executa(("SET search_path TO " + esquema).c_str()) != SQLITE_OK) {
    std::fprintf(stderr, "cannot read the shared store: %s\n", banco.Erro().c_str());
    std::exit(1);
  }
  qv::suite::CComando c;
  if (c.Prepara(banco,
                "SELECT chave, numero, posicao_complemento, data, valor, debito, credito, "
                "historico, complemento FROM lancamentos WHERE data BETWEEN ?1 AND ?2 "
                "ORDER BY data, chave") != SQLITE_OK) {
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  uint64_t soma = 0;
  lidos = 0;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(inicial, final)) {
    c.Reinicia();
    if (c.LigaTexto(1, Data(mes.primeiro_dia)) != SQLITE_OK ||
        c.LigaTexto(2, Data(mes.ultimo_dia)) != SQLITE_OK) {
      std::exit(1);
    }
    while (c.Passo() == SQLITE_ROW) {
      for (int i = 0; i < 8; ++i) soma += static_cast<uint64_t>(i == 3 ? 0 : c.Inteiro(i));
      soma += c.Texto(3).size() + c.Texto(8).size();
      ++lidos;
    }
  }
  c.Reinicia();
  const double tempo = Segundos(inicio);
  if (soma == 0) std::fprintf(stderr, "(nothing read)\n");
  return tempo;
}

// The buffered-write baseline made steady: the bytes go into a file of
// /dev/shm (a tmpfs: the copy into the page cache, which the generator's
// writes pay too, without the disk's write-back and the kernel's throttling
// of every writer while other work's dirty pages stand above its limit),
// written once untimed (the first allocation of the pages), then five timed
// passes, each file removed after its pass; the least of the five. Where
// /dev/shm is not a directory, the file is `destino`, written to disk
// (fdatasync, untimed) after each pass. On the disk one pass took from
// 0.03 to 0.35 s for the same bytes, and the least of five still from
// 0.12 to 0.64 s between rounds at 1.2 M entries.
double EscritaFirme(const std::string& diretorio, const std::vector<std::string>& nomes,
                    const std::string& destino) {
  static bool aquecida = false;
  static const std::string arquivo =
      fs::is_directory("/dev/shm")
          ? "/dev/shm/qv_contabil_bench_" + std::to_string(::getpid()) + ".bin"
          : destino;
  auto firma = []() {
    const int fd = ::open(arquivo.c_str(), O_RDONLY);
    if (fd >= 0) (void)::fdatasync(fd), ::close(fd);
    std::remove(arquivo.c_str());
  };
  if (!aquecida) {
    (void)EscritaBufferizada(diretorio, nomes, arquivo);
    firma();
    aquecida = true;
  }
  std::array<double, 5> passes{};
  for (double& passe : passes) {
    passe = EscritaBufferizada(diretorio, nomes, arquivo);
    firma();
  }
  return *std::min_element(passes.begin(), passes.end());
}

// Every line of the files appended by open / write / close, each file
// created empty first.
double LacoAbreAcrescentaFecha(const std::string& diretorio, const std::vector<std::string>& nomes,
                               const std::string& destino, uint64_t& linhas) {
  double tempo = 0;
  linhas = 0;
  for (const std::string& nome : nomes) {
    const std::string bytes = LeTudo(diretorio + nome);
    const std::string caminho = destino + nome;
    const auto inicio = Relogio::now();
    ::close(::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    for (size_t i = 0; i < bytes.size();) {
      size_t fim = bytes.find('\n', i);
      fim = fim == std::string::npos ? bytes.size() : fim + 1;
      const int fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND);
      if (fd < 0 || ::write(fd, bytes.data() + i, fim - i) < 0) std::exit(1);
      ::close(fd);
      ++linhas;
      i = fim;
    }
    tempo += Segundos(inicio);
  }
  return tempo;
}

// The same lines as the IN68 generator writes them (CArquivosDeLinhas): each
// file created empty, then every line through the record-file class's
// open / append / close at the end, through the directory held for the
// run, the file's share mode held for the run by one description.
double LacoCQVArqEx(const std::string& diretorio, const std::vector<std::string>& nomes,
                    const std::string& destino) {
  double tempo = 0;
  CArquivosDeLinhas arquivos(destino);
  for (const std::string& nome : nomes) {
    const std::string bytes = LeTudo(diretorio + nome);
    const std::string caminho = destino + "x" + nome;
    const auto inicio = Relogio::now();
    if (arquivos.CriaVazio(caminho) != 0) std::exit(1);
    for (size_t i = 0; i < bytes.size();) {
      size_t fim = bytes.find('\n', i);
      fim = fim == std::string::npos ? bytes.size() : fim + 1;
      if (arquivos.Acrescenta(caminho, std::string_view(bytes).substr(i, fim - i)) != 0) {
        std::exit(1);
      }
      i = fim;
    }
    tempo += Segundos(inicio);
  }
  return tempo;
}

// The same entries through the entries service, one read by key each (slot
// 54), as the IN86 generator reads them; with `lista`, the seconds of that
// spent listing the months' keys (ContaLancamentos, ListaLancamentos).
double LeituraPorChave(uint16_t inicial, uint16_t final, double* lista = nullptr) {
  ComPtr<IQVCN_Lancamento> lancamentos;
  CComBSTR empresa(u"BENCH");
  if (FAILED(CoCreateInstance(CLSID_QVCN_Lancamento, nullptr, CLSCTX_SERVER, IID_IQVCN_Lancamento,
                              lancamentos.ReceiveVoid())) ||
      lancamentos->Abre(empresa, 1, 1) != S_OK) {
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  if (lista != nullptr) *lista = 0;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(inicial, final)) {
    const auto inicio_lista = Relogio::now();
    uint32_t n = 0;
    (void)lancamentos->ContaLancamentos(mes.primeiro_dia, mes.ultimo_dia, &n);
    std::vector<uint32_t> chaves(n);
    if (n > 0) (void)lancamentos->ListaLancamentos(n, chaves.data());
    if (lista != nullptr) *lista += Segundos(inicio_lista);
    for (uint32_t chave : chaves) {
      _REG_LANCAMENTOPS registro{};
      if (lancamentos->LeLancamento(chave, &registro) != S_OK) std::exit(1);
    }
  }
  return Segundos(inicio);
}

// The balances of every month through the balances service (slot 42), as
// both generators read them: a cost that neither baseline carries.
double LeituraSaldos(uint16_t inicial, uint16_t final, uint32_t contas) {
  ComPtr<IQVCN_Saldo> saldos;
  CComBSTR empresa(u"BENCH");
  if (FAILED(CoCreateInstance(CLSID_QVCN_Saldo, nullptr, CLSCTX_SERVER, IID_IQVCN_Saldo,
                              saldos.ReceiveVoid())) ||
      saldos->Abre(empresa, 1, 1, 0) != S_OK) {
    std::exit(1);
  }
  std::vector<REG_SALDO_IN68_PS> registros(contas);
  const auto inicio = Relogio::now();
  for (const MesDoPeriodo& mes : MesesDoPeriodo(inicial, final)) {
    uint32_t lidos = 0;
    (void)saldos->LeSaldos(mes.primeiro_dia, mes.ultimo_dia, contas, &lidos, registros.data(), 0);
  }
  return Segundos(inicio);
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What --bancos measures over each store, besides the two generations: the
// entries through the entries service, the balances through theirs, the
// month's rows straight from the store (`uri`, empty for the SQLite file).
struct MedidasDoBanco {
  std::function<double()> gera68, gera86, saldos;
  std::function<double(double* lista)> servico;
  std::function<double(const std::string& uri)> direta;
  std::function<double()> escrita;  // the buffered write, the same for both
};

// The generations over the SQLite file and over the shared store, in
// interleaved rounds (--bancos).
int ComparaBancos(const Tamanho& t, int rondas, const MedidasDoBanco& m) {
  const uint64_t total = static_cast<uint64_t>(t.por_mes) * t.meses;
  const qv::testing::BancoDeMedida banco("bench");
  if (!banco.Pronto()) return 1;
  const std::string& uri = banco.Uri();
  std::string mensagem;
  auto inicio = Relogio::now();
  if (FAILED(qv::suite::MigraParaCompartilhado(mensagem))) {
    std::fprintf(stderr, "%s", mensagem.c_str());
    return 1;
  }
  double s = Segundos(inicio);
  std::printf("copy of the SQLite file into PostgreSQL (COPY): %.2f s, %.0f entries/s\n", s,
              static_cast<double>(total) / s);
  inicio = Relogio::now();
  OpcoesImportacao substitui;
  substitui.substituir = true;
  if (FAILED(ImportaEmpresaTexto(Descricao(t), substitui, mensagem))) {
    std::fprintf(stderr, "%s\n", mensagem.c_str());
    return 1;
  }
  s = Segundos(inicio);
  std::printf("whole import into PostgreSQL (parse, COPY): %.2f s, %.0f entries/s\n\n", s,
              static_cast<double>(total) / s);

  auto usa = [&](const std::string& valor) {
    qv::registry::Key corvena;
    if (qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena) !=
            ERROR_SUCCESS ||
        corvena.SetString("Banco", valor) != ERROR_SUCCESS) {
      std::exit(1);
    }
  };
  // The SQLite file went with the import into the store: the migration's
  // copy is the one read back for SQLite, so write it again.
  usa("");
  if (FAILED(ImportaEmpresaTexto(Descricao(t), substitui, mensagem))) {
    std::fprintf(stderr, "%s\n", mensagem.c_str());
    return 1;
  }
  // The import vacuumed the tables it wrote (after its commit), so that the
  // index-only scans of the keys need no autovacuum first: the share of the
  // entries' pages it marked all visible is printed.
  {
    qv::suite::CBanco servidor;
    qv::suite::CComando visiveis;
    if (servidor.AbrePostgres(uri) != SQLITE_OK ||
        visiveis.Prepara(servidor,
                         "SELECT sum(relallvisible), sum(relpages) FROM pg_class "
                         "WHERE relname = 'lancamentos'") != SQLITE_OK ||
        visiveis.Passo() != SQLITE_ROW) {
      std::fprintf(stderr, "cannot read the store's pages: %s\n", servidor.Erro().c_str());
      return 1;
    }
    std::printf("after the import's vacuum: %lld of the %lld pages of the entries all visible\n\n",
                static_cast<long long>(visiveis.Inteiro(0)),
                static_cast<long long>(visiveis.Inteiro(1)));
  }
  // Per store (0 SQLite, 1 PostgreSQL): each measure's times and the two
  // generations' peaks of private memory; the write baseline is the same
  // for both.
  enum { kG68, kG86, kServico, kLista, kSaldos, kDireta, kCampos };
  std::array<std::array<std::vector<double>, kCampos>, 2> tempos;
  std::array<std::array<std::vector<double>, 2>, 2> picos;
  std::array<std::vector<double>, 2> razoes86;
  std::vector<double> escritas;
  (void)m.gera68(), (void)m.gera86();  // warm
  usa(uri);
  (void)m.gera68(), (void)m.gera86();
  std::printf(
      "round  load   store       IN68 s (peak MB, rise)   IN86 s (peak MB, rise)  service read s"
      "  balances s  straight read s  write s  IN86/(read+write)\n");
  for (int r = 0; r < rondas; ++r) {
    const double carga = Carga();
    const bool pg_primeiro = r % 2 == 1;
    std::array<std::array<double, kCampos>, 2> t_r{};
    std::array<std::array<double, 2>, 2> pico_r{};
    std::array<std::array<double, 2>, 2> subida_r{};  // above the memory before it
    for (int lado = 0; lado < 2; ++lado) {
      const int b = (lado == 0) == pg_primeiro ? 1 : 0;
      usa(b == 1 ? uri : "");
      sync();
      (void)malloc_trim(0);  // as for --so
      long antes = PrivadaKb();
      pico_r[b][0] = Mb(PicoPrivadoKb([&]() { t_r[b][kG68] = m.gera68(); }));
      subida_r[b][0] = pico_r[b][0] - Mb(antes);
      sync();
      (void)malloc_trim(0);
      antes = PrivadaKb();
      pico_r[b][1] = Mb(PicoPrivadoKb([&]() { t_r[b][kG86] = m.gera86(); }));
      subida_r[b][1] = pico_r[b][1] - Mb(antes);
      t_r[b][kServico] = m.servico(&t_r[b][kLista]);
      t_r[b][kSaldos] = m.saldos();
      t_r[b][kDireta] = m.direta(b == 1 ? uri : "");
      if (lado == 0) {
        sync();
        escritas.push_back(m.escrita());
      }
    }
    for (int b = 0; b < 2; ++b) {
      for (int c = 0; c < kCampos; ++c) tempos[b][c].push_back(t_r[b][c]);
      picos[b][0].push_back(pico_r[b][0]);
      picos[b][1].push_back(pico_r[b][1]);
      razoes86[b].push_back(t_r[b][kG86] / (t_r[b][kDireta] + escritas.back()));
      std::printf(
          "%5d  %5.2f  %-10s  %7.3f (%5.1f, %+5.1f)    %7.3f (%5.1f, %+5.1f)  %14.3f  %10.3f  "
          "%15.3f  %7.3f  %17.2f\n",
          r + 1, carga, b == 0 ? "SQLite" : "PostgreSQL", t_r[b][kG68], pico_r[b][0],
          subida_r[b][0], t_r[b][kG86], pico_r[b][1], subida_r[b][1], t_r[b][kServico],
          t_r[b][kSaldos], t_r[b][kDireta], escritas.back(), razoes86[b].back());
    }
  }
  usa("");
  std::printf("load at the end: %.2f\n\nmedians of %d rounds (%llu entries):\n", Carga(), rondas,
              static_cast<unsigned long long>(total));
  for (int b = 0; b < 2; ++b) {
    std::printf(
        "%-10s  IN68 %.3f s (peak %.1f MB), IN86 %.3f s (peak %.1f MB), service read %.3f s "
        "(listing %.3f s), balances %.3f s, straight read %.3f s, IN86 / (straight read + "
        "write) %.2f\n",
        b == 0 ? "SQLite" : "PostgreSQL", Mediana(tempos[b][kG68]), Mediana(picos[b][0]),
        Mediana(tempos[b][kG86]), Mediana(picos[b][1]), Mediana(tempos[b][kServico]),
        Mediana(tempos[b][kLista]), Mediana(tempos[b][kSaldos]), Mediana(tempos[b][kDireta]),
        Mediana(razoes86[b]));
  }
  std::printf("buffered write of the IN86 bytes: %.3f s\n", Mediana(escritas));
  auto razao = [&](int campo) { return Mediana(tempos[1][campo]) / Mediana(tempos[0][campo]); };
  std::printf(
      "PostgreSQL / SQLite: IN68 %5.2f (limit 1.2), IN86 %5.2f (limit 1.5), service read "
      "%5.2f, balances %5.2f, straight read %5.2f\n",
      razao(kG68), razao(kG86), razao(kServico), razao(kSaldos), razao(kDireta));
  return 0;
}

bool LeArgumentos(int argc, char** argv, Tamanho& t, std::string& manter, long& so, int& rondas,
                  bool& bancos, bool& vazio) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool tem_valor = i + 1 < argc;
    if (a == "--por-mes" && tem_valor) {
      t.por_mes = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--meses" && tem_valor) {
      t.meses = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--contas" && tem_valor) {
      t.contas = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--rondas" && tem_valor) {
      rondas = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
      if (rondas < 1) return false;
    } else if (a == "--so" && tem_valor) {
      so = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--vazio") {
      vazio = true;
    } else if (a == "--manter" && tem_valor) {
      manter = argv[++i];
    } else if (a == "--bancos") {
      bancos = true;
    } else {
      return false;
    }
  }
  return t.por_mes >= 1 && t.meses >= 1 && t.meses <= 24 && t.contas >= 3 && rondas >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Tamanho t;
  std::string manter;
  long so = 0;          // 68 or 86: only that generation, for a profiler
  int rondas = 0;       // not given: 5, or 1 with --so
  bool bancos = false;  // SQLite against PostgreSQL
  bool vazio = false;   // the empty 100-year IN86 period, in an empty and a full directory
  if (!LeArgumentos(argc, argv, t, manter, so, rondas, bancos, vazio)) {
    std::fprintf(stderr,
                 "usage: %s [--por-mes N] [--meses M (1-24)] [--contas C (>= 3)] [--rondas R] "
                 "[--manter DIR] [--so 68|86] [--bancos] [--vazio]\n",
                 argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each round's line as it ends, into a file too
  qv::testing::TempHome home;
  const uint64_t total = static_cast<uint64_t>(t.por_mes) * t.meses;
  std::printf("company: %u accounts, %u entries a month over %u months (%llu entries)\n", t.contas,
              t.por_mes, t.meses, static_cast<unsigned long long>(total));

  auto inicio = Relogio::now();
  std::string mensagem;
  EmpresaImportada importada;
  if (FAILED(ImportaEmpresaTexto(Descricao(t), {}, mensagem, &importada)) ||
      FAILED(RegistraServicosSuite())) {
    std::fprintf(stderr, "cannot prepare the company: %s\n", mensagem.c_str());
    return 1;
  }
  std::printf("import: %.1f s\n\n", Segundos(inicio));

  CBaseINMestre base{CRotasLavro::Padrao()};
  (void)base.Inicializa(kEmpresa, 1, 1, 68);
  const std::string diretorio = base.Diretorio();
  const uint16_t inicial = MesParaNumero(1, 2025);
  const uint16_t final = static_cast<uint16_t>(inicial + t.meses - 1);

  CComBSTR dir68, lista68, dir86, lista86;
  // The IN86 files of the last run, removed before a generation that is to
  // write them as a first run does: a rename over an earlier file waits for
  // the new file's blocks to be written (ext4 keeps the earlier file or the
  // new one whole across a power failure that way), which a regeneration
  // pays and a first generation does not.
  std::vector<std::string> anteriores86;
  auto apaga86 = [&]() {
    for (const std::string& nome : anteriores86) fs::remove(base.Diretorio() + nome);
  };
  auto gera68 = [&]() {
    CINContabilidade contabilidade(base);
    const auto comeco = Relogio::now();
    const HRESULT hr =
        contabilidade.GeraArquivos("CN", inicial, final, dir68.Receive(), lista68.Receive());
    const double tempo = Segundos(comeco);
    if (hr != S_OK) std::fprintf(stderr, "IN68 failed: 0x%08X\n", unsigned(hr)), std::exit(1);
    return tempo;
  };
  auto gera86_de = [&](uint16_t de, uint16_t ate) {
    CINContabilidade contabilidade(base);
    const auto comeco = Relogio::now();
    const HRESULT hr =
        contabilidade.GeraArquivos86("CN", de, ate, dir86.Receive(), lista86.Receive(), 0);
    const double tempo = Segundos(comeco);
    if (hr != S_OK) std::fprintf(stderr, "IN86 failed: 0x%08X\n", unsigned(hr)), std::exit(1);
    anteriores86 = Nomes(lista86);
    return tempo;
  };
  auto gera86 = [&]() { return gera86_de(inicial, final); };
  auto gera86_primeira = [&]() {
    apaga86();
    return gera86();
  };
  if (bancos) {
    const std::string rascunho = home.dir() + "/rascunho/";
    fs::create_directories(rascunho);
    const std::string banco = importada.diretorio + "empresa.db";
    MedidasDoBanco medidas;
    medidas.gera68 = gera68;
    medidas.gera86 = gera86_primeira;
    medidas.servico = [&](double* lista) { return LeituraPorChave(inicial, final, lista); };
    medidas.saldos = [&] { return LeituraSaldos(inicial, final, t.contas); };
    medidas.direta = [&](const std::string& uri) {
      uint64_t lidos = 0;
      return uri.empty() ? LeituraDireta(banco, inicial, final, lidos)
                         : LeituraDiretaPg(uri, inicial, final, lidos);
    };
    medidas.escrita = [&] {
      return EscritaFirme(diretorio, Nomes(lista86), rascunho + "in86.bin");
    };
    const int rc = ComparaBancos(t, rondas == 0 ? 5 : rondas, medidas);
    RevogaServicosSuite();
    return rc;
  }
  if (so != 0) {
    // R runs of one generation, each over the files of the run before (as a
    // user's regeneration writes over the files of the last one).
    for (int r = 0; r < std::max(rondas, 1); ++r) {
      MedeGeracao(so == 68 ? "IN68" : "IN86", [&]() { return so == 68 ? gera68() : gera86(); });
    }
    RevogaServicosSuite();
    return 0;
  }
  if (vazio) {
    // A century after the company's entries: every month's files are
    // created and renamed, with nothing to write in them. First in the
    // company's directory as the import left it (a few files), then with the
    // IN68 files of the same century beside them (thousands), the IN86 files
    // of the round before removed each time, as a first run finds it.
    const uint16_t de = MesParaNumero(1, 2030);
    const uint16_t ate = static_cast<uint16_t>(de + 100 * 12 - 1);
    auto periodo86 = [&]() {
      apaga86();
      return gera86_de(de, ate);
    };
    auto arquivos = [&]() {
      size_t n = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(base.Diretorio())) ++n;
      return n;
    };
    if (rondas == 0) rondas = 5;
    std::vector<double> vazia, cheia;
    size_t na_vazia = 0, na_cheia = 0, criados = 0;
    std::printf("empty IN86 period of 100 years (%u months)\n", unsigned(ate - de + 1));
    std::printf("round  load   empty dir s  full dir s\n");
    std::vector<std::string> nomes68;
    for (int r = 0; r < rondas; ++r) {
      const double carga = Carga();
      for (const std::string& nome : nomes68) fs::remove(base.Diretorio() + nome);
      apaga86();
      na_vazia = arquivos();
      sync();
      vazia.push_back(periodo86());
      criados = anteriores86.size();
      CINContabilidade contabilidade(base);
      if (contabilidade.GeraArquivos("CN", de, ate, dir68.Receive(), lista68.Receive()) != S_OK) {
        std::fprintf(stderr, "IN68 failed\n");
        return 1;
      }
      nomes68 = Nomes(lista68);
      apaga86();
      na_cheia = arquivos();
      sync();
      cheia.push_back(periodo86());
      std::printf("%5d  %5.2f  %11.3f  %10.3f\n", r + 1, carga, vazia.back(), cheia.back());
    }
    std::printf("load at the end: %.2f\n\nmedians of %d rounds (%zu IN86 files a run):\n", Carga(),
                rondas, criados);
    std::printf("  directory of %6zu files: %.3f s  (%.1f us a file)  (limit 0.2 s)\n", na_vazia,
                Mediana(vazia), Mediana(vazia) * 1e6 / static_cast<double>(criados));
    std::printf("  directory of %6zu files: %.3f s  (%.1f us a file)  (limit 0.2 s)\n", na_cheia,
                Mediana(cheia), Mediana(cheia) * 1e6 / static_cast<double>(criados));
    RevogaServicosSuite();
    return 0;
  }
  if (rondas == 0) rondas = 5;

  // One run of each generation first: the baselines read the files they
  // wrote (and the file system and the database's pages are warm for all).
  (void)gera68();
  (void)gera86();
  const std::string rascunho = home.dir() + "/rascunho/";
  fs::create_directories(rascunho);
  const std::string banco = importada.diretorio + "empresa.db";
  const std::vector<std::string> nomes68 = Nomes(lista68);
  const std::vector<std::string> nomes86 = Nomes(lista86);

  enum Medida {
    kIN68,
    kIN86,
    kLeitura,
    kEscrita,
    kLaco,
    kLacoClasse,
    kPorChave,
    kSaldos,
    kEscritaPorArquivo,
    kIN86Regeracao,
    kMedidas
  };
  uint64_t lidos = 0, linhas = 0;
  const std::array<std::function<double()>, kMedidas> medidas = {
      gera68,
      gera86_primeira,
      [&] { return LeituraDireta(banco, inicial, final, lidos); },
      [&] { return EscritaFirme(diretorio, nomes86, rascunho + "in86.bin"); },
      [&] { return LacoAbreAcrescentaFecha(diretorio, nomes68, rascunho, linhas); },
      [&] { return LacoCQVArqEx(diretorio, nomes68, rascunho); },
      [&] { return LeituraPorChave(inicial, final); },
      [&] { return LeituraSaldos(inicial, final, t.contas); },
      [&] { return EscritaPorArquivo(diretorio, nomes86, rascunho + "in86/"); },
      gera86,
  };
  fs::create_directories(rascunho + "in86/");
  std::array<std::vector<double>, kMedidas> tempos;
  std::vector<double> razao86, razao68, razao_laco, razao86_arquivos;
  std::printf(
      "round  load   IN86/(read+write)  IN68/(read+loop)  CQVArqEx loop/bare loop"
      "   IN86 s  read s  write s\n");
  for (int r = 0; r < rondas; ++r) {
    const double carga = Carga();
    std::array<double, kMedidas> t_r{};
    for (int i = 0; i < kMedidas; ++i) {
      const int m = (i + r) % kMedidas;
      // Every measure starts with nothing left to write to the disk (not
      // timed): a round writes some hundreds of megabytes, and a measure
      // that ran while the kernel still wrote the last one's files would
      // pay for them.
      sync();
      t_r[m] = medidas[m]();
      tempos[m].push_back(t_r[m]);
    }
    razao86.push_back(t_r[kIN86] / (t_r[kLeitura] + t_r[kEscrita]));
    razao86_arquivos.push_back(t_r[kIN86] / (t_r[kLeitura] + t_r[kEscritaPorArquivo]));
    razao68.push_back(t_r[kIN68] / (t_r[kLeitura] + t_r[kLaco]));
    razao_laco.push_back(t_r[kLacoClasse] / t_r[kLaco]);
    std::printf("%5d  %5.2f  %17.2f  %16.2f  %23.2f  %7.3f  %6.3f  %7.3f\n", r + 1, carga,
                razao86.back(), razao68.back(), razao_laco.back(), t_r[kIN86], t_r[kLeitura],
                t_r[kEscrita]);
  }
  std::printf("load at the end: %.2f\n\nmedians of %d rounds:\n", Carga(), rondas);

  auto linha = [total, &tempos](const char* o_que, Medida m) {
    const double s = Mediana(tempos[m]);
    std::printf("%-50s %8.3f s  %10.0f entries/s\n", o_que, s, static_cast<double>(total) / s);
  };
  linha("IN68 generation (GeraArquivos)", kIN68);
  linha("IN86 generation (GeraArquivos86)", kIN86);
  linha("IN86 again, over the files of the run before", kIN86Regeracao);
  linha("read straight from the database", kLeitura);
  linha("IN86 bytes through one buffered file", kEscrita);
  std::printf("%-50s %8.3f s  (%llu lines)\n", "bare open/append/close of the IN68 lines",
              Mediana(tempos[kLaco]), static_cast<unsigned long long>(linhas));
  std::printf("%-50s %8.3f s  (%llu lines)\n", "the same through CQVArqEx::AbreAcrescentaFecha",
              Mediana(tempos[kLacoClasse]), static_cast<unsigned long long>(linhas));
  linha("the entries read by key (entries service, slot 54)", kPorChave);
  std::printf("%-50s %8.3f s  (%u months)\n", "the balances (balances service, slot 42)",
              Mediana(tempos[kSaldos]), t.meses);
  std::printf("%-50s %8.3f s  (%zu files)\n", "the IN86 bytes, one buffered file each",
              Mediana(tempos[kEscritaPorArquivo]), nomes86.size());
  std::printf("\nIN86 / (read + buffered write)             = %5.2f  (limit 1.5)\n",
              Mediana(razao86));
  std::printf("IN86 / (read + one buffered file each)     = %5.2f  (for reference)\n",
              Mediana(razao86_arquivos));
  std::printf("IN68 / (read + open/append/close)          = %5.2f  (limit 1.2)\n",
              Mediana(razao68));
  std::printf("CQVArqEx open/append/close / the bare loop = %5.2f  (limit 1.1)\n",
              Mediana(razao_laco));
  if (lidos != total)
    std::printf("(the database returned %llu entries)\n", static_cast<unsigned long long>(lidos));

  // in68 validar over the files of each version, once: one reading of
  // every file, set beside the generation that wrote them.
  std::printf("\n");
  for (const uint16_t versao : {kVersaoIN68, kVersaoIN86}) {
    for (const bool resumos : {false, true}) {
      qv::validacao::CRotasValidacao rotas;
      CBaseINMestre leitura(rotas);
      (void)leitura.Inicializa(kEmpresa, 1, 1, versao);
      qv::validacao::CValidacao validacao(leitura);
      validacao.TomaResumos(resumos);
      sync();
      const auto comeco = Relogio::now();
      validacao.Executa("CN", inicial, final, 0);
      const double s = Segundos(comeco);
      uint64_t bytes = 0;
      for (const auto& a : validacao.Arquivos()) bytes += a.tamanho;
      const double geracao = Mediana(tempos[versao == kVersaoIN68 ? kIN68 : kIN86]);
      std::printf(
          "in68 validar, IN%u files (%.0f MB)%s %8.3f s  %6.0f MB/s  (%.2f of its "
          "generation)\n",
          versao, static_cast<double>(bytes) / 1e6,
          resumos ? ", with SHA-256 and MD5" : ",                     ", s,
          static_cast<double>(bytes) / 1e6 / s, s / geracao);
    }
  }
  if (!manter.empty()) {
    fs::create_directories(manter);
    fs::copy(diretorio, manter, fs::copy_options::overwrite_existing);
  }
  RevogaServicosSuite();
  return 0;
}
