/*
 * Exercises CFile on real files: reading, writing and seeking, creation and truncation, refused
 * arguments, the mapping of system errors to causes, the read-only attribute and file names. Tests
 * work in a temporary directory, mostly preparing a file with WriteWholeFile, driving a CFile and
 * checking the bytes left behind with ReadWholeFile. Tables of cases feed the parameterised
 * fixtures, which all build on one base fixture. Checks that change the rights or limits of the
 * process run in a child and hand the cause back as an int, so the other tests keep their
 * surroundings.
 */
#include "platform/file/file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::ReadWholeFile;
using qv::file_test::RunInChild;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  // Only forms a name and does not create the file; the tests of missing files depend on that.
  std::string Path(const std::string& name) const { return dir_.File(name); }

  TempDir dir_;
};

// Makes one Read call for up to count bytes and cuts the string to what arrived, so a result
// shorter than count means the end was reached. It uses EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::string ReadAll(CFile& file, size_t count) {
  std::string bytes(count, '\0');
  size_t got = 0;
  EXPECT_TRUE(file.Read(bytes.data(), count, &got).ok());
  bytes.resize(got);
  return bytes;
}

// One file is followed through a chain of steps, each relying on the position left by the one
// before, so a step cannot be moved or removed without working out the later numbers again.
TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile file;
  ASSERT_TRUE(
      file.Open(Path("a.dat"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite)
          .ok());
  EXPECT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("hello world", 11).ok());
  uint64_t value = 0;
  ASSERT_TRUE(file.GetLength(&value).ok());
  EXPECT_EQ(value, 11u);
  ASSERT_TRUE(file.GetPosition(&value).ok());
  EXPECT_EQ(value, 11u);

  ASSERT_TRUE(file.SeekToBegin().ok());
  EXPECT_EQ(ReadAll(file, 5), "hello");
  // The length is 11, so 5 back from the end is 6, the start of "world".
  ASSERT_TRUE(file.Seek(-5, CFile::end, &value).ok());
  EXPECT_EQ(value, 6u);
  EXPECT_EQ(ReadAll(file, 100), "world");  // short read at the end is not a failure
  EXPECT_EQ(ReadAll(file, 10), "");        // and at the end it reads nothing
  // The last reads left the position at 11, and 3 back from there is 8.
  ASSERT_TRUE(file.Seek(-3, CFile::current, &value).ok());
  EXPECT_EQ(value, 8u);

  // Writing beyond the end fills the gap with zero bytes.
  ASSERT_TRUE(file.Seek(4, CFile::end, &value).ok());
  // 11 + 4 = 15. The single byte written there makes the length 16.
  EXPECT_EQ(value, 15u);
  ASSERT_TRUE(file.Write("X", 1).ok());
  ASSERT_TRUE(file.SeekToEnd(&value).ok());
  EXPECT_EQ(value, 16u);

  // A seek before the start fails and leaves the position where it was.
  EXPECT_EQ(file.Seek(-1, CFile::begin, &value).cause, CFileError::badSeek);
  // 16 - 17 = -1, just before the start. The null pointer shows that a caller need not ask for the
  // new position.
  EXPECT_EQ(file.Seek(-17, CFile::end, nullptr).cause, CFileError::badSeek);
  ASSERT_TRUE(file.GetPosition(&value).ok());
  EXPECT_EQ(value, 16u);

  EXPECT_EQ(file.GetFilePath(), Path("a.dat"));
  ASSERT_TRUE(file.Close().ok());
  EXPECT_FALSE(file.IsOpen());
  // The length is given because the literal holds NUL bytes, at which a plain conversion would
  // stop: 11 bytes of text, 4 of gap and the X make 16.
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), std::string("hello world\0\0\0\0X", 16));
}

TEST_F(FileTest, AClosedObjectRefusesEveryOperation) {
  CFile file;
  char byte = 0;
  uint64_t value = 0;
  // Starts at a value other than 0, so the check below proves that a refused read sets the count
  // to zero.
  size_t got = 7;
  EXPECT_EQ(file.Read(&byte, 1, &got), (CFileError{CFileError::invalidFile, EBADF}));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Write(&byte, 1).cause, CFileError::invalidFile);
  EXPECT_EQ(file.Seek(0, CFile::begin, &value).cause, CFileError::invalidFile);
  EXPECT_EQ(file.GetLength(&value).cause, CFileError::invalidFile);
  EXPECT_EQ(file.GetPosition(&value).cause, CFileError::invalidFile);
  // Closing a closed object is an error too, not a silent success.
  EXPECT_EQ(file.Close().cause, CFileError::invalidFile);

  // Also after a close.
  WriteWholeFile(Path("a.dat"), "abc");
  ASSERT_TRUE(file.Open(Path("a.dat"), CFile::modeRead | CFile::shareDenyNone).ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(file.Read(&byte, 1, &got).cause, CFileError::invalidFile);
  EXPECT_EQ(file.Close().cause, CFileError::invalidFile);
}

// The access asked for is checked per object: a reader may not write and a writer may not read,
// and both refusals are accessDenied.
TEST_F(FileTest, AccessIsKeptToWhatTheOpenAskedFor) {
  WriteWholeFile(Path("a.dat"), "abc");
  char byte = 0;
  {
    CFile reader;
    ASSERT_TRUE(reader.Open(Path("a.dat"), CFile::modeRead | CFile::shareDenyNone).ok());
    EXPECT_EQ(reader.Write("z", 1).cause, CFileError::accessDenied);
  }
  {
    // The description of a writer can read (the share locks need it); the
    // class still refuses.
    CFile writer;
    ASSERT_TRUE(writer.Open(Path("a.dat"), CFile::modeWrite | CFile::shareDenyNone).ok());
    size_t got = 9;
    EXPECT_EQ(writer.Read(&byte, 1, &got).cause, CFileError::accessDenied);
    EXPECT_EQ(got, 0u);
    // The refused read did not move the position, so this byte lands at 0 and "abc" becomes "zbc".
    // Without modeCreate the rest of the file is kept.
    ASSERT_TRUE(writer.Write("z", 1).ok());
  }
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "zbc");
}

// An empty content means that the file exists with no bytes, while nullptr means that there must
// be no file at all.
struct CreationCase {
  const char* name;
  unsigned flags;
  bool exists;  // the file holds "abc" before the open
  CFileError::Cause cause;
  const char* content;  // afterwards; nullptr: the file does not exist
};

std::ostream& operator<<(std::ostream& out, const CreationCase& c) {
  return out << c.name;
}

class FileCreationTest : public FileTest, public ::testing::WithParamInterface<CreationCase> {};

// Checks the result of the open as well as what it left on disk. A failed open must not leave a
// new file behind, which is why the missing cases test for its absence.
TEST_P(FileCreationTest, CreatesTruncatesOrKeeps) {
  const CreationCase& c = GetParam();
  if (c.exists) WriteWholeFile(Path("a.dat"), "abc");
  CFile file;
  EXPECT_EQ(file.Open(Path("a.dat"), c.flags | CFile::shareDenyWrite).cause, c.cause);
  EXPECT_EQ(file.IsOpen(), c.cause == CFileError::none);
  if (file.IsOpen()) {
    ASSERT_TRUE(file.Close().ok());
  }
  if (c.content == nullptr) {
    EXPECT_NE(access(Path("a.dat").c_str(), F_OK), 0);
  } else {
    EXPECT_EQ(ReadWholeFile(Path("a.dat")), c.content);
  }
}

// modeCreate alone empties an existing file, even when the object may only read. With
// modeNoTruncate "abc" stays, yet a missing file is still created.
INSTANTIATE_TEST_SUITE_P(
    Flags, FileCreationTest,
    ::testing::Values(CreationCase{"read_missing", CFile::modeRead, false, CFileError::fileNotFound,
                                   nullptr},
                      CreationCase{"write_missing", CFile::modeReadWrite, false,
                                   CFileError::fileNotFound, nullptr},
                      CreationCase{"read_existing", CFile::modeRead, true, CFileError::none, "abc"},
                      CreationCase{"create_missing", CFile::modeCreate | CFile::modeReadWrite,
                                   false, CFileError::none, ""},
                      CreationCase{"create_truncates", CFile::modeCreate | CFile::modeReadWrite,
                                   true, CFileError::none, ""},
                      CreationCase{"create_to_read_truncates", CFile::modeCreate | CFile::modeRead,
                                   true, CFileError::none, ""},
                      CreationCase{"no_truncate_keeps",
                                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite,
                                   true, CFileError::none, "abc"},
                      CreationCase{"no_truncate_creates",
                                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead,
                                   false, CFileError::none, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole error is compared, so a case fixes the system error number as well as the cause.
struct RefusedCase {
  const char* name;
  unsigned flags;
  const char* file_name;  // nullptr: the test file
  CFileError error;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) {
  return out << c.name;
}

class FileRefusedTest : public FileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Every case sets modeCreate, so a check made only after the file was opened could already have
// cut "abc" to nothing.
TEST_P(FileRefusedTest, RefusesWithoutTouchingTheFile) {
  const RefusedCase& c = GetParam();
  WriteWholeFile(Path("a.dat"), "abc");
  CFile file;
  // The empty string is itself a case, so nullptr has to mark the default name.
  const std::string name = c.file_name != nullptr ? std::string(c.file_name) : Path("a.dat");
  EXPECT_EQ(file.Open(name, c.flags), c.error);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "abc");
}

// All rows but the last fail on their flags with EINVAL. The last has valid flags and fails on its
// name, with a different cause and ENOENT. It also shows that flags without a share mode pass the
// argument check.
INSTANTIATE_TEST_SUITE_P(
    Arguments, FileRefusedTest,
    ::testing::Values(RefusedCase{"write_and_read_write",
                                  CFile::modeCreate | 0x0003,
                                  nullptr,
                                  {CFileError::generic, EINVAL}},
                      RefusedCase{"share_0x50",
                                  CFile::modeCreate | CFile::modeWrite | 0x0050,
                                  nullptr,
                                  {CFileError::generic, EINVAL}},
                      RefusedCase{"share_0x70",
                                  CFile::modeCreate | CFile::modeWrite | 0x0070,
                                  nullptr,
                                  {CFileError::generic, EINVAL}},
                      RefusedCase{"unknown_bit",
                                  CFile::modeCreate | CFile::modeWrite | 0x0080,
                                  nullptr,
                                  {CFileError::generic, EINVAL}},
                      RefusedCase{"text_mode_bit",
                                  CFile::modeCreate | CFile::modeWrite | 0x4000,
                                  nullptr,
                                  {CFileError::generic, EINVAL}},
                      RefusedCase{"empty_name",
                                  CFile::modeCreate | CFile::modeWrite,
                                  "",
                                  {CFileError::badPath, ENOENT}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, ANameHoldingANulIsNotCutShort) {
  WriteWholeFile(Path("a.dat"), "abc");
  // The explicit length of 5 keeps the NUL in the string. Handed on as a C string, the name would
  // end at a.dat, and the create below would empty that file.
  const std::string name = Path("a.dat") + std::string("\0.bak", 5);
  CFile file;
  EXPECT_EQ(file.Open(name, CFile::modeCreate | CFile::modeWrite),
            (CFileError{CFileError::badPath, EINVAL}));
  EXPECT_EQ(ReadWholeFile(Path("a.dat")), "abc");
  bool read_only = true;
  EXPECT_EQ(CFile::IsReadOnly(name, &read_only).cause, CFileError::badPath);
}

// The refusal must leave the first open intact: the object still reports a.dat, and reads "abc"
// rather than "xyz".
TEST_F(FileTest, AnOpenObjectRefusesASecondOpen) {
  WriteWholeFile(Path("a.dat"), "abc");
  WriteWholeFile(Path("b.dat"), "xyz");
  CFile file;
  ASSERT_TRUE(file.Open(Path("a.dat"), CFile::modeRead | CFile::shareDenyNone).ok());
  EXPECT_EQ(file.Open(Path("b.dat"), CFile::modeRead | CFile::shareDenyNone),
            (CFileError{CFileError::generic, EINVAL}));
  EXPECT_EQ(file.GetFilePath(), Path("a.dat"));
  EXPECT_EQ(ReadAll(file, 3), "abc");
}

// The causes of failing opens, from real conditions of the file system.
struct CauseCase {
  const char* name;
  const char* relative_path;  // under the test directory
  unsigned flags;
  CFileError::Cause cause;
};

std::ostream& operator<<(std::ostream& out, const CauseCase& c) {
  return out << c.name;
}

// Adds the obstacles that the cases run into: a plain file, a directory, and a symbolic link that
// points to itself and so never resolves.
class FileCauseTest : public FileTest, public ::testing::WithParamInterface<CauseCase> {
 protected:
  void SetUp() override {
    // The base set-up comes first because it checks the directory in which the three entries are
    // made.
    FileTest::SetUp();
    WriteWholeFile(Path("plain.txt"), "abc");
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
  }
};

TEST_P(FileCauseTest, MapsTheFailure) {
  const CauseCase& c = GetParam();
  CFile file;
  const CFileError error = file.Open(Path(c.relative_path), c.flags | CFile::shareDenyWrite);
  EXPECT_EQ(error.cause, c.cause) << error;
  // The system error number has to be filled in too, not just the cause.
  EXPECT_NE(error.os_error, 0);
  EXPECT_FALSE(file.IsOpen());
}

// Longer than the 255 bytes that common Linux file systems allow for one name. The case below
// keeps only a pointer into this string, so it must be defined before the cases and live as long
// as they do.
const std::string kLongName(300, 'a');

// The system reports ENOENT both for a missing file and for a missing directory on the way to it,
// but the cases want fileNotFound for the first and badPath for the second. The system also lets a
// directory be opened to read, so the refusal in directory_read has to come from the class.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FileCauseTest,
    ::testing::Values(
        CauseCase{"missing_file", "missing.txt", CFile::modeRead, CFileError::fileNotFound},
        CauseCase{"missing_file_in_sub", "sub/missing.txt", CFile::modeReadWrite,
                  CFileError::fileNotFound},
        CauseCase{"missing_directory", "nodir/a.txt", CFile::modeRead, CFileError::badPath},
        CauseCase{"missing_directory_create", "nodir/a.txt",
                  CFile::modeCreate | CFile::modeReadWrite, CFileError::badPath},
        CauseCase{"file_as_directory", "plain.txt/a.txt", CFile::modeRead, CFileError::badPath},
        CauseCase{"file_as_directory_create", "plain.txt/a.txt",
                  CFile::modeCreate | CFile::modeWrite, CFileError::badPath},
        CauseCase{"name_too_long", kLongName.c_str(), CFile::modeCreate | CFile::modeWrite,
                  CFileError::badPath},
        CauseCase{"symlink_loop", "loop", CFile::modeRead, CFileError::badPath},
        CauseCase{"directory_read", "sub", CFile::modeRead, CFileError::accessDenied},
        CauseCase{"directory_write", "sub", CFile::modeReadWrite, CFileError::accessDenied},
        CauseCase{"directory_create", "sub", CFile::modeCreate | CFile::modeWrite,
                  CFileError::accessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

// read_only is set to the opposite of the first expected answer, and the later steps change the
// mode of the same file between calls.
TEST_F(FileTest, ReadOnlyAttribute) {
  WriteWholeFile(Path("a.dat"), "abc");
  bool read_only = true;
  ASSERT_TRUE(CFile::IsReadOnly(Path("a.dat"), &read_only).ok());
  EXPECT_FALSE(read_only);
  ASSERT_EQ(chmod(Path("a.dat").c_str(), 0444), 0);
  ASSERT_TRUE(CFile::IsReadOnly(Path("a.dat"), &read_only).ok());
  EXPECT_TRUE(read_only);
  // Only the owner's bit counts: others' write bits do not make it writable.
  ASSERT_EQ(chmod(Path("a.dat").c_str(), 0466), 0);
  ASSERT_TRUE(CFile::IsReadOnly(Path("a.dat"), &read_only).ok());
  EXPECT_TRUE(read_only);

  EXPECT_EQ(CFile::IsReadOnly(Path("missing.dat"), &read_only).cause, CFileError::fileNotFound);
  // It was true after the call before, so the failing call itself must have set it to false.
  EXPECT_FALSE(read_only);
  EXPECT_EQ(CFile::IsReadOnly(Path("nodir/a.dat"), &read_only).cause, CFileError::badPath);

  // A read-only file still opens to read.
  ASSERT_EQ(chmod(Path("a.dat").c_str(), 0444), 0);
  CFile file;
  EXPECT_TRUE(file.Open(Path("a.dat"), CFile::modeRead | CFile::shareDenyNone).ok());
}

// Writing a read-only file is refused by permissions, which root ignores.
// As root the check runs in a child that gives its rights up first.
TEST_F(FileTest, WritingAReadOnlyFileIsAccessDenied) {
  WriteWholeFile(Path("a.dat"), "abc");
  ASSERT_EQ(chmod(Path("a.dat").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);  // reachable by the unprivileged child
  const std::string path = Path("a.dat");
  // Has to differ from every cause, since both come back through the same int.
  constexpr int kCannotDropRights = 200;
  const int cause = RunInChild([&] {
    // The group is changed first: once the user is no longer root, the process may not change its
    // group any more.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannotDropRights;
    CFile file;
    return static_cast<int>(file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite).cause);
  });
  if (cause == kCannotDropRights) GTEST_SKIP() << "running as root and cannot give rights up";
  EXPECT_EQ(cause, CFileError::accessDenied) << CFileErrorCauseName(CFileError::Cause(cause));
  EXPECT_EQ(ReadWholeFile(path), "abc");
}

// Run in a child because the limit covers the whole process, and a lowered hard limit cannot be
// raised again without privilege.
TEST_F(FileTest, RunningOutOfDescriptorsIsTooManyOpenFiles) {
  WriteWholeFile(Path("a.dat"), "abc");
  const std::string path = Path("a.dat");
  const int cause = RunInChild([&] {
    // The same object opens the file first: the sanitizers check it at its
    // first use with a pipe, which a process without descriptors cannot make.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone).ok() || !file.Close().ok()) {
      // This value and the 255 below report a failed preparation. Neither is the expected cause,
      // so the test then fails instead of passing by accident.
      return 254;
    }
    // Zero for both the soft and the hard limit: no new descriptor can be had, and the next open
    // fails with EMFILE.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 255;
    return static_cast<int>(file.Open(path, CFile::modeRead | CFile::shareDenyNone).cause);
  });
  EXPECT_EQ(cause, CFileError::tooManyOpenFiles) << CFileErrorCauseName(CFileError::Cause(cause));
}

// On Linux /dev/full opens normally and fails writes with ENOSPC, which gives the error without
// filling a disk. Where it cannot be opened, the test is skipped.
TEST_F(FileTest, AFullDeviceIsDiskFull) {
  CFile file;
  const CFileError opened = file.Open("/dev/full", CFile::modeWrite | CFile::shareDenyNone);
  if (!opened.ok()) GTEST_SKIP() << "/dev/full cannot be opened here: " << opened;
  EXPECT_EQ(file.Write("abc", 3), (CFileError{CFileError::diskFull, ENOSPC}));
}

TEST_F(FileTest, NamesAreCodePage1252) {
  // "AÇÃO.TXT" in code page 1252 is stored under its UTF-8 name.
  const std::string cp1252_name = Path("A\xC7\xC3O.TXT");
  CFile file;
  ASSERT_TRUE(file.Open(cp1252_name, CFile::modeCreate | CFile::modeWrite).ok());
  ASSERT_TRUE(file.Write("x", 1).ok());
  ASSERT_TRUE(file.Close().ok());
  // Looks the file up by its UTF-8 name, where the two letters take two bytes each (C3 87 and C3
  // 83). A name stored unconverted would not be found here.
  EXPECT_EQ(ReadWholeFile(Path("A\u00C7\u00C3O.TXT")), "x");
  bool read_only = true;
  // The static query has to convert the name in the same way as Open, or it would miss the file
  // just written.
  EXPECT_TRUE(CFile::IsReadOnly(cp1252_name, &read_only).ok());
}

}  // namespace
