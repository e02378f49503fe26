// One client connection to a local server: the requests of local_server_wire.h
// sent one at a time and their replies read back.
//
// Once the connection fails, it is closed and every later request fails at
// once with the same result: HR_RPC_S_SERVER_UNAVAILABLE when the server was
// found gone before a request was sent, HR_RPC_S_CALL_FAILED when the
// connection broke during a request or a reply could not be read.
//
// Internal to platform/com. Thread-safe: requests from several threads wait
// for each other.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/guid.h"
#include "platform/error/hresult.h"

namespace qv::com::detail {

class Channel {
 public:
  // Takes ownership of a connected socket.
  explicit Channel(int fd) : fd_(fd) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();

  // Creates an object of `clsid` in the server and asks it for `iid`. S_OK
  // with the object's id, the server's failure, or the transport's;
  // `vanished` tells that the connection closed before any byte of a reply
  // (a server on its way out: the caller may start another).
  [[nodiscard]] HRESULT Create(const CLSID& clsid, const IID& iid, uint64_t& id, bool& vanished);
  // QueryInterface of object `id`: S_OK with the new object's id.
  [[nodiscard]] HRESULT QueryInterface(uint64_t id, const IID& iid, uint64_t& new_id);
  // Gives back the server's reference; nothing when the connection is gone.
  void Release(uint64_t id);
  // See RemoteObject::Call.
  [[nodiscard]] HRESULT Call(uint64_t id, uint32_t slot, const std::vector<uint8_t>& args,
                             HRESULT& result, std::vector<uint8_t>& outs);

  // Asks the call in progress (Call, between the request and the reply) to
  // stop: a kCancel frame goes out now, or with the request when it is not
  // sent yet. Forgotten when the call ends. Any thread.
  void AskCancel();

  // Closes the connection with `failure` (if it is not closed already) and
  // returns the failure every request now gets.
  HRESULT Break(HRESULT failure);

 private:
  // Sends `request` and reads the reply's body. `vanished` as for Create.
  // `cancellable` for a call that AskCancel may reach.
  HRESULT Transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply, bool& vanished,
                   bool cancellable = false);
  HRESULT BreakLocked(HRESULT failure);
  // Reads an id reply (kCreate, kQueryInterface).
  HRESULT ReadIdReply(const std::vector<uint8_t>& reply, uint64_t& id);

  std::mutex mutex_;        // one request at a time; guards what follows
  int fd_;                  // -1 once closed
  HRESULT failure_ = S_OK;  // set when closed; the result of every later request
  // Taken after mutex_ where both are: guards writing to fd_ and closing it,
  // and what follows.
  std::mutex send_mutex_;
  bool in_call_ = false;       // a cancellable request went out, its reply is not read
  bool cancel_asked_ = false;  // AskCancel during the cancellable call being made
};

}  // namespace qv::com::detail
