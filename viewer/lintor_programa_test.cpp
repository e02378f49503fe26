// lintor run as the desktop client and in68 run it: in a temporary home,
// without a screen or a printer.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "viewer/pdf_test_util.h"

// Declared at global scope because it must name the C library's variable; inside the unnamed
// namespace below it would be a different one. Roda reads the inherited environment through it.
extern char** environ;

namespace lintor {
namespace {

// `saida` stays -1 when the program did not exit normally, for instance when a signal ended it,
// and 127 means the child failed before lintor ran. Neither can be mistaken for lintor's own 0, 1
// or 2.
struct Resultado {
  int saida = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps line ends as written, so outputs compare byte for byte. A file that cannot be
// opened reads as an empty string.
std::string Le(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
}

// Googletest builds a new fixture for each test, so the home, the registry and the files of one
// test are not seen by another.
class LintorTest : public ::testing::Test {
 protected:
  // Runs lintor with `argumentos` and the test's environment: this home, no
  // display, no reachable print server, and QT_QPA_PLATFORM=offscreen
  // unless `sem_plataforma`.
  Resultado Roda(const std::vector<std::string>& argumentos, bool sem_plataforma = false) {
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string var = *e;
      const std::string nome = var.substr(0, var.find('='));
      // Inherited values are dropped before the replacements are appended: with two entries of one
      // name, a lookup would usually find the first, the inherited one.
      if (nome == "DISPLAY" || nome == "WAYLAND_DISPLAY" || nome == "PRINTER" || nome == "LPDEST" ||
          nome == "CUPS_SERVER" || nome == "QT_QPA_PLATFORM" || nome == "CORVENA_HOME" ||
          nome == "XDG_RUNTIME_DIR") {
        continue;
      }
      ambiente.push_back(var);
    }
    ambiente.push_back("CORVENA_HOME=" + home_.dir());
    // Nothing creates this socket, so printers configured on the machine running the tests stay
    // out of reach and -TI takes its PDF branch.
    ambiente.push_back("CUPS_SERVER=" + home_.dir() + "/sem-cups.sock");
    if (!sem_plataforma) ambiente.push_back("QT_QPA_PLATFORM=offscreen");

    std::vector<std::string> linha = {QV_LINTOR};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    // argv and envp hold pointers into the strings of `linha` and `ambiente`, so neither vector
    // may change from here until execve.
    for (std::string& a : linha) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : ambiente) envp.push_back(v.data());
    envp.push_back(nullptr);

    // The paths are built before the fork so that the child has nothing to allocate and makes just
    // system calls until execve.
    const std::string out = dir_.Caminho("stdout");
    const std::string err = dir_.Caminho("stderr");
    const std::string atual = dir_.Caminho(".");
    const pid_t filho = fork();
    if (filho == 0) {
      // Files instead of pipes let the parent wait first and read afterwards, with no risk of the
      // child blocking on a full pipe. O_TRUNC clears the output of an earlier Roda in the same
      // test.
      const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd_out < 0 || fd_err < 0 || chdir(atual.c_str()) != 0) _exit(127);
      dup2(fd_out, STDOUT_FILENO);
      dup2(fd_err, STDERR_FILENO);
      execve(argv[0], argv.data(), envp.data());
      // _exit and not return: a child that came back from here would carry on running the tests as
      // a second copy of the parent.
      _exit(127);
    }
    Resultado r;
    int status = 0;
    if (filho > 0 && waitpid(filho, &status, 0) == filho && WIFEXITED(status)) {
      r.saida = WEXITSTATUS(status);
    }
    r.out = Le(out);
    r.err = Le(err);
    return r;
  }

  // The directory is put between the quotes unescaped, so it must hold no quote or backslash.
  void DefineRelatorios(const std::string& diretorio) {
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                "\"Relatorios\"=\"" +
                    diretorio + "\"\n");
  }

  qv::testing::TempHome home_;
  teste::DiretorioTemporario dir_;  // the current directory of lintor
  // Initialised through dir_, so it must stay declared after it.
  const std::string recibo_ = dir_.Escreve("recibo.tmp", teste::Fixture("recibo.tmp"));
};

TEST_F(LintorTest, TextFormOfTheReceipt) {
  const Resultado r = Roda({"-E" + recibo_, "--texto"});
  EXPECT_EQ(r.saida, 0) << r.err;
  // An exact comparison: a change to the text layout needs recibo.txt changed with it.
  EXPECT_EQ(r.out, teste::Fixture("recibo.txt"));
  EXPECT_EQ(r.err, "");
}

TEST_F(LintorTest, BareNameIsReadFromTheReportsDirectory) {
  const std::string relatorios = home_.dir() + "/relatorios";
  std::filesystem::create_directories(relatorios);
  std::filesystem::copy_file(recibo_, relatorios + "/IN7QX1.tmp");
  DefineRelatorios(relatorios);  // without the trailing "/"

  Resultado r = Roda({"-EIN7QX1.tmp", "--texto"});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, teste::Fixture("recibo.txt"));

  // The same through --home, whatever CORVENA_HOME says.
  qv::testing::TempHome outro;
  outro.Write("registry.reg", Le(home_.dir() + "/registry.reg"));
  // With its registry gone, the home in CORVENA_HOME can no longer lead to the report. If it still
  // won over --home, the bare name would be sought in the current directory, which holds
  // recibo.tmp but no IN7QX1.tmp.
  std::filesystem::remove(home_.dir() + "/registry.reg");
  r = Roda({"--home", outro.dir(), "-EIN7QX1.tmp", "--texto"});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, teste::Fixture("recibo.txt"));
}

TEST_F(LintorTest, PrintWithoutAPrinterWritesThePdfBesideTheReport) {
  const std::string relatorios = home_.dir() + "/relatorios";
  std::filesystem::create_directories(relatorios);
  std::filesystem::copy_file(recibo_, relatorios + "/IN7QX1.tmp");
  DefineRelatorios(relatorios + "/");

  for (bool sem_plataforma : {false, true}) {  // no QT_QPA_PLATFORM and no display: still prints
    // Removes the PDF of the previous round, so that its existence below proves that this run
    // wrote it.
    std::filesystem::remove(relatorios + "/IN7QX1.pdf");
    const Resultado r = Roda({"-EIN7QX1.tmp", "-TI"}, sem_plataforma);
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_NE(r.out.find("PDF gravado em " + relatorios + "/IN7QX1.pdf"), std::string::npos)
        << r.out;
    ASSERT_TRUE(std::filesystem::exists(relatorios + "/IN7QX1.pdf")) << r.out << r.err;
    if (teste::TemPoppler()) {
      EXPECT_EQ(teste::PaginasPdf(relatorios + "/IN7QX1.pdf"), 2);
    }
  }
}

TEST_F(LintorTest, AReportOfTheClientIsNamedByItsOwnNameAndRemovedAtTheEnd) {
  const std::string relatorios = home_.dir() + "/relatorios";
  std::filesystem::create_directories(relatorios);
  std::filesystem::copy_file(recibo_, relatorios + "/IN7QX1.tmp");
  DefineRelatorios(relatorios + "/");
  const Resultado r =
      Roda({"-EIN7QX1.tmp", "-TI", "--nome", "DEMO-CN-68-acompanhamento", "--temporario"});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("PDF gravado em " + relatorios + "/DEMO-CN-68-acompanhamento.pdf"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(std::filesystem::exists(relatorios + "/DEMO-CN-68-acompanhamento.pdf"));
  EXPECT_FALSE(std::filesystem::exists(relatorios + "/IN7QX1.pdf"));
  EXPECT_FALSE(std::filesystem::exists(relatorios + "/IN7QX1.tmp"));  // the temporary file
  // Without --temporario the report stays; a name cannot lead elsewhere.
  std::filesystem::copy_file(recibo_, relatorios + "/IN7QX2.tmp");
  EXPECT_EQ(Roda({"-EIN7QX2.tmp", "--texto", "--nome", "X"}).saida, 0);
  EXPECT_TRUE(std::filesystem::exists(relatorios + "/IN7QX2.tmp"));
  // The name becomes a file name beside the report, and "../X" would put the PDF in another
  // directory. Status 2 shows that it is refused as bad usage, before the report is read.
  EXPECT_EQ(Roda({"-EIN7QX2.tmp", "-TI", "--nome", "../X"}).saida, 2);
}

TEST_F(LintorTest, PdfOptionWritesWhereItIsTold) {
  const std::string pdf = dir_.Caminho("saída.pdf");
  const Resultado r = Roda({"-E" + recibo_, "--pdf", pdf});
  EXPECT_EQ(r.saida, 0) << r.err;
  // Without XDG_RUNTIME_DIR Qt has a notice for standard error; lintor
  // keeps it back.
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // This is where -TI would have put the PDF; an explicit destination replaces that one.
  EXPECT_FALSE(std::filesystem::exists(dir_.Caminho("recibo.pdf")));
  // Skips just the checks of the content; the expectations above have already run and their
  // failures still count.
  if (!teste::TemPoppler()) GTEST_SKIP() << "pdftotext/pdfinfo ausentes (pacote poppler-utils)";
  EXPECT_EQ(teste::PaginasPdf(pdf), 2);
  const std::string texto = teste::TextoPdf(pdf);
  EXPECT_NE(texto.find("EMPRESA DEMONSTRAÇÃO LTDA"), std::string::npos) << texto;
  EXPECT_NE(texto.find("CNSM0115.DAT"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Página 1 de 2"), std::string::npos) << texto;
}

TEST_F(LintorTest, MissingOrBrokenReportExitsWithOne) {
  // The third line gives a column width that is not a number, hence the ":3:" expected in the
  // messages.
  const std::string quebrado = dir_.Escreve("quebrado.tmp", "*T|A\r\n*T|B\r\n*C|X|larga\r\n");
  const std::string ausente = dir_.Caminho("ausente.tmp");
  const struct {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"-E" + ausente, "--texto"}, ausente + ": relatório não encontrado"},
      {{"-E" + ausente, "-TI"}, ausente + ": relatório não encontrado"},
      {{"-E" + ausente, "--pdf", dir_.Caminho("x.pdf")}, ausente + ": relatório não encontrado"},
      {{"-E" + quebrado, "--texto"}, quebrado + ":3: largura de coluna que não é um número"},
      {{"-E" + quebrado, "-TI"}, quebrado + ":3: "},
      {{"-E" + recibo_, "--pdf", dir_.Caminho("nao/existe.pdf")}, "não foi possível criar o PDF"},
  };
  for (const auto& c : casos) {
    const Resultado r = Roda(c.argumentos);
    EXPECT_EQ(r.saida, 1) << c.argumentos[0] << " " << c.argumentos[1];
    EXPECT_NE(r.err.find(c.mensagem), std::string::npos) << r.err;
    // The description is loaded whole before anything is written, so a failure leaves no partial
    // text on standard output.
    EXPECT_EQ(r.out, "") << c.argumentos[1];
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Caminho("quebrado.pdf")));
}

TEST_F(LintorTest, VersionAndHelpNameTheVersion) {
  const Resultado versao = Roda({"--version"});
  EXPECT_EQ(versao.saida, 0);
  EXPECT_EQ(versao.out, "lintor " QV_VERSAO "\n");
  const Resultado ajuda = Roda({"--help"});
  EXPECT_EQ(ajuda.saida, 0);
  // Position 0 within the first line: the version must open the help text, not merely occur in it.
  EXPECT_EQ(ajuda.out.substr(0, ajuda.out.find('\n')).find("lintor " QV_VERSAO ":"), 0u)
      << ajuda.out;
}

TEST_F(LintorTest, BadUsageExitsWithTwo) {
  for (const std::vector<std::string>& argumentos : {std::vector<std::string>{},
                                                     {"-E" + recibo_},
                                                     {"-E" + recibo_, "-TQ"},
                                                     {"-TV"},
                                                     {"-E" + recibo_, "-TV", "--texto"}}) {
    const Resultado r = Roda(argumentos);
    EXPECT_EQ(r.saida, 2) << r.err;
    // After an error the usage goes to standard error, while --help below prints it on standard
    // output with status 0.
    EXPECT_NE(r.err.find("uso: lintor"), std::string::npos) << r.err;
  }
  const Resultado ajuda = Roda({"--help"});
  EXPECT_EQ(ajuda.saida, 0);
  EXPECT_NE(ajuda.out.find("uso: lintor"), std::string::npos);
}

TEST_F(LintorTest, WindowWithoutAScreenIsRefused) {
  // Under the offscreen platform the window would open and wait in the event loop for someone to
  // close it, and Roda would never return. Without any platform, lintor has to refuse before it
  // creates the QApplication, which aborts the process when it finds no platform to start on; that
  // would give -1 here and not 1.
  const Resultado r = Roda({"-E" + recibo_, "-TV"}, /*sem_plataforma=*/true);
  EXPECT_EQ(r.saida, 1);
  EXPECT_NE(r.err.find("sem tela"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lintor
