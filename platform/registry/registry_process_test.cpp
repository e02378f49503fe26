// Several processes writing and reading the registry file at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"

namespace qv::registry {
namespace {

constexpr char kKeyPath[] = "SOFTWARE\\Corvena\\Teste";
constexpr int kWriters = 6;
constexpr int kValuesPerWriter = 30;

enum ChildExit { kOk = 0, kWriteFailed = 10, kReadFailed, kValueShrank, kWrongText };

// Blocks until the parent closes the write end of the start pipe.
void WaitForStart(int start_fd) {
  char byte;
  while (read(start_fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

std::string ValueName(int writer, int index) {
  return "w" + std::to_string(writer) + "_" + std::to_string(index);
}

// Writes its own values, every fifth pair of them in one Update().
int Writer(int writer) {
  Key key;
  if (Key::Open(Root::LocalMachine, kKeyPath, key) != ERROR_SUCCESS) return kWriteFailed;
  for (int i = 0; i < kValuesPerWriter; ++i) {
    const std::string name = ValueName(writer, i);
    Status status;
    if (i % 5 == 0 && i + 1 < kValuesPerWriter) {
      const std::string next = ValueName(writer, ++i);
      status = Update([&](Tree& tree) {
        Status s = tree.SetString(Root::LocalMachine, kKeyPath, name, name);
        return s != ERROR_SUCCESS ? s : tree.SetString(Root::LocalMachine, kKeyPath, next, next);
      });
    } else {
      status = key.SetString(name, name);
    }
    if (status != ERROR_SUCCESS) {
      std::fprintf(stderr, "writer %d: %d %s\n", writer, status, LastErrorText().c_str());
      return kWriteFailed;
    }
  }
  return kOk;
}

// Reads until told to stop; values are only ever added, so their number
// never shrinks and every text is its name.
int Reader(const std::string& stop_file) {
  size_t seen = 0;
  for (;;) {
    const bool last_round = std::filesystem::exists(stop_file);
    Key key;
    std::vector<std::pair<std::string, std::string>> values;
    Status status = Key::Open(Root::LocalMachine, kKeyPath, key);
    if (status == ERROR_SUCCESS) status = key.EnumValues(values);
    if (status != ERROR_SUCCESS) {
      std::fprintf(stderr, "reader: %d %s\n", status, LastErrorText().c_str());
      return kReadFailed;
    }
    if (values.size() < seen) return kValueShrank;
    seen = values.size();
    for (const auto& [name, text] : values) {
      if (name != text) return kWrongText;
    }
    if (last_round) return kOk;
  }
}

// The child keeps only the read end of the start pipe, so that it sees the
// end of file when the parent closes the write end.
pid_t Spawn(const int (&start)[2], const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    close(start[1]);
    WaitForStart(start[0]);
    _exit(body());
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RegistryProcessTest : public testing_util::RegistryHome {};

TEST_F(RegistryProcessTest, ConcurrentWritersLoseNothingAndReadersNeverSeeAPartialFile) {
  Key key;
  ASSERT_EQ(Key::Create(Root::LocalMachine, kKeyPath, key), ERROR_SUCCESS);
  const std::string stop_file = base_ + "/stop";

  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> readers, writers;
  for (int r = 0; r < 3; ++r) {
    readers.push_back(Spawn(start, [&] { return Reader(stop_file); }));
    ASSERT_GT(readers.back(), 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(Spawn(start, [w] { return Writer(w); }));
    ASSERT_GT(writers.back(), 0);
  }
  close(start[0]);
  close(start[1]);  // every child starts now

  for (pid_t pid : writers) EXPECT_EQ(ExitCode(pid), kOk) << "writer " << pid;
  std::FILE* stop = std::fopen(stop_file.c_str(), "w");
  ASSERT_NE(stop, nullptr);
  std::fclose(stop);
  for (pid_t pid : readers) EXPECT_EQ(ExitCode(pid), kOk) << "reader " << pid;

  std::vector<std::pair<std::string, std::string>> values;
  ASSERT_EQ(key.EnumValues(values), ERROR_SUCCESS);
  EXPECT_EQ(values.size(), static_cast<size_t>(kWriters * kValuesPerWriter));
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      std::string text;
      EXPECT_EQ(key.QueryString(ValueName(w, i), text), ERROR_SUCCESS) << ValueName(w, i);
      EXPECT_EQ(text, ValueName(w, i));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
}

}  // namespace
}  // namespace qv::registry
