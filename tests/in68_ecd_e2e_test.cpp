// in68 importar --ecd end to end: the IN68 and IN86 accounting files of a
// company imported from its ECD equal those of the JSON description the
// same files convert to; a refused file ends with exit status 2 and leaves
// nothing; a generated ECD of 100,000 partidas goes through the import to
// IN86 files whose months balance and whose balances are the file's.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up in the tests
// as a difference or as a wrong count, not as an exception.
std::string Le(const fs::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kPequena =
    std::string(QV_SOURCE_DIR) + "/suite/standin/importador/ecd/pequena.txt";

// Each test has one temporary home and places its installations in directories below it, so two of
// them can be compared without sharing a registry.
class In68ECDTest : public ::testing::Test {
 protected:
  struct Execucao {
    int status = -1;
    std::string saida;
  };

  // in68 with the installation `home` (a directory of the temporary home).
  Execucao Roda(const std::string& home, std::vector<std::string> argumentos) {
    // The --home pair goes before the command, so callers pass just the command and its own
    // arguments.
    argumentos.insert(argumentos.begin(), {"--home", home});
    Execucao e;
    // This checks that the process could be run. Its exit status is returned for the caller to
    // judge, since several tests expect a failure.
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, e.saida, &e.status), S_OK);
    return e;
  }

  // Registers the server in `home` and generates CN of both versions.
  void Gera(const std::string& home, const std::string& empresa, const std::string& fim) {
    // The server has to be registered before gerar can activate it. A failing ASSERT leaves this
    // helper and not the test that called it.
    ASSERT_EQ(Roda(home, {"registrar"}).status, 0);
    for (const char* versao : {"68", "86"}) {
      const Execucao e = Roda(
          home, {"gerar", "-e", empresa, "-m", "CN", "-i", "01/2025", "-f", fim, "-v", versao});
      ASSERT_EQ(e.status, 0) << e.saida;
    }
  }

  // An installation of its own; under the pg. run its registry names a new
  // database of the test cluster, set as a user sets it.
  std::string Home(const char* nome) {
    const std::string dir = home_.dir() + "/" + nome;
    // The directory must exist before in68 runs on it, and the database is set here, before any
    // import, so that the company is written to that database.
    fs::create_directories(dir);
    if (qv::testing::TestePostgres()) {
      const Execucao e = Roda(dir, {"banco", "--definir", qv::testing::NovoBancoTeste()});
      EXPECT_EQ(e.status, 0) << e.saida;
    }
    return dir;
  }

  qv::testing::TempHome home_;
};

TEST_F(In68ECDTest, OsArquivosDaECDSaoOsDoJSONQueElaDa) {
  const std::string ecd = Home("ecd"), json = Home("json");
  const std::string descricao = home_.dir() + "/pequena.json";
  Execucao e = Roda(ecd, {"importar", "--ecd", kPequena});
  ASSERT_EQ(e.status, 0) << e.saida;
  EXPECT_NE(e.saida.find("empresa E12345678000195 importada em"), std::string::npos) << e.saida;
  // With --json the same ECD becomes a description file. The company already exists in this
  // installation, yet no --substituir is needed.
  e = Roda(ecd, {"importar", "--ecd", kPequena, "--json", descricao});
  ASSERT_EQ(e.status, 0) << e.saida;
  e = Roda(json, {"importar", descricao});
  ASSERT_EQ(e.status, 0) << e.saida;
  Gera(ecd, "E12345678000195", "02/2025");
  Gera(json, "E12345678000195", "02/2025");
  const fs::path a = ecd + "/empresas/E12345678000195/IN";
  const fs::path b = json + "/empresas/E12345678000195/IN";
  size_t arquivos = 0;
  for (const auto& entrada : fs::directory_iterator(a)) {
    const std::string nome = entrada.path().filename().string();
    // The directory holds other files too; the comparison is limited to the accounting files and
    // their tables.
    if (nome.rfind("CN", 0) != 0 && nome.rfind("TB", 0) != 0) continue;
    ++arquivos;
    // The walk follows the ECD side. A name absent on the JSON side reads as empty and so differs
    // from any file with content.
    EXPECT_EQ(Le(entrada.path()), Le(b / nome)) << nome;
  }
  EXPECT_EQ(arquivos, 11u);  // CNLC, CNSM, CNCO and CNSA of two months, CNPlano, TBPlano, TBHist
}

TEST_F(In68ECDTest, UmArquivoRecusadoSaiComDoisENaoDeixaNada) {
  std::string texto = Le(kPequena);
  // 21 is the length of the fragment searched for, and the replacement is as long, so just one
  // digit of the amount changes. If pequena.txt loses this record, find returns npos and replace
  // throws std::out_of_range.
  texto.replace(texto.find("|I250|3101||500,00|C|"), 21, "|I250|3101||500,0x|C|");
  const std::string arquivo = home_.Write("ruim.txt", texto);
  const std::string home = Home("inst");
  const Execucao e = Roda(home, {"importar", "--ecd", arquivo});
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.saida.find("in68: " + arquivo +
                         ", linha 40, registro I250, campo VL_DC: valor \"500,0x\" inválido"),
            std::string::npos)
      << e.saida;
  // Home creates just the installation's directory, so an empresas directory here could come only
  // from the refused import.
  EXPECT_FALSE(fs::exists(home + "/empresas"));
  const Execucao j = Roda(home, {"importar", "--ecd", arquivo, "--json", home + "/x.json"});
  EXPECT_EQ(j.status, 2);
  EXPECT_FALSE(fs::exists(home + "/x.json"));
  // Usage errors share the status of a refused file: no input at all, two inputs at once, and
  // --cortar given with a JSON description.
  EXPECT_EQ(Roda(home, {"importar"}).status, 2);
  EXPECT_EQ(Roda(home, {"importar", kPequena, "--ecd", kPequena}).status, 2);
  EXPECT_EQ(Roda(home, {"importar", "x.json", "--cortar"}).status, 2);
}

// A year of entries over twenty analytic accounts, written as an ECD with
// the balances of every account and month, kept to check the files with.
class CECDGerada {
 public:
  static constexpr int kContas = 20;

  // Draws the entries and records them twice, as ECD text and as monthly movements. Texto and
  // Final both work from those movements, so the balances in the file and those the test expects
  // have one source.
  explicit CECDGerada(size_t partidas) {
    uint64_t semente = 12345;
    const auto sorteio = [&semente](uint64_t n) {
      // A linear congruential generator with a fixed seed, so each run writes the same file. The
      // unsigned product wraps modulo 2^64 by definition; the shift drops the weaker low bits, and
      // the result lies in 0 to n-1.
      semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
      return (semente >> 33) % n;
    };
    // Opening balances in cents, debit positive: account 1 gets 100000 (1000,00 D), account 2 gets
    // -200000 (2000,00 C), and multiples of 3 start at zero.
    for (int c = 0; c < kContas; ++c) saldo_[c] = c % 3 == 0 ? 0 : (c % 2 ? 1 : -1) * 100000 * c;
    inicial_ = saldo_;
    const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The division truncates: 100000 gives 8333 a month, 99996 in all. A month with one partida
    // left still takes a pair and ends at 8334, so the total can pass or miss the number asked;
    // Partidas gives the real one.
    const size_t por_mes = partidas / 12;
    for (int m = 0; m < 12; ++m) {
      size_t feitas = 0;
      // The day returns to 1 after the month's last: in February 28 % 28 + 1 is 1. Every date is
      // therefore valid for its month.
      for (int dia = 1; feitas < por_mes; dia = dia % dias[m] + 1) {
        // Two partidas, or three: one debit against two credits.
        const bool tres = por_mes - feitas >= 3 && sorteio(4) == 0;
        const int d = static_cast<int>(sorteio(kContas));
        // The offset runs from 1 to 19, so the credit account differs from the debit one: d = 19
        // with a draw of 0 gives 0, with a draw of 18 gives 18.
        const int c1 = (d + 1 + static_cast<int>(sorteio(kContas - 1))) % kContas;
        const int64_t v1 = 1 + static_cast<int64_t>(sorteio(1000000));
        const int64_t v2 = tres ? 1 + static_cast<int64_t>(sorteio(50000)) : 0;
        char data[32];
        std::snprintf(data, sizeof data, "%02d%02d2025", dia, m + 1);
        // The I200 line carries the entry's total and must come before its I250 lines, which
        // Partida appends to the same text.
        lancamentos_ +=
            "|I200|" + std::to_string(++numero_) + "|" + data + "|" + Valor(v1 + v2) + "|N||\r\n";
        Partida(m, d, v1 + v2, true, "Lançamento " + std::to_string(numero_));
        Partida(m, c1, v1, false, "Contrapartida");
        feitas += 2;
        if (tres) {
          // Takes the account after c1, or the one after that if it is the debit account: with d =
          // 5 and c1 = 4 the second credit goes to 6.
          Partida(m, (c1 + 1) % kContas == d ? (c1 + 2) % kContas : (c1 + 1) % kContas, v2, false,
                  "Segunda contrapartida");
          ++feitas;
        }
      }
    }
  }

  std::string Texto() const {
    std::vector<std::string> linhas = {
        "|0000|9.00|01012025|31122025|Gerada Ltda|11222333000181|SP||3509502|||0|1|0||0|0||N|N|"
        "0|0|1|",
        "|I010|G|9.00|", "|I050|01012025|01|S|1|1||ATIVO|"};
    for (int c = 0; c < kContas; ++c) {
      linhas.push_back("|I050|01012025|01|A|2|" + Codigo(c) + "|1|Conta " + std::to_string(c) +
                       "|");
    }
    const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A running copy: each month's closing balance becomes the next month's opening one, while
    // inicial_ stays intact for Final.
    std::map<int, int64_t> saldo = inicial_;
    for (int m = 0; m < 12; ++m) {
      char periodo[96];
      std::snprintf(periodo, sizeof periodo, "|I150|01%02d2025|%02d%02d2025|", m + 1, dias[m],
                    m + 1);
      linhas.push_back(periodo);
      for (int c = 0; c < kContas; ++c) {
        // An account without movement in the month has no key, and at() would throw, so it is
        // written with zero debits and credits.
        const auto [d, cr] =
            movimento_.count({m, c}) ? movimento_.at({m, c}) : std::pair<int64_t, int64_t>{0, 0};
        const int64_t fim = saldo[c] + d - cr;
        linhas.push_back("|I155|" + Codigo(c) + "||" + Saldo(saldo[c]) + "|" + Valor(d) + "|" +
                         Valor(cr) + "|" + Saldo(fim) + "|");
        saldo[c] = fim;
      }
    }
    std::string texto;
    for (const std::string& l : linhas) texto += l + "\r\n";
    texto += lancamentos_;
    // Lines before the closing block: 275 in linhas (3 + 20 accounts + 12 months of 21) plus one
    // per entry and one per partida. The 10 added below are the nine 9900 lines and the 9999 line
    // itself.
    const size_t total = linhas.size() + numero_ + partidas_;
    texto += "|9900|0000|1|\r\n|9900|I010|1|\r\n|9900|I050|" + std::to_string(kContas + 1) +
             "|\r\n|9900|I150|12|\r\n|9900|I155|" + std::to_string(12 * kContas) +
             "|\r\n|9900|I200|" + std::to_string(numero_) + "|\r\n|9900|I250|" +
             std::to_string(partidas_) + "|\r\n|9900|9900|9|\r\n|9900|9999|1|\r\n|9999|" +
             std::to_string(total + 10) + "|\r\n";
    return texto;
  }

  // The final balance of account `c` at the end of month `m` (0 to 11), in
  // cents, debit positive.
  int64_t Final(int m, int c) const {
    int64_t s = inicial_.at(c);
    for (int k = 0; k <= m; ++k) {
      if (movimento_.count({k, c})) s += movimento_.at({k, c}).first - movimento_.at({k, c}).second;
    }
    return s;
  }
  // Account 7 becomes A007. The test turns the code back into the index by dropping the letter, so
  // the two must change together.
  static std::string Codigo(int c) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "A%03d", c);
    return texto;
  }
  size_t Partidas() const { return partidas_; }

 private:
  // Takes cents that are not negative: 123456 gives 1234,56 and 5 gives 0,05. Saldo passes the
  // magnitude because a minus sign would also reach the remainder.
  static std::string Valor(int64_t centavos) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%lld,%02lld", static_cast<long long>(centavos / 100),
                  static_cast<long long>(centavos % 100));
    return texto;
  }
  // Returns two fields, amount and side, joined by the separator; zero counts as a debit balance,
  // 0,00|D.
  static std::string Saldo(int64_t centavos) {
    return Valor(centavos < 0 ? -centavos : centavos) + (centavos < 0 ? "|C" : "|D");
  }
  void Partida(int m, int conta, int64_t valor, bool debito, const std::string& historico) {
    lancamentos_ += "|I250|" + Codigo(conta) + "||" + Valor(valor) + "|" + (debito ? "D" : "C") +
                    "|||" + historico + "||\r\n";
    // The first use of a key creates a pair of zeros, and the bindings refer to the stored pair,
    // so the addition below updates the map.
    auto& [d, c] = movimento_[{m, conta}];
    (debito ? d : c) += valor;
    ++partidas_;
  }

  std::map<int, int64_t> saldo_, inicial_;
  // Keyed by month (0 to 11) and account index, in cents.
  std::map<std::pair<int, int>, std::pair<int64_t, int64_t>> movimento_;  // debits, credits
  std::string lancamentos_;
  size_t numero_ = 0, partidas_ = 0;
};

// `inicio` counts from 1, as columns do: 93 with width 17 reads columns 93 to 109, and the D or C
// that follows in column 110 is linha[109]. A field that does not start with a number makes stoll
// throw.
int64_t Numero(const std::string& linha, size_t inicio, size_t largura) {
  return std::stoll(linha.substr(inicio - 1, largura));
}

TEST_F(In68ECDTest, UmaECDDeCemMilPartidasChegaAosArquivosIN86) {
  const CECDGerada gerada(100000);
  ASSERT_GE(gerada.Partidas(), 100000u);
  const std::string arquivo = home_.Write("gerada.txt", gerada.Texto());
  const std::string home = Home("inst");
  // --codigo names the company GERADA, in place of a code such as the E12345678000195 of the small
  // file.
  const Execucao e = Roda(home, {"importar", "--ecd", arquivo, "--codigo", "GERADA"});
  ASSERT_EQ(e.status, 0) << e.saida;
  ASSERT_EQ(Roda(home, {"registrar"}).status, 0);
  const Execucao g = Roda(
      home, {"gerar", "-e", "GERADA", "-m", "CN", "-i", "01/2025", "-f", "12/2025", "-v", "86"});
  ASSERT_EQ(g.status, 0) << g.saida;
  const fs::path in = home + "/empresas/GERADA/IN";
  size_t partidas = 0;
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE("mês " + std::to_string(m + 1));
    char mmaa[32];
    std::snprintf(mmaa, sizeof mmaa, "%02d25", m + 1);
    // CNCO: the month's debits equal its credits.
    std::istringstream lancamentos(Le(in / ("CNCO" + std::string(mmaa) + ".txt")));
    int64_t debitos = 0, creditos = 0;
    for (std::string linha; std::getline(lancamentos, linha);) {
      ASSERT_GE(linha.size(), 110u);
      (linha[109] == 'D' ? debitos : creditos) += Numero(linha, 93, 17);
      ++partidas;
    }
    // Without this an empty or missing file would balance at zero against zero.
    EXPECT_GT(debitos, 0);
    EXPECT_EQ(debitos, creditos);
    // CNSA: every account's final balance is the I155's.
    std::istringstream saldos(Le(in / ("CNSA" + std::string(mmaa) + ".txt")));
    size_t contas = 0;
    for (std::string linha; std::getline(saldos, linha);) {
      ASSERT_GE(linha.size(), 106u);
      std::string codigo = linha.substr(8, 28);
      // The code is padded with blanks to 28 columns; they are cut so that failure messages show
      // it bare.
      codigo.erase(codigo.find_last_not_of(' ') + 1);
      const int c = std::stoi(codigo.substr(1));
      // The file has a magnitude and a side; the sign is restored to match Final, debit positive.
      const int64_t final = Numero(linha, 89, 17) * (linha[105] == 'D' ? 1 : -1);
      EXPECT_EQ(final, gerada.Final(m, c)) << codigo;
      ++contas;
    }
    // The twenty analytic accounts and not their parent, account 1; the count also catches a file
    // cut short.
    EXPECT_EQ(contas, size_t{CECDGerada::kContas});
  }
  // A two-partida entry is one entry and two lines, as each partida is.
  EXPECT_EQ(partidas, gerada.Partidas());
}

}  // namespace
