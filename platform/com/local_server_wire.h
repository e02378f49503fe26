// The wire between a client and a local server: message types, frames, the
// run directory with the servers' sockets and locks, and the blocking socket
// calls of the client side.
//
// Every message is a frame: its body length (32 bits, little-endian, 1 to
// kMaxMessageBytes), then the body, whose first byte is the MessageType. On
// one connection the client sends a request and waits for its reply; the
// server never speaks unasked.
//
//   kCreate          clsid, iid                     -> kReply result, object id
//   kQueryInterface  object id, iid                 -> kReply result, object id
//   kCall            object id, slot, arguments     -> kReply result, outs | kFault failure
//   kRelease         object id                      -> kReply S_OK
//   kCancel          (nothing)                      -> no reply
//
// kCancel is the one message a client sends while its call is served: it
// asks the call to stop (call_cancel.h). The server reads it when the object
// asks, through CoTestCancel; one that arrives after the reply went out is
// read as the next request and dropped.
//
// Object ids are numbers of the connection (from 1); each one holds one
// reference in the server, given back by kRelease or when the connection
// closes. A request the server cannot read is not answered: the server
// closes that connection.
//
// Internal to platform/com. Functions are thread-safe; a socket belongs to
// one thread at a time.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/error/hresult.h"

namespace qv::com::detail {

enum MessageType : uint8_t {
  kCreate = 1,
  kQueryInterface = 2,
  kCall = 3,
  kRelease = 4,
  kCancel = 5,
  kReply = 0x81,
  kFault = 0x82,  // the call was not carried out; no outs follow the failure
};

inline constexpr size_t kFrameHeaderBytes = 4;

// The whole kCancel frame: a body of one byte.
inline constexpr size_t kCancelFrameBytes = kFrameHeaderBytes + 1;
inline constexpr uint8_t kCancelFrame[kCancelFrameBytes] = {1, 0, 0, 0, kCancel};
inline bool IsCancelFrame(const uint8_t* bytes) {
  for (size_t i = 0; i < kCancelFrameBytes; ++i) {
    if (bytes[i] != kCancelFrame[i]) return false;
  }
  return true;
}

uint32_t ReadLength(const uint8_t* header);
void WriteLength(uint32_t length, uint8_t* header);

// HRESULT_FROM_WIN32 of the Win32 error nearest to an errno value.
HRESULT HresultFromErrno(int err);

// $CORVENA_HOME/run, created (with a missing home) mode 0700. A run
// directory that is not a directory of this user is refused with
// E_ACCESSDENIED; one open to others is closed to them.
[[nodiscard]] HRESULT EnsureRunDirectory(std::string& dir);

// Where the server of `clsid` listens, the lock it holds while it serves,
// and the lock a client holds while it starts it.
std::string SocketPath(const std::string& run_dir, const CLSID& clsid);
std::string ServeLockPath(const std::string& run_dir, const CLSID& clsid);
std::string StartLockPath(const std::string& run_dir, const CLSID& clsid);

// The address of a socket file. A path too long for sun_path is reached
// through /proc/self/fd of its opened directory, which the address keeps open.
class SocketAddress {
 public:
  SocketAddress() = default;
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;
  ~SocketAddress();

  [[nodiscard]] HRESULT Set(const std::string& path);
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t size() const { return size_; }

 private:
  sockaddr_un addr_{};
  socklen_t size_ = 0;
  int dir_fd_ = -1;  // open while the address goes through /proc/self/fd
};

// A new connection to the socket at `path` (close-on-exec, blocking):
// S_OK, or HR_RPC_S_SERVER_UNAVAILABLE when nothing listens there (no file,
// a dead server's file, a server too busy to accept within seconds).
[[nodiscard]] HRESULT ConnectSocket(const std::string& path, int& fd);

// Sends one frame (header and body), without SIGPIPE. False when the
// connection is broken. `then_cancel` sends kCancelFrame after it in the same
// write, so that the server finds it there once it has read the frame.
[[nodiscard]] bool SendFrame(int fd, const std::vector<uint8_t>& body, bool then_cancel = false);

// Reads one frame into `body`. False on end of file, an error, or a length
// of 0 or beyond kMaxMessageBytes; *got_any then tells whether any byte of
// it arrived.
[[nodiscard]] bool ReceiveFrame(int fd, std::vector<uint8_t>& body, bool& got_any);

}  // namespace qv::com::detail
