// Names that differ only in letter case name the same file, as on Windows:
// the system asks for "CNLC0125.DAT" where a generator wrote "CNLC0125.dat".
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

}  // namespace
