// Helpers of the platform/file tests: a scratch directory, whole-file reads
// and writes, and second processes (fork) that hold a file or run a check
// under other conditions. Test code only; one thread.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/file/file.h"

inline std::ostream& operator<<(std::ostream& out, CFileError::Cause cause) {
  return out << CFileErrorCauseName(cause);
}
inline std::ostream& operator<<(std::ostream& out, const CFileError& error) {
  return out << CFileErrorCauseName(error.cause) << " (errno " << error.os_error << ")";
}

namespace qv::file_test {

// A fresh directory under $TMPDIR (or /tmp), removed with its content.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qv_file_test_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `check` in a forked child and returns what it returned (0 to 255),
// or -1 when the child could not run or did not end normally.
inline int RunInChild(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(check() & 0xFF);  // _exit: no gtest or sanitizer teardown in the child
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A second process that opens a file through CFile and holds it open until
// released. The child reports the result of its open through a pipe, then
// waits on a second pipe.
class HolderProcess {
 public:
  HolderProcess() = default;
  ~HolderProcess() { Release(); }
  HolderProcess(const HolderProcess&) = delete;
  HolderProcess& operator=(const HolderProcess&) = delete;

  // The cause of the child's open; the child holds the file iff it is none.
  // generic when the child could not be started.
  CFileError::Cause Start(const std::string& path, unsigned flags) {
    signal(SIGPIPE, SIG_IGN);  // a release written to a child that died must not end the test
    int ready[2];
    int release[2];
    if (pipe(ready) != 0) return CFileError::generic;
    if (pipe(release) != 0) {
      close(ready[0]);
      close(ready[1]);
      return CFileError::generic;
    }
    pid_ = fork();
    if (pid_ < 0) return CFileError::generic;
    if (pid_ == 0) RunChild(path, flags, ready[1], release[0]);
    close(ready[1]);
    close(release[0]);
    release_fd_ = release[1];
    unsigned char cause = CFileError::generic;
    if (read(ready[0], &cause, 1) != 1) cause = CFileError::generic;
    close(ready[0]);
    holding_ = cause == CFileError::none;
    return static_cast<CFileError::Cause>(cause);
  }

  // Lets the child close the file and waits for it to end.
  void Release() {
    if (release_fd_ >= 0) {
      const unsigned char byte = 1;
      if (holding_) (void)!write(release_fd_, &byte, 1);
      close(release_fd_);
      release_fd_ = -1;
    }
    holding_ = false;
    Wait();
  }

  // Ends the child without letting it close anything itself.
  void Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Release();
  }

 private:
  void Wait() {
    if (pid_ <= 0) return;
    int status = 0;
    (void)waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // The child: keeps only its two pipe ends, so that it holds no copy of a
  // description the parent opened (or a pipe end of another holder).
  [[noreturn]] static void RunChild(const std::string& path, unsigned flags, int ready_fd,
                                    int release_fd) {
    const unsigned low = static_cast<unsigned>(std::min(ready_fd, release_fd));
    const unsigned high = static_cast<unsigned>(std::max(ready_fd, release_fd));
    if (low > 3) close_range(3, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0u, 0);
    CFile file;
    const unsigned char cause = static_cast<unsigned char>(file.Open(path, flags).cause);
    (void)!write(ready_fd, &cause, 1);
    unsigned char byte = 0;
    if (cause == CFileError::none) (void)!read(release_fd, &byte, 1);  // the release, or EOF
    (void)file.Close();
    _exit(0);
  }

  pid_t pid_ = -1;        // the child while it runs
  int release_fd_ = -1;   // write end of the release pipe
  bool holding_ = false;  // the child opened the file and waits for the release
};

}  // namespace qv::file_test
