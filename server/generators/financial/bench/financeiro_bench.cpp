// How fast the financial generator writes its files, against what the same
// work costs at the least, measured in one run over one generated company:
//
//   IN68    CINFinanceiro::GeraArquivos over the year
//   IN86    CINFinanceiro::GeraArquivos86 over the year
//   read    the same bills and settlements read straight from the company's
//           database: one query per month of the bills with every column the
//           generators use, and the settlements of every bill
//   write   the bytes of the IN86 files written through one buffered file
//   loop    the IN68 lines appended through the record-file class's
//           open / append / close (CQVArqEx::AbreAcrescentaFecha), the call
//           the IN68 path must make for each line; and by a bare
//           open / write / close for comparison
//
// and the two ratios the generator is held to: IN86 / (read + write) at most
// 2, IN68 / (read + record-file loop) at most 1.2.
//
//   qv_gen_financial_bench [--titulos N] [--baixas S] [--participantes P] [--meses K]
//                          [--so 68|86] [--rondas R]
//
// The company is imported from a description built here (N bills spread over
// the first K months of 2025, default 100000 over 12, S settlements, default
// 150000, P participants, default 500) into a temporary $CORVENA_HOME removed
// at the end; the generations cover the whole year. --so runs one generation
// only (for a profiler), R times (default 1), and prints each run's time and
// peak private memory (Private_Dirty of /proc/self/smaps_rollup, read every
// 2 ms: the file pages SQLite maps are not private) with the load: the
// figures of record are --titulos 1000000 --baixas 1500000 --meses 2, 500000
// bills a month. Not part of the test suite.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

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
#include "common/files/qv_arq_ex.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/bench_util.h"
#include "server/generators/financial/in_financeiro.h"
#include "suite/financial_services.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using qv::bench::Data;
using qv::bench::EscritaBufferizada;
using qv::bench::LeTudo;
using qv::bench::MedeGeracao;
using qv::bench::Nomes;
using qv::bench::Relogio;
using qv::bench::Segundos;

constexpr char kEmpresa[] = "BENCHFN";

struct Tamanho {
  uint32_t titulos = 100000;
  uint32_t baixas = 150000;
  uint32_t participantes = 500;
  uint32_t meses = 12;  // of 2025, from January
};

// The company: a chart whose accounts are the participants (a title account
// over them), ten document types, two histories, bills spread over every
// day of 2025, most with a complement, and settlements spread over the bills
// (one, two or three a bill) within 60 days of their entry.
std::string Descricao(const Tamanho& t) {
  std::string d;
  d.reserve(static_cast<size_t>(t.titulos) * 260 + static_cast<size_t>(t.baixas) * 90 + 200000);
  d += R"({"empresa": {"codigo": "BENCHFN", "nome": "Financeira de Medida Ltda",)";
  d += R"("periodo": {"inicio": "2025-01-01", "fim": "2026-12-31"},)";
  d += R"("numera_lancamentos": false, "modulos": ["FN"]}, "contas": [)";
  d += R"({"chave": 1, "codigo": "1", "nome": "PARTICIPANTES", "tipo": "T"})";
  for (uint32_t p = 2; p <= t.participantes + 1; ++p) {
    d += R"(,{"chave": )" + std::to_string(p) + R"(, "codigo": ")" + std::to_string(110000 + p) +
         R"(", "nome": "PARTICIPANTE NUMERO )" + std::to_string(p) + R"(", "tipo": "A", "pai": 1})";
  }
  d += R"(], "historicos": [{"codigo": 1, "texto": "VENDA NF *N DE *DMA"},)";
  d += R"({"codigo": 2, "texto": "PAGTO DUPL *N"}], "participantes": [)";
  std::mt19937 sorteio(11);
  static const char* kCategorias[] = {"C", "F", "CF", "R", "T"};
  for (uint32_t p = 2; p <= t.participantes + 1; ++p) {
    const bool fisica = p % 7 == 0;
    char linha[512];
    std::snprintf(linha, sizeof linha,
                  R"(%s{"conta": %u, "categorias": "%s", "tipo_pessoa": "%s", )"
                  R"("cnpj_cpf": "%s", "logradouro": "Rua %u", "numero": %u, )"
                  R"("bairro": "Centro", "cidade": "Campinas", "uf": "SP", "cep": "13015-%03u"})",
                  p == 2 ? "" : ",", p, kCategorias[p % 5], fisica ? "F" : "J",
                  fisica ? "123.456.789-01" : "12.345.678/0001-90", p, p % 900,
                  static_cast<unsigned>(p % 1000));
    d += linha;
  }
  d += R"(], "tipos_documento": [)";
  for (int c = 1; c <= 10; ++c) {
    d += std::string(c == 1 ? "" : ",") + R"({"codigo": )" + std::to_string(c) +
         R"(, "nome": "TIPO )" + std::to_string(c) + "\"" + (c % 2 ? R"(, "serie": "1")" : "") +
         "}";
  }
  d += R"(], "titulos": [)";
  const uint16_t d1 = DiaParaNumero(1, 1, 2025);
  const uint32_t dias =
      UltimoDiaDoMes(static_cast<uint16_t>(MesParaNumero(1, 2025) + t.meses - 1)) - d1 + 1u;
  std::vector<uint16_t> emissoes(t.titulos);
  for (uint32_t i = 0; i < t.titulos; ++i) {
    const uint16_t emissao =
        static_cast<uint16_t>(d1 + static_cast<uint64_t>(i) * dias / t.titulos);
    emissoes[i] = emissao;
    char linha[512];
    std::snprintf(linha, sizeof linha,
                  R"(%s{"chave": %u, "tipo": "%s", "participante": %u, "tipo_documento": %u, )"
                  R"("documento": "NF %u", "emissao": "%s", "vencimento": "%s", )"
                  R"("valor": "%u.%02u", "historico": %u)",
                  i == 0 ? "" : ",", i + 1, sorteio() % 2 ? "R" : "P",
                  2 + static_cast<unsigned>(sorteio() % t.participantes),
                  1 + static_cast<unsigned>(sorteio() % 10), 100000 + i, Data(emissao).c_str(),
                  Data(static_cast<uint16_t>(emissao + 30)).c_str(),
                  static_cast<unsigned>(sorteio() % 100000), static_cast<unsigned>(sorteio() % 100),
                  static_cast<unsigned>(sorteio() % 3));
    d += linha;
    if (sorteio() % 4 != 0)
      d += R"(, "complemento": ")" + std::to_string(100000 + i) + "\\n" + Data(emissao) + "\"";
    d += "}";
  }
  d += R"(], "baixas": [)";
  for (uint32_t b = 0; b < t.baixas; ++b) {
    const uint32_t titulo = static_cast<uint32_t>(static_cast<uint64_t>(b) * t.titulos / t.baixas);
    const uint16_t data = static_cast<uint16_t>(emissoes[titulo] + sorteio() % 60);
    char linha[320];
    std::snprintf(linha, sizeof linha,
                  R"(%s{"titulo": %u, "data": "%s", "principal": "%u.%02u", "juros": "%u.%02u"})",
                  b == 0 ? "" : ",", titulo + 1, Data(data).c_str(),
                  static_cast<unsigned>(sorteio() % 500), static_cast<unsigned>(sorteio() % 100),
                  static_cast<unsigned>(sorteio() % 10), static_cast<unsigned>(sorteio() % 100));
    d += linha;
  }
  d += "]}";
  return d;
}

// The bills of every month and the settlements of each, straight from the
// database, every column the generators use.
double LeituraDireta(const std::string& banco, uint64_t& titulos, uint64_t& baixas) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", banco.c_str());
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  sqlite3_stmt* t = nullptr;
  sqlite3_stmt* b = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT chave, mes, sequencia, tipo, participante, tipo_documento, documento, "
                     "emissao, vencimento, valor, historico, complemento FROM titulos "
                     "WHERE emissao BETWEEN ?1 AND ?2 ORDER BY mes, sequencia",
                     -1, &t, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT data, principal, desconto, juros, multa, correcao, abatimento, "
                     "devolucao, despesas, acrescimos, irrf, retencoes, outras_deducoes "
                     "FROM baixas WHERE titulo = ?1 ORDER BY data, numero",
                     -1, &b, nullptr);
  uint64_t soma = 0;
  titulos = baixas = 0;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(MesParaNumero(1, 2025), MesParaNumero(12, 2025))) {
    const std::string d1 = Data(mes.primeiro_dia);
    const std::string d2 = Data(mes.ultimo_dia);
    sqlite3_reset(t);
    sqlite3_bind_text(t, 1, d1.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(t, 2, d2.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(t) == SQLITE_ROW) {
      for (int i = 0; i < 12; ++i) soma += static_cast<uint64_t>(sqlite3_column_int64(t, i));
      soma += static_cast<uint64_t>(sqlite3_column_bytes(t, 11));
      ++titulos;
      sqlite3_reset(b);
      sqlite3_bind_int64(b, 1, sqlite3_column_int64(t, 0));
      while (sqlite3_step(b) == SQLITE_ROW) {
        for (int i = 0; i < 13; ++i) soma += static_cast<uint64_t>(sqlite3_column_int64(b, i));
        ++baixas;
      }
    }
  }
  sqlite3_finalize(t);
  sqlite3_finalize(b);
  const double tempo = Segundos(inicio);
  sqlite3_close(db);
  if (soma == 0) std::fprintf(stderr, "(nothing read)\n");
  return tempo;
}

// Every line of the files appended one by one, each file created empty
// first: through the record-file class, or by a bare open / write / close.
double Laco(const std::string& diretorio, const std::vector<std::string>& nomes,
            const std::string& destino, bool classe, uint64_t& linhas) {
  double tempo = 0;
  linhas = 0;
  CQVArqEx arquivo;
  // The directory held for the run, as the IN68 generator holds it.
  CFileDirectory pasta;
  if (classe && !pasta.Open(destino).ok()) std::exit(1);
  for (const std::string& nome : nomes) {
    const std::string bytes = LeTudo(diretorio + nome);
    const std::string caminho = destino + (classe ? "c" : "b") + nome;
    const auto inicio = Relogio::now();
    if (classe) {
      (void)arquivo.Abre(caminho, 'C', 1, false, true);
      (void)arquivo.Fecha();
    } else {
      ::close(::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    for (size_t i = 0; i < bytes.size();) {
      size_t fim = bytes.find('\n', i);
      fim = fim == std::string::npos ? bytes.size() : fim + 1;
      if (classe) {
        if (arquivo.AbreAcrescentaFecha(caminho, bytes.data() + i, static_cast<int32_t>(fim - i),
                                        false, &pasta) != 0) {
          std::exit(1);
        }
      } else {
        const int fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || ::write(fd, bytes.data() + i, fim - i) < 0) std::exit(1);
        ::close(fd);
      }
      ++linhas;
      i = fim;
    }
    tempo += Segundos(inicio);
  }
  return tempo;
}

// The bills and their settlements through the bills service, the calls the
// IN86 path makes for each bill (slots 8, 9, 5, 10 and 11): a cost that the
// baseline does not carry.
double LeituraPeloServico(double& so_titulos) {
  ComPtr<IQVFN_RecPag> servico;
  if (FAILED(CoCreateInstance(CLSID_QVFN_RecPag, nullptr, CLSCTX_SERVER, IID_IQVFN_RecPag,
                              servico.ReceiveVoid())) ||
      servico->Abre(CComBSTR(u"BENCHFN"), 1, 1) != S_OK) {
    std::exit(1);
  }
  const auto inicio = Relogio::now();
  int32_t n = 0;
  (void)servico->ConsultaPeriodo(CComBSTR(u"T"), 0, UltimoDiaDoMes(MesParaNumero(12, 2025)), 0, 0,
                                 CComBSTR(u"L"), &n);
  std::vector<tagREG_POSRECPAGPS> posicoes(static_cast<size_t>(n));
  (void)servico->LePosicoes(n, posicoes.data());
  for (const tagREG_POSRECPAGPS& p : posicoes) {
    tagREG_RECPAGPS titulo{};
    CComBSTR complemento;
    (void)servico->LeTitulo(p.lSequencia, p.iMes, &titulo, complemento.Receive());
  }
  so_titulos = Segundos(inicio);
  _REG_FILTROBAIXAPS filtro{};
  filtro.iDiaInicial = DiaParaNumero(1, 1, 2025);
  filtro.iDiaFinal = UltimoDiaDoMes(MesParaNumero(12, 2025));
  filtro.cSituacao = kSituacaoLancada;
  std::vector<_REG_BAIXAPS> baixas;
  for (const tagREG_POSRECPAGPS& p : posicoes) {
    (void)servico->DefineFiltroBaixas(filtro);
    (void)servico->Prepara();
    uint16_t k = 0, total = 0;
    (void)servico->ContaBaixas(p.iMes, p.lSequencia, &k, &total);
    baixas.assign(k, _REG_BAIXAPS{});
    if (k > 0) (void)servico->LeBaixas(p.iMes, p.lSequencia, k, baixas.data());
  }
  return Segundos(inicio);
}

bool LeArgumentos(int argc, char** argv, Tamanho& t, long& so, int& rondas) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool tem_valor = i + 1 < argc;
    if (a == "--titulos" && tem_valor) {
      t.titulos = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--baixas" && tem_valor) {
      t.baixas = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--participantes" && tem_valor) {
      t.participantes = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--meses" && tem_valor) {
      t.meses = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--rondas" && tem_valor) {
      rondas = std::atoi(argv[++i]);
    } else if (a == "--so" && tem_valor) {
      so = std::strtol(argv[++i], nullptr, 10);
    } else {
      return false;
    }
  }
  return t.titulos >= 1 && t.participantes >= 1 && t.participantes <= 60000 && t.meses >= 1 &&
         t.meses <= 12 && rondas >= 1 && (so == 0 || so == 68 || so == 86);
}

}  // namespace

int main(int argc, char** argv) {
  Tamanho t;
  long so = 0;
  int rondas = 1;
  if (!LeArgumentos(argc, argv, t, so, rondas)) {
    std::fprintf(stderr,
                 "usage: %s [--titulos N] [--baixas S] [--participantes P (1-60000)] "
                 "[--meses K (1-12)] [--so 68|86] [--rondas R]\n",
                 argv[0]);
    return 2;
  }
  qv::testing::TempHome home;
  std::printf("company: %u participants, %u bills and %u settlements over %u months of 2025\n",
              t.participantes, t.titulos, t.baixas, t.meses);

  auto inicio = Relogio::now();
  std::string mensagem;
  EmpresaImportada importada;
  if (FAILED(ImportaEmpresaTexto(Descricao(t), {}, mensagem, &importada)) ||
      FAILED(RegistraServicosSuite())) {
    std::fprintf(stderr, "cannot prepare the company: %s\n", mensagem.c_str());
    return 1;
  }
  std::printf("import: %.1f s\n\n", Segundos(inicio));

  const uint16_t inicial = MesParaNumero(1, 2025);
  const uint16_t final = MesParaNumero(12, 2025);
  CBaseINMestre base68{CRotasLavro::Padrao()}, base86{CRotasLavro::Padrao()};
  (void)base68.Inicializa(kEmpresa, 1, 1, 68);
  (void)base86.Inicializa(kEmpresa, 1, 1, 86);
  const std::string diretorio = base68.Diretorio();

  CComBSTR dir68, lista68, dir86, lista86;
  auto gera68 = [&]() {
    CINFinanceiro financeiro(base68);
    const auto comeco = Relogio::now();
    const HRESULT hr =
        financeiro.GeraArquivos("FN", inicial, final, dir68.Receive(), lista68.Receive());
    if (hr != S_OK) std::fprintf(stderr, "IN68 failed: 0x%08X\n", unsigned(hr)), std::exit(1);
    return Segundos(comeco);
  };
  auto gera86 = [&]() {
    CINFinanceiro financeiro(base86);
    const auto comeco = Relogio::now();
    const HRESULT hr =
        financeiro.GeraArquivos86("FN", inicial, final, dir86.Receive(), lista86.Receive());
    if (hr != S_OK) std::fprintf(stderr, "IN86 failed: 0x%08X\n", unsigned(hr)), std::exit(1);
    return Segundos(comeco);
  };
  if (so != 0) {
    for (int r = 0; r < rondas; ++r) {
      MedeGeracao(so == 68 ? "IN68" : "IN86", [&]() { return so == 68 ? gera68() : gera86(); });
    }
    RevogaServicosSuite();
    return 0;
  }
  const double in68 = gera68();
  const double in86 = gera86();

  uint64_t titulos = 0, baixas = 0;
  const double leitura = LeituraDireta(importada.diretorio + "empresa.db", titulos, baixas);
  const std::string rascunho = home.dir() + "/rascunho/";
  fs::create_directories(rascunho);
  uint64_t bytes86 = 0;
  const double escrita =
      EscritaBufferizada(diretorio, Nomes(lista86), rascunho + "in86.bin", &bytes86);
  uint64_t linhas = 0;
  const double laco_classe = Laco(diretorio, Nomes(lista68), rascunho, true, linhas);
  const double laco = Laco(diretorio, Nomes(lista68), rascunho, false, linhas);

  double so_titulos = 0;
  const double pelo_servico = LeituraPeloServico(so_titulos);

  const double registros = static_cast<double>(titulos + baixas);
  auto linha = [registros](const char* o_que, double s) {
    std::printf("%-48s %8.3f s  %10.0f rows/s\n", o_que, s, registros / s);
  };
  linha("IN68 generation (GeraArquivos)", in68);
  linha("IN86 generation (GeraArquivos86)", in86);
  std::printf("%-48s %8.3f s  (%llu bills, %llu settlements)\n", "read straight from the database",
              leitura, static_cast<unsigned long long>(titulos),
              static_cast<unsigned long long>(baixas));
  std::printf("%-48s %8.3f s  (%llu bytes)\n", "IN86 bytes through one buffered file", escrita,
              static_cast<unsigned long long>(bytes86));
  std::printf("%-48s %8.3f s  (%llu lines)\n", "IN68 lines through CQVArqEx open/append/close",
              laco_classe, static_cast<unsigned long long>(linhas));
  std::printf("%-48s %8.3f s\n", "the same by a bare open/write/close", laco);
  std::printf("%-48s %8.3f s  (the bills alone %.3f s)\n",
              "bills and settlements through the bills service", pelo_servico, so_titulos);
  std::printf("\nIN86 / (read + buffered write)                   = %5.2f  (limit 2)\n",
              in86 / (leitura + escrita));
  std::printf("IN68 / (read + record-file open/append/close)    = %5.2f  (limit 1.2)\n",
              in68 / (leitura + laco_classe));
  std::printf("IN68 / (read + bare open/write/close)            = %5.2f\n",
              in68 / (leitura + laco));
  RevogaServicosSuite();
  return 0;
}
