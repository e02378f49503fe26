// Share modes between processes: every holder here is a second process.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "platform/file/file.h"
#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::HolderProcess;
using qv::file_test::ReadWholeFile;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

constexpr unsigned kRead = CFile::modeRead;
constexpr unsigned kWrite = CFile::modeWrite;
constexpr unsigned kReadWrite = CFile::modeReadWrite;
constexpr unsigned kDenyNone = CFile::shareDenyNone;
constexpr unsigned kDenyRead = CFile::shareDenyRead;
constexpr unsigned kDenyWrite = CFile::shareDenyWrite;
constexpr unsigned kExclusive = CFile::shareExclusive;

// Every test starts from a file of 14 known bytes, so a truncation by a create shows up in its
// content or its length.
class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    path_ = dir_.File("held.dat");
    WriteWholeFile(path_, "original bytes");
  }

  TempDir dir_;
  std::string path_;
};

// The holder's open comes first and must succeed. The cause is what the second open returns, and
// CFileError::none means that it is admitted.
struct ShareCase {
  const char* name;
  unsigned holder;  // flags of the open held by the other process
  unsigned opener;  // flags of the open tried here
  CFileError::Cause cause;
};

// gtest prints a failing parameter through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ShareCase& c) {
  return out << c.name;
}

// ShareTest is already a ::testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class ShareRuleTest : public ShareTest, public ::testing::WithParamInterface<ShareCase> {};

// Start must report none before the second open is tried; otherwise the file is not held and the
// result says nothing about sharing. For example, with kModeG held, a kModeL open only reads and
// denies nothing, while the holder denies only write, so it is admitted.
TEST_P(ShareRuleTest, BetweenProcesses) {
  const ShareCase& c = GetParam();
  HolderProcess holder;
  ASSERT_EQ(holder.Start(path_, c.holder), CFileError::none);
  CFile file;
  EXPECT_EQ(file.Open(path_, c.opener).cause, c.cause);
  EXPECT_EQ(file.IsOpen(), c.cause == CFileError::none);
}

// The modes of the record files: "G" writes and denies write, "C" creates,
// "L" reads and denies nothing.
constexpr unsigned kModeG = kReadWrite | kDenyWrite;
// For sharing this equals kModeG, but an open that succeeds also empties the file, because
// modeNoTruncate is not set.
constexpr unsigned kModeC = CFile::modeCreate | kReadWrite | kDenyWrite;
constexpr unsigned kModeL = kRead | kDenyNone;

// The rule works in both directions. In reader_may_not_deny_write_of_writer the holder does not
// object to a reader, but the opener denies write to a holder that already writes, so it is
// refused. The last argument turns each name into part of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, ShareRuleTest,
    ::testing::Values(
        ShareCase{"writer_denying_write_refuses_writer", kModeG, kModeG,
                  CFileError::sharingViolation},
        ShareCase{"writer_denying_write_refuses_plain_writer", kModeG, kWrite | kDenyNone,
                  CFileError::sharingViolation},
        ShareCase{"writer_denying_write_refuses_creator", kModeG, kModeC,
                  CFileError::sharingViolation},
        ShareCase{"writer_denying_write_admits_reader", kModeG, kModeL, CFileError::none},
        ShareCase{"creator_admits_reader", kModeC, kModeL, CFileError::none},
        ShareCase{"reader_may_not_deny_write_of_writer", kModeG, kRead | kDenyWrite,
                  CFileError::sharingViolation},
        ShareCase{"reader_admits_writer_denying_write", kModeL, kModeG, CFileError::none},
        ShareCase{"reader_refuses_denial_of_read", kModeL, kRead | kDenyRead,
                  CFileError::sharingViolation},
        ShareCase{"reader_refuses_exclusive", kModeL, kReadWrite | kExclusive,
                  CFileError::sharingViolation},
        ShareCase{"share_compat_is_exclusive", kModeL, kRead | CFile::shareCompat,
                  CFileError::sharingViolation},
        ShareCase{"readers_denying_write_share", kRead | kDenyWrite, kRead | kDenyWrite,
                  CFileError::none},
        ShareCase{"reader_denying_write_refuses_writer", kRead | kDenyWrite, kWrite | kDenyNone,
                  CFileError::sharingViolation},
        ShareCase{"exclusive_refuses_reader", kRead | kExclusive, kModeL,
                  CFileError::sharingViolation},
        ShareCase{"writer_denying_read_refuses_reader", kWrite | kDenyRead, kModeL,
                  CFileError::sharingViolation},
        ShareCase{"writer_denying_read_admits_writer", kWrite | kDenyRead, kWrite | kDenyNone,
                  CFileError::none},
        ShareCase{"writers_denying_nothing_share", kReadWrite | kDenyNone, kReadWrite | kDenyNone,
                  CFileError::none}),
    [](const auto& info) { return std::string(info.param.name); });

// Locks owned by a whole process, such as classic POSIX record locks, never conflict within it, so
// this case needs its own test. The second object is refused, then opened as a plain reader
// without a Close between. It has to be closed before the last open, since an open object refuses
// another.
TEST_F(ShareTest, TwoObjectsOfOneProcessFollowTheSameRules) {
  CFile first;
  ASSERT_TRUE(first.Open(path_, kModeG).ok());
  CFile second;
  EXPECT_EQ(second.Open(path_, kModeG).cause, CFileError::sharingViolation);
  EXPECT_TRUE(second.Open(path_, kModeL).ok());
  ASSERT_TRUE(first.Close().ok());
  ASSERT_TRUE(second.Close().ok());
  EXPECT_TRUE(second.Open(path_, kModeG).ok());
}

// A description kept open for a run of opens holds their share roles: an
// open of the same file in the same mode takes none of its own. Any other
// open (another mode, a create, no holder, a closed holder) takes its roles
// as usual and meets the holder's.
TEST_F(ShareTest, AHolderStandsForOpensOfTheSameFileInTheSameMode) {
  CFile holder;
  ASSERT_TRUE(holder.Open(path_, kModeG).ok());
  const CFileOpenOptions held{.share_holder = &holder};
  for (int line = 0; line < 3; ++line) {
    CFile file;
    ASSERT_TRUE(file.Open(path_, kModeG, held).ok()) << line;
    ASSERT_TRUE(file.Close().ok());
  }
  CFile other;
  EXPECT_EQ(other.Open(path_, kModeG).cause, CFileError::sharingViolation);
  EXPECT_EQ(other.Open(path_, kWrite | kDenyWrite, held).cause, CFileError::sharingViolation);
  EXPECT_EQ(other.Open(path_, kModeC, held).cause, CFileError::sharingViolation);

  // Another process asking to write is refused while the holder is open,
  // even with no open of the run at that moment.
  {
    HolderProcess writer;
    EXPECT_EQ(writer.Start(path_, kModeG), CFileError::sharingViolation);
  }

  // A closed holder holds nothing.
  ASSERT_TRUE(holder.Close().ok());
  CFile line;
  ASSERT_TRUE(line.Open(path_, kModeG, held).ok());
  EXPECT_EQ(other.Open(path_, kModeG).cause, CFileError::sharingViolation);
}

// The sharing check has to come before the truncation: a create that emptied the file first would
// destroy the holder's data and only then be refused.
TEST_F(ShareTest, ARefusedCreateLeavesTheHeldFileAsItWas) {
  HolderProcess holder;
  ASSERT_EQ(holder.Start(path_, kModeG), CFileError::none);
  CFile file;
  EXPECT_EQ(file.Open(path_, kModeC).cause, CFileError::sharingViolation);
  EXPECT_EQ(ReadWholeFile(path_), "original bytes");

  holder.Release();
  ASSERT_TRUE(file.Open(path_, kModeC).ok());
  // A start value other than 0 shows that GetLength wrote the result.
  uint64_t length = 99;
  ASSERT_TRUE(file.GetLength(&length).ok());
  EXPECT_EQ(length, 0u);
}

TEST_F(ShareTest, TheWriterOpensOnceTheHolderHasClosed) {
  HolderProcess holder;
  ASSERT_EQ(holder.Start(path_, kModeG), CFileError::none);
  CFile file;
  ASSERT_EQ(file.Open(path_, kModeG).cause, CFileError::sharingViolation);
  holder.Release();
  EXPECT_TRUE(file.Open(path_, kModeG).ok());
}

// Here the holder goes by Kill instead of Release, so its share roles must end with the process
// and not depend on an orderly close.
TEST_F(ShareTest, AHolderThatDiesReleasesTheFile) {
  HolderProcess holder;
  ASSERT_EQ(holder.Start(path_, kModeG), CFileError::none);
  holder.Kill();
  CFile file;
  EXPECT_TRUE(file.Open(path_, kModeG).ok());
}

// The roles are swapped: the other process is refused while this one holds the file. The final
// open is exclusive because that conflicts with any access still held, so a single role left
// behind would refuse it.
TEST_F(ShareTest, AnOpenRefusedInTheOtherProcessHoldsNothing) {
  CFile mine;
  ASSERT_TRUE(mine.Open(path_, kModeG).ok());
  HolderProcess refused;
  EXPECT_EQ(refused.Start(path_, kModeG), CFileError::sharingViolation);
  ASSERT_TRUE(mine.Close().ok());
  // The refused open took roles before it found the conflict; they are gone.
  EXPECT_TRUE(mine.Open(path_, kReadWrite | kExclusive).ok());
}

// Many processes open the same file at once, as writers denying write
// (serialised by the mutex), as readers denying write (checked without it) and
// as plain readers. Counters in shared memory, raised after an open and
// lowered before its close, must never show two writers, or a writer and a
// reader denying write, at the same moment; afterwards nothing holds the file.
TEST_F(ShareTest, ContendingProcessesNeverBreakTheRules) {
  struct Shared {
    std::atomic<int> writers;
    std::atomic<int> denying_readers;
    std::atomic<int> overlaps;
    std::atomic<int> writer_opens;
    std::atomic<int> started;  // children wait for each other, to contend from the first round
  };
  static_assert(std::atomic<int>::is_always_lock_free);
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{};

  constexpr int kProcesses = 6;
  constexpr int kRounds = 1500;
  constexpr int kWriterRetries = 50;
  constexpr int kUnexpectedCause = 1;
  constexpr int kPlainReaderRefused = 2;
  const std::string path = path_;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int result = 0;
      shared->started.fetch_add(1);
      while (shared->started.load() < kProcesses) sched_yield();
      for (int round = 0; round < kRounds; ++round) {
        const int kind = (p + round) % 3;
        const unsigned flags = kind == 0 ? kModeG : kind == 1 ? (kRead | kDenyWrite) : kModeL;
        CFile file;
        CFileError error = file.Open(path, flags);
        // A writer is refused while a reader denying write holds the file,
        // and on a loaded machine the readers may hold it for most of the
        // run: it tries again a few times, so that writers take part.
        for (int again = 0; kind == 0 && !error.ok() && again < kWriterRetries; ++again) {
          sched_yield();
          error = file.Open(path, flags);
        }
        if (!error.ok()) {
          if (kind == 2) result = kPlainReaderRefused;
          if (error.cause != CFileError::sharingViolation) result = kUnexpectedCause;
          continue;
        }
        if (kind == 0) {
          shared->writer_opens.fetch_add(1);
          if (shared->writers.fetch_add(1) != 0 || shared->denying_readers.load() != 0) {
            shared->overlaps.fetch_add(1);
          }
          sched_yield();
          shared->writers.fetch_sub(1);
        } else if (kind == 1) {
          shared->denying_readers.fetch_add(1);
          if (shared->writers.load() != 0) shared->overlaps.fetch_add(1);
          sched_yield();
          shared->denying_readers.fetch_sub(1);
        }
        (void)file.Close();
      }
      _exit(result);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(shared->overlaps.load(), 0);
  EXPECT_GT(shared->writer_opens.load(), 0);
  munmap(memory, sizeof(Shared));
  // No open, refused or closed, left a role behind.
  CFile alone;
  EXPECT_TRUE(alone.Open(path, kReadWrite | kExclusive).ok());
}

}  // namespace
