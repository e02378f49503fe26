// in68 as a person runs it: registering lavro, then each command against a
// company of a temporary home, through the server started by activation.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "suite/standin/sqlite.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The starting status of -1 keeps a result that was never filled in from passing for exit status
// 0.
struct Execucao {
  int status = -1;
  std::string saida;  // standard output and error together
};

class In68Test : public ::testing::Test {
 protected:
  // Order matters: the company's key goes into registry.reg after registrar has run, and in append
  // mode, so lavro's registration is kept. A fatal assertion in SetUp stops the test body from
  // running, so no test goes on without the registration.
  void SetUp() override {
    // Kept without a closing slash, both here and in the registry value. The tests add the "/"
    // themselves where they expect the program to print it.
    dir_ = home_.dir() + "/empresas/emp1";
    fs::create_directories(dir_);
    // 312 zero bytes stand in for an existing master file. The properties test later reads the
    // field at offset 9 of it.
    std::ofstream(dir_ + "/InMestre.dat", std::ios::binary) << std::string(312, '\0');
    ASSERT_EQ(Roda({"registrar"}).status, 0);
    // The company's key beside lavro's registration.
    std::ofstream(home_.dir() + "/registry.reg", std::ios::app)
        << "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n\"IN\"=\"" << dir_ << "\"\n";
  }

  // Takes the arguments by value because it puts --home and the temporary directory in front of
  // them. The caller's own list is untouched, so its element 0 is still the command name when a
  // failure message prints it.
  Execucao Roda(std::vector<std::string> argumentos) {
    argumentos.insert(argumentos.begin(), {"--home", home_.dir()});
    Execucao e;
    // EXPECT rather than ASSERT: the fatal form returns without a value, which a method returning
    // Execucao cannot do. A failed launch is therefore recorded and the caller still gets e.
    EXPECT_EQ(qv::platform::RunCaptured(QV_IN68, argumentos, e.saida, &e.status), S_OK);
    return e;
  }

  // Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
  // string, not an error, so comparing two reads proves something only when the file is known to
  // exist.
  std::string LeArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  qv::testing::TempHome home_;
  std::string dir_;
};

TEST_F(In68Test, CaminhoPrintsTheCompanyDirectory) {
  const Execucao e = Roda({"caminho", "-e", "EMP1"});
  EXPECT_EQ(e.status, 0) << e.saida;
  // The registry holds the directory without its closing slash, and the command is expected to add
  // it.
  EXPECT_EQ(e.saida, dir_ + "/\n");
}

// A simulated clock with a two-digit year is not taken, and every command
// says so rather than dating the files by the machine's clock without a word.
TEST_F(In68Test, ASimulatedClockWithATwoDigitYearIsRefusedAloud) {
  std::ofstream(home_.dir() + "/registry.reg", std::ios::app)
      << "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\"
         "Environment]\n\"QV_DATETIME\"=\"1;15/01/27;00:00:00:000;18/12/2026;10:00:00:000\"\n";
  const Execucao e = Roda({"caminho", "-e", "EMP1"});
  EXPECT_EQ(e.status, 0) << e.saida;
  EXPECT_NE(e.saida.find("in68: aviso: QV_DATETIME \"1;15/01/27;00:00:00:000;18/12/2026;10:00:00:"
                         "000\" recusado: o ano 27 tem dois dígitos"),
            std::string::npos)
      << e.saida;
}

// Both versions' families without -v, sorted, each with its records and
// bytes; -v keeps to one version.
TEST_F(In68Test, ArquivosListsTheGeneratedFilesWithTheirSizes) {
  std::ofstream(dir_ + "/CNLC0215.TXT") << "a\r\nb\r\n";
  std::ofstream(dir_ + "/CNLC0115.TXT") << "x\r\n";
  std::ofstream(dir_ + "/CNCO0115.TXT") << "";
  const Execucao todas = Roda({"arquivos", "-e", "EMP1"});
  EXPECT_EQ(todas.status, 0) << todas.saida;
  EXPECT_EQ(todas.saida, dir_ + "/\n" +
                             "CNCO0115.TXT\t0 registros\t0 bytes\tvazio\n"
                             "CNLC0115.TXT\t1 registro\t3 bytes\n"
                             "CNLC0215.TXT\t2 registros\t6 bytes\n");
  const Execucao v68 = Roda({"arquivos", "-e", "EMP1", "-v", "68"});
  EXPECT_NE(v68.saida.find("CNLC0115.TXT\t"), std::string::npos) << v68.saida;
  EXPECT_EQ(v68.saida.find("CNCO0115.TXT"), std::string::npos) << v68.saida;
  const Execucao v86 = Roda({"arquivos", "-e", "EMP1", "-v", "86"});
  EXPECT_NE(v86.saida.find("CNCO0115.TXT\t"), std::string::npos) << v86.saida;
  EXPECT_EQ(v86.saida.find("CNLC0115.TXT"), std::string::npos) << v86.saida;
}

TEST_F(In68Test, PropriedadesAreWrittenAndReadBack) {
  // --definir takes field names such as cMeioFisico, while the reading below is checked against
  // the printed labels. Writing and reading are separate runs of the program, so the value has to
  // survive the first one.
  const Execucao definir = Roda({"propriedades", "-e", "EMP1", "--definir",
                                 "cNomeResponsavel=José da Silva", "cMeioFisico=CD-ROM"});
  EXPECT_EQ(definir.status, 0) << definir.saida;
  const Execucao ler = Roda({"propriedades", "-e", "EMP1"});
  EXPECT_EQ(ler.status, 0) << ler.saida;
  EXPECT_NE(ler.saida.find("Responsável pelas informações, nome: José da Silva\n"),
            std::string::npos)
      << ler.saida;
  EXPECT_NE(ler.saida.find("Meio de armazenamento: CD-ROM\n"), std::string::npos) << ler.saida;
  // The file holds the name in code page 1252 at its place.
  // NOLINTNEXTLINE(bugprone-string-constructor): 14 bytes, \xE9 being one
  EXPECT_EQ(LeArquivo(dir_ + "/InMestre.dat").substr(9, 14), std::string("Jos\xE9 da Silva", 14));
}

TEST_F(In68Test, FailuresAndBadUsageHaveTheirExitStatus) {
  // Status 1 is a company that was not found; status 2 is a command line that was refused. Two
  // rows sit one past a limit: the cMeioFisico value has 21 digits against a maximum of 20, and
  // the last company code has 24 letters, for which the message must mention 23.
  const struct {
    std::vector<std::string> argumentos;
    int status;
    const char* contem;
  } casos[] = {
      // A company the registry does not know.
      {{"propriedades", "-e", "SEMDADOS"},
       1,
       "empresa SEMDADOS não cadastrada; veja in68 empresas"},
      {{"propriedades", "-e", "EMP1", "--definir", "cMeioFisico=123456789012345678901"},
       2,
       "cMeioFisico: no máximo 20"},
      {{"propriedades", "-e", "EMP1", "--definir", "cInexistente=1"}, 2, "campo desconhecido"},
      {{"caminho", "-e", "../EMP1"}, 2, "não pode conter"},
      {{"caminho", "-e", "ABCDEFGHIJKLMNOPQRSTUVWX"}, 2, "23"},
      {{"caminho"}, 2, "falta --empresa, que é obrigatória"},
      {{"caminho", "-e", "EMP1", "a", "b"}, 2, "argumentos não esperados: a b"},
      {{"arquivos", "-e", "EMP1", "-v", "70"}, 2, "-v"},
      // A reversed period is refused before the server is asked.
      {{"gerar", "-e", "EMP1", "-m", "CN", "-i", "03/2015", "-f", "01/2015"},
       2,
       "o mês final 01/2015 é anterior ao inicial 03/2015"},
      {{"desconhecido"}, 2, ""},
  };
  for (const auto& c : casos) {
    const Execucao e = Roda(c.argumentos);
    EXPECT_EQ(e.status, c.status) << c.argumentos[0] << ": " << e.saida;
    EXPECT_NE(e.saida.find(c.contem), std::string::npos) << c.argumentos[0] << ": " << e.saida;
  }
}

// A registry file a person broke is named with its file and line by every
// command that reads it, and a company is never called unregistered when
// the registry could not be read.
TEST_F(In68Test, ACorruptRegistryIsNamedWithItsFileAndLine) {
  const std::string cabecalho = "Windows Registry Editor Version 5.00\n";
  const std::string chave = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n";
  const struct {
    const char* que;
    std::string texto;
    int linha;
  } arquivos[] = {
      {"no header", chave, 1},
      {"binary", cabecalho + "\x01\x02\xff\xfe\n", 2},
      {"a NUL", cabecalho + chave + std::string("\"IN\"=\"a\0b\"\n", 10), 3},
      {"bad UTF-8", cabecalho + chave + "\"IN\"=\"\xC3\"\n", 3},
      {"a dword", cabecalho + chave + "\"IN\"=dword:zz\n", 3},
      {"a bad escape", cabecalho + chave + "\"IN\"=\"C:\\dir\"\n", 3},
      {"an unknown root", cabecalho + "[HKEY_NADA\\X]\n", 2},
      {"cut short", cabecalho + chave + "\"IN\"=\"/srv", 3},
      {"a lone CR", cabecalho + chave + "\"IN\"=\"a\rb\"\n", 3},
  };
  const std::vector<std::string> comandos[] = {
      {"empresas"},
      {"propriedades", "-e", "EMP1"},
      {"gerar", "-e", "EMP1", "-m", "CN", "-i", "01/2015", "-f", "01/2015"},
      {"registrar"},
  };
  for (const auto& arquivo : arquivos) {
    std::ofstream(home_.dir() + "/registry.reg", std::ios::binary | std::ios::trunc)
        << arquivo.texto;
    const std::string onde =
        home_.dir() + "/registry.reg line " + std::to_string(arquivo.linha) + ": ";
    for (const auto& comando : comandos) {
      SCOPED_TRACE(std::string(arquivo.que) + ", in68 " + comando[0]);
      const Execucao e = Roda(comando);
      EXPECT_NE(e.status, 0) << e.saida;
      EXPECT_NE(e.saida.find(onde), std::string::npos) << e.saida;
      EXPECT_EQ(e.saida.find("cadastrada"), std::string::npos) << e.saida;
      EXPECT_EQ(e.saida.find("não especificado"), std::string::npos) << e.saida;
    }
  }
}

// A company the registry does not know has no directory: run from inside
// another company's directory, nothing of that company is read or written.
TEST_F(In68Test, AnUnknownCompanyReachesNoOtherCompanysFiles) {
  // A file that the listing would show if an unknown company fell back to the current directory.
  std::ofstream(dir_ + "/CNLC0115.DAT") << "x";
  const std::string antes = LeArquivo(dir_ + "/InMestre.dat");
  const fs::path onde = fs::current_path();
  // The current directory belongs to the whole test process and is inherited by the programs it
  // starts. It is put back before the checks, so that neither they nor later tests run from inside
  // this company.
  fs::current_path(dir_);
  const Execucao definir = Roda({"propriedades", "-e", "NOPE", "--definir", "cFaxAnalista=LEAK"});
  const Execucao ler = Roda({"propriedades", "-e", "NOPE"});
  const Execucao arquivos = Roda({"arquivos", "-e", "NOPE"});
  fs::current_path(onde);
  EXPECT_EQ(definir.status, 1) << definir.saida;
  EXPECT_NE(definir.saida.find("não cadastrada"), std::string::npos) << definir.saida;
  EXPECT_EQ(ler.status, 1) << ler.saida;
  // SetUp created this file, so the comparison is between real contents and not two empty reads. A
  // write of cFaxAnalista through the current directory would change it.
  EXPECT_EQ(LeArquivo(dir_ + "/InMestre.dat"), antes);
  EXPECT_EQ(arquivos.saida.find("CNLC0115.DAT"), std::string::npos) << arquivos.saida;
  EXPECT_FALSE(fs::exists(dir_ + "/QVCTLARQ.DAT"));
}

TEST_F(In68Test, EveryCommandHasHelpInPortugueseWithTheVersion) {
  for (const char* comando :
       {"registrar", "desregistrar", "caminho", "arquivos", "propriedades", "gerar", "dump"}) {
    const Execucao e = Roda({comando, "--help"});
    EXPECT_EQ(e.status, 0) << comando;
    // A position of 0 means that the output begins with this text, not just that it contains it.
    // QV_VERSAO is joined to the literals around it at compile time, so it must be a string
    // literal itself.
    EXPECT_EQ(e.saida.find("in68 " QV_VERSAO ", " + std::string(comando) + ": "), 0u)
        << comando << ": " << e.saida;
    EXPECT_NE(e.saida.find("Uso: "), std::string::npos) << comando << ": " << e.saida;
    // The English headings must be absent as well as the Portuguese one present, since a partly
    // translated help would pass the check for "Uso: " alone.
    EXPECT_EQ(e.saida.find("Usage"), std::string::npos) << comando << ": " << e.saida;
    EXPECT_EQ(e.saida.find("Options"), std::string::npos) << comando << ": " << e.saida;
  }
}

// An unknown company is one message and exit 1, whatever the command.
TEST_F(In68Test, UnknownCompanyIsOneClearMessage) {
  const std::vector<std::vector<std::string>> comandos = {
      {"caminho"},
      {"arquivos"},
      {"propriedades"},
      {"gerar", "-m", "CN", "-i", "01/2025", "-f", "01/2025"},
      {"dump", "-m", "CN", "-i", "01/2025", "-f", "01/2025"},
  };
  // Each command is copied because the table is const. The company goes in right after the command
  // name, so gerar becomes gerar -e NAOEXISTE -m CN and so on.
  for (std::vector<std::string> comando : comandos) {
    comando.insert(comando.begin() + 1, {"-e", "NAOEXISTE"});
    const Execucao e = Roda(comando);
    EXPECT_EQ(e.status, 1) << comando[0] << ": " << e.saida;
    // Equality, not a search: a second message or a line from a later step would fail here.
    EXPECT_EQ(e.saida, "in68: empresa NAOEXISTE não cadastrada; veja in68 empresas\n")
        << comando[0];
  }
}

TEST_F(In68Test, HomeAfterTheCommand) {
  Execucao e;
  // Calls RunCaptured directly because Roda would put --home before the command, which is the
  // order the other tests use.
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"caminho", "-e", "EMP1", "--home", home_.dir()},
                                      e.saida, &e.status),
            S_OK);
  EXPECT_EQ(e.status, 0) << e.saida;
  EXPECT_EQ(e.saida, dir_ + "/\n");
}

TEST_F(In68Test, DesregistrarRemovesTheServerAndActivationThenFails) {
  EXPECT_EQ(Roda({"desregistrar"}).status, 0);
  // The same command succeeds in the first test, so the failure expected here concerns the class
  // and not the company.
  const Execucao e = Roda({"caminho", "-e", "EMP1"});
  EXPECT_EQ(e.status, 1) << e.saida;
  EXPECT_NE(e.saida.find("REGDB_E_CLASSNOTREG"), std::string::npos) << e.saida;
}

// The main job of the README: the demo company imported, its accounting
// files of 2025 generated in both versions and their reports written, as
// report descriptions and as PDFs.
TEST(In68Demo, ImportsGeneratesAndWritesTheReports) {
  qv::testing::TempHome home;
  std::string saida;
  int status = -1;
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "demo"}, saida, &status),
            S_OK);
  ASSERT_EQ(status, 0) << saida;
  const std::string empresa = home.dir() + "/empresas/DEMO/IN/";
  for (const char* arquivo : {"CNLC0125.dat", "CNSM1225.dat", "TBPlano.dat", "TBHist.dat",
                              "CNCO0125.txt", "CNSA1225.txt", "CNPlano.txt"}) {
    EXPECT_GT(fs::file_size(empresa + arquivo), 0u) << arquivo;
  }
  for (const char* versao : {"68", "86"}) {
    for (const char* relatorio : {"acompanhamento", "dump", "leiaute"}) {
      const std::string nome = home.dir() + "/relatorios/demo-cn" + versao + "-" + relatorio;
      EXPECT_GT(fs::file_size(nome + ".txt"), 200u) << nome;
      EXPECT_GT(fs::file_size(nome + ".pdf"), 1000u) << nome;
    }
  }
  // Inventory of both branches, tax books and fixed assets, with their
  // reports; the stock starts in March, the count of 30 June is listed.
  for (const char* arquivo : {"ESProdut.dat", "ESCT0325.dat", "ESIN0625.dat", "ESIN1225.dat",
                              "EFSAI.TXT", "EFEITENS.TXT", "fiscal.dat", "CPBENS68.DAT"}) {
    EXPECT_GT(fs::file_size(empresa + arquivo), 0u) << arquivo;
  }
  EXPECT_FALSE(fs::exists(empresa + "ESCT0125.dat"));
  for (const char* modulo : {"es68", "es86-filial2", "ef68", "pt"}) {
    for (const char* relatorio : {"acompanhamento", "dump", "leiaute"}) {
      const std::string nome = home.dir() + "/relatorios/demo-" + modulo + "-" + relatorio;
      EXPECT_GT(fs::file_size(nome + ".txt"), 200u) << nome;
      EXPECT_GT(fs::file_size(nome + ".pdf"), 1000u) << nome;
    }
  }
  EXPECT_NE(saida.find("EFEITENS.TXT\tItens das Notas Fiscais de Entrada"), std::string::npos)
      << saida;
  // The same books from the demo's ECD, as a second company, to the same
  // IN86 balances and entry lines.
  EXPECT_NE(saida.find("CNSA iguais nos 12 meses (204 saldos); CNCO iguais nos 12 meses (1152 "
                       "linhas de lançamento)"),
            std::string::npos)
      << saida;
  EXPECT_GT(fs::file_size(home.dir() + "/empresas/DEMOECD/IN/CNCO1225.txt"), 0u);
  EXPECT_NE(saida.find("-m PT -i 01/2025 -f 12/2025 -v 68\n" + empresa +
                       "\nCPSAL68.DAT\nCPSUSP68.DAT\nCPBENS68.DAT\nTBPlanoPX.DAT\n"
                       "TBCCustos.DAT\nTBTPMov.DAT\nTBSitua.DAT\n"),
            std::string::npos)
      << saida;
  // gerar runs the PX services before it lists: the files come back, for
  // the period asked (the first quarter's sales notes only).
  const uintmax_t vendas_do_ano = fs::file_size(empresa + "EFSAI.TXT");
  for (const char* arquivo : {"fiscal.dat", "EFSAI.TXT", "CPBENS68.DAT"}) {
    fs::remove(empresa + arquivo);
  }
  for (const char* modulo : {"EF", "PT"}) {
    ASSERT_EQ(qv::platform::RunCaptured(QV_IN68,
                                        {"--home", home.dir(), "gerar", "-e", "DEMO", "-m", modulo,
                                         "-i", "01/2025", "-f", "03/2025"},
                                        saida, &status),
              S_OK);
    EXPECT_EQ(status, 0) << saida;
  }
  EXPECT_NE(saida.find("CPBENS68.DAT\n"), std::string::npos) << saida;
  EXPECT_GT(fs::file_size(empresa + "fiscal.dat"), 0u);
  EXPECT_GT(fs::file_size(empresa + "CPBENS68.DAT"), 0u);
  EXPECT_LT(fs::file_size(empresa + "EFSAI.TXT"), vendas_do_ano / 2);
  // A second run finds the company and does the work again.
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "demo"}, saida, &status),
            S_OK);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_EQ(saida.find("importar"), std::string::npos) << saida;
  // A database an earlier version wrote is not read by this one: the demo
  // imports the company again instead of failing on it.
  {
    qv::suite::CBanco banco;
    ASSERT_EQ(banco.Abre(home.dir() + "/empresas/DEMO/empresa.db", SQLITE_OPEN_READWRITE),
              SQLITE_OK);
    ASSERT_EQ(banco.Executa("PRAGMA user_version = 1"), SQLITE_OK);
  }
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "demo"}, saida, &status),
            S_OK);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_NE(saida.find("--substituir"), std::string::npos) << saida;
}

TEST(In68Importar, RefusesABadDescriptionAndListsWhatItImported) {
  qv::testing::TempHome home;
  const std::string ruim = home.Write("ruim.json", R"({"empresa": {"codigo": "A/B"}})");
  std::string saida;
  int status = -1;
  ASSERT_EQ(
      qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "importar", ruim}, saida, &status),
      S_OK);
  EXPECT_EQ(status, 2) << saida;
  EXPECT_NE(saida.find("$.empresa"), std::string::npos) << saida;
  EXPECT_FALSE(fs::exists(home.dir() + "/empresas/A"));

  // A syntax error: its line and column and what was expected, in Portuguese.
  const std::string quebrada =
      home.Write("quebrada.json", "{\n  \"empresa\": {\n    \"código\"  \"A\"\n  }\n}");
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "importar", quebrada}, saida,
                                      &status),
            S_OK);
  EXPECT_EQ(status, 2) << saida;
  EXPECT_NE(saida.find("JSON inválido na linha 3, coluna 17: depois do nome de um campo"),
            std::string::npos)
      << saida;
  EXPECT_NE(saida.find("esperava ':'"), std::string::npos) << saida;
  EXPECT_EQ(saida.find("syntax error"), std::string::npos) << saida;
  EXPECT_EQ(saida.find("expected"), std::string::npos) << saida;

  const std::string boa =
      home.Write("boa.json", R"({"empresa": {"codigo": "LOJA1", "nome": "Loja Um",
                     "periodo": {"inicio": "2024-01-01", "fim": "2024-12-31"}}})");
  ASSERT_EQ(
      qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "importar", boa}, saida, &status),
      S_OK);
  EXPECT_EQ(status, 0) << saida;
  ASSERT_EQ(qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "empresas"}, saida, &status),
            S_OK);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_NE(saida.find("LOJA1\tLoja Um"), std::string::npos) << saida;
  // A name that cannot be read is shown with the reason, not as a company
  // without one.
  {
    std::string arquivo;
    for (const auto& entrada : fs::recursive_directory_iterator(home.dir())) {
      if (entrada.path().filename() == "empresa.db") arquivo = entrada.path().string();
    }
    ASSERT_TRUE(fs::exists(arquivo)) << arquivo;
    const std::string guardado = arquivo + ".guardado";
    fs::rename(arquivo, guardado);
    std::ofstream(arquivo) << "isto não é um banco de dados";
    ASSERT_EQ(
        qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "empresas"}, saida, &status),
        S_OK);
    EXPECT_NE(saida.find("LOJA1\t(sem nome: o banco de dados da empresa não pôde ser aberto ou "
                         "lido)"),
              std::string::npos)
        << saida;
    fs::remove(arquivo);
    fs::rename(guardado, arquivo);
  }
  // Without --substituir an existing company is refused.
  ASSERT_EQ(
      qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "importar", boa}, saida, &status),
      S_OK);
  EXPECT_EQ(status, 2) << saida;
}

// Records dated outside the company's period are kept, and counted in the
// import message section by section.
TEST(In68Importar, CountsTheRecordsOutsideThePeriod) {
  qv::testing::TempHome home;
  const std::string json = home.Write("fora.json", R"({"empresa": {"codigo": "LOJA2",
      "nome": "Loja Dois", "periodo": {"inicio": "2024-01-01", "fim": "2024-12-31"},
      "modulos": ["CN"]},
    "contas": [{"chave": 1, "codigo": "1", "nome": "Caixa", "tipo": "A"},
               {"chave": 2, "codigo": "2", "nome": "Vendas", "tipo": "A"}],
    "lancamentos": [
      {"chave": 1, "data": "2023-12-31", "debito": 1, "credito": 2, "valor": "10.00"},
      {"chave": 2, "data": "2024-01-01", "debito": 1, "credito": 2, "valor": "10.00"},
      {"chave": 3, "data": "2024-12-31", "debito": 1, "credito": 2, "valor": "10.00"},
      {"chave": 4, "data": "2025-01-01", "debito": 1, "credito": 2, "valor": "10.00"}]})");
  std::string saida;
  int status = -1;
  ASSERT_EQ(
      qv::platform::RunCaptured(QV_IN68, {"--home", home.dir(), "importar", json}, saida, &status),
      S_OK);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_NE(saida.find("(2 contas, 0 históricos, 4 lançamentos); fora do período da empresa "
                       "(01/01/2024 a 31/12/2024): 2 lançamentos\n"),
            std::string::npos)
      << saida;
}

}  // namespace
