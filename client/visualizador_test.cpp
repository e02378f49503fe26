/*
 * Checks the viewer's side of report printing: temporary report names, the command line, the
 * lookup of the installation directory and the start of a program. The first tests compare texts
 * only. The last one starts real processes from scripts written to a temporary directory, and
 * waits for a file the started script leaves, because IniciaPrograma returns before the program
 * has finished.
 */
#include "client/visualizador.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/env/products.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

namespace velin68 {
namespace {

namespace fs = std::filesystem;

TEST(Visualizador, ReportNamesHoldDigitsAndCapitalsAndTheCounter) {
  // A fixed seed makes each run check the same 200 names.
  std::minstd_rand gerador(12345);
  for (unsigned contador = 1; contador <= 200; ++contador) {
    const std::string nome = FazNomeRelatorio(gerador, contador);
    const std::string fim = std::to_string(contador) + ".tmp";
    // Five characters come before the counter: "IN" and three drawn ones. With counter 12,
    // "IN7QX12.tmp" has 5 + 6 = 11.
    ASSERT_EQ(nome.size(), 5 + fim.size()) << nome;
    EXPECT_EQ(nome.substr(0, 2), "IN") << nome;
    for (char c : nome.substr(2, 3)) {
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << nome;
    }
    EXPECT_EQ(nome.substr(5), fim) << nome;
  }
  // The process's names count up, so two in the same instant still differ.
  const std::string a = NovoNomeRelatorio();
  const std::string b = NovoNomeRelatorio();
  EXPECT_NE(a, b);
  // The counter starts at position 5, and stoi stops at the dot: "12.tmp" reads as 12. The
  // difference of exactly 1 holds only while nothing else in the process takes a name between the
  // two calls.
  EXPECT_EQ(std::stoi(b.substr(5)), std::stoi(a.substr(5)) + 1);
}

// Covers an empty directory, which leaves the bare program name, and choice 0, which prints like
// any value other than kVisualizar.
TEST(Visualizador, CommandLineOfPreviewAndPrint) {
  const struct {
    const char* diretorio;
    int escolha;
    const char* texto;
  } casos[] = {
      {"/opt/base/", kVisualizar, "/opt/base/lintor -EIN7QX12.tmp -TV"},
      {"/opt/base/", kImprimir, "/opt/base/lintor -EIN7QX12.tmp -TI"},
      {"", kVisualizar, "lintor -EIN7QX12.tmp -TV"},
      {"", 0, "lintor -EIN7QX12.tmp -TI"},
  };
  for (const auto& c : casos) {
    const ComandoViewer v = MontaComandoViewer(c.diretorio, "IN7QX12.tmp", c.escolha);
    EXPECT_EQ(v.texto, c.texto);
    EXPECT_EQ(v.programa, std::string(c.diretorio) + "lintor");
    ASSERT_EQ(v.argumentos.size(), 2u);
    EXPECT_EQ(v.argumentos[0], "-EIN7QX12.tmp");
  }
}

TEST(Visualizador, TheReportsOwnNameGoesToTheViewer) {
  const ComandoViewer v =
      MontaComandoViewer("/opt/base/", "IN7QX12.tmp", kVisualizar, "PEQ_1-CN-68-dump");
  EXPECT_EQ(v.texto, "/opt/base/lintor -EIN7QX12.tmp -TV --nome PEQ_1-CN-68-dump --temporario");
  // The vector is compared as well as the text, since the joined line does not show where one
  // argument ends and the next begins.
  EXPECT_EQ(v.argumentos, (std::vector<std::string>{"-EIN7QX12.tmp", "-TV", "--nome",
                                                    "PEQ_1-CN-68-dump", "--temporario"}));
}

TEST(Visualizador, TheBaseProductLocatesTheViewer) {
  qv::testing::TempHome home;
  qv::registry::Key chave;
  ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine,
                                      "SOFTWARE\\Corvena\\" + ProdutoNome(kProdutoBase), chave),
            ERROR_SUCCESS);
  // Stored without a closing slash and with a blank inside: the expected result gains the slash
  // and keeps the blank.
  ASSERT_EQ(chave.SetString("Path", "/opt/velora base"), ERROR_SUCCESS);
  EXPECT_EQ(DiretorioViewer(), "/opt/velora base/");
}

TEST(Visualizador, StartResultsAndTheirMessages) {
  qv::testing::TempHome home;
  const std::string marca = home.dir() + "/argumentos";
  // The script writes its arguments to a ".tmp" file and renames it when done. The marker
  // therefore appears with its whole content, and the loop below cannot pick up a half-written
  // file.
  const std::string script =
      home.Write("bin/lintor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + marca + ".tmp && mv " +
                                   marca + ".tmp " + marca + "\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  // The file is made executable but has neither a "#!" line nor a binary format, so the start is
  // refused for its content and not for its permissions.
  const std::string comum = home.Write("bin/texto", "não é um programa");
  ASSERT_EQ(chmod(comum.c_str(), 0755), 0);
  // The first two cases differ in the directory: "bin" exists and lacks the program, "sem" does
  // not exist at all. The last has no slash and so goes through the PATH search.
  const struct {
    std::string programa;
    int resultado;
    const char* mensagem;
  } casos[] = {
      {home.dir() + "/bin/inexistente", kInicioArquivoNaoEncontrado,
       "Nome do executável inválido."},
      {home.dir() + "/sem/lintor", kInicioCaminhoNaoEncontrado, "Caminho do executável inválido."},
      {comum, kInicioFormatoInvalido, "O módulo a ser executado é inválido."},
      {"programa-que-nao-existe-no-path", kInicioArquivoNaoEncontrado,
       "Nome do executável inválido."},
  };
  for (const auto& c : casos) {
    const int r = IniciaPrograma(c.programa, {"-EX.tmp"});
    EXPECT_EQ(r, c.resultado) << c.programa;
    EXPECT_STREQ(MensagemInicio(r), c.mensagem) << c.programa;
  }
  // No case above produces these two codes, so their messages are checked directly.
  EXPECT_STREQ(MensagemInicio(kInicioSemMemoria), "Falta memória para executar este módulo.");
  EXPECT_STREQ(MensagemInicio(kInicioFalhou), "Não foi possível executar este módulo.");

  // The program runs with its arguments; the client does not wait for it.
  ASSERT_EQ(IniciaPrograma(script, {"-EIN7QX12.tmp", "-TV"}), kInicioOk);
  // Waits up to 3000 × 10 ms = 30 seconds, and leaves as soon as the marker exists. If it never
  // appears, the comparisons below fail on empty strings.
  for (int i = 0; i < 3000 && !fs::exists(marca); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream lido(marca);
  std::string a, b;
  // The script prints one argument per line, and each extraction reads up to the next white space,
  // so a and b receive the two arguments in order.
  lido >> a >> b;
  EXPECT_EQ(a, "-EIN7QX12.tmp");
  EXPECT_EQ(b, "-TV");
}

}  // namespace
}  // namespace velin68
