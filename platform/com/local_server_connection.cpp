/*
 * Serves one client from a byte stream: Receive gathers bytes into in_ until one length-prefixed
 * request is whole, ServeOne cuts it out and passes it to Handle, and the handler picked by the
 * first body byte leaves a framed answer in out_ for Send. A handler that returns false gives no
 * answer, and ServeOne then closes the connection. The objects a client holds live in objects_
 * under ids that mean something on this connection alone. held_bytes_ is shared by all
 * connections, so a change of in_'s capacity has to go through ResizeIn to keep the total right.
 */
#include "platform/com/local_server_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/com/class_table.h"
#include "platform/com/local_server_hooks.h"
#include "platform/com/local_server_wire.h"

namespace qv::com::detail {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::atomic<int64_t> stall_ms_for_testing{0};
std::atomic<size_t> held_limit_for_testing{0};

std::chrono::milliseconds RequestStall() {
  const int64_t ms = stall_ms_for_testing.load(std::memory_order_relaxed);
  return ms > 0 ? std::chrono::milliseconds(ms) : kRequestStall;
}

size_t HeldLimit() {
  const size_t limit = held_limit_for_testing.load(std::memory_order_relaxed);
  return limit > 0 ? limit : kMaxHeldBytes;
}

// The cast adjusts nothing, so `object` must be a COM interface pointer, which begins with
// IUnknown's methods, and not a pointer to the implementing class.
IUnknown* AsUnknown(void* object) {
  return static_cast<IUnknown*>(object);
}

// An object of `clsid` asking for `iid`, from the class objects this process
// serves to other processes.
HRESULT CreateServed(const CLSID& clsid, const IID& iid, void** object) {
  ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(clsid, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                factory.ReceiveVoid());
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, iid, object);
  // A class may fail and still leave something in the out pointer; clearing it keeps a caller from
  // taking that for a reference.
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

}  // namespace

std::atomic<size_t> ServerConnection::held_bytes_{0};

void ServerConnection::SetLimitsForTesting(std::chrono::milliseconds stall, size_t held_bytes) {
  stall_ms_for_testing.store(stall.count(), std::memory_order_relaxed);
  held_limit_for_testing.store(held_bytes, std::memory_order_relaxed);
}

// Receive prices a read with this before ResizeIn makes it, so both must get the same answer. For
// a 100 KiB body, the first 64 KiB piece takes the header plus 64 KiB; the next would double that
// to over 128 KiB, and the announced length cuts it back to the header plus 100 KiB.
size_t ServerConnection::CapacityFor(size_t size) const {
  if (size <= in_.capacity()) return in_.capacity();
  // Doubles, so that a request read in many pieces is copied a few times
  // only, but never past the request the length prefix announces.
  size_t grown = std::max(size, in_.capacity() * 2);
  if (in_.size() >= kFrameHeaderBytes) {
    grown = std::min(grown, std::max(size, kFrameHeaderBytes + ReadLength(in_.data())));
  }
  return grown;
}

void ServerConnection::ResizeIn(size_t size) {
  // The clock starts when the buffer stops being empty and later pieces leave it alone, so a
  // client sending one byte at a time gains no time.
  if (in_.empty() && size > 0) started_ = SteadyClock::now();
  if (size == 0) {
    // Swapped, not resized to zero: a vector keeps its capacity when it shrinks, and Recount would
    // go on charging it.
    std::vector<uint8_t>().swap(in_);  // an idle connection holds no buffer
  } else {
    // Without the reserve, resize could grow by the library's own rule and pass the capacity that
    // Receive checked against the limit.
    in_.reserve(CapacityFor(size));
    in_.resize(size);
  }
  Recount();
}

// The total moves by the difference: a buffer growing from 100 to 164 bytes adds 164 and takes
// back the 100 counted before.
void ServerConnection::Recount() {
  const size_t now = in_.capacity();
  held_bytes_.fetch_add(now, std::memory_order_relaxed);
  held_bytes_.fetch_sub(counted_, std::memory_order_relaxed);
  counted_ = now;
}

SteadyClock::time_point ServerConnection::StallDeadline() const {
  // A whole request may be waiting for the previous reply to go out, which is not a stall in
  // sending it, so it has no deadline.
  if (closed() || in_.empty() || FrameBytes() != 0) return SteadyClock::time_point::max();
  return started_ + RequestStall();
}

size_t ServerConnection::FrameBytes() const {
  if (in_.size() < kFrameHeaderBytes) return 0;
  const size_t frame = kFrameHeaderBytes + ReadLength(in_.data());
  return in_.size() >= frame ? frame : 0;
}

void ServerConnection::Receive() {
  while (!closed() && FrameBytes() == 0) {
    // Read up to the end of the first request: what follows waits in the
    // socket until the request is served.
    size_t want = kReadChunk;
    // The header is read alone first, so the length is checked before memory is taken for the
    // body. FrameBytes() is 0 here, so the frame is longer than in_ and the subtraction cannot
    // wrap.
    if (in_.size() >= kFrameHeaderBytes) {
      want = kFrameHeaderBytes + ReadLength(in_.data()) - in_.size();
    } else {
      want = kFrameHeaderBytes - in_.size();
    }
    if (want > kReadChunk) want = kReadChunk;
    // HeldBytes() already includes this buffer's present capacity, so just the growth is added.
    if (HeldBytes() + (CapacityFor(in_.size() + want) - in_.capacity()) > HeldLimit()) {
      Close();  // the unfinished requests of all clients hold enough already
      return;
    }
    const size_t had = in_.size();
    // recv writes straight into the enlarged buffer. Each path that goes on using the connection
    // must then cut in_ back to the bytes that really came, or the zero filling would be parsed as
    // part of the request.
    ResizeIn(had + want);
    const ssize_t got = recv(fd_, in_.data() + had, want, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) {
      ResizeIn(had);
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      ResizeIn(had);
      return;
    }
    if (got <= 0) {
      Close();  // the client went away, or the connection broke
      return;
    }
    ResizeIn(had + static_cast<size_t>(got));
    if (in_.size() >= kFrameHeaderBytes) {
      const uint32_t length = ReadLength(in_.data());
      if (length == 0 || length > kMaxRequestBytes) {
        Close();
        return;
      }
    }
  }
}

void ServerConnection::Send() {
  while (!closed() && sending()) {
    // MSG_NOSIGNAL turns a write to a client that has gone into an error handled here, where
    // SIGPIPE would by default end the process.
    const ssize_t sent =
        send(fd_, out_.data() + out_sent_, out_.size() - out_sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (sent < 0) {
      Close();
      return;
    }
    out_sent_ += static_cast<size_t>(sent);
  }
  if (!sending()) {
    out_.clear();
    out_sent_ = 0;
  }
}

void ServerConnection::ServeOne() {
  const size_t frame = FrameBytes();
  if (closed() || sending() || frame == 0) return;
  // The request is copied out and in_ shortened before Handle runs, so the buffer is given back
  // while the object works.
  std::vector<uint8_t> request(in_.begin() + kFrameHeaderBytes, in_.begin() + frame);
  in_.erase(in_.begin(), in_.begin() + frame);
  if (in_.empty()) {
    ResizeIn(0);
  } else {
    started_ = SteadyClock::now();
  }
  if (!Handle(request.data(), request.size())) {
    Close();
    return;
  }
  Send();
}

// May be called again, as the destructor does after an earlier close. fd_ is already -1 and
// objects_ empty when the objects are released, so code run by their destructors finds the
// connection closed.
void ServerConnection::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  ResizeIn(0);
  out_.clear();
  out_sent_ = 0;
  // Released outside the table: an object's destructor may do anything.
  std::unordered_map<uint64_t, Served> held;
  held.swap(objects_);
  for (auto& [id, served] : held) AsUnknown(served.object)->Release();
}

bool ServerConnection::Handle(const uint8_t* body, size_t size) {
  MarshalReader request(body, size);
  uint8_t type = 0;
  if (!request.GetU8(type)) return false;
  switch (type) {
    case kCreate:
      return HandleCreate(request);
    case kQueryInterface:
      return HandleQueryInterface(request);
    case kCall:
      return HandleCall(request);
    case kRelease:
      return HandleRelease(request);
    case kCancel:
      return request.Done();  // its call was answered already: nothing to stop
    default:
      return false;
  }
}

bool ServerConnection::HandleCreate(MarshalReader& request) {
  CLSID clsid{};
  IID iid{};
  if (!request.GetGuid(clsid) || !request.GetGuid(iid) || !request.Done()) return false;
  // Looked up before the object is created: without a stub the client could not call it.
  StubDispatcher stub = FindStubDispatcher(iid);
  if (stub == nullptr) {
    Reply(kReply, E_NOINTERFACE);
    return true;
  }
  void* object = nullptr;
  HRESULT hr;
  try {
    hr = CreateServed(clsid, iid, &object);
  } catch (...) {
    return false;  // the class let an exception out: no object is known to exist
  }
  ReplyWithObject(hr, object, stub);
  return true;
}

bool ServerConnection::HandleQueryInterface(MarshalReader& request) {
  uint64_t id = 0;
  IID iid{};
  if (!request.GetU64(id) || !request.GetGuid(iid) || !request.Done()) return false;
  // An id this client was not given, or has released, closes the connection.
  auto it = objects_.find(id);
  if (it == objects_.end()) return false;
  StubDispatcher stub = FindStubDispatcher(iid);
  if (stub == nullptr) {
    Reply(kReply, E_NOINTERFACE);
    return true;
  }
  void* object = nullptr;
  HRESULT hr;
  try {
    hr = AsUnknown(it->second.object)->QueryInterface(iid, &object);
  } catch (...) {
    return false;
  }
  if (FAILED(hr)) object = nullptr;
  ReplyWithObject(hr, object, stub);
  return true;
}

bool ServerConnection::HandleCall(MarshalReader& request) {
  uint64_t id = 0;
  uint32_t slot = 0;
  if (!request.GetU64(id) || !request.GetU32(slot)) return false;
  auto it = objects_.find(id);
  if (it == objects_.end()) return false;
  // Copied, so that the stub does not depend on the table entry staying in place during the call.
  const Served served = it->second;
  MarshalReader args(request.rest(), request.remaining());
  MarshalWriter outs;
  HRESULT result = S_OK;
  bool read;
  BeginServedCall(fd_);
  try {
    read = served.stub(served.object, slot, args, outs, result);
  } catch (...) {
    // The call is over on this path too, so the bracket must be closed here as well. Unlike a
    // throwing creation, a throwing call is answered and the connection stays open.
    EndServedCall();
    Reply(kFault, E_UNEXPECTED);
    return true;
  }
  EndServedCall();
  if (!read) return false;
  // The 5 bytes are the reply type and the four-byte HRESULT that Reply puts before the outs.
  if (outs.bytes().size() > kMaxMessageBytes - 5) {
    Reply(kFault, E_OUTOFMEMORY);  // the outs do not fit one message
    return true;
  }
  Reply(kReply, result, &outs.bytes());
  return true;
}

bool ServerConnection::HandleRelease(MarshalReader& request) {
  uint64_t id = 0;
  if (!request.GetU64(id) || !request.Done()) return false;
  auto it = objects_.find(id);
  if (it == objects_.end()) return false;
  void* object = it->second.object;
  // Erased before the release, so the id is gone by the time the object's destructor runs. The
  // reply follows, so a client that has it knows the release is done.
  objects_.erase(it);
  AsUnknown(object)->Release();
  Reply(kReply, S_OK);
  return true;
}

// A success without an object is answered as E_NOINTERFACE. Each object gets a new id, even when a
// query returns one the client already holds, because each entry owns its own reference. Ids start
// at 1, leaving 0 unused.
void ServerConnection::ReplyWithObject(HRESULT result, void* object, StubDispatcher stub) {
  if (FAILED(result) || object == nullptr) {
    Reply(kReply, FAILED(result) ? result : E_NOINTERFACE);
    return;
  }
  const uint64_t id = next_id_++;
  objects_[id] = {object, stub};
  MarshalWriter outs;
  outs.PutU64(id);
  Reply(kReply, result, &outs.bytes());
}

// Replaces out_, so it must not run while a reply is still being sent; ServeOne checks that first.
// An answer with an id has a body of 5 + 8 = 13 bytes, and 13 is what the length prefix says: the
// header does not count itself.
void ServerConnection::Reply(uint8_t type, HRESULT result, const std::vector<uint8_t>* outs) {
  const size_t body = 5 + (outs != nullptr ? outs->size() : 0);
  out_.resize(kFrameHeaderBytes);
  WriteLength(static_cast<uint32_t>(body), out_.data());
  MarshalWriter head;
  head.PutU8(type);
  head.PutI32(result);
  out_.insert(out_.end(), head.bytes().begin(), head.bytes().end());
  if (outs != nullptr) out_.insert(out_.end(), outs->begin(), outs->end());
  out_sent_ = 0;
}

}  // namespace qv::com::detail
