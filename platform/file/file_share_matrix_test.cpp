// Share modes between processes, every access against every other: the
// holder is a second process, and several processes contend for one file.
// The expectations come from the Windows rule itself, not from the locks that
// keep it.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "platform/file/file.h"
#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::HolderProcess;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;

struct Kind {
  const char* name;
  unsigned flags;
  bool read, write, deny_read, deny_write;
};

constexpr unsigned kR = CFile::modeRead;
constexpr unsigned kW = CFile::modeWrite;
constexpr unsigned kRW = CFile::modeReadWrite;
constexpr unsigned kX = CFile::shareExclusive;
constexpr unsigned kDW = CFile::shareDenyWrite;
constexpr unsigned kDR = CFile::shareDenyRead;
constexpr unsigned kDN = CFile::shareDenyNone;

// Every access with every share mode (shareCompat is shareExclusive here).
constexpr std::array<Kind, 12> kKinds{{
    {"read_exclusive", kR | kX, true, false, true, true},
    {"read_deny_write", kR | kDW, true, false, false, true},
    {"read_deny_read", kR | kDR, true, false, true, false},
    {"read_deny_none", kR | kDN, true, false, false, false},
    {"write_exclusive", kW | kX, false, true, true, true},
    {"write_deny_write", kW | kDW, false, true, false, true},
    {"write_deny_read", kW | kDR, false, true, true, false},
    {"write_deny_none", kW | kDN, false, true, false, false},
    {"readwrite_exclusive", kRW | kX, true, true, true, true},
    {"readwrite_deny_write", kRW | kDW, true, true, false, true},  // the record files' "G"
    {"readwrite_deny_read", kRW | kDR, true, true, true, false},
    {"readwrite_deny_none", kRW | kDN, true, true, false, false},
}};

// Windows: two opens conflict when one asks for an access the other denies.
bool Conflict(const Kind& a, const Kind& b) {
  return (a.read && b.deny_read) || (a.write && b.deny_write) || (b.read && a.deny_read) ||
         (b.write && a.deny_write);
}

struct Pair {
  size_t holder;
  size_t opener;
};

std::ostream& operator<<(std::ostream& out, const Pair& p) {
  return out << kKinds[p.holder].name << " held, " << kKinds[p.opener].name << " opened";
}

std::vector<Pair> EveryPair() {
  std::vector<Pair> pairs;
  for (size_t h = 0; h < kKinds.size(); ++h) {
    for (size_t o = 0; o < kKinds.size(); ++o) pairs.push_back({h, o});
  }
  return pairs;
}

class ShareMatrixTest : public ::testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    path_ = dir_.File("held.dat");
    WriteWholeFile(path_, "original bytes");
  }

  TempDir dir_;
  std::string path_;
};

TEST_P(ShareMatrixTest, TheSecondOpenFollowsTheWindowsRule) {
  const Kind& holder = kKinds[GetParam().holder];
  const Kind& opener = kKinds[GetParam().opener];
  HolderProcess process;
  ASSERT_EQ(process.Start(path_, holder.flags), CFileError::none);
  CFile file;
  const CFileError::Cause expected =
      Conflict(holder, opener) ? CFileError::sharingViolation : CFileError::none;
  EXPECT_EQ(file.Open(path_, opener.flags).cause, expected);
  // Once the holder is gone the same open succeeds: a refused one kept nothing.
  process.Release();
  if (file.IsOpen()) {
    ASSERT_TRUE(file.Close().ok());
  }
  EXPECT_TRUE(file.Open(path_, opener.flags).ok());
}

INSTANTIATE_TEST_SUITE_P(EveryAccessAndShare, ShareMatrixTest, ::testing::ValuesIn(EveryPair()),
                         [](const auto& info) {
                           return std::string(kKinds[info.param.holder].name) + "__" +
                                  kKinds[info.param.opener].name;
                         });

// Processes open the same file at once with kinds that take their roles in
// different ways (one exclusive lock, shared roles under the mutex, shared
// roles on a read-only description). Counters in shared memory, raised after
// an open and lowered before its close, must never show two conflicting
// kinds open at the same moment, and every refusal must be a sharing
// violation.
TEST(ShareContentionTest, NoTwoConflictingOpensAreEverHeldAtOnce) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("contended.dat");
  WriteWholeFile(path, "bytes");

  // "G", a read-only denial of read, a writer that denies nothing, a plain
  // reader, a read-only denial of write.
  constexpr std::array<size_t, 5> kUsed{9, 2, 11, 3, 1};
  struct Shared {
    std::atomic<int> open[kKinds.size()];
    std::atomic<int> overlaps;
    std::atomic<int> opens;
    std::atomic<int> started;
  };
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{};

  constexpr int kProcesses = 6;
  constexpr int kRounds = 1200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int result = 0;
      shared->started.fetch_add(1);
      while (shared->started.load() < kProcesses) sched_yield();
      for (int round = 0; round < kRounds; ++round) {
        const size_t mine = kUsed[static_cast<size_t>(p + round) % kUsed.size()];
        CFile file;
        const CFileError error = file.Open(path, kKinds[mine].flags);
        if (!error.ok()) {
          if (error.cause != CFileError::sharingViolation) result = 1;
          continue;
        }
        shared->opens.fetch_add(1);
        shared->open[mine].fetch_add(1);
        for (size_t other : kUsed) {
          const int held = shared->open[other].load() - (other == mine ? 1 : 0);
          if (held > 0 && Conflict(kKinds[mine], kKinds[other])) shared->overlaps.fetch_add(1);
        }
        sched_yield();
        shared->open[mine].fetch_sub(1);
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
  EXPECT_GT(shared->opens.load(), 0);
  munmap(memory, sizeof(Shared));
}

}  // namespace
