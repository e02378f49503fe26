// The server side of local servers: the sockets of the registered classes
// and the apartment's message loop.
#include "platform/com/local_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/local_server_connection.h"
#include "platform/com/local_server_hooks.h"
#include "platform/com/local_server_wire.h"

namespace qv::com {
namespace {

using detail::ServerConnection;

// One class this process serves: its socket and the lock that tells other
// processes it is served.
struct Listener {
  uint32_t cookie;
  int fd;       // listening socket, non-blocking
  int lock_fd;  // holds the class's serve lock while it listens
  std::string socket_path;
};

struct Apartment {
  std::mutex mutex;  // guards what follows up to `connections`
  std::vector<Listener> listeners;
  bool quit_posted = false;
  int quit_code = 0;
  bool running = false;  // a message loop owns `connections`
  // Wakes the loop when a quit is posted or the listeners change; -1 when it
  // could not be made (the loop then looks every kPollWithoutWake).
  int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

  // Touched only by the running loop, or under `mutex` while none runs.
  std::vector<std::unique_ptr<ServerConnection>> connections;
};

constexpr int kPollWithoutWake = 50;       // ms
constexpr int kPollAfterAcceptFail = 100;  // ms without accepting after running out of files

Apartment& TheApartment() {
  static Apartment* apartment = new Apartment;  // never destroyed: used until exit
  return *apartment;
}

void Wake(Apartment& apartment) {
  if (apartment.wake_fd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = write(apartment.wake_fd, &one, sizeof one);
}

void CloseListener(const Listener& listener) {
  // The file goes while the lock is still held, so no newer server's socket
  // is removed.
  unlink(listener.socket_path.c_str());
  close(listener.fd);
  close(listener.lock_fd);
}

// Whether the peer of an accepted connection runs under this process's user.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

// Accepts what is waiting on `listen_fd`; false when the process ran out of
// descriptors.
bool AcceptAll(int listen_fd, std::vector<std::unique_ptr<ServerConnection>>& connections) {
  for (;;) {
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM;
    }
    if (!SameUser(fd)) {
      close(fd);  // refused: another user's process
      continue;
    }
    connections.push_back(std::make_unique<ServerConnection>(fd));
  }
}

}  // namespace

int RunMessageLoop() {
  Apartment& apartment = TheApartment();
  {
    std::lock_guard lock(apartment.mutex);
    if (apartment.running) return E_UNEXPECTED;
    apartment.running = true;
  }
  auto& connections = apartment.connections;
  bool accept_paused = false;
  for (;;) {
    std::vector<std::pair<uint32_t, int>> listening;  // cookie, fd
    {
      std::lock_guard lock(apartment.mutex);
      if (apartment.quit_posted) {
        apartment.quit_posted = false;
        apartment.running = false;
        return apartment.quit_code;
      }
      for (const Listener& listener : apartment.listeners) {
        listening.emplace_back(listener.cookie, listener.fd);
      }
    }

    std::vector<pollfd> fds;
    fds.push_back({apartment.wake_fd, POLLIN, 0});
    const size_t first_listener = fds.size();
    if (!accept_paused) {
      for (const auto& [cookie, fd] : listening) fds.push_back({fd, POLLIN, 0});
    }
    const size_t first_connection = fds.size();
    bool work_waiting = false;
    for (const auto& connection : connections) {
      fds.push_back(
          {connection->fd(), static_cast<short>(connection->sending() ? POLLOUT : POLLIN), 0});
      work_waiting = work_waiting || connection->ready();
    }
    int timeout = -1;
    if (apartment.wake_fd < 0) timeout = kPollWithoutWake;
    if (accept_paused) timeout = kPollAfterAcceptFail;
    // Wake for the first unfinished request that would stall.
    auto stall = detail::SteadyClock::time_point::max();
    for (const auto& connection : connections) {
      stall = std::min(stall, connection->StallDeadline());
    }
    if (stall != detail::SteadyClock::time_point::max()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(stall - detail::SteadyClock::now());
      const int ms = static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60000));
      if (timeout < 0 || ms < timeout) timeout = ms;
    }
    if (work_waiting) timeout = 0;
    if (poll(fds.data(), fds.size(), timeout) < 0) {
      // Interrupted, or out of memory for the wait: look again (after a
      // pause, unless interrupted).
      if (errno != EINTR) poll(nullptr, 0, kPollWithoutWake);
      continue;
    }
    accept_paused = false;
    if (fds[0].revents != 0) {
      uint64_t count;
      [[maybe_unused]] ssize_t ignored = read(apartment.wake_fd, &count, sizeof count);
    }

    for (size_t i = first_listener; i < first_connection; ++i) {
      if (fds[i].revents == 0) continue;
      const auto& [cookie, fd] = listening[i - first_listener];
      std::lock_guard lock(apartment.mutex);
      // Accept only on a socket still registered (a call may have revoked it).
      for (const Listener& listener : apartment.listeners) {
        if (listener.cookie == cookie && listener.fd == fd) {
          if (!AcceptAll(fd, connections)) accept_paused = true;
        }
      }
    }

    // Connections accepted above are served from the next round on.
    const size_t polled = first_connection;
    for (size_t i = polled; i < fds.size(); ++i) {
      ServerConnection& connection = *connections[i - polled];
      const short events = fds[i].revents;
      if (events == 0) continue;
      if (connection.sending()) {
        connection.Send();
      } else {
        connection.Receive();
      }
      if ((events & POLLNVAL) != 0) connection.Close();
    }
    // Every call of every client, one at a time, on this thread.
    // NOLINTNEXTLINE(modernize-loop-convert): by index, as a call may accept a new connection
    for (size_t i = 0; i < connections.size(); ++i) connections[i]->ServeOne();
    // A client stalled in the middle of a request is dropped.
    const auto now = detail::SteadyClock::now();
    for (const auto& connection : connections) {
      if (connection->StallDeadline() <= now) connection->Close();
    }
    std::erase_if(connections, [](const auto& connection) { return connection->closed(); });
  }
}

void PostQuitMessage(int code) {
  Apartment& apartment = TheApartment();
  {
    std::lock_guard lock(apartment.mutex);
    apartment.quit_posted = true;
    apartment.quit_code = code;
  }
  Wake(apartment);
}

namespace detail {

HRESULT ListenForClass(const CLSID& clsid, uint32_t cookie) {
  std::string run_dir;
  if (HRESULT hr = EnsureRunDirectory(run_dir); FAILED(hr)) return hr;

  const std::string lock_path = ServeLockPath(run_dir, clsid);
  const int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return HresultFromErrno(errno);
  int locked;
  do {
    locked = flock(lock_fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int err = errno;
    close(lock_fd);
    // Another process serves the class: its socket is left alone.
    return err == EWOULDBLOCK ? HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) : HresultFromErrno(err);
  }

  // Whatever socket file is there belongs to a server that is gone.
  const std::string socket_path = SocketPath(run_dir, clsid);
  unlink(socket_path.c_str());
  HRESULT hr = S_OK;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) hr = HresultFromErrno(errno);
  detail::SocketAddress address;
  if (SUCCEEDED(hr)) hr = address.Set(socket_path);
  if (SUCCEEDED(hr) && bind(fd, address.get(), address.size()) != 0) hr = HresultFromErrno(errno);
  if (SUCCEEDED(hr) && chmod(socket_path.c_str(), 0600) != 0) hr = HresultFromErrno(errno);
  if (SUCCEEDED(hr) && listen(fd, SOMAXCONN) != 0) hr = HresultFromErrno(errno);
  if (FAILED(hr)) {
    if (fd >= 0) {
      close(fd);
      unlink(socket_path.c_str());
    }
    close(lock_fd);
    return hr;
  }

  Apartment& apartment = TheApartment();
  {
    std::lock_guard lock(apartment.mutex);
    apartment.listeners.push_back({cookie, fd, lock_fd, socket_path});
  }
  Wake(apartment);
  return S_OK;
}

void StopListening(uint32_t cookie) {
  Apartment& apartment = TheApartment();
  {
    std::lock_guard lock(apartment.mutex);
    auto& listeners = apartment.listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
      if (it->cookie == cookie) {
        CloseListener(*it);
        listeners.erase(it);
        break;
      }
    }
  }
  Wake(apartment);
}

void DisconnectClients() {
  Apartment& apartment = TheApartment();
  std::vector<std::unique_ptr<ServerConnection>> leaving;
  {
    std::lock_guard lock(apartment.mutex);
    if (apartment.running) return;
    leaving.swap(apartment.connections);
  }
  leaving.clear();  // each one releases its objects
}

}  // namespace detail
}  // namespace qv::com
