// Two workstations sharing one PostgreSQL store, as their operators run in68:
// two homes, each with its registry and lavro, one database of a throwaway
// cluster. A company imported on one is installed on the other at its first
// use and generates the same files there; a new import on one reaches the
// other's next generation; a properties change made on one is read on the
// other. Runs over the shared store only (ctest's pg. run).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/process/process.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

struct Execucao {
  int status = -1;
  std::string saida;  // standard output and error together
};

std::string Le(const fs::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `raiz`, by its path under it, with its bytes.
std::map<std::string, std::string> Arquivos(const fs::path& raiz) {
  std::map<std::string, std::string> todos;
  std::error_code erro;
  for (fs::recursive_directory_iterator it(raiz, erro), fim; !erro && it != fim;
       it.increment(erro)) {
    if (it->is_regular_file()) {
      todos[fs::relative(it->path(), raiz).generic_string()] = Le(it->path());
    }
  }
  return todos;
}

// The names that differ between two trees (missing on a side or other bytes).
std::vector<std::string> Diferentes(const std::map<std::string, std::string>& a,
                                    const std::map<std::string, std::string>& b) {
  std::vector<std::string> nomes;
  for (const auto& [nome, bytes] : a) {
    const auto outro = b.find(nome);
    if (outro == b.end() || outro->second != bytes) nomes.push_back(nome);
  }
  for (const auto& [nome, bytes] : b) {
    if (a.find(nome) == a.end()) nomes.push_back(nome);
  }
  return nomes;
}

class DuasEstacoesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qv::testing::TestePostgres()) GTEST_SKIP() << "runs over the shared store (pg. run)";
    const std::string uri = qv::testing::NovoBancoTeste();
    for (const qv::testing::TempHome* home : {&a_, &b_}) {
      ASSERT_EQ(Roda(*home, {"banco", "--definir", uri}).status, 0);
      ASSERT_EQ(Roda(*home, {"registrar"}).status, 0);
      // One simulated clock for both, so that the files' dates agree.
      std::ofstream(home->dir() + "/registry.reg", std::ios::app)
          << "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\"
             "Environment]\n\"QV_DATETIME\"=\"1;15/01/2026;00:00:00:000;15/01/"
             "2026;00:00:00:000\"\n";
    }
  }

  static Execucao Roda(const qv::testing::TempHome& home, std::vector<std::string> argumentos) {
    argumentos.insert(argumentos.begin(), {"--home", home.dir()});
    Execucao e;
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, e.saida, &e.status), S_OK);
    return e;
  }

  // The accounting files of 2025 in both versions, then the company's tree.
  static std::map<std::string, std::string> Gera(const qv::testing::TempHome& home) {
    for (const char* versao : {"68", "86"}) {
      const Execucao e = Roda(home, {"gerar", "-e", "DEMO", "-m", "CN", "-v", versao, "-i",
                                     "01/2025", "-f", "12/2025"});
      EXPECT_EQ(e.status, 0) << e.saida;
    }
    return Arquivos(fs::path(home.dir()) / "empresas" / "DEMO");
  }

  static std::string Demo() { return Le(fs::path(QV_SOURCE_DIR) / "suite/standin/demo/DEMO.json"); }

  qv::testing::TempHome a_;
  qv::testing::TempHome b_;
};

TEST_F(DuasEstacoesTest, TheOtherGeneratesTheSameFilesAndFollowsANewImport) {
  const std::string json = a_.Write("DEMO.json", Demo());
  ASSERT_EQ(Roda(a_, {"importar", json}).status, 0);

  const Execucao lista = Roda(b_, {"empresas"});
  EXPECT_EQ(lista.status, 0) << lista.saida;
  EXPECT_NE(
      lista.saida.find("DEMO\tComercial Aurora de Alimentos Ltda\t(não instalada nesta estação"),
      std::string::npos)
      << lista.saida;

  const auto em_a = Gera(a_);
  const Execucao primeira =
      Roda(b_, {"gerar", "-e", "DEMO", "-m", "CN", "-v", "68", "-i", "01/2025", "-f", "01/2025"});
  EXPECT_EQ(primeira.status, 0) << primeira.saida;
  EXPECT_NE(primeira.saida.find("in68: empresa DEMO instalada nesta estação a partir do banco "
                                "compartilhado"),
            std::string::npos)
      << primeira.saida;
  const auto em_b = Gera(b_);
  EXPECT_TRUE(em_a.count("IN/InMestre.dat") == 1 && em_a.count("CN/CNLH0125.DAT") == 1);
  EXPECT_GT(em_a.size(), 30u);
  EXPECT_EQ(Diferentes(em_a, em_b), std::vector<std::string>{});
  EXPECT_NE(Roda(b_, {"empresas"}).saida.find(b_.dir() + "/empresas/DEMO/IN/"), std::string::npos);

  // A new import on A with another complement and another name.
  nlohmann::json mudada = nlohmann::json::parse(Demo());
  mudada["empresa"]["nome"] = "Aurora Trocada Ltda";
  mudada["lancamentos"][0]["complemento"] = "TROCADO\n01/01/2025";
  ASSERT_EQ(Roda(a_, {"importar", "--substituir", a_.Write("DEMO2.json", mudada.dump())}).status,
            0);
  EXPECT_NE(Roda(b_, {"empresas"}).saida.find("(cópia desatualizada"), std::string::npos);
  const auto de_novo_a = Gera(a_);
  const auto de_novo_b = Gera(b_);
  EXPECT_EQ(Diferentes(de_novo_a, de_novo_b), std::vector<std::string>{});
  // The change is in B's files: the complement file and the generated entries.
  const std::vector<std::string> mudaram = Diferentes(em_b, de_novo_b);
  EXPECT_NE(std::find(mudaram.begin(), mudaram.end(), "CN/CNLH0125.DAT"), mudaram.end());
  EXPECT_GT(mudaram.size(), 1u);
  EXPECT_NE(de_novo_b.at("CN/CNLH0125.DAT").find("TROCADO"), std::string::npos);
}

TEST_F(DuasEstacoesTest, APropertiesChangeOnOneIsReadOnTheOther) {
  const std::string json = a_.Write("DEMO.json", Demo());
  ASSERT_EQ(Roda(a_, {"importar", json}).status, 0);
  const Execucao definir =
      Roda(b_, {"propriedades", "-e", "DEMO", "--definir", "cNomeResponsavel=Maria Souza"});
  ASSERT_EQ(definir.status, 0) << definir.saida;
  const Execucao em_a = Roda(a_, {"propriedades", "-e", "DEMO"});
  EXPECT_EQ(em_a.status, 0) << em_a.saida;
  EXPECT_NE(em_a.saida.find("Responsável pelas informações, nome: Maria Souza\n"),
            std::string::npos)
      << em_a.saida;
  EXPECT_EQ(Le(a_.dir() + "/empresas/DEMO/IN/InMestre.dat"),
            Le(b_.dir() + "/empresas/DEMO/IN/InMestre.dat"));
  // And back the other way.
  ASSERT_EQ(
      Roda(a_, {"propriedades", "-e", "DEMO", "--definir", "cNomeResponsavel=Ana Lima"}).status, 0);
  EXPECT_NE(Roda(b_, {"propriedades", "-e", "DEMO"})
                .saida.find("Responsável pelas informações, nome: Ana Lima\n"),
            std::string::npos);
}

}  // namespace
