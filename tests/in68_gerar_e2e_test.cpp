// in68 gerar and the report commands against an imported company of a
// temporary home: what the command line refuses before the server writes
// anything, what it prints, and where the reports go.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/process/process.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

struct Execucao {
  int status = -1;
  std::string saida;  // standard output, or both with Roda
};

std::string Le(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The company LOJA1, whose period is the year 2024, of the accounting module
// alone and without data, imported and with the server registered.
class In68GerarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    const std::string json = home_.Write("loja.json", R"({"empresa": {"codigo": "LOJA1",
        "nome": "Loja Um", "periodo": {"inicio": "2024-01-01", "fim": "2024-12-31"},
        "modulos": ["CN"]}})");
    ASSERT_EQ(Roda({"importar", json}).status, 0);
    ASSERT_EQ(Roda({"registrar"}).status, 0);
    empresa_ = home_.dir() + "/empresas/LOJA1/IN/";
  }

  Execucao Roda(std::vector<std::string> argumentos) {
    argumentos.insert(argumentos.begin(), {"--home", home_.dir()});
    Execucao e;
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, e.saida, &e.status), S_OK);
    return e;
  }

  // Standard output alone; standard error goes to a file of the home.
  Execucao RodaSaida(const std::vector<std::string>& argumentos) {
    std::string linha = std::string("exec '") + QV_IN68 + "' --home '" + home_.dir() + "'";
    for (const std::string& a : argumentos) linha += " '" + a + "'";
    linha += " 2>'" + home_.dir() + "/stderr'";
    Execucao e;
    EXPECT_EQ(qv::platform::RunCaptured("/bin/sh", {"-c", linha}, e.saida, &e.status), S_OK);
    return e;
  }

  size_t ArquivosGerados() const {
    std::error_code erro;
    size_t n = 0;
    for (const auto& entrada : fs::directory_iterator(empresa_, erro)) {
      const std::string nome = entrada.path().filename().string();
      if (nome.rfind("CN", 0) == 0 || nome.rfind("TB", 0) == 0) ++n;
    }
    return n;
  }

  static std::string Mes(int mes, int ano) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d/%04d", mes, ano);
    return texto;
  }

  qv::testing::TempHome home_;
  std::string empresa_;
};

// Refused before the server is asked, so that no file of a wrong period is
// ever left for a report to pick up.
TEST_F(In68GerarTest, RefusesWhatTheClientsPeriodDialogRefuses) {
  const std::string calendario =
      "(meses de " + Mes(1, kPrimeiroAnoValido) + " a " + Mes(12, kUltimoAnoValido) + ")";
  const struct {
    std::vector<std::string> opcoes;
    const char* contem;
  } casos[] = {
      {{"-m", "XX", "-i", "01/2024", "-f", "01/2024"}, "\"XX\" não é um módulo; os módulos são CN"},
      {{"-m", "CN", "-i", "12/2023", "-f", "01/2024"},
       "o mês inicial 12/2023 está fora do período da empresa LOJA1 (01/2024 a 12/2024)"},
      {{"-m", "CN", "-i", "12/2024", "-f", "01/2025"},
       "o mês final 01/2025 está fora do período da empresa LOJA1 (01/2024 a 12/2024)"},
      {{"-m", "CN", "-i", "03/2024", "-f", "01/2024"}, "o mês final 01/2024 é anterior ao inicial"},
      {{"-m", "CN", "-i", "1/2024", "-f", "01/2024"}, "(use MM/AAAA)"},
      {{"-m", "CN", "-i", Mes(1, kPrimeiroAnoValido - 1), "-f", "01/2024"}, calendario.c_str()},
      {{"-m", "CN", "-i", "01/2024", "-f", "01/2024", "--unico"},
       "--unico vale só para o módulo CN na versão 86"},
      {{"-m", "FN", "-i", "01/2024", "-f", "01/2024", "-v", "86", "--unico"},
       "não se aplica ao módulo FN"},
      {{"-m", "CN", "-i", "01/2024", "-f", "01/2024", "--filial", "1"},
       "--filial vale só para o módulo ES"},
  };
  for (const auto& c : casos) {
    std::vector<std::string> argumentos = {"gerar", "-e", "LOJA1"};
    argumentos.insert(argumentos.end(), c.opcoes.begin(), c.opcoes.end());
    const Execucao e = Roda(argumentos);
    EXPECT_EQ(e.status, 2) << c.contem << ": " << e.saida;
    EXPECT_NE(e.saida.find(c.contem), std::string::npos) << e.saida;
    EXPECT_EQ(ArquivosGerados(), 0u) << c.contem;
  }
}

// Any letter case; the list first, as scripts read it, then the summary.
TEST_F(In68GerarTest, GeneratesInAnyCaseAndSumsUp) {
  const Execucao e =
      RodaSaida({"gerar", "-e", "loja1", "-m", "cn", "-i", "01/2024", "-f", "02/2024", "--resumo"});
  EXPECT_EQ(e.status, 0) << e.saida << Le(home_.dir() + "/stderr");
  const std::string lista = empresa_ +
                            "\nCNLC0124.dat\nCNLC0224.dat\nCNSM0124.dat\nCNSM0224.dat\n"
                            "TBPlano.dat\nTBHist.dat\n";
  ASSERT_EQ(e.saida.substr(0, lista.size()), lista);
  EXPECT_EQ(e.saida.substr(lista.size()),
            "\nResumo:\n"
            "CNLC0124.dat\t0 registros\t0 bytes\tvazio\n"
            "CNLC0224.dat\t0 registros\t0 bytes\tvazio\n"
            "CNSM0124.dat\t0 registros\t0 bytes\tvazio\n"
            "CNSM0224.dat\t0 registros\t0 bytes\tvazio\n"
            "TBPlano.dat\t0 registros\t0 bytes\tvazio\n"
            "TBHist.dat\t0 registros\t0 bytes\tvazio\n"
            "Total: 6 arquivos, 0 registros, 0 bytes\n");
}

// registrar gave the home a reports directory; a report without -o is named
// after what it is; -o takes a path or "-"; the viewer's messages stay out.
TEST_F(In68GerarTest, ReportsGoWhereTheUserSays) {
  ASSERT_EQ(Roda({"gerar", "-e", "LOJA1", "-m", "CN", "-i", "01/2024", "-f", "01/2024"}).status, 0);
  const std::string relatorios = home_.dir() + "/relatorios/";
  const std::vector<std::string> periodo = {"-e", "LOJA1",   "-m", "CN",
                                            "-i", "01/2024", "-f", "01/2024"};
  auto Com = [&periodo](std::vector<std::string> antes, std::vector<std::string> depois) {
    antes.insert(antes.end(), periodo.begin(), periodo.end());
    antes.insert(antes.end(), depois.begin(), depois.end());
    return antes;
  };

  Execucao e = RodaSaida(Com({"leiaute"}, {}));
  EXPECT_EQ(e.status, 0) << Le(home_.dir() + "/stderr");
  EXPECT_EQ(e.saida, relatorios + "LOJA1-CN-68-leiaute.txt\n");
  const std::string leiaute = Le(relatorios + "LOJA1-CN-68-leiaute.txt");
  EXPECT_NE(leiaute.find("CNLC0124.DAT"), std::string::npos);

  fs::create_directories(home_.dir() + "/meus");
  const std::string caminho = home_.dir() + "/meus/leiaute.txt";
  e = RodaSaida(Com({"leiaute"}, {"-o", caminho, "--pdf", home_.dir() + "/meus/leiaute.pdf"}));
  EXPECT_EQ(e.status, 0) << Le(home_.dir() + "/stderr");
  EXPECT_EQ(e.saida, home_.dir() + "/meus/leiaute.pdf\n" + caminho + "\n");  // no lintor text
  EXPECT_EQ(Le(caminho), leiaute);
  EXPECT_GT(fs::file_size(home_.dir() + "/meus/leiaute.pdf"), 1000u);

  e = RodaSaida(Com({"leiaute"}, {"-o", "-"}));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.saida, leiaute);
  e = RodaSaida(Com({"leiaute"}, {"--pdf", "-"}));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.saida.substr(0, 5), "%PDF-");

  e = Roda(Com({"leiaute"}, {"-o", home_.dir() + "/nao/existe.txt"}));
  EXPECT_EQ(e.status, 2) << e.saida;
  EXPECT_NE(e.saida.find("não existe"), std::string::npos) << e.saida;
  // Only the reports asked for under their own names are left behind.
  std::vector<std::string> deixados;
  for (const auto& entrada : fs::directory_iterator(relatorios)) {
    deixados.push_back(entrada.path().filename().string());
  }
  EXPECT_EQ(deixados, std::vector<std::string>{"LOJA1-CN-68-leiaute.txt"});
}

TEST_F(In68GerarTest, AReportOfAPeriodWithoutFilesIsAnError) {
  const Execucao e =
      Roda({"leiaute", "-e", "LOJA1", "-m", "CN", "-i", "01/2020", "-f", "02/2020", "-o", "x.txt"});
  EXPECT_EQ(e.status, 1) << e.saida;
  EXPECT_NE(e.saida.find("nenhum arquivo gerado no período 01/2020 a 02/2020"), std::string::npos)
      << e.saida;
  EXPECT_FALSE(fs::exists(home_.dir() + "/relatorios/x.txt"));
}

// --texto gives the report as the viewer lays it out, in UTF-8: no markup,
// the accented letters readable; to a path, or alone on standard output.
TEST_F(In68GerarTest, TextoGivesTheLaidOutReportInUtf8) {
  ASSERT_EQ(Roda({"gerar", "-e", "LOJA1", "-m", "CN", "-i", "01/2024", "-f", "01/2024"}).status, 0);
  const std::vector<std::string> periodo = {"leiaute", "-e",      "LOJA1", "-m",     "CN",
                                            "-i",      "01/2024", "-f",    "01/2024"};
  auto Com = [&periodo](std::vector<std::string> depois) {
    std::vector<std::string> a = periodo;
    a.insert(a.end(), depois.begin(), depois.end());
    return a;
  };
  Execucao e = RodaSaida(Com({"--texto", "-"}));
  EXPECT_EQ(e.status, 0) << Le(home_.dir() + "/stderr");
  EXPECT_NE(e.saida.find("Leiaute dos Registros"), std::string::npos) << e.saida;
  EXPECT_NE(e.saida.find("Seqüência"), std::string::npos) << e.saida;  // UTF-8
  EXPECT_NE(e.saida.find("Arquivo:"), std::string::npos) << e.saida;
  EXPECT_EQ(e.saida.find("*T|"), std::string::npos) << e.saida;
  EXPECT_EQ(e.saida.find("D|"), std::string::npos) << e.saida;

  const std::string caminho = home_.dir() + "/leiaute-texto.txt";
  const Execucao arquivo = RodaSaida(Com({"--texto", caminho}));
  EXPECT_EQ(arquivo.status, 0) << Le(home_.dir() + "/stderr");
  EXPECT_EQ(arquivo.saida, caminho + "\n" + home_.dir() + "/relatorios/LOJA1-CN-68-leiaute.txt\n");
  EXPECT_EQ(Le(caminho), e.saida);

  const Execucao duas = Roda(Com({"-o", "-", "--texto", "-"}));
  EXPECT_EQ(duas.status, 2) << duas.saida;
  EXPECT_NE(duas.saida.find("só um de -o -, --pdf - e --texto -"), std::string::npos) << duas.saida;
}

// A module the company does not have is refused by every command before
// anything is written: one message, exit 1. A module it has keeps its own
// messages for a period without files (the test above).
TEST_F(In68GerarTest, AModuleTheCompanyDoesNotHaveIsRefusedByEveryCommand) {
  const struct {
    const char* modulo;
    const char* mensagem;
  } modulos[] = {
      {"FN", "in68: a empresa LOJA1 não tem o módulo FN (financeiro)\n"},
      {"ES", "in68: a empresa LOJA1 não tem o módulo ES (estoque): não há produtos\n"},
      {"EF", "in68: a empresa LOJA1 não tem o módulo EF (PX Fiscal)\n"},
      {"PT", "in68: a empresa LOJA1 não tem o módulo PT (PX Patrimonial)\n"},
  };
  const std::string relatorios = home_.dir() + "/relatorios/";
  for (const auto& m : modulos) {
    for (const char* comando : {"gerar", "leiaute", "dump", "acompanhamento"}) {
      std::vector<std::string> argumentos = {comando, "-e",      "LOJA1", "-m",     m.modulo,
                                             "-i",    "01/2024", "-f",    "01/2024"};
      if (std::string(comando) == "gerar") {
        argumentos.insert(argumentos.end(), {"-v", "86"});
      } else {
        argumentos.insert(argumentos.end(), {"-o", "r.txt"});
      }
      const Execucao e = Roda(argumentos);
      EXPECT_EQ(e.status, 1) << comando << " " << m.modulo << ": " << e.saida;
      EXPECT_EQ(e.saida, m.mensagem) << comando;
      EXPECT_FALSE(fs::exists(relatorios + "r.txt")) << comando << " " << m.modulo;
    }
  }
  std::vector<std::string> escritos;
  for (const auto& entrada : fs::directory_iterator(empresa_)) {
    escritos.push_back(entrada.path().filename().string());
  }
  EXPECT_EQ(ArquivosGerados(), 0u);
  for (const std::string& nome : escritos) {
    EXPECT_TRUE(nome.rfind("InMestre", 0) == 0) << "written: " << nome;
  }
}

}  // namespace
