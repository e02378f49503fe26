// The open, append and close of a line without its record number
// (CQVArqEx::AbreAcrescentaFecha opening to append, by the path or through a
// held directory) and CArquivosDeLinhas, the IN68 generators' use of it: the
// codes, the error key, the share modes and the full disk are those of the
// append that returns the record number.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "common/files/arq_test_util.h"
#include "common/files/arquivos_de_linhas.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

namespace {

using qv::arq_test::ArqTest;
using qv::arq_test::ChaveErros;
using qv::arq_test::kFilhoFalhou;
using qv::arq_test::LeChaveErros;
using qv::arq_test::ProcessoQueSegura;
using qv::arq_test::ReadWholeFile;
using qv::arq_test::Registrado;
using qv::arq_test::RodaNoFilho;
using qv::arq_test::WriteWholeFile;
using Clock = std::chrono::steady_clock;

constexpr auto kSessentaTentativas = std::chrono::milliseconds(590);

// By the path, or through the directory held for the run.
class AppendTest : public ArqTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ArqTest::SetUp();
    if (GetParam()) {
      ASSERT_TRUE(pasta_.Open(dir_.path()).ok());
    }
  }
  const CFileDirectory* Pasta() const { return GetParam() ? &pasta_ : nullptr; }
  int32_t Acrescenta(CQVArqEx& arquivo, const std::string& nome, const std::string& linha,
                     bool cria = false) {
    return arquivo.AbreAcrescentaFecha(Path(nome), linha.data(), static_cast<int32_t>(linha.size()),
                                       cria, Pasta());
  }

  CFileDirectory pasta_;
};

INSTANTIATE_TEST_SUITE_P(Abertura, AppendTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "pasta" : "caminho"; });

TEST_P(AppendTest, EachLineGoesToTheEndAndTheFileIsClosed) {
  WriteWholeFile(Path("CNLC0125.dat"), "abc");
  CQVArqEx leitor;
  ASSERT_EQ(leitor.Abre(Path("CNLC0125.dat"), 'L', 1, false, true), QVARQ_OK);
  char byte = 0;
  ASSERT_EQ(leitor.LeRegistro(0, &byte), QVARQ_OK);  // a fill sets the marker
  ASSERT_NE(CQVArqEx::MarcadorBuffer(), -1);

  CQVArqEx arquivo;
  ASSERT_EQ(Acrescenta(arquivo, "CNLC0125.dat", "de"), QVARQ_OK);
  EXPECT_EQ(CQVArqEx::MarcadorBuffer(), -1);  // the append emptied the buffers
  EXPECT_FALSE(arquivo.Aberto());
  ASSERT_EQ(Acrescenta(arquivo, "cnlc0125.DAT", "fgh"), QVARQ_OK);  // any letter case
  EXPECT_EQ(ReadWholeFile(Path("CNLC0125.dat")), "abcdefgh");
  EXPECT_FALSE(std::filesystem::exists(Path("cnlc0125.DAT")));
  EXPECT_EQ(LeChaveErros(), ChaveErros{});

  // Nothing is held afterwards.
  CQVArqEx escritor;
  EXPECT_EQ(escritor.Abre(Path("CNLC0125.dat"), 'G', 1, false, true), QVARQ_OK);
}

TEST_P(AppendTest, AMissingFileIsNotFoundOrCreatedWhenAskedFor) {
  CQVArqEx arquivo;
  EXPECT_EQ(Acrescenta(arquivo, "a.dat", "abc"), QVARQ_FILENOTFOUND);
  EXPECT_EQ(LeChaveErros(), Registrado("a.dat"));
  EXPECT_FALSE(std::filesystem::exists(Path("a.dat")));
  EXPECT_FALSE(std::filesystem::exists(Path("QVCTLARQ.DAT")));

  // Created: its zero record, then the line; the control file lists it.
  ASSERT_EQ(Acrescenta(arquivo, "a.dat", "abc", true), QVARQ_OK);
  ASSERT_EQ(Acrescenta(arquivo, "a.dat", "def", true), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), std::string(3, '\0') + "abcdef");
  EXPECT_EQ(ReadWholeFile(Path("QVCTLARQ.DAT")).substr(32, 5), std::string("A.DAT"));

  // Lost since: reported, never created again.
  std::filesystem::remove(Path("a.dat"));
  EXPECT_EQ(Acrescenta(arquivo, "a.dat", "ghi", true), QVARQ_FILENOTFOUND);
  EXPECT_FALSE(std::filesystem::exists(Path("a.dat")));
}

// Another process writes the file: sixty attempts, then the sharing
// violation, and the file as it was. A reader lets the line in.
TEST_P(AppendTest, AWriterInAnotherProcessKeepsTheLineOut) {
  const std::string caminho = Path("Held.dat");
  WriteWholeFile(caminho, "0123456789");
  {
    ProcessoQueSegura outro;
    ASSERT_EQ(outro.Inicia(caminho, 'G', 10), QVARQ_OK);
    CQVArqEx arquivo;
    const auto inicio = Clock::now();
    EXPECT_EQ(Acrescenta(arquivo, "Held.dat", "abc"), QVARQ_SHARINGVIOLATION);
    EXPECT_GE(Clock::now() - inicio, kSessentaTentativas);
    EXPECT_EQ(LeChaveErros(), Registrado("Held.dat"));
    EXPECT_EQ(ReadWholeFile(caminho), "0123456789");
  }
  ProcessoQueSegura leitor;
  ASSERT_EQ(leitor.Inicia(caminho, 'L', 10), QVARQ_OK);
  CQVArqEx arquivo;
  EXPECT_EQ(Acrescenta(arquivo, "Held.dat", "abc"), QVARQ_OK);
  EXPECT_EQ(ReadWholeFile(caminho), "0123456789abc");
}

// A full disk takes part of the line; the file is cut back to what it held.
// The child writes under a file-size limit, which fails the write (EFBIG) as
// a full disk does, after the bytes that fit.
TEST_P(AppendTest, AFullDiskLeavesNoPartOfTheLine) {
  const std::string caminho = Path("CNSM0125.dat");
  const struct {
    const char* linha;
    int32_t codigo;
    const char* depois;
  } casos[] = {
      {"0123456789", QVARQ_DISKFULL, "0123456789abcdefghij"},
      {"01234", QVARQ_OK, "0123456789abcdefghij01234"},  // exactly to the limit
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    WriteWholeFile(caminho, "0123456789abcdefghij");
    const int32_t codigo = RodaNoFilho([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limite{25, 25};
      if (setrlimit(RLIMIT_FSIZE, &limite) != 0) return kFilhoFalhou;
      CQVArqEx arquivo;
      return Acrescenta(arquivo, "CNSM0125.dat", c.linha);
    });
    EXPECT_EQ(codigo, c.codigo);
    EXPECT_EQ(ReadWholeFile(caminho), c.depois);
  }
}

// A record file whose first writes fail after half their bytes, as a disk
// that fills and frees up again.
class FalhaAsPrimeiras : public CQVArqEx {
 public:
  explicit FalhaAsPrimeiras(int falhas) : falhas_(falhas) {}
  using CQVArqEx::Write;
  CFileError Write(const void* origem, size_t bytes, size_t* escritos) override {
    if (falhas_-- <= 0) return CQVArqEx::Write(origem, bytes, escritos);
    (void)CQVArqEx::Write(origem, bytes / 2, escritos);
    return {CFileError::diskFull, ENOSPC};
  }

 private:
  int falhas_;
};

// A retried append lands where the failed one aimed: the line once, whole.
// Sixty failures give the code and leave the file as it was.
TEST_P(AppendTest, ARetriedAppendLeavesTheLineOnce) {
  const struct {
    int falhas;
    int32_t codigo;
    const char* depois;
  } casos[] = {
      {1, QVARQ_OK, "abcLINHA\r\n"},
      {59, QVARQ_OK, "abcLINHA\r\n"},
      {60, QVARQ_DISKFULL, "abc"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.falhas);
    WriteWholeFile(Path("x.dat"), "abc");
    FalhaAsPrimeiras arquivo(c.falhas);
    EXPECT_EQ(Acrescenta(arquivo, "x.dat", "LINHA\r\n"), c.codigo);
    EXPECT_EQ(ReadWholeFile(Path("x.dat")), c.depois);
    EXPECT_EQ(LeChaveErros(), Registrado("x.dat"));
  }
}

// What the IN68 generators do: the file created empty, then its lines; one
// lost during the run is reported and not created again; a directory that
// cannot be held leaves the opens to the path.
TEST_F(ArqTest, LineFilesOfAGeneratorRun) {
  for (const std::string& pasta : {dir_.path() + "/", Path("nada/")}) {
    SCOPED_TRACE(pasta);
    const std::string caminho = dir_.path() + "/CNLC0125.dat";
    CArquivosDeLinhas arquivos(pasta);
    WriteWholeFile(caminho, "antigo");
    ASSERT_EQ(arquivos.CriaVazio(caminho), QVARQ_OK);
    EXPECT_EQ(ReadWholeFile(caminho), "");
    ASSERT_EQ(arquivos.Acrescenta(caminho, "um\r\n"), QVARQ_OK);
    ASSERT_EQ(arquivos.Acrescenta(caminho, "dois\r\n"), QVARQ_OK);
    EXPECT_EQ(ReadWholeFile(caminho), "um\r\ndois\r\n");

    std::filesystem::remove(caminho);
    EXPECT_EQ(arquivos.Acrescenta(caminho, "tres\r\n"), QVARQ_FILENOTFOUND);
    EXPECT_EQ(LeChaveErros(), Registrado("CNLC0125.dat"));
    EXPECT_FALSE(std::filesystem::exists(caminho));
  }
  // A file in a missing directory: the path's code.
  CArquivosDeLinhas arquivos(dir_.path());
  EXPECT_EQ(arquivos.CriaVazio(Path("nada/CNLC0125.dat")), QVARQ_BADPATH);
  EXPECT_EQ(arquivos.Acrescenta(Path("nada/CNLC0125.dat"), "um\r\n"), QVARQ_BADPATH);
}

// The share mode of mode "G" is held for each file by the run, from its
// creation to the run's end: another process that asks to write is refused
// between the lines too (after its attempts), a reader that lets others
// write is let in throughout, and once the run is over the file is free.
TEST_F(ArqTest, TheRunHoldsEachFilesShareModeBetweenItsLines) {
  const std::string caminho = Path("CNLC0125.dat");
  {
    CArquivosDeLinhas arquivos(dir_.path());
    ASSERT_EQ(arquivos.CriaVazio(caminho), QVARQ_OK);
    ASSERT_EQ(arquivos.Acrescenta(caminho, "um\r\n"), QVARQ_OK);
    {
      ProcessoQueSegura escritor;
      EXPECT_EQ(escritor.Inicia(caminho, 'G', 1), QVARQ_SHARINGVIOLATION);
    }
    {
      ProcessoQueSegura leitor;
      ASSERT_EQ(leitor.Inicia(caminho, 'L', 1), QVARQ_OK);
      // The run's own lines still go in beside the reader.
      ASSERT_EQ(arquivos.Acrescenta(caminho, "dois\r\n"), QVARQ_OK);
    }
    EXPECT_EQ(ReadWholeFile(caminho), "um\r\ndois\r\n");
    // A file made again in the run is let go first, and held again.
    ASSERT_EQ(arquivos.CriaVazio(caminho), QVARQ_OK);
    ProcessoQueSegura escritor;
    EXPECT_EQ(escritor.Inicia(caminho, 'G', 1), QVARQ_SHARINGVIOLATION);
  }
  ProcessoQueSegura escritor;
  EXPECT_EQ(escritor.Inicia(caminho, 'G', 1), QVARQ_OK);
}

}  // namespace
