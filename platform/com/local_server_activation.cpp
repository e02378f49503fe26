// The client side of local servers: LocalServer32, starting the server and
// the activation itself.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/com/class_table.h"
#include "platform/com/local_server.h"
#include "platform/com/local_server_channel.h"
#include "platform/com/local_server_wire.h"
#include "platform/com/marshal.h"
#include "platform/home/home.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"

namespace qv::com {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDefaultStartTimeout{20000};
constexpr int kPollStepMs = 20;
// Creations tried when a server closes the connection unanswered (one on its
// way out after its last client left).
constexpr int kCreateAttempts = 3;

std::atomic<int64_t> start_timeout_ms{0};  // 0: kDefaultStartTimeout

std::chrono::milliseconds StartTimeout() {
  const int64_t ms = start_timeout_ms.load();
  return ms > 0 ? std::chrono::milliseconds(ms) : kDefaultStartTimeout;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

HRESULT ReadLocalServer32(const CLSID& clsid, std::string& value) {
  registry::Key key;
  const std::string path = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
  if (registry::Key::Open(registry::Root::ClassesRoot, path, key) != ERROR_SUCCESS ||
      key.QueryString("", value) != ERROR_SUCCESS || value.empty()) {
    return REGDB_E_CLASSNOTREG;
  }
  return S_OK;
}

// Waits for the start lock (or for a server someone else started to take
// connections). S_OK with the lock held in `lock_fd`, or with `fd`
// connected and no lock.
HRESULT TakeStartLock(const std::string& lock_path, const std::string& socket_path,
                      Clock::time_point deadline, int& lock_fd, int& fd) {
  lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return detail::HresultFromErrno(errno);
  for (;;) {
    if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return S_OK;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (SUCCEEDED(detail::ConnectSocket(socket_path, fd))) {
      close(lock_fd);
      lock_fd = -1;
      return S_OK;
    }
    if (Clock::now() >= deadline) break;
    poll(nullptr, 0, kPollStepMs);
  }
  close(lock_fd);
  lock_fd = -1;
  return CO_E_SERVER_EXEC_FAILURE;
}

// The log a started server writes its standard error to:
// $CORVENA_HOME/log/<program's name>.log, appended to, made private to its
// user. -1 when it cannot be opened (the server's errors are then lost, not
// shown to a client that did not ask for them).
int OpenServerLog(const std::string& program) {
  const std::string dir = qv::platform::CorvenaHome() + "/log";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  const std::string name = std::filesystem::path(program).filename().string();
  return open((dir + "/" + name + ".log").c_str(),
              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Starts the server detached from this process: a child makes a session of
// its own and starts the server from there, so that the server is nobody's
// child here. `alive_fd` reads a pipe whose other end the server holds for
// its lifetime: it reaches end of file when the server has ended, or gives
// the errno of an exec that failed.
HRESULT StartServer(const LocalServerCommand& command, int& alive_fd) {
  alive_fd = -1;
  // Everything the children use is made before the fork: after it, only
  // calls that are safe in a child of a threaded process run.
  std::vector<std::string> args;
  args.push_back(command.program);
  args.insert(args.end(), command.arguments.begin(), command.arguments.end());
  args.push_back("-Embedding");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return CO_E_SERVER_EXEC_FAILURE;
  // The server keeps no descriptor of this process: a client whose output
  // is read to its end (x=$(in68 ... 2>&1)) would otherwise wait for the
  // server to end. What it prints goes to its log in the home's log/.
  const int log_fd = OpenServerLog(command.program);
  const int error_fd = log_fd >= 0 ? log_fd : null_fd;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    close(null_fd);
    if (log_fd >= 0) close(log_fd);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const pid_t server = fork();
    if (server != 0) _exit(server < 0 ? 1 : 0);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(error_fd, STDERR_FILENO);
    // Nothing of this process goes to the server but the pipe's write end.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    fcntl(pipe_fds[1], F_SETFD, 0);
    execv(argv[0], argv.data());
    const int err = errno;
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &err, sizeof err);
    _exit(127);
  }
  close(null_fd);
  if (log_fd >= 0) close(log_fd);
  close(pipe_fds[1]);
  if (child < 0) {
    close(pipe_fds[0]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    close(pipe_fds[0]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  alive_fd = pipe_fds[0];
  return S_OK;
}

// Connects to the class's server, starting it when nothing listens.
HRESULT ConnectOrStart(const LocalServerCommand& command, const std::string& run_dir,
                       const CLSID& clsid, Clock::time_point deadline, int& fd) {
  const std::string socket_path = detail::SocketPath(run_dir, clsid);
  if (SUCCEEDED(detail::ConnectSocket(socket_path, fd))) return S_OK;

  int lock_fd = -1;
  HRESULT hr =
      TakeStartLock(detail::StartLockPath(run_dir, clsid), socket_path, deadline, lock_fd, fd);
  if (FAILED(hr) || fd >= 0) return hr;
  // Whoever held the lock before may have started it.
  if (SUCCEEDED(detail::ConnectSocket(socket_path, fd))) {
    close(lock_fd);
    return S_OK;
  }
  int alive_fd = -1;
  hr = StartServer(command, alive_fd);
  bool ended = false;
  while (SUCCEEDED(hr)) {
    if (SUCCEEDED(detail::ConnectSocket(socket_path, fd))) break;
    if (ended || Clock::now() >= deadline) {
      hr = CO_E_SERVER_EXEC_FAILURE;
      break;
    }
    pollfd alive{alive_fd, POLLIN, 0};
    if (poll(&alive, 1, kPollStepMs) > 0) ended = true;  // one more look, then give up
  }
  if (alive_fd >= 0) close(alive_fd);
  close(lock_fd);
  return hr;
}

}  // namespace

HRESULT ParseLocalServer32(std::string_view value, LocalServerCommand& out) {
  out = {};
  size_t at = 0;
  while (at < value.size() && IsBlank(value[at])) ++at;
  // Tokens: a double quote starts or ends a quoted run, blanks separate.
  std::vector<std::string> tokens;
  while (at < value.size()) {
    std::string token;
    bool quoted = false;
    for (; at < value.size() && (quoted || !IsBlank(value[at])); ++at) {
      if (value[at] == '"') {
        quoted = !quoted;
      } else {
        token += value[at];
      }
    }
    if (quoted) return CO_E_SERVER_EXEC_FAILURE;
    tokens.push_back(text::Cp1252ToUtf8(token));
    while (at < value.size() && IsBlank(value[at])) ++at;
  }
  if (tokens.empty() || tokens[0].empty() || tokens[0][0] != '/') return CO_E_SERVER_EXEC_FAILURE;
  out.program = std::move(tokens[0]);
  out.arguments.assign(std::make_move_iterator(tokens.begin() + 1),
                       std::make_move_iterator(tokens.end()));
  return S_OK;
}

HRESULT ActivateLocalServer(const CLSID& clsid, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const ProxyFactory factory = FindProxyFactory(iid);
  if (factory == nullptr) return E_NOINTERFACE;
  std::string value;
  if (HRESULT hr = ReadLocalServer32(clsid, value); FAILED(hr)) return hr;
  LocalServerCommand command;
  if (HRESULT hr = ParseLocalServer32(value, command); FAILED(hr)) return hr;
  std::string run_dir;
  if (HRESULT hr = detail::EnsureRunDirectory(run_dir); FAILED(hr)) return hr;

  const Clock::time_point deadline = Clock::now() + StartTimeout();
  HRESULT hr = CO_E_SERVER_EXEC_FAILURE;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    int fd = -1;
    if (hr = ConnectOrStart(command, run_dir, clsid, deadline, fd); FAILED(hr)) return hr;
    auto channel = std::make_shared<detail::Channel>(fd);
    uint64_t id = 0;
    bool vanished = false;
    hr = channel->Create(clsid, iid, id, vanished);
    if (SUCCEEDED(hr)) return factory(RemoteObject(std::move(channel), id), object);
    if (!vanished || Clock::now() >= deadline) return hr;
  }
  return hr;
}

void InstallLocalServerActivator() {
  SetLocalActivator(&ActivateLocalServer);
}

void SetServerStartTimeoutForTesting(std::chrono::milliseconds timeout) {
  start_timeout_ms.store(timeout.count());
}

}  // namespace qv::com
