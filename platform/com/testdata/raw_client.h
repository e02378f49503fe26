// A client that speaks to a local server byte by byte, for tests that send
// what a proxy never would: garbage, lengths out of bounds, requests cut
// short. Header-only; one thread per object.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/marshal.h"

namespace qv::testing {

class RawClient {
 public:
  // Connects to the socket at `path` (short enough for sun_path).
  explicit RawClient(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool connected() const { return fd_ >= 0; }

  bool SendBytes(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      done += static_cast<size_t>(sent);
    }
    return true;
  }

  // A frame around `body`, with its true length or the one given.
  static std::vector<uint8_t> Frame(const std::vector<uint8_t>& body, int64_t length = -1) {
    const uint32_t n = static_cast<uint32_t>(length < 0 ? body.size() : length);
    std::vector<uint8_t> bytes(4 + body.size());
    bytes[0] = static_cast<uint8_t>(n);
    bytes[1] = static_cast<uint8_t>(n >> 8);
    bytes[2] = static_cast<uint8_t>(n >> 16);
    bytes[3] = static_cast<uint8_t>(n >> 24);
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    return bytes;
  }

  bool SendFrame(const std::vector<uint8_t>& body) { return SendBytes(Frame(body)); }

  // Reads one reply frame's body within `timeout_ms`; false when the
  // connection closed (or nothing came).
  bool ReceiveFrame(std::vector<uint8_t>& body, int timeout_ms = 5000) {
    uint8_t header[4];
    if (!ReceiveAll(header, 4, timeout_ms)) return false;
    const uint32_t n = uint32_t{header[0]} | uint32_t{header[1]} << 8 | uint32_t{header[2]} << 16 |
                       uint32_t{header[3]} << 24;
    if (n > qv::com::kMaxMessageBytes) return false;
    body.resize(n);
    return ReceiveAll(body.data(), n, timeout_ms);
  }

  // Whether the server closes the connection within `timeout_ms`, reading
  // (and dropping) whatever it sends before.
  bool ClosedByServer(int timeout_ms = 5000) {
    uint8_t scratch[256];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, timeout_ms) <= 0) return false;
      const ssize_t got = recv(fd_, scratch, sizeof scratch, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return true;
    }
  }

  // kCreate of `clsid` for `iid`; the object id, or 0 when it failed.
  uint64_t Create(const CLSID& clsid, const IID& iid) {
    qv::com::MarshalWriter request;
    request.PutU8(1);
    request.PutGuid(clsid);
    request.PutGuid(iid);
    std::vector<uint8_t> reply;
    if (!SendFrame(request.bytes()) || !ReceiveFrame(reply)) return 0;
    qv::com::MarshalReader reader(reply);
    uint8_t type = 0;
    int32_t hr = -1;
    uint64_t id = 0;
    if (!reader.GetU8(type) || !reader.GetI32(hr) || hr < 0 || !reader.GetU64(id)) return 0;
    return id;
  }

 private:
  bool ReceiveAll(uint8_t* data, size_t size, int timeout_ms) {
    while (size > 0) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, timeout_ms) <= 0) return false;
      const ssize_t got = recv(fd_, data, size, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      data += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

  int fd_ = -1;
};

}  // namespace qv::testing
