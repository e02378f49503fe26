/*
 * Runs other programs through posix_spawnp and looks programs up on PATH. Both runners ask
 * FindProgram first, so a missing program is reported before anything is spawned; then they reap
 * the child with waitpid and turn errno values into HRESULTs through FromErrno. RunCaptured also
 * puts a pipe between child and parent and drains it while the child runs, since a full pipe would
 * block the child.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace qv::platform {
namespace {

// EAGAIN sits with the memory errors because starting a process reports exhausted limits that way.
// An errno without a case of its own becomes ERROR_BROKEN_PIPE, so that code does not prove that a
// pipe failed.
int32_t Win32FromErrno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_BROKEN_PIPE;
  }
}

HRESULT FromErrno(int err) {
  return HRESULT_FROM_WIN32(Win32FromErrno(err));
}

}  // namespace

bool FindProgram(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The "<=" lets an empty last entry count, which by convention means the current directory. For
  // "/bin:" the first round ends at 4 and sets start to 5, the length; the second round sees an
  // empty entry and tries "./" plus the program.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    const std::string_view dir = dirs.substr(start, end - start);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

HRESULT RunCaptured(const std::string& program, const std::vector<std::string>& args,
                    std::string& output, int* exit_status) {
  output.clear();
  if (!FindProgram(program)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

  int pipe_fds[2];
  // Close-on-exec drops the child's copies of both original ends; the duplicates made by dup2 lack
  // the flag and stay open as its output.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return FromErrno(errno);

  // The child's standard output and error are the write end; it reads nothing.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent kept its own write end, read could not report the end of the output.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return FromErrno(spawned);
  }

  // Read until the program ends. A program it started in turn (a server
  // that outlives it) may keep the pipe open: once the program itself has
  // ended, what is already in the pipe is read and the rest is not waited for.
  int status = 0;
  bool ended = false;
  char buffer[4096];
  for (;;) {
    pollfd ready{pipe_fds[0], POLLIN, 0};
    // While the program runs, the wait ends after 50 ms at the latest, so that its end is noticed
    // even if another process keeps the pipe open.
    const int polled = poll(&ready, 1, ended ? 0 : 50);
    if (polled < 0 && errno != EINTR) break;
    if (polled > 0) {
      const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0 || errno != EINTR) break;  // every writer closed the pipe
      continue;
    }
    if (ended) break;  // nothing more waiting in the pipe
    // Reached only when the pipe is idle. After the program has ended the loop goes round again
    // with no timeout, which collects what was written between the last poll and this call.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
    } else if (done < 0 && errno != EINTR) {
      close(pipe_fds[0]);
      return FromErrno(errno);
    }
  }
  close(pipe_fds[0]);
  // The pipe can close before the program ends, so it may still have to be waited for and reaped
  // here.
  while (!ended) {
    if (waitpid(pid, &status, 0) == pid) break;
    if (errno != EINTR) return FromErrno(errno);
  }
  if (exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return S_OK;
}

HRESULT RunAndWait(const std::string& program, const std::vector<std::string>& args,
                   int& exit_status) {
  if (!FindProgram(program)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int spawned =
          posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
      spawned != 0) {
    return FromErrno(spawned);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return FromErrno(errno);
  }
  exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return S_OK;
}

std::string ExecutablePath() {
  std::error_code error;
  // The error_code overload reports a failure without throwing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace qv::platform
