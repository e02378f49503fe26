// The server's side of one client connection: the bytes read and not yet
// served, the reply not yet sent, and the objects the client holds.
//
// Requests are taken one at a time: the next one is served only after the
// reply to the last one has gone out, so a client that does not read cannot
// make the server buffer without end. A request that does not read exactly
// (local_server_wire.h) closes the connection.
//
// What unfinished requests may hold is bounded: a request longer than
// kMaxRequestBytes closes its connection at its length prefix; one that is
// not whole kRequestStall after its first byte closes it too (a client
// stalled in the middle of a request holds nothing for long); and the memory
// the buffers of all the connections' unfinished requests hold (their
// capacity, not what the requests claim) together stays within
// kMaxHeldBytes: a connection whose next read would pass it is closed. A
// connection with no unfinished request holds no buffer.
//
// Internal to platform/com. Used only on the apartment thread (or, once no
// loop runs, by the thread that disconnects the clients).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/com/marshal.h"

namespace qv::com::detail {

using SteadyClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kRequestStall{10000};
inline constexpr size_t kMaxHeldBytes = size_t{64} << 20;

class ServerConnection {
 public:
  // Takes ownership of an accepted, non-blocking socket.
  explicit ServerConnection(int fd) : fd_(fd) {}
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;
  // Releases the objects and closes the socket.
  ~ServerConnection() { Close(); }

  // The moment an unfinished request stalls, or max() when none is
  // unfinished (nothing read, or a whole request waiting).
  SteadyClock::time_point StallDeadline() const;
  // Memory held by the buffers of the unfinished requests of every
  // connection.
  static size_t HeldBytes() { return held_bytes_.load(std::memory_order_relaxed); }
  // Shorter stall and budget for tests; zero restores each.
  static void SetLimitsForTesting(std::chrono::milliseconds stall, size_t held_bytes);

  int fd() const { return fd_; }
  // The memory this connection's buffer of unfinished requests holds.
  size_t held() const { return in_.capacity(); }
  bool closed() const { return fd_ < 0; }
  // A reply is waiting to be sent: wait until the socket takes more.
  bool sending() const { return out_sent_ < out_.size(); }
  // A whole request is read and no reply is pending: serve it now.
  bool ready() const { return !closed() && !sending() && FrameBytes() != 0; }

  // Reads what the socket holds, up to the end of the first request. Closes
  // at end of file, on an error, or at a length out of bounds.
  void Receive();
  // Sends what the socket takes of the pending reply; closes on an error.
  void Send();
  // Serves the first request and queues its reply (sending what it can).
  void ServeOne();
  // Releases every object of the connection and closes it.
  void Close();

 private:
  struct Served {
    void* object;  // one reference, to the interface `stub` serves
    StubDispatcher stub;
  };

  // Size of the first request with its header once it is all in `in_`, else 0.
  size_t FrameBytes() const;
  // False when the request is refused.
  bool Handle(const uint8_t* body, size_t size);
  bool HandleCreate(MarshalReader& request);
  bool HandleQueryInterface(MarshalReader& request);
  bool HandleCall(MarshalReader& request);
  bool HandleRelease(MarshalReader& request);
  // Registers `object` (one reference, given to the table) and answers its id.
  void ReplyWithObject(HRESULT result, void* object, StubDispatcher stub);
  void Reply(uint8_t type, HRESULT result, const std::vector<uint8_t>* outs = nullptr);

  // Resizes in_, keeping held_bytes_ in step with its capacity.
  void ResizeIn(size_t size);
  // The capacity ResizeIn(size) gives in_.
  size_t CapacityFor(size_t size) const;
  // Brings held_bytes_ in step with in_'s capacity.
  void Recount();

  int fd_;                             // -1 once closed
  std::vector<uint8_t> in_;            // received, not yet served
  SteadyClock::time_point started_{};  // first byte of the request being read
  size_t counted_ = 0;                 // in_'s capacity as held_bytes_ counts it
  static std::atomic<size_t> held_bytes_;
  std::vector<uint8_t> out_;  // the reply being sent
  size_t out_sent_ = 0;       // how much of out_ went out
  std::unordered_map<uint64_t, Served> objects_;
  uint64_t next_id_ = 1;
};

}  // namespace qv::com::detail
