// The record files between processes: share modes held by a second process,
// and the failures that need another user or other limits (run in a forked
// child).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::kFilhoFalhou;
using qv::arq_test::kSemComoDeixarRoot;
using qv::arq_test::LeChaveErros;
using qv::arq_test::ProcessoQueSegura;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::RodaNoFilho;
using qv::arq_test::WriteWholeFile;
using Clock = std::chrono::steady_clock;

constexpr auto kSessentaTentativas = std::chrono::milliseconds(590);
constexpr auto kFolga = std::chrono::seconds(10);  // sanitizers and a loaded machine

class SharingTest : public ArqTest {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    caminho_ = Path("Held.dat");
    WriteWholeFile(caminho_, "0123456789abcdefghij");
  }
  std::string caminho_;
};

// Another process writes the file (mode "G"): a writer and a creator are
// kept out after 60 attempts, a reader gets in.
TEST_F(SharingTest, AWriterInAnotherProcess) {
  ProcessoQueSegura outro;
  ASSERT_EQ(outro.Inicia(caminho_, 'G', 10), QVARQ_OK);

  for (const char modo : {'G', 'C'}) {
    SCOPED_TRACE(modo);
    const auto inicio = Clock::now();
    CQVArqEx arquivo;
    EXPECT_EQ(arquivo.Abre(caminho_, modo, 10, false, true), QVARQ_SHARINGVIOLATION);
    const auto decorrido = Clock::now() - inicio;
    EXPECT_GE(decorrido, kSessentaTentativas);
    EXPECT_LT(decorrido, kFolga);
    EXPECT_FALSE(arquivo.Aberto());
    EXPECT_EQ(LeChaveErros(), Registrado("Held.dat"));
    EXPECT_EQ(ReadWholeFile(caminho_), "0123456789abcdefghij");  // "C" truncated nothing
  }
  CQVarq antigo;
  EXPECT_EQ(antigo.Abre(caminho_, 'G', 10, false), QVARQ_SHARINGVIOLATION);

  CQVArqEx leitor;
  ASSERT_EQ(leitor.Abre(caminho_, 'L', 10, false, true), QVARQ_OK);
  char registro[10];
  ASSERT_EQ(leitor.LeRegistro(1, registro), QVARQ_OK);
  EXPECT_EQ(std::string(registro, 10), "abcdefghij");

  outro.Libera();
  CQVArqEx escritor;
  EXPECT_EQ(escritor.Abre(caminho_, 'G', 10, false, true), QVARQ_OK);
}

TEST_F(SharingTest, AReaderOrACreatorInAnotherProcess) {
  {
    ProcessoQueSegura leitor;
    ASSERT_EQ(leitor.Inicia(caminho_, 'L', 10), QVARQ_OK);
    CQVArqEx escritor;
    EXPECT_EQ(escritor.Abre(caminho_, 'G', 10, false, true), QVARQ_OK);
  }
  {
    ProcessoQueSegura criador;
    ASSERT_EQ(criador.Inicia(caminho_, 'C', 10), QVARQ_OK);
    CQVArqEx leitor;
    EXPECT_EQ(leitor.Abre(caminho_, 'L', 10, false, true), QVARQ_OK);
    CQVArqEx escritor;
    EXPECT_EQ(escritor.Abre(caminho_, 'G', 10, false, true), QVARQ_SHARINGVIOLATION);
  }
}

// --- Access denied, as a user without rights --------------------------------

// Prepares the scratch directory (as root); returns the path to open.
using Preparo = std::string (*)(const std::string& dir);

std::string SomenteLeitura(const std::string& dir) {
  WriteWholeFile(dir + "/ro.dat", "abc");
  chmod((dir + "/ro.dat").c_str(), 0444);
  return dir + "/ro.dat";
}
std::string DeOutroDono(const std::string& dir) {
  WriteWholeFile(dir + "/root.dat", "abc");
  chmod((dir + "/root.dat").c_str(), 0644);
  return dir + "/root.dat";
}
std::string SemPermissao(const std::string& dir) {
  WriteWholeFile(dir + "/none.dat", "abc");
  chmod((dir + "/none.dat").c_str(), 0000);
  return dir + "/none.dat";
}
// A missing file whose directory may not be written: the control file
// cannot be created.
std::string EmDiretorioProtegido(const std::string& dir) {
  std::filesystem::create_directory(dir + "/ro");
  chmod((dir + "/ro").c_str(), 0555);
  return dir + "/ro/new.dat";
}

struct DeniedCase {
  const char* descricao;
  Preparo preparo;
  char modo;
  bool cria;
  int32_t codigo_ex;  // CQVArqEx
  int32_t codigo;     // CQVarq: never tells a read-only file apart
};

std::ostream& operator<<(std::ostream& out, const DeniedCase& c) {
  return out << c.descricao << ", mode " << c.modo;
}

class AccessDeniedTest : public ArqTest, public ::testing::WithParamInterface<DeniedCase> {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);  // reachable by the child
  }

  // The code of `abre` run by a child without root's rights.
  template <typename Abre>
  int32_t ComoNinguem(Abre abre) {
    return RodaNoFilho([&]() -> int32_t {
      if (!qv::arq_test::DeixaDeSerRoot()) return kSemComoDeixarRoot;
      return abre();
    });
  }
};

TEST_P(AccessDeniedTest, AfterSixtyAttempts) {
  const DeniedCase& c = GetParam();
  const std::string caminho = c.preparo(dir_.path());
  const std::string antes = std::filesystem::exists(caminho) ? ReadWholeFile(caminho) : "";

  const auto inicio = Clock::now();
  const int32_t ex = ComoNinguem([&] {
    CQVArqEx arquivo;
    return arquivo.Abre(caminho, c.modo, 3, c.cria, true);
  });
  if (ex == kSemComoDeixarRoot) GTEST_SKIP() << "running as root and cannot give rights up";
  EXPECT_GE(Clock::now() - inicio, kSessentaTentativas);
  EXPECT_EQ(ex, c.codigo_ex);

  const int32_t antigo = ComoNinguem([&] {
    CQVarq arquivo;
    return arquivo.Abre(caminho, c.modo, 3, c.cria);
  });
  EXPECT_EQ(antigo, c.codigo);

  if (std::filesystem::exists(caminho)) {
    EXPECT_EQ(ReadWholeFile(caminho), antes);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("ro/QVCTLARQ.DAT")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("ro/new.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Users, AccessDeniedTest,
    ::testing::Values(DeniedCase{"read-only file", SomenteLeitura, 'G', false, QVARQ_READONLY,
                                 QVARQ_ACCESSDENIED},
                      DeniedCase{"read-only file", SomenteLeitura, 'C', false, QVARQ_READONLY,
                                 QVARQ_ACCESSDENIED},
                      DeniedCase{"another owner's file", DeOutroDono, 'G', false,
                                 QVARQ_ACCESSDENIED, QVARQ_ACCESSDENIED},
                      DeniedCase{"file without any permission", SemPermissao, 'L', false,
                                 QVARQ_READONLY, QVARQ_ACCESSDENIED},
                      DeniedCase{"missing file, directory not writable", EmDiretorioProtegido, 'G',
                                 true, QVARQ_ACCESSDENIED, QVARQ_ACCESSDENIED}));

// --- Other limits -----------------------------------------------------------

TEST_F(ArqTest, RunningOutOfDescriptorsIsTooManyOpenFiles) {
  const std::string caminho = Path("a.dat");
  WriteWholeFile(caminho, "abc");
  const int32_t codigo = RodaNoFilho([&]() -> int32_t {
    // Opened once first: the sanitizers check an object at its first use
    // with a pipe, which a process without descriptors cannot make.
    CQVArqEx arquivo;
    if (arquivo.Abre(caminho, 'L', 3, false, true) != QVARQ_OK || arquivo.Fecha() != QVARQ_OK) {
      return kFilhoFalhou;
    }
    const rlimit nenhum{0, 0};
    if (setrlimit(RLIMIT_NOFILE, &nenhum) != 0) return kFilhoFalhou;
    return arquivo.Abre(caminho, 'G', 3, false, true);
  });
  EXPECT_EQ(codigo, QVARQ_TOOMANYOPENFILES);
}

}  // namespace
