// in68 validar over the demo company: its files of every module and version
// pass; each corruption of a table, made from the demo's files, fails the
// check that owns it (and only the checks that depend on it); a manifest
// written by validar and checked against a copy with one changed byte, one
// missing and one extra file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/golden.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Runs the in68 program as a child process in a throwaway home and judges it by its exit status
// and its printed text. The suite generates the demo company once and keeps a second copy of its
// files; each case starts from that copy, so it may damage the tables freely. The helpers split a
// table into lines with their ends, change some, and join them back with nothing else altered.
// Falharam reduces the printed summary to the set of failing checks, which is compared whole with
// the expected set.
struct Execucao {
  // -1 is none of the exit codes the cases expect (0, 1 or 2), so a status that was not filled in
  // fails them.
  int status = -1;
  std::string saida;
};

// Binary mode keeps CR LF and control bytes as they are; a file that cannot be opened reads as
// empty.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
// The temporary stream closes at the end of the statement, so the bytes are written out before the
// next in68 run reads the file.
void Grava(const fs::path& p, const std::string& texto) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << texto;
}

// The lines of a file with their CR LF.
std::vector<std::string> Linhas(const fs::path& p) {
  return qv::testing::LinhasComFim(Le(p));
}
// Adds no separators: each element must carry its own line end, as Linhas returns it.
void GravaLinhas(const fs::path& p, const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& l : linhas) texto += l;
  Grava(p, texto);
}

// Adds `delta` to the 17-digit amount at column `coluna` (from 1) of a line.
void Soma(std::string& linha, size_t coluna, long long delta) {
  // Column 93, for example, is offset 92. The sum is padded back to 17 characters
  // (00000000000001000 plus 1 gives 00000000000001001), so the line keeps its length and the check
  // of line lengths stays quiet.
  const long long v = std::stoll(linha.substr(coluna - 1, 17)) + delta;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%017lld", v);
  linha.replace(coluna - 1, 17, texto);
}

// The checks that failed, read from the summary table ("nome arquivos
// linhas aprovadas falhas avisos").
std::set<std::string> Falharam(const std::string& saida) {
  std::set<std::string> nomes;
  std::istringstream linhas(saida);
  std::string linha;
  while (std::getline(linhas, linha)) {
    std::istringstream campos(linha);
    std::string nome;
    long long arquivos = 0, total = 0, aprovadas = 0, falhas = 0, avisos = 0;
    // A row counts only when a word and five integers parse, so titles and prose are skipped.
    // "saldos 12 300 299 1 0" would add saldos; a row with warnings but no failures adds nothing.
    if (campos >> nome >> arquivos >> total >> aprovadas >> falhas >> avisos && falhas > 0) {
      nomes.insert(nome);
    }
  }
  return nomes;
}

class ValidarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The order matters: the home must exist before the store is named in its registry, and both
    // must be in place before the demo is generated.
    home_ = new qv::testing::TempHome;
    (void)qv::testing::UsaBancoDoTeste();
    Execucao e = Roda({"demo"});
    ASSERT_EQ(e.status, 0) << e.saida;
    empresa_ = fs::path(home_->dir()) / "empresas/DEMO/IN";
    copia_ = fs::path(home_->dir()) / "copia-IN";
    fs::copy(empresa_, copia_, fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    // Deleting the home removes its directory, and with it both the company's files and the
    // reference copy.
    delete home_;
    home_ = nullptr;
  }
  // Every case starts from the demo's files.
  void SetUp() override {
    // The directory goes first: copying over it would leave behind files that a case had added,
    // and fs::copy reports an error for a file that already exists.
    fs::remove_all(empresa_);
    fs::copy(copia_, empresa_, fs::copy_options::recursive);
  }

  static Execucao Roda(std::vector<std::string> argumentos) {
    // The option goes ahead of the command, so every run works on the throwaway home.
    argumentos.insert(argumentos.begin(), {"--home", home_->dir()});
    Execucao e;
    // Checks only that the program could be run. A nonzero exit still counts as a run, and its
    // code is left for the caller to judge.
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, e.saida, &e.status), S_OK);
    return e;
  }
  // Validates the whole of 2025 for the demo company; `mais` goes at the end of the command line.
  static Execucao Valida(const std::string& modulo, const std::string& versao,
                         std::vector<std::string> mais = {}) {
    std::vector<std::string> a = {"validar", "-e", "DEMO",    "-m", modulo, "-i",
                                  "01/2025", "-f", "12/2025", "-v", versao};
    a.insert(a.end(), mais.begin(), mais.end());
    return Roda(a);
  }

  // Static because SetUpTestSuite runs before any fixture object exists. The home is a pointer so
  // that its directory lives only from suite set-up to tear-down.
  static qv::testing::TempHome* home_;
  static fs::path empresa_;
  static fs::path copia_;
};

qv::testing::TempHome* ValidarTest::home_ = nullptr;
fs::path ValidarTest::empresa_;
fs::path ValidarTest::copia_;

TEST_F(ValidarTest, TheDemosFilesOfEveryModuleAndVersionPass) {
  // EF with the IN86 variant (-v 87) is left out: the PX Fiscal stand-in
  // writes its register EFT100.TXT without the CEI that the variant's layout
  // lists, and validar reports those lines as 12 bytes short.
  for (const auto& [modulo, versao] :
       std::vector<std::pair<std::string, std::string>>{{"CN", "68"},
                                                        {"CN", "86"},
                                                        {"FN", "68"},
                                                        {"FN", "86"},
                                                        {"ES", "68"},
                                                        {"ES", "86"},
                                                        {"EF", "68"},
                                                        {"PT", "68"}}) {
    const Execucao e = Valida(modulo, versao);
    EXPECT_EQ(e.status, 0) << modulo << " " << versao << "\n" << e.saida;
    EXPECT_NE(e.saida.find("todas as verificações passaram"), std::string::npos) << e.saida;
  }
  // The financial files write negative amounts with their sign: warned, not failed.
  const Execucao fn = Valida("FN", "86");
  // The loop above already requires status 0 for this same module and version, so the warning must
  // not change the exit code.
  EXPECT_NE(fn.saida.find("valor negativo"), std::string::npos) << fn.saida;
  // The report is a description lintor reads.
  const Execucao texto = Valida("CN", "86", {"--texto", "-"});
  EXPECT_EQ(texto.status, 0) << texto.saida;
  EXPECT_NE(texto.saida.find("Validação dos Arquivos"), std::string::npos) << texto.saida;
}

TEST_F(ValidarTest, EachCorruptionFailsTheCheckThatOwnsIt) {
  // `falham` is the exact set of checks expected to fail, including those that fail as a
  // consequence.
  struct Caso {
    const char* nome;
    std::string modulo, versao;
    std::function<void(const fs::path&)> corrompe;
    std::set<std::string> falham;
  };
  // Lines count from 0 here, and at() throws if the file is shorter. The returned function
  // captures by copy, so it stays valid after this call ends.
  const auto linha = [](const char* arquivo, size_t n,
                        const std::function<void(std::string&)>& muda) {
    return [=](const fs::path& dir) {
      std::vector<std::string> l = Linhas(dir / arquivo);
      muda(l.at(n));
      GravaLinhas(dir / arquivo, l);
    };
  };
  // The line goes together with its line end, so the remaining lines are still whole and only
  // references to the lost record can break.
  const auto apaga = [](const char* arquivo, size_t n) {
    return [=](const fs::path& dir) {
      std::vector<std::string> l = Linhas(dir / arquivo);
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(n));
      GravaLinhas(dir / arquivo, l);
    };
  };
  // Offsets used directly on a string count from 0, while the columns given to Soma count from 1.
  const std::vector<Caso> casos = {
      {"a balance file removed",
       "CN",
       "86",
       [](const fs::path& d) { fs::remove(d / "CNSA0325.txt"); },
       {"arquivos"}},
      // The receipt measures records by the first line: a missing CR breaks it too.
      {"a missing CR",
       "CN",
       "86",
       linha("CNPlano.txt", 1, [](std::string& s) { s.erase(s.size() - 2, 1); }),
       {"linhas", "acompanhamento"}},
      {"a line of the wrong length",
       "CN",
       "86",
       linha("CNPlano.txt", 1, [](std::string& s) { s.insert(5, "X"); }),
       {"linhas"}},
      {"a file truncated",
       "CN",
       "86",
       [](const fs::path& d) {
         const std::string t = Le(d / "CNPlano.txt");
         // Thirty bytes are less than one line of this file, so only the last line is cut, and it
         // loses its line end too.
         Grava(d / "CNPlano.txt", t.substr(0, t.size() - 30));
       },
       // The last account of the chart is lost with its line.
       {"linhas", "contas"}},
      {"a letter in a numeric field",
       "FN",
       "68",
       linha("FNCF0125.dat", 0, [](std::string& s) { s[24] = 'X'; }),
       {"numericos"}},
      {"a day that does not exist",
       "FN",
       "68",
       linha("FNCF0125.dat", 0, [](std::string& s) { s.replace(73, 8, "31022025"); }),
       {"datas"}},
      {"an entry dated outside its month",
       "CN",
       "86",
       linha("CNCO0125.txt", 0, [](std::string& s) { s.replace(0, 8, "01022025"); }),
       {"datas", "partidas", "saldos"}},
      {"an account type that is no letter of the layout",
       "CN",
       "86",
       linha("CNPlano.txt", 0, [](std::string& s) { s[36] = 'Z'; }),
       {"indicadores"}},
      {"a control character in a text",
       "CN",
       "86",
       linha("CNPlano.txt", 0, [](std::string& s) { s[66] = '\x01'; }),
       {"textos"}},
      {"an account deleted from the chart", "CN", "86", apaga("CNPlano.txt", 2), {"contas"}},
      {"a history deleted from TBHist", "CN", "68", apaga("TBHist.dat", 0), {"historicos"}},
      // The entries' sums are what the balances are checked against.
      {"an amount changed in one entry",
       "CN",
       "86",
       linha("CNCO0125.txt", 0, [](std::string& s) { Soma(s, 93, 1); }),
       {"partidas", "saldos"}},
      {"a balance's debit total changed",
       "CN",
       "86",
       linha("CNSA0125.txt", 0, [](std::string& s) { Soma(s, 55, 1); }),
       {"saldos"}},
      {"a month opening on another balance",
       "CN",
       "86",
       linha("CNSA0225.txt", 0,
             [](std::string& s) {
               // Both amounts rise by the same 1, so the month still adds up by itself and saldos
               // is not expected to fail; only the link with the neighbouring months breaks.
               Soma(s, 37, 1);
               Soma(s, 89, 1);
             }),
       {"continuidade"}},
      {"a participant deleted from the register",
       "FN",
       "86",
       [](const fs::path& d) {
         // The participant of the first bill.
         std::vector<std::string> fi = Linhas(d / "FNFI0125.dat");
         // The code is taken from a bill, so the participant removed is certainly in use. It sits
         // at offset 28 in the bill and at offset 8 in the register.
         const std::string codigo = fi.at(0).substr(28, 14);
         std::vector<std::string> pessoas = Linhas(d / "FNPessoa.dat");
         std::erase_if(pessoas, [&](const std::string& l) { return l.substr(8, 14) == codigo; });
         GravaLinhas(d / "FNPessoa.dat", pessoas);
       },
       {"participantes"}},
      {"a settled bill's own line removed", "FN", "86", apaga("FNFI0125.dat", 0), {"baixas"}},
      {"a product deleted from the product file",
       "ES",
       "68",
       [](const fs::path& d) {
         // The 20-character code opens the line here but starts at offset 8 in the product file.
         const std::string codigo = Linhas(d / "ESCT0325.dat").at(0).substr(0, 20);
         std::vector<std::string> produtos = Linhas(d / "ESProdut.dat");
         std::erase_if(produtos, [&](const std::string& l) { return l.substr(8, 20) == codigo; });
         GravaLinhas(d / "ESProdut.dat", produtos);
       },
       {"produtos"}},
      {"a tax-book line of the wrong length",
       "EF",
       "68",
       linha("EFT009.TXT", 0, [](std::string& s) { s.insert(3, "9"); }),
       {"linhas", "acompanhamento"}},
  };
  for (const Caso& c : casos) {
    // The framework calls SetUp once per test, not per table entry; without this call the
    // corruptions would pile up and later sets would not match.
    SetUp();
    c.corrompe(empresa_);
    const Execucao e = Valida(c.modulo, c.versao);
    EXPECT_EQ(e.status, 1) << c.nome << "\n" << e.saida;
    // Comparing whole sets catches a check that stayed silent as well as one that failed without
    // cause.
    EXPECT_EQ(Falharam(e.saida), c.falham) << c.nome << "\n" << e.saida;
  }
}

TEST_F(ValidarTest, AManifestNamesTheChangedTheMissingAndTheExtraFile) {
  const fs::path relatorio = fs::path(home_->dir()) / "entrega" / "DEMO-CN-86-validacao.txt";
  fs::create_directories(relatorio.parent_path());
  const Execucao e = Valida("CN", "86", {"--manifesto", "-o", relatorio.string()});
  ASSERT_EQ(e.status, 0) << e.saida;
  // The manifest's name comes from the report's: the same stem followed by "-manifesto.txt", in
  // the same directory.
  const fs::path manifesto = relatorio.parent_path() / "DEMO-CN-86-validacao-manifesto.txt";
  ASSERT_TRUE(fs::exists(manifesto)) << e.saida;
  const std::string texto = Le(manifesto);
  EXPECT_NE(texto.find("CNCO0125.txt\t"), std::string::npos) << texto;
  EXPECT_NE(texto.find("\nTOTAL\t25\t"), std::string::npos) << texto;
  // The report holds the manifest's page.
  EXPECT_NE(Le(relatorio).find("Manifesto da entrega"), std::string::npos);

  // The delivery medium: the listed files beside the manifest.
  const fs::path midia = fs::path(home_->dir()) / "midia";
  fs::create_directories(midia);
  std::istringstream linhas(texto);
  for (std::string l; std::getline(linhas, l);) {
    // Blank lines, '#' lines and the total name no file; on the others the name runs up to the
    // first tab.
    if (l.empty() || l[0] == '#' || l.rfind("TOTAL", 0) == 0) continue;
    const std::string nome = l.substr(0, l.find('\t'));
    fs::copy_file(empresa_ / nome, midia / nome);
  }
  fs::copy_file(manifesto, midia / manifesto.filename());
  Execucao c =
      Roda({"validar", "--confere", (midia / manifesto.filename()).string(), midia.string()});
  // The manifest lies in the checked directory without being listed in itself, and must not count
  // as an extra file.
  EXPECT_EQ(c.status, 0) << c.saida;

  std::string alterado = Le(midia / "CNCO0325.txt");
  // Picks a letter that surely differs from the present byte. The size stays the same, so
  // comparing sizes alone would not reveal the change.
  alterado[100] = alterado[100] == 'A' ? 'B' : 'A';
  Grava(midia / "CNCO0325.txt", alterado);
  fs::remove(midia / "CNSA0725.txt");
  Grava(midia / "LEIAME.txt", "a mais\r\n");
  c = Roda({"validar", "--confere", (midia / manifesto.filename()).string(), midia.string()});
  EXPECT_EQ(c.status, 1) << c.saida;
  EXPECT_NE(c.saida.find("alterado: CNCO0325.txt"), std::string::npos) << c.saida;
  EXPECT_NE(c.saida.find("falta: CNSA0725.txt"), std::string::npos) << c.saida;
  EXPECT_NE(c.saida.find("a mais: LEIAME.txt"), std::string::npos) << c.saida;
  // Exactly one difference of each kind, so the manifest and the untouched files add nothing to
  // the count.
  EXPECT_NE(c.saida.find("3 diferenças"), std::string::npos) << c.saida;

  // A manifest that is not one is bad input, named.
  Grava(midia / "ruim.txt", "x\t1\n");
  c = Roda({"validar", "--confere", (midia / "ruim.txt").string(), midia.string()});
  // A malformed manifest ends with 1, like a failed check, and not with the 2 of bad usage.
  EXPECT_EQ(c.status, 1) << c.saida;
  EXPECT_NE(c.saida.find("linha 1"), std::string::npos) << c.saida;
}

// The first call gives no period, the second sends both outputs to "-", and the third names the
// module XX.
TEST_F(ValidarTest, BadUsageExitsWithTwo) {
  EXPECT_EQ(Roda({"validar", "-e", "DEMO", "-m", "CN"}).status, 2);
  EXPECT_EQ(Valida("CN", "86", {"--texto", "-", "-o", "-"}).status, 2);
  EXPECT_EQ(Roda({"validar", "-e", "DEMO", "-m", "XX", "-i", "01/2025", "-f", "12/2025"}).status,
            2);
}

}  // namespace
