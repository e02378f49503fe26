/*
 * Carries a proxy's requests over one socket to a local server and reads back the replies. Each
 * request is built as bytes and goes through Transact, which holds the connection for one request
 * and its reply under mutex_. send_mutex_ is taken inside it just for writing, closing and the
 * cancel flags, so AskCancel can get in while a call waits for its answer. A broken exchange or
 * malformed reply closes the socket for good, and later requests return the stored failure.
 */
#include "platform/com/local_server_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/com/local_server_hooks.h"
#include "platform/com/local_server_wire.h"
#include "platform/com/marshal.h"

namespace qv::com::detail {

Channel::~Channel() {
  if (fd_ >= 0) close(fd_);
}

HRESULT Channel::Break(HRESULT failure) {
  std::lock_guard lock(mutex_);
  return BreakLocked(failure);
}

// Takes send_mutex_ alone: mutex_ is held by the waiting call until its reply arrives.
void Channel::AskCancel() {
  std::lock_guard lock(send_mutex_);
  if (cancel_asked_) return;
  cancel_asked_ = true;
  if (!in_call_ || fd_ < 0) return;  // it goes out with the request
  std::vector<uint8_t> body(kCancelFrame + kFrameHeaderBytes, kCancelFrame + kCancelFrameBytes);
  (void)SendFrame(fd_, body);  // a broken connection fails the call itself
}

// Needs mutex_ held and send_mutex_ free. The first failure sticks: a later break with another
// code still returns the first. Closing under send_mutex_ keeps AskCancel from writing to a
// descriptor number already closed.
HRESULT Channel::BreakLocked(HRESULT failure) {
  std::lock_guard send_lock(send_mutex_);
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
    failure_ = failure;
  }
  return failure_;
}

// Needs mutex_ held. `vanished` tells ActivateLocalServer that no reply had begun, so it may try
// the creation again.
HRESULT Channel::Transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                          bool& vanished, bool cancellable) {
  vanished = false;
  if (fd_ < 0) return failure_;
  // Refused before anything is sent, so the connection stays usable.
  if (request.size() > kMaxRequestBytes) return E_INVALIDARG;
  // Between requests the server sends nothing: anything readable now is its
  // end of the connection.
  pollfd idle{fd_, POLLIN, 0};
  int ready;
  do {
    ready = poll(&idle, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready != 0) {
    vanished = true;
    return BreakLocked(HR_RPC_S_SERVER_UNAVAILABLE);
  }
  bool sent;
  {
    std::lock_guard send_lock(send_mutex_);
    // A cancel asked before the request went out goes in the same write.
    sent = SendFrame(fd_, request, cancellable && cancel_asked_);
    // Set under the same lock as the send: a cancel either leaves with the request or follows it
    // whole.
    in_call_ = sent && cancellable;
  }
  if (!sent) {
    vanished = true;
    return BreakLocked(HR_RPC_S_CALL_FAILED);
  }
  bool got_any = false;
  const bool received = ReceiveFrame(fd_, reply, got_any);
  {
    std::lock_guard send_lock(send_mutex_);
    in_call_ = false;
    // A cancel meant for this request must not go out with the next.
    cancel_asked_ = false;
  }
  if (!received) {
    vanished = !got_any;
    return BreakLocked(HR_RPC_S_CALL_FAILED);
  }
  return S_OK;
}

// A failure must end after its result; a success carries a nonzero id and nothing more. Anything
// else breaks the connection, so mutex_ must be held.
HRESULT Channel::ReadIdReply(const std::vector<uint8_t>& reply, uint64_t& id) {
  MarshalReader reader(reply);
  uint8_t type = 0;
  int32_t result = E_FAIL;
  if (!reader.GetU8(type) || type != kReply || !reader.GetI32(result)) {
    return BreakLocked(HR_RPC_S_CALL_FAILED);
  }
  if (FAILED(result)) {
    if (!reader.Done()) return BreakLocked(HR_RPC_S_CALL_FAILED);
    return result;
  }
  if (!reader.GetU64(id) || !reader.Done() || id == 0) return BreakLocked(HR_RPC_S_CALL_FAILED);
  return result;
}

HRESULT Channel::Create(const CLSID& clsid, const IID& iid, uint64_t& id, bool& vanished) {
  id = 0;
  MarshalWriter request;
  request.PutU8(kCreate);
  request.PutGuid(clsid);
  request.PutGuid(iid);
  std::vector<uint8_t> reply;
  std::lock_guard lock(mutex_);
  if (HRESULT hr = Transact(request.bytes(), reply, vanished); hr != S_OK) return hr;
  return ReadIdReply(reply, id);
}

HRESULT Channel::QueryInterface(uint64_t id, const IID& iid, uint64_t& new_id) {
  new_id = 0;
  MarshalWriter request;
  request.PutU8(kQueryInterface);
  request.PutU64(id);
  request.PutGuid(iid);
  std::vector<uint8_t> reply;
  bool vanished = false;
  std::lock_guard lock(mutex_);
  if (HRESULT hr = Transact(request.bytes(), reply, vanished); hr != S_OK) return hr;
  return ReadIdReply(reply, new_id);
}

void Channel::Release(uint64_t id) {
  MarshalWriter request;
  request.PutU8(kRelease);
  request.PutU64(id);
  // The reply is awaited though the caller learns nothing: left unread, it would make the next
  // Transact take the connection for ended.
  std::vector<uint8_t> reply;
  bool vanished = false;
  std::lock_guard lock(mutex_);
  if (Transact(request.bytes(), reply, vanished) != S_OK) return;
  MarshalReader reader(reply);
  uint8_t type = 0;
  int32_t result = E_FAIL;
  if (!reader.GetU8(type) || type != kReply || !reader.GetI32(result) || !reader.Done()) {
    BreakLocked(HR_RPC_S_CALL_FAILED);
  }
}

HRESULT Channel::Call(uint64_t id, uint32_t slot, const std::vector<uint8_t>& args, HRESULT& result,
                      std::vector<uint8_t>& outs) {
  outs.clear();
  result = S_OK;
  MarshalWriter request;
  // 13 is 1 byte of type, 8 of id and 4 of slot.
  request.bytes().reserve(13 + args.size());
  request.PutU8(kCall);
  request.PutU64(id);
  request.PutU32(slot);
  request.PutBytes(args.data(), args.size());
  std::vector<uint8_t> reply;
  bool vanished = false;
  std::lock_guard lock(mutex_);
  // Begun once mutex_ is held, so a call still queueing for the connection is not yet announced.
  BeginCancellableCall(*this);
  const HRESULT sent = Transact(request.bytes(), reply, vanished, true);
  EndCancellableCall();
  if (sent != S_OK) return sent;
  MarshalReader reader(reply);
  uint8_t type = 0;
  int32_t status = E_FAIL;
  if (!reader.GetU8(type) || !reader.GetI32(status)) return BreakLocked(HR_RPC_S_CALL_FAILED);
  // A fault is returned as Call's own failure, while a reply's status, even a failed one, goes to
  // `result` with S_OK returned.
  if (type == kFault) {
    if (!reader.Done() || SUCCEEDED(status)) return BreakLocked(HR_RPC_S_CALL_FAILED);
    return status;
  }
  if (type != kReply) return BreakLocked(HR_RPC_S_CALL_FAILED);
  result = status;
  outs.assign(reader.rest(), reader.rest() + reader.remaining());
  return S_OK;
}

}  // namespace qv::com::detail
