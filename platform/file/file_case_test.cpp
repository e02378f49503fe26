// Names that differ only in letter case name the same file, as on Windows:
// the system asks for "CNLC0125.DAT" where a generator wrote "CNLC0125.dat".
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/file/file.h"
#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::ReadWholeFile;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

// Each case opens one of two files by another spelling. The last case needs two steps to match:
// bytes C7 and C3 are single code page 1252 characters, while the name on disk holds two-byte
// UTF-8 sequences in lower case.
TEST(FileCase, AnExistingFileIsFoundWhateverTheCaseAskedFor) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("CNLC0125.dat"), "linhas");
  WriteWholeFile(dir.File("A\xC3\xA7\xC3\xA3o.txt"), "acentos");  // "Ação.txt" on disk
  const struct {
    std::string pedido;  // code page 1252
    std::string conteudo;
  } casos[] = {
      {"CNLC0125.DAT", "linhas"},
      {"cnlc0125.dat", "linhas"},
      {"CNLC0125.dat", "linhas"},
      {"A\xC7\xC3O.TXT", "acentos"},  // "AÇÃO.TXT"
  };
  for (const auto& c : casos) {
    CFile file;
    ASSERT_TRUE(file.Open(dir.File(c.pedido), CFile::modeRead | CFile::shareDenyNone).ok())
        << c.pedido;
    // The buffer is larger than either content, so the read comes up short and must still succeed;
    // lidos then bounds the comparison.
    char buffer[16] = {};
    size_t lidos = 0;
    ASSERT_TRUE(file.Read(buffer, sizeof buffer, &lidos).ok()) << c.pedido;
    EXPECT_EQ(std::string(buffer, lidos), c.conteudo) << c.pedido;
  }
}

TEST(FileCase, CreatingUnderAnotherCaseReplacesTheFileThatIsThere) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("TBPlano.dat"), "antigo");
  CFile file;
  ASSERT_TRUE(file.Open(dir.File("TBPLANO.DAT"),
                        CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite)
                  .ok());
  ASSERT_TRUE(file.Write("novo", 4).ok());
  ASSERT_TRUE(file.Close().ok());
  // "novo" is shorter than "antigo", so a create that did not truncate would leave "novogo" here.
  EXPECT_EQ(ReadWholeFile(dir.File("TBPlano.dat")), "novo");
  // This check looks for the exact spelling without CFile's lookup, so it needs a case-sensitive
  // file system to show that no second file appeared.
  EXPECT_FALSE(std::filesystem::exists(dir.File("TBPLANO.DAT")));
}

TEST(FileCase, AMissingFileStaysMissing) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("CNLC0125.dat"), "x");
  CFile file;
  // The name asked for differs by a digit, not by case, and its directory exists, hence
  // fileNotFound and not badPath.
  EXPECT_EQ(file.Open(dir.File("CNLC0225.DAT"), CFile::modeRead).cause, CFileError::fileNotFound);
}

// The lookup keeps what it read of a directory: what changes afterwards,
// made by this process or another, must be found as a fresh read finds it.
TEST(FileCase, NamesMadeRemovedAndRenamedAfterTheFirstLookupAreSeen) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const unsigned kCria = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
  const auto abre = [&](const std::string& nome) {
    CFile file;
    const CFileError error = file.Open(dir.File(nome), CFile::modeRead | CFile::shareDenyNone);
    if (!error.ok()) return std::string("(") + std::to_string(error.cause) + ")";
    char buffer[16] = {};
    size_t lidos = 0;
    if (!file.Read(buffer, sizeof buffer, &lidos).ok()) return std::string("(read)");
    return std::string(buffer, lidos);
  };
  const auto cria = [&](const std::string& nome, const std::string& conteudo) {
    CFile file;
    ASSERT_TRUE(file.Open(dir.File(nome), kCria).ok()) << nome;
    ASSERT_TRUE(file.Write(conteudo.data(), conteudo.size()).ok()) << nome;
    ASSERT_TRUE(file.Close().ok()) << nome;
  };
  // The first lookup reads the directory: nothing of that name yet.
  EXPECT_EQ(abre("NOVO.DAT"), "(" + std::to_string(CFileError::fileNotFound) + ")");

  // Made by this run, found under another case, and a create under a third
  // case writes the same file.
  cria("Novo.dat", "um");
  EXPECT_EQ(abre("NOVO.DAT"), "um");
  cria("novo.DAT", "dois");
  EXPECT_EQ(ReadWholeFile(dir.File("Novo.dat")), "dois");
  EXPECT_FALSE(std::filesystem::exists(dir.File("novo.DAT")));

  // Made by another process after the lookups, without this class.
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    FILE* f = std::fopen(dir.File("Outro.Txt").c_str(), "w");
    const bool ok = f != nullptr && std::fputs("outro", f) >= 0 && std::fclose(f) == 0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(filho, &status, 0), filho);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(abre("OUTRO.TXT"), "outro");

  // Renamed and removed behind the class's back: the old names lead nowhere
  // and a create makes the name as asked.
  std::filesystem::rename(dir.File("Outro.Txt"), dir.File("Terceiro.txt"));
  EXPECT_EQ(abre("outro.txt"), "(" + std::to_string(CFileError::fileNotFound) + ")");
  EXPECT_EQ(abre("TERCEIRO.TXT"), "outro");
  std::filesystem::remove(dir.File("Novo.dat"));
  cria("NOVO.dat", "tres");
  EXPECT_TRUE(std::filesystem::exists(dir.File("NOVO.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Novo.dat")));

  // Two names the same but for case: the first the directory gives stands
  // for both, as without the kept listing.
  WriteWholeFile(dir.File("dup.dat"), "a");
  WriteWholeFile(dir.File("DUP.dat"), "b");
  std::string primeiro;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string nome = e.path().filename().string();
    if (nome == "dup.dat" || nome == "DUP.dat") {
      primeiro = nome;
      break;
    }
  }
  EXPECT_EQ(abre("Dup.Dat"), ReadWholeFile(dir.File(primeiro)));
}

}  // namespace
