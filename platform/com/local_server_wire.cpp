/*
 * Turns paths and message bodies into socket traffic, and errno values into HRESULTs.
 * EnsureRunDirectory yields the directory from which the three path functions derive their names;
 * ConnectSocket then resolves a socket path through SocketAddress and hands its caller a connected
 * descriptor to own. SendFrame and ReceiveFrame carry whole frames over such a descriptor, looping
 * because a stream socket may move fewer bytes than asked. After either returns false the stream
 * may stand in the middle of a frame, so its next bytes can't be taken for a header.
 */
#include "platform/com/local_server_wire.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/marshal.h"
#include "platform/home/home.h"

namespace qv::com::detail {
namespace {

// How long connect() may wait for a server whose backlog is full.
constexpr timeval kConnectTimeout{5, 0};

// mkdir -p with mode 0700 for what is missing.
int MakeDirectories(const std::string& path) {
  if (path.empty()) return ENOENT;
  // Starting at 1 keeps a leading slash from giving an empty prefix: "/a/b" makes "/a" at 2, then
  // "/a/b" at the end.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string prefix = path.substr(0, at);
    // EEXIST also covers another process making the same directory first. It doesn't prove that
    // the name is a directory; a plain file there shows up as ENOTDIR at the next mkdir below it.
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

std::string ClassFile(const std::string& run_dir, const CLSID& clsid, const char* suffix) {
  return run_dir + "/" + GuidToString(clsid) + suffix;
}

}  // namespace

uint32_t ReadLength(const uint8_t* header) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
  // fit an int. Bytes 00 00 40 00 read as 0x400000, or 4194304.
  return uint32_t{header[0]} | uint32_t{header[1]} << 8 | uint32_t{header[2]} << 16 |
         uint32_t{header[3]} << 24;
}

void WriteLength(uint32_t length, uint8_t* header) {
  for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(length >> (8 * i));
}

HRESULT HresultFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
      return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EROFS:
      return E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
      return HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES);
    case ENOMEM:
    case ENOBUFS:
      return E_OUTOFMEMORY;
    case ENOSPC:
      return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    case EPIPE:
    case ECONNRESET:
      return HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE);
    default:
      return E_FAIL;
  }
}

HRESULT EnsureRunDirectory(std::string& dir) {
  const std::string home = qv::platform::CorvenaHome();
  if (int err = MakeDirectories(home); err != 0) return HresultFromErrno(err);
  dir = home + "/run";
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return HresultFromErrno(errno);
  struct stat st;
  // lstat doesn't follow a symbolic link, so a link named run is refused even when it leads to a
  // directory of this user.
  if (lstat(dir.c_str(), &st) != 0) return HresultFromErrno(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return E_ACCESSDENIED;
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return HresultFromErrno(errno);
  return S_OK;
}

std::string SocketPath(const std::string& run_dir, const CLSID& clsid) {
  return ClassFile(run_dir, clsid, ".sock");
}
std::string ServeLockPath(const std::string& run_dir, const CLSID& clsid) {
  return ClassFile(run_dir, clsid, ".lock");
}
std::string StartLockPath(const std::string& run_dir, const CLSID& clsid) {
  return ClassFile(run_dir, clsid, ".start");
}

SocketAddress::~SocketAddress() {
  if (dir_fd_ >= 0) close(dir_fd_);
}

HRESULT SocketAddress::Set(const std::string& path) {
  addr_ = {};
  addr_.sun_family = AF_UNIX;
  std::string reachable = path;
  // A path as long as sun_path is already too long, because the terminating NUL must fit as well.
  if (path.size() >= sizeof(addr_.sun_path)) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    if (dir_fd_ >= 0) close(dir_fd_);
    dir_fd_ = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) return HresultFromErrno(errno);
    // The substring keeps its slash, so with descriptor 9 "/long/dir/x.sock" becomes
    // "/proc/self/fd/9/x.sock". The descriptor must stay open until connect has resolved this
    // name.
    reachable = "/proc/self/fd/" + std::to_string(dir_fd_) + path.substr(slash);
    if (reachable.size() >= sizeof(addr_.sun_path)) {
      return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
    }
  }
  std::memcpy(addr_.sun_path, reachable.c_str(), reachable.size() + 1);
  size_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + reachable.size() + 1);
  return S_OK;
}

HRESULT ConnectSocket(const std::string& path, int& fd) {
  fd = -1;
  SocketAddress address;
  // Any failure here, such as a missing directory, is reported as an absent server; only a failing
  // socket() call keeps its own error.
  if (FAILED(address.Set(path))) return HR_RPC_S_SERVER_UNAVAILABLE;
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return HresultFromErrno(errno);
  // A connect to a full backlog waits at most the send time-out; calls
  // afterwards wait as long as the server takes.
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &kConnectTimeout, sizeof kConnectTimeout);
  int rc;
  do {
    rc = connect(s, address.get(), address.size());
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(s);
    return HR_RPC_S_SERVER_UNAVAILABLE;
  }
  // A zero time-out means no limit, which undoes the one set for connect.
  const timeval forever{0, 0};
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &forever, sizeof forever);
  fd = s;
  return S_OK;
}

bool SendFrame(int fd, const std::vector<uint8_t>& body, bool then_cancel) {
  // Refused before any byte is written, so the connection is still at a frame boundary.
  if (body.empty() || body.size() > kMaxMessageBytes) return false;
  uint8_t header[kFrameHeaderBytes];
  WriteLength(static_cast<uint32_t>(body.size()), header);
  iovec parts[3] = {{header, sizeof header},
                    {const_cast<uint8_t*>(body.data()), body.size()},
                    {const_cast<uint8_t*>(kCancelFrame), kCancelFrameBytes}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = then_cancel ? 3 : 2;
  size_t left = sizeof header + body.size() + (then_cancel ? kCancelFrameBytes : 0);
  while (left > 0) {
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    left -= static_cast<size_t>(sent);
    // Step past what went out.
    size_t done = static_cast<size_t>(sent);
    // One send may end inside any part. With a 10-byte body and a cancel, 19 bytes are due; if 6
    // go out, the 4-byte header is dropped, the body advances by 2 and 13 remain.
    while (done > 0 && message.msg_iovlen > 0) {
      iovec& first = message.msg_iov[0];
      const size_t step = done < first.iov_len ? done : first.iov_len;
      first.iov_base = static_cast<uint8_t*>(first.iov_base) + step;
      first.iov_len -= step;
      done -= step;
      if (first.iov_len == 0) {
        ++message.msg_iov;
        --message.msg_iovlen;
      }
    }
  }
  return true;
}

namespace {

// Reads exactly `size` bytes; false on end of file or an error.
bool ReceiveAll(int fd, uint8_t* data, size_t size, bool& got_any) {
  while (size > 0) {
    const ssize_t got = recv(fd, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    // Only ever set here, so the flag adds up over the header and body reads of one frame.
    got_any = true;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool ReceiveFrame(int fd, std::vector<uint8_t>& body, bool& got_any) {
  got_any = false;
  body.clear();
  uint8_t header[kFrameHeaderBytes];
  if (!ReceiveAll(fd, header, sizeof header, got_any)) return false;
  const uint32_t length = ReadLength(header);
  // Checked before the resize, so a bad prefix can't cause a huge allocation.
  if (length == 0 || length > kMaxMessageBytes) return false;
  body.resize(length);
  return ReceiveAll(fd, body.data(), body.size(), got_any);
}

}  // namespace qv::com::detail
