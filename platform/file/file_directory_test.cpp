// Opens through a directory held open (CFileDirectory), and opens to append:
// the same files, letter cases, causes and share modes as opens by the whole
// name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/file/file.h"
#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::HolderProcess;
using qv::file_test::ReadWholeFile;
using qv::file_test::RunInChild;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

constexpr unsigned kModeG = CFile::modeReadWrite | CFile::shareDenyWrite;
constexpr unsigned kModeL = CFile::modeRead | CFile::shareDenyNone;

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ASSERT_TRUE(other_.ok());
    std::filesystem::create_directory(dir_.File("sub"));
    WriteWholeFile(dir_.File("CNLC0125.dat"), "linhas");
    WriteWholeFile(dir_.File("A\xC3\xA7\xC3\xA3o.txt"), "acentos");  // "Ação.txt" on disk
    WriteWholeFile(dir_.File("sub/b.dat"), "abaixo");
    WriteWholeFile(other_.File("c.dat"), "outro");
    ASSERT_TRUE(held_.Open(dir_.path()).ok());
  }

  std::string Read(CFile& file) {
    char buffer[32] = {};
    size_t read = 0;
    EXPECT_TRUE(file.Read(buffer, sizeof buffer, &read).ok());
    return std::string(buffer, read);
  }

  TempDir dir_;
  TempDir other_;
  CFileDirectory held_;
};

// Names directly in the directory are opened there, with the letter-case
// lookup; any other name by the whole path. Either way the file is the one
// the whole name opens, and GetFilePath is the name asked for.
TEST_F(DirectoryTest, FindsTheFileTheWholeNameFinds) {
  const struct {
    std::string name;  // code page 1252
    std::string content;
  } cases[] = {
      {dir_.File("CNLC0125.dat"), "linhas"},    {dir_.File("cnlc0125.DAT"), "linhas"},
      {dir_.File("A\xC7\xC3O.TXT"), "acentos"},  // "AÇÃO.TXT"
      {dir_.File("sub/b.dat"), "abaixo"},       {other_.File("c.dat"), "outro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool append : {false, true}) {
      CFile file;
      ASSERT_TRUE(file.Open(c.name, kModeG, {.directory = &held_, .append = append}).ok());
      EXPECT_EQ(Read(file), c.content);
      EXPECT_EQ(file.GetFilePath(), c.name);
      EXPECT_EQ(file.IsAppending(), append);
    }
  }
}

// A failure has the cause the open by the whole name gives, also once the
// directory has gone.
TEST_F(DirectoryTest, FailuresHaveTheCausesOfTheWholeName) {
  const struct {
    const char* what;
    std::string name;
    unsigned flags;
    CFileError::Cause cause;
  } cases[] = {
      {"missing file", dir_.File("CNLC0225.dat"), kModeG, CFileError::fileNotFound},
      {"directory opened as a file", dir_.File("sub"), kModeG, CFileError::accessDenied},
      {"directory opened to read", dir_.File("sub"), kModeL, CFileError::accessDenied},
      {"empty name part", dir_.path() + "/", kModeG, CFileError::accessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFile by_name;
    EXPECT_EQ(by_name.Open(c.name, c.flags).cause, c.cause);
    CFile held;
    EXPECT_EQ(held.Open(c.name, c.flags, {.directory = &held_, .append = true}).cause, c.cause);
    EXPECT_FALSE(held.IsOpen());
  }

  // The directory removed under the held object: its files are gone, and
  // the cause is still that of the whole name (the directory is missing).
  const std::string name = dir_.File("CNLC0125.dat");
  std::filesystem::remove_all(dir_.path());
  CFile by_name;
  const CFileError expected = by_name.Open(name, kModeG);
  EXPECT_EQ(expected.cause, CFileError::badPath);
  CFile held;
  EXPECT_EQ(held.Open(name, kModeG, {.directory = &held_}).cause, expected.cause);
}

// A file opened through the directory takes and meets the share roles of
// opens by the whole name, in another process and in this one.
TEST_F(DirectoryTest, ShareModesHoldAgainstOpensByTheWholeName) {
  const std::string name = dir_.File("CNLC0125.dat");
  {
    HolderProcess writer;
    ASSERT_EQ(writer.Start(name, kModeG), CFileError::none);
    CFile file;
    EXPECT_EQ(
        file.Open(dir_.File("cnlc0125.dat"), kModeG, {.directory = &held_, .append = true}).cause,
        CFileError::sharingViolation);
    EXPECT_TRUE(file.Open(name, kModeL, {.directory = &held_}).ok());
  }
  {
    HolderProcess reader;
    ASSERT_EQ(reader.Start(name, kModeL), CFileError::none);
    CFile file;
    EXPECT_TRUE(file.Open(name, kModeG, {.directory = &held_, .append = true}).ok());
  }
  CFile first;
  ASSERT_TRUE(first.Open(name, kModeG, {.directory = &held_, .append = true}).ok());
  CFile second;
  EXPECT_EQ(second.Open(name, kModeG).cause, CFileError::sharingViolation);
  EXPECT_EQ(RunInChild([&] {
              // A child made by fork shares the parent's descriptions: close
              // them first, as another program would not hold them.
              (void)first.Close();
              CFile file;
              return static_cast<int>(file.Open(name, kModeG).cause);
            }),
            static_cast<int>(CFileError::sharingViolation));
  (void)first.Close();
  EXPECT_TRUE(second.Open(name, kModeG).ok());
}

// An open to append writes at the end wherever the position was moved; an
// ordinary open writes at the position.
TEST_F(DirectoryTest, AnOpenToAppendWritesAtTheEnd) {
  const std::string name = dir_.File("CNLC0125.dat");
  for (const bool append : {true, false}) {
    WriteWholeFile(name, "linhas");
    CFile file;
    ASSERT_TRUE(file.Open(name, kModeG, {.directory = &held_, .append = append}).ok());
    ASSERT_TRUE(file.SeekToBegin().ok());
    ASSERT_TRUE(file.Write("AB", 2).ok());
    ASSERT_TRUE(file.Close().ok());
    EXPECT_EQ(ReadWholeFile(name), append ? "linhasAB" : "ABnhas");
  }
}

TEST_F(DirectoryTest, TheDirectoryAndTheNamesInsideIt) {
  const std::string base = dir_.path();
  CFileDirectory plain;
  ASSERT_TRUE(plain.Open(base).ok());  // without the final "/"
  EXPECT_EQ(plain.GetPath(), base + "/");
  EXPECT_EQ(plain.NameInside(base + "/a.dat"), "a.dat");
  EXPECT_EQ(plain.NameInside(base + "/sub/a.dat"), "");
  EXPECT_EQ(plain.NameInside(base + "/"), "");
  EXPECT_EQ(plain.NameInside(base + "x/a.dat"), "");
  EXPECT_EQ(plain.NameInside("a.dat"), "");
  plain.Close();
  EXPECT_EQ(plain.NameInside(base + "/a.dat"), "");

  CFileDirectory missing;
  EXPECT_EQ(missing.Open(base + "/nada/").cause, CFileError::badPath);
  EXPECT_FALSE(missing.IsOpen());
  CFileDirectory file;
  EXPECT_EQ(file.Open(base + "/CNLC0125.dat").cause, CFileError::badPath);
  EXPECT_FALSE(file.IsOpen());
}

// A write that fails after part of its bytes reports that part: a file-size
// limit cuts it as a full disk does.
TEST_F(DirectoryTest, AFailedWriteTellsTheBytesItWrote) {
  const std::string name = dir_.File("CNLC0125.dat");  // 6 bytes
  const int written = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    CFile file;
    if (!file.Open(name, kModeG, {.directory = &held_, .append = true}).ok()) return 255;
    size_t count = 99;
    if (file.Write("0123456789", 10, &count).cause != CFileError::diskFull) return 254;
    return static_cast<int>(count);
  });
  EXPECT_EQ(written, 4);
  EXPECT_EQ(ReadWholeFile(name), "linhas0123");
}

}  // namespace
