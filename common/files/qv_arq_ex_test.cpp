// CQVArqEx opening and closing in one process: the open modes, the lazy
// open, refused requests and the failures of opening.
#include "common/files/qv_arq_ex.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::DefineChaveErros;
using qv::arq_test::LeChaveErros;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::WriteWholeFile;

// Records of `tamanho` bytes, record i made of the digit i.
std::string Registros(int quantos, int tamanho) {
  std::string bytes;
  // A file made of Registros(2, 10) has "0" ten times and then "1" ten times, so a read of record
  // 1 can be told from one of record 0 by its content.
  for (int i = 0; i < quantos; ++i) bytes += std::string(tamanho, static_cast<char>('0' + i));
  return bytes;
}

bool Existe(const std::string& caminho) {
  return std::filesystem::exists(caminho);
}

using CQVArqExTest = ArqTest;

// --- Open modes -------------------------------------------------------------

struct ModeCase {
  char modo;
  const char* conteudo_depois;  // the file right after the open
  // Checked apart from the open, because mode L opens without trouble and refuses only the write.
  int32_t gravar;               // code of a write at the start
};

// Without this operator GoogleTest would print the bytes of the struct, pointer included, in place
// of the mode.
std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
  return out << "mode " << c.modo;
}

class OpenModeTest : public ArqTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OpenModeTest, OnAnExistingFile) {
  const ModeCase& c = GetParam();
  WriteWholeFile(Path("a.dat"), "0123456789");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), c.modo, 10, false, true), QVARQ_OK);
  EXPECT_TRUE(arquivo.Aberto());
  // Read before the write below, so that it shows what the open alone did to the content: mode C
  // has emptied it, the other two have kept it.
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), c.conteudo_depois);
  EXPECT_EQ(arquivo.GravaInicio("abcdefghij", 10), c.gravar);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
  EXPECT_FALSE(arquivo.Aberto());
}

// The three modes side by side: L keeps the content and refuses writes, G keeps it and accepts
// them, C empties it and accepts them.
INSTANTIATE_TEST_SUITE_P(Modes, OpenModeTest,
                         ::testing::Values(ModeCase{'L', "0123456789", QVARQ_ACCESSDENIED},
                                           ModeCase{'G', "0123456789", QVARQ_OK},
                                           ModeCase{'C', "", QVARQ_OK}));

TEST_F(CQVArqExTest, OnlyModeCCreatesAndItCreatesEmpty) {
  CQVArqEx leitura;
  EXPECT_EQ(leitura.Abre(Path("l.dat"), 'L', 10, false, true), QVARQ_FILENOTFOUND);
  CQVArqEx gravacao;
  // Mode G writes but does not create by itself; with the fourth argument false, a missing file
  // stays missing.
  EXPECT_EQ(gravacao.Abre(Path("g.dat"), 'G', 10, false, true), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(Existe(Path("l.dat")));
  EXPECT_FALSE(Existe(Path("g.dat")));

  CQVArqEx criacao;
  EXPECT_EQ(criacao.Abre(Path("c.dat"), 'C', 10, false, true), QVARQ_OK);
  EXPECT_EQ(criacao.Tamanho(), 0u);
  EXPECT_FALSE(Existe(Path("QVCTLARQ.DAT")));  // mode C needs no control file
}

// A reader in mode "L" does not stop a writer; the file a writer holds can
// still be read.
TEST_F(CQVArqExTest, ReadersAndAWriterShareTheFile) {
  WriteWholeFile(Path("a.dat"), Registros(2, 10));
  CQVArqEx leitor;
  ASSERT_EQ(leitor.Abre(Path("a.dat"), 'L', 10, false, true), QVARQ_OK);
  CQVArqEx escritor;
  // The reader above is still open at this point, and both stay open while the third object opens,
  // so the sharing is tried in either order: reader before writer, and writer before reader.
  ASSERT_EQ(escritor.Abre(Path("a.dat"), 'G', 10, false, true), QVARQ_OK);
  CQVArqEx outro_leitor;
  ASSERT_EQ(outro_leitor.Abre(Path("a.dat"), 'L', 10, false, true), QVARQ_OK);
  char registro[10];
  EXPECT_EQ(outro_leitor.LeRegistro(1, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), std::string(10, '1'));
}

// --- Lazy open --------------------------------------------------------------

TEST_F(CQVArqExTest, TheFirstOpenOfAnObjectIsAlwaysAtOnce) {
  WriteWholeFile(Path("a.dat"), "x");
  CQVArqEx arquivo;
  // Asking for a later open has no effect here, since a new object has no earlier path that this
  // one could match.
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, /*abre_agora=*/false), QVARQ_OK);
  EXPECT_TRUE(arquivo.Aberto());
}

TEST_F(CQVArqExTest, ReopeningTheSamePathWaitsForTheFirstReadOrWrite) {
  WriteWholeFile(Path("a.dat"), "x");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, true), QVARQ_OK);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);

  // The path is the one the object had before, so the request is only stored. This QVARQ_OK says
  // nothing about whether the file can be opened.
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, false), QVARQ_OK);
  EXPECT_FALSE(arquivo.Aberto());
  // The length needs an open file, so this call carries out the stored open before it answers.
  EXPECT_EQ(arquivo.Tamanho(), 1u);  // opens it
  EXPECT_TRUE(arquivo.Aberto());
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);

  // The opening's failure comes with the operation that needed it.
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, false), QVARQ_OK);
  // Removed between the stored request and its use, so that the open fails inside the write. A
  // caller that opens lazily must therefore expect opening codes from its reads and writes.
  ASSERT_TRUE(std::filesystem::remove(Path("a.dat")));
  EXPECT_EQ(arquivo.GravaInicio("y", 1), QVARQ_FILENOTFOUND);
  EXPECT_EQ(LeChaveErros(), Registrado("a.dat"));
  // The late open follows the same rules as an immediate one: mode G does not bring the file back.
  EXPECT_FALSE(Existe(Path("a.dat")));

  // With open-now it opens at once.
  WriteWholeFile(Path("a.dat"), "x");
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, true), QVARQ_OK);
  EXPECT_TRUE(arquivo.Aberto());
}

TEST_F(CQVArqExTest, AnotherPathOpensAtOnce) {
  WriteWholeFile(Path("a.dat"), "a");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, true), QVARQ_OK);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  // The path differs from the stored one, so the open is tried at once although the last argument
  // is false, and the missing file is reported here instead of by a later operation.
  EXPECT_EQ(arquivo.Abre(Path("b.dat"), 'G', 1, false, false), QVARQ_FILENOTFOUND);
  EXPECT_EQ(LeChaveErros(), Registrado("b.dat"));
}

// Abre on an object that is still open closes it first, so that the file is
// open in the mode stored last and the earlier open holds nothing.
TEST_F(CQVArqExTest, OpeningAnOpenObjectClosesItFirst) {
  WriteWholeFile(Path("a.dat"), "abc");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 1, false, true), QVARQ_OK);
  // There is no Fecha before this call. The earlier mode G open has to be given up first, or its
  // hold on the file would outlast the change to mode L.
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_OK);
  EXPECT_EQ(arquivo.Modo(), 'L');
  CQVArqEx escritor;  // would meet the first open's denial of writers
  EXPECT_EQ(escritor.Abre(Path("a.dat"), 'G', 1, false, true), QVARQ_OK);
}

TEST_F(CQVArqExTest, TheAfterOpenHookGivesTheOpensResult) {
  // Overrides the virtual hook that Abre calls once the file is open, counting the calls and
  // returning a result that the test can choose.
  class ComGancho : public CQVArqEx {
   public:
    int32_t AposAbrir() override {
      ++chamadas;
      return resultado;
    }
    int chamadas = 0;
    int32_t resultado = QVARQ_OK;
  };
  WriteWholeFile(Path("a.dat"), "abc");
  ComGancho arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_OK);
  EXPECT_EQ(arquivo.chamadas, 1);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  // The file itself still opens; only the hook reports a failure, and Abre passes that code on to
  // its caller in place of QVARQ_OK.
  arquivo.resultado = QVARQ_GENERIC;
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_GENERIC);
  EXPECT_EQ(arquivo.chamadas, 2);
}

// --- Refused requests -------------------------------------------------------

struct RefusedCase {
  const char* nome;  // relative to the scratch directory; nullptr: empty path
  char modo;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) {
  // The mode is printed as a number because '\0' and a space would not be visible. The cast
  // through unsigned char keeps a negative char from printing as a long sign-extended value.
  return out << "path " << (c.nome != nullptr ? c.nome : "(empty)") << ", mode 0x" << std::hex
             << static_cast<int>(static_cast<unsigned char>(c.modo));
}

class RefusedOpenTest : public ArqTest, public ::testing::WithParamInterface<RefusedCase> {};

// Refused at once, with nothing recorded and nothing created.
TEST_P(RefusedOpenTest, IsAnInvalidRequestThatLeavesTheErrorKeyAlone) {
  const RefusedCase& c = GetParam();
  // The empty path is passed on as it is; joined to the scratch directory it would no longer be
  // empty.
  const std::string caminho = c.nome != nullptr ? Path(c.nome) : std::string();
  CQVArqEx arquivo;
  // Create-if-missing is on, so a request that got past the checks would leave a file behind, and
  // the final look at the directory would find it.
  EXPECT_EQ(arquivo.Abre(caminho, c.modo, 10, true, true), QVARQ_INVALIDREQUEST);
  EXPECT_FALSE(arquivo.Aberto());
  EXPECT_EQ(LeChaveErros(), ChaveErros{});  // not even created

  // The second round starts with an error already recorded. A refused request must not replace it,
  // which the first round, with no key at all, could not show.
  DefineChaveErros("5", "ANTES.DAT");
  EXPECT_EQ(arquivo.Abre(caminho, c.modo, 10, true, true), QVARQ_INVALIDREQUEST);
  EXPECT_EQ(LeChaveErros(), (ChaveErros{"5", "ANTES.DAT"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// The mode letters are matched exactly: the lower-case forms of valid modes are refused like
// unknown letters, and an empty path is refused even with a valid mode.
INSTANTIATE_TEST_SUITE_P(Requests, RefusedOpenTest,
                         ::testing::Values(RefusedCase{nullptr, 'G'}, RefusedCase{nullptr, 'C'},
                                           RefusedCase{"a.dat", 'X'}, RefusedCase{"a.dat", 'g'},
                                           RefusedCase{"a.dat", 'l'}, RefusedCase{"a.dat", '\0'},
                                           RefusedCase{"a.dat", ' '}));

TEST_F(CQVArqExTest, AnInvalidModeLeftToTheLazyOpenIsRefusedByTheRead) {
  WriteWholeFile(Path("a.dat"), "abc");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_OK);
  ASSERT_EQ(arquivo.Fecha(), QVARQ_OK);
  // A stored request is not examined, so even an unknown mode gives QVARQ_OK here. The check
  // happens when the file is really opened, in the write that follows.
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'X', 1, false, false), QVARQ_OK);
  EXPECT_EQ(arquivo.GravaInicio("z", 1), QVARQ_INVALIDREQUEST);
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "abc");
}

// A record length of 0 or less has no record numbers: reads and record
// writes are refused instead of dividing by it or copying a negative count.
TEST_F(CQVArqExTest, RecordOperationsNeedAPositiveRecordLength) {
  WriteWholeFile(Path("a.dat"), "abc");
  for (const int32_t tamanho : {0, -1}) {
    SCOPED_TRACE(tamanho);
    CQVArqEx arquivo;
    // Abre accepts the length as it is, because operations that don't count in records still work
    // with it; the refusal is left to each record operation.
    ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', tamanho, false, true), QVARQ_OK);
    char destino[4] = {};
    int64_t registro = 0;
    EXPECT_EQ(arquivo.LeRegistro(0, destino), QVARQ_INVALIDREQUEST);
    EXPECT_EQ(arquivo.GravaRegistro("z", registro, 1), QVARQ_INVALIDREQUEST);
    EXPECT_EQ(arquivo.Acrescenta("z", registro), QVARQ_INVALIDREQUEST);
    // The length is counted in bytes and does not depend on the record length, so it still answers
    // 3 on the same object.
    EXPECT_EQ(arquivo.Tamanho(), 3u);
  }
  // These refusals are about the request, not about the file, so they record nothing, unlike a
  // failed read or write.
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "abc");
}

// --- Failures of opening ----------------------------------------------------

// Prepares the scratch directory for a case; returns the path to open.
using Preparo = std::string (*)(const std::string& dir);

std::string SemNada(const std::string& dir) {
  return dir + "/missing.dat";
}
std::string SemDiretorio(const std::string& dir) {
  // The directory is deliberately not made, so creating the file cannot succeed either.
  return dir + "/nodir/a.dat";
}
std::string ArquivoComoDiretorio(const std::string& dir) {
  // An ordinary file stands where the path needs a directory, which the system reports as ENOTDIR
  // and not as a missing name.
  WriteWholeFile(dir + "/plain", "x");
  return dir + "/plain/a.dat";
}
std::string NomeLongoDemais(const std::string& dir) {
  // 304 characters in one path component, above the 255 bytes that Linux file systems commonly
  // allow, so the system refuses the name itself.
  return dir + "/" + std::string(300, 'n') + ".dat";
}
std::string Diretorio(const std::string& dir) {
  std::filesystem::create_directory(dir + "/sub.dat");
  return dir + "/sub.dat";
}
std::string DiretorioSomenteLeitura(const std::string& dir) {
  std::filesystem::create_directory(dir + "/ro.dat");
  // Takes the write bits away and leaves reading and searching. Opened for writing, this gives
  // QVARQ_READONLY, where the plain directory opened for reading gives QVARQ_ACCESSDENIED.
  chmod((dir + "/ro.dat").c_str(), 0555);
  return dir + "/ro.dat";
}
// A socket cannot be opened as a file (ENXIO), a cause of no code of its own.
std::string Soquete(const std::string& dir) {
  const std::string caminho = dir + "/sock.dat";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un endereco{};
  endereco.sun_family = AF_UNIX;
  // The structure was zeroed, so copying at most one byte less than the field holds leaves a
  // terminating zero.
  std::strncpy(endereco.sun_path, caminho.c_str(), sizeof endereco.sun_path - 1);
  (void)!bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco);
  // Binding has made an entry in the file system, and closing the descriptor does not remove it;
  // the path therefore still names a socket when the test opens it.
  close(fd);
  return caminho;
}

struct OpenFailureCase {
  const char* descricao;
  // A function and not a fixed path, because the scratch directory is known only once the test
  // runs, and some causes must first be built inside it.
  Preparo preparo;
  char modo;
  bool cria;
  int32_t codigo;
  bool tenta_sessenta_vezes;  // 60 attempts, 10 ms apart, before the code
};

std::ostream& operator<<(std::ostream& out, const OpenFailureCase& c) {
  return out << c.descricao << ", mode " << c.modo << (c.cria ? ", create" : "");
}

class OpenFailureTest : public ArqTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureTest, GivesItsCodeAndRecordsTheFile) {
  const OpenFailureCase& c = GetParam();
  // Prepared before the clock starts, so that building the case does not count as time spent
  // opening.
  const std::string caminho = c.preparo(dir_.path());
  const auto inicio = std::chrono::steady_clock::now();
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Abre(caminho, c.modo, 10, c.cria, true), c.codigo);
  const auto decorrido = std::chrono::steady_clock::now() - inicio;
  EXPECT_FALSE(arquivo.Aberto());
  // The error key holds the name without its directory, so the expected value is taken from the
  // path in the same way.
  EXPECT_EQ(LeChaveErros(), Registrado(std::string(qv::arq::NomeDoCaminho(caminho))));
  if (c.tenta_sessenta_vezes) {
    // Sixty attempts have 59 waits between them: 59 * 10 ms = 590 ms. A lower bound is enough,
    // since a busy machine can only make it longer.
    EXPECT_GE(decorrido, std::chrono::milliseconds(590));
  } else {
    // Below the 590 ms of a full round of attempts, yet wide enough for a slow machine, so passing
    // means that the code came without the whole series of retries.
    EXPECT_LT(decorrido, std::chrono::milliseconds(500));
  }
  EXPECT_FALSE(Existe(dir_.File("QVCTLARQ.DAT")));
}

// A missing file or a bad path is reported at once, while a refused access or an unclassified
// cause is tried again first. The cases with create-if-missing show that a bad path is still
// reported as such, and not as a failure to create.
INSTANTIATE_TEST_SUITE_P(
    Causes, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"missing file", SemNada, 'L', false, QVARQ_FILENOTFOUND, false},
        OpenFailureCase{"missing file", SemNada, 'G', false, QVARQ_FILENOTFOUND, false},
        OpenFailureCase{"missing directory", SemDiretorio, 'G', true, QVARQ_BADPATH, false},
        OpenFailureCase{"missing directory", SemDiretorio, 'C', false, QVARQ_BADPATH, false},
        OpenFailureCase{"a file as directory", ArquivoComoDiretorio, 'L', true, QVARQ_BADPATH,
                        false},
        OpenFailureCase{"name too long", NomeLongoDemais, 'C', false, QVARQ_BADPATH, false},
        OpenFailureCase{"a directory", Diretorio, 'L', false, QVARQ_ACCESSDENIED, true},
        OpenFailureCase{"a read-only directory", DiretorioSomenteLeitura, 'G', false,
                        QVARQ_READONLY, true},
        OpenFailureCase{"a socket", Soquete, 'L', false, QVARQ_GENERIC, true}));

// --- Length and close -------------------------------------------------------

TEST_F(CQVArqExTest, LengthIsZeroWhenTheFileCannotBeOpened) {
  WriteWholeFile(Path("a.dat"), "12345");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_OK);
  EXPECT_EQ(arquivo.Tamanho(), 5u);
  CQVArqEx ausente;
  EXPECT_EQ(ausente.Abre(Path("b.dat"), 'L', 1, false, true), QVARQ_FILENOTFOUND);
  // Tamanho has no way to return a code, so 0 can mean an empty file as well as one that could not
  // be opened; a caller that must tell them apart needs the result of Abre.
  EXPECT_EQ(ausente.Tamanho(), 0u);
}

TEST_F(CQVArqExTest, ClosingAClosedObjectIsNothing) {
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
  WriteWholeFile(Path("a.dat"), "1");
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'L', 1, false, true), QVARQ_OK);
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
  // The second close in a row finds nothing open and succeeds, so callers may close without first
  // asking whether the object is open.
  EXPECT_EQ(arquivo.Fecha(), QVARQ_OK);
  EXPECT_EQ(LeChaveErros(), ChaveErros{});
}

// The platform file closed behind the object's back (through the CFile
// base): every operation meets an invalid handle, and the close that reports
// it leaves the object usable.
TEST_F(CQVArqExTest, AnInvalidHandleIsReportedAndTheObjectRecovers) {
  WriteWholeFile(Path("a.dat"), "0123456789");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(Path("a.dat"), 'G', 10, false, true), QVARQ_OK);
  // Close belongs to the base and skips the bookkeeping that Fecha does, so the object still takes
  // itself for open while its handle is gone.
  ASSERT_TRUE(arquivo.Close().ok());
  char destino[10];
  EXPECT_EQ(arquivo.LeRegistro(0, destino), QVARQ_INVALIDFILE);
  EXPECT_EQ(LeChaveErros(), Registrado("a.dat"));
  int64_t registro = 0;
  EXPECT_EQ(arquivo.GravaRegistro("abcdefghij", registro, 10), QVARQ_INVALIDFILE);
  // The close reports the invalid handle but still marks the object as closed. If it stayed open,
  // each later operation would go on meeting the same dead handle.
  EXPECT_EQ(arquivo.Fecha(), QVARQ_INVALIDFILE);
  EXPECT_FALSE(arquivo.Aberto());
  // The same object and path again, opened at once, so that the recovery is proved by a real open
  // and by the read after it.
  EXPECT_EQ(arquivo.Abre(Path("a.dat"), 'G', 10, false, true), QVARQ_OK);
  EXPECT_EQ(arquivo.LeRegistro(0, destino), QVARQ_OK);
}

}  // namespace
