// The whole-file operations of CFile: removing, renaming over an existing
// file, and the time of the last modification.
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include <gtest/gtest.h>

#include "platform/file/file.h"
#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::ReadWholeFile;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

// The old content is longer than the new, so bytes copied over it in place would leave a tail that
// the comparison catches. The source name must be gone afterwards, which tells a rename from a
// copy.
TEST(FileNames, RenameReplacingPutsTheNewFileInPlaceOfTheOld) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("novo"), "novo");
  WriteWholeFile(dir.File("alvo"), "antigo e mais longo");
  ASSERT_TRUE(CFile::RenameReplacing(dir.File("novo"), dir.File("alvo")).ok());
  EXPECT_EQ(ReadWholeFile(dir.File("alvo")), "novo");
  EXPECT_FALSE(std::filesystem::exists(dir.File("novo")));

  // Onto a missing name, too.
  WriteWholeFile(dir.File("a"), "a");
  ASSERT_TRUE(CFile::RenameReplacing(dir.File("a"), dir.File("b")).ok());
  EXPECT_EQ(ReadWholeFile(dir.File("b")), "a");
}

// Covers a missing source, a target in a missing directory, a directory as target, an empty source
// name and a target with a NUL inside. The two missing cases must differ: a missing source gives
// fileNotFound, a missing target directory badPath.
TEST(FileNames, RenameReplacingRefusals) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("f"), "f");
  std::filesystem::create_directory(dir.File("d"));
  // The last target is built with an explicit length of 3; from the literal alone the string would
  // end at "a" and be a valid name.
  const struct {
    std::string de, para;
    CFileError::Cause causa;
  } casos[] = {
      {dir.File("falta"), dir.File("x"), CFileError::fileNotFound},
      {dir.File("f"), dir.File("nao/existe"), CFileError::badPath},
      {dir.File("f"), dir.File("d"), CFileError::accessDenied},
      {"", dir.File("x"), CFileError::badPath},
      {dir.File("f"), std::string("a\0b", 3), CFileError::badPath},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CFile::RenameReplacing(c.de, c.para).cause, c.causa) << c.de << " -> " << c.para;
  }
  // The source of three of the refused renames must still be there, content intact.
  EXPECT_EQ(ReadWholeFile(dir.File("f")), "f");
}

TEST(FileNames, RemoveDeletesAFileButNotADirectory) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("f"), "f");
  EXPECT_TRUE(CFile::Remove(dir.File("f")).ok());
  EXPECT_FALSE(std::filesystem::exists(dir.File("f")));
  // Removing the same name again is a failure, not a silent success; its directory exists, so the
  // cause is fileNotFound, unlike the next line.
  EXPECT_EQ(CFile::Remove(dir.File("f")).cause, CFileError::fileNotFound);
  EXPECT_EQ(CFile::Remove(dir.File("nao/existe")).cause, CFileError::badPath);
  std::filesystem::create_directory(dir.File("d"));
  EXPECT_EQ(CFile::Remove(dir.File("d")).cause, CFileError::accessDenied);
}

// Sets a known time on the file and reads it back through FILETIME and SYSTEMTIME. The expected
// hour is the UTC one, so a conversion to local time on the way would fail on a machine in another
// zone.
TEST(FileNames, LastWriteTimeIsTheModificationTimeInUtc) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("f"), "f");
  // 2015-03-05 12:34:56 UTC.
  constexpr time_t kInstante = 1425558896;
  // The first field is the access time and the second the modification time; both get the same
  // instant.
  const utimbuf tempos{kInstante, kInstante};
  ASSERT_EQ(utime(dir.File("f").c_str(), &tempos), 0);
  FILETIME ft;
  ASSERT_TRUE(CFile::GetLastWriteTime(dir.File("f"), &ft).ok());
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 2015);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 5);
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wMinute, 34);
  EXPECT_EQ(st.wSecond, 56);

  // The 7 is a marker: a failed call must leave the caller's output as it was, not zero it.
  FILETIME intocado{7};
  EXPECT_EQ(CFile::GetLastWriteTime(dir.File("falta"), &intocado).cause, CFileError::fileNotFound);
  EXPECT_EQ(intocado.ticks, 7u);
}

}  // namespace
