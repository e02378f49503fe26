// Marshalling of interface calls between a client and a local server: the
// encoding of arguments, the handle of one object in the server, the base of
// every proxy, and the table of proxy factories and stub dispatchers by IID.
//
// An interface crosses processes when its proxy and stub are registered:
//
//   qv::com::RegisterInterfaceMarshaler(IID_IExemplo, &CriaProxyExemplo, &DespachaExemplo);
//
// The proxy (client side) derives from ProxyBase<IExemplo>, writes each
// method's in-arguments into a MarshalWriter and calls remote().Invoke(slot,
// ...), whose callback reads the out-arguments. The stub dispatcher (server
// side) reads the same arguments from a MarshalReader, calls the object and
// writes the outs. Both sides are the same machine, so a fixed-layout record
// may travel as its memory image (PutBytes / GetBytes of sizeof the record).
//
// Encoding: integers little-endian; a GUID as Data1, Data2, Data3, Data4; a
// BSTR as a tag byte (0 null, 1 present), then for a present one its length in
// characters (32 bits) and its UTF-16 code units, embedded NULs included, so a
// null string arrives null and an empty one empty.
//
// Threads: the marshaler table is thread-safe. A proxy may be called from any
// thread; its calls on one connection go one at a time. Writers and readers
// belong to one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace qv::com {

// The largest message (request or reply, without its length prefix) either
// side sends or accepts. A longer one is refused.
inline constexpr size_t kMaxMessageBytes = size_t{16} << 20;
// The largest request a server takes. The interfaces served pass a few texts
// (a path of 32767 characters is 64 KiB) and fixed records; only replies
// (lists of files) may grow longer. A longer request is refused by the proxy (E_INVALIDARG) and
// closes the connection at the server, which so never holds more than this
// for one unfinished request.
inline constexpr size_t kMaxRequestBytes = size_t{4} << 20;

class MarshalWriter {
 public:
  void PutU8(uint8_t value) { bytes_.push_back(value); }
  void PutU16(uint16_t value);
  void PutU32(uint32_t value);
  void PutI32(int32_t value) { PutU32(static_cast<uint32_t>(value)); }
  void PutU64(uint64_t value);
  void PutGuid(const GUID& guid);
  void PutBytes(const void* data, size_t size);
  // The string as it is: null stays null, its length is the prefix's.
  void PutBstr(const OLECHAR* bstr);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads what a MarshalWriter wrote, checking every length against what
// remains. A failed read makes the reader failed: every later read fails too,
// so a dispatcher may read all its arguments and test once.
class MarshalReader {
 public:
  MarshalReader(const uint8_t* data, size_t size) : next_(data), left_(size) {}
  explicit MarshalReader(const std::vector<uint8_t>& bytes)
      : MarshalReader(bytes.data(), bytes.size()) {}

  [[nodiscard]] bool GetU8(uint8_t& value);
  [[nodiscard]] bool GetU16(uint16_t& value);
  [[nodiscard]] bool GetU32(uint32_t& value);
  [[nodiscard]] bool GetI32(int32_t& value);
  [[nodiscard]] bool GetU64(uint64_t& value);
  [[nodiscard]] bool GetGuid(GUID& guid);
  [[nodiscard]] bool GetBytes(void* data, size_t size);
  // Allocates the string (null for a null one); `out` owns it.
  [[nodiscard]] bool GetBstr(CComBSTR& out);

  // True when every read succeeded and nothing is left over: what a
  // dispatcher checks before it calls the object.
  [[nodiscard]] bool Done() const { return ok_ && left_ == 0; }
  bool ok() const { return ok_; }
  size_t remaining() const { return left_; }
  // The unread bytes (what follows a message's header).
  const uint8_t* rest() const { return next_; }

 private:
  bool Take(size_t size, const uint8_t*& at);
  const uint8_t* next_;
  size_t left_;
  bool ok_ = true;
};

namespace detail {
class Channel;  // one client connection to a local server
}  // namespace detail

// One reference, held by a proxy, to an object in a local server. Destroying
// it releases the server's object (a round trip, unless the connection is
// gone). Move-only; the connection is shared by every RemoteObject made from
// the same activation and closes with the last of them.
class RemoteObject {
 public:
  RemoteObject(std::shared_ptr<detail::Channel> channel, uint64_t id);
  RemoteObject(RemoteObject&& other) noexcept;
  RemoteObject& operator=(RemoteObject&&) = delete;
  RemoteObject(const RemoteObject&) = delete;
  ~RemoteObject();

  // Calls the method in `slot` with the marshalled in-arguments. S_OK when the
  // call was carried out: `result` is then the method's result and `outs` its
  // marshalled out-arguments. Otherwise the transport's failure
  // (HR_RPC_S_SERVER_UNAVAILABLE, HR_RPC_S_CALL_FAILED, E_INVALIDARG for
  // in-arguments longer than one message, or the server's fault: E_OUTOFMEMORY
  // for outs longer than one message, E_UNEXPECTED for a method that threw),
  // with `outs` empty.
  [[nodiscard]] HRESULT Call(uint32_t slot, const MarshalWriter& args, HRESULT& result,
                             std::vector<uint8_t>& outs);

  // Call, then `read_outs(MarshalReader&) -> bool` over the outs. Returns the
  // method's result, or the transport's failure. A reply the callback cannot
  // read, or with bytes left over, breaks the connection: HR_RPC_S_CALL_FAILED.
  template <class ReadOuts>
  [[nodiscard]] HRESULT Invoke(uint32_t slot, const MarshalWriter& args, ReadOuts&& read_outs) {
    HRESULT result = S_OK;
    std::vector<uint8_t> outs;
    if (HRESULT hr = Call(slot, args, result, outs); hr != S_OK) return hr;
    MarshalReader reader(outs);
    if (!read_outs(reader) || !reader.Done()) return Break();
    return result;
  }

  // QueryInterface of the server's object: a new proxy for `iid` on the same
  // connection. E_NOINTERFACE when no proxy of `iid` is registered here or the
  // object lacks it.
  [[nodiscard]] HRESULT QueryInterface(const IID& iid, void** object);

  // Closes the connection after an unreadable reply; every later call on it
  // fails at once. Returns HR_RPC_S_CALL_FAILED.
  HRESULT Break();

  uint64_t id() const { return id_; }

 private:
  std::shared_ptr<detail::Channel> channel_;  // null once moved from
  uint64_t id_;                               // the object's number on its connection
};

// The IUnknown part of every proxy: local reference counting (the server's
// object holds one reference for the proxy's lifetime), QueryInterface that
// answers IUnknown and the proxy's own IID itself and asks the server for
// any other.
template <class Interface>
class ProxyBase : public Interface {
 public:
  ProxyBase(RemoteObject remote, const IID& iid) : remote_(std::move(remote)), iid_(iid) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == iid_) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    return remote_.QueryInterface(iid, object);
  }
  ULONG AddRef() override { return refs_.fetch_add(1) + 1; }
  ULONG Release() override {
    const ULONG left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ProxyBase() = default;
  RemoteObject& remote() { return remote_; }

 private:
  RemoteObject remote_;
  IID iid_;
  std::atomic<ULONG> refs_ = 1;  // the creator's reference
};

// Makes the proxy of one interface around `remote`, with one reference the
// caller owns, in *object (a pointer to that interface). E_OUTOFMEMORY, or
// another failure, leaves *object null and releases the remote object.
using ProxyFactory = HRESULT (*)(RemoteObject&& remote, void** object);

// Serves one call on `object` (a pointer to the interface the stub is
// registered for): reads the in-arguments of `slot` from `args`, calls the
// method, puts its result in `result` and its out-arguments into `outs`.
// False, without calling anything, when the slot is unknown or the arguments
// do not read exactly (check args.Done()): the server then closes the
// connection. Runs on the server's apartment thread.
using StubDispatcher = bool (*)(void* object, uint32_t slot, MarshalReader& args,
                                MarshalWriter& outs, HRESULT& result);

// Registers (or replaces) the proxy and stub of `iid`: E_INVALIDARG when one
// of them is null. IUnknown is registered from the start: its proxy serves
// only the IUnknown methods, and its stub refuses every call.
[[nodiscard]] HRESULT RegisterInterfaceMarshaler(const IID& iid, ProxyFactory proxy,
                                                 StubDispatcher stub);
// Null when `iid` has none registered.
ProxyFactory FindProxyFactory(const IID& iid);
StubDispatcher FindStubDispatcher(const IID& iid);

// Makes a ProxyBase-derived proxy `P(RemoteObject)` and hands out its
// interface: the usual body of a ProxyFactory.
template <class P, class Interface>
HRESULT MakeProxy(RemoteObject&& remote, void** object) {
  if (object == nullptr) return E_POINTER;
  auto* proxy = new (std::nothrow) P(std::move(remote));
  if (proxy == nullptr) {
    *object = nullptr;
    return E_OUTOFMEMORY;
  }
  *object = static_cast<Interface*>(proxy);
  return S_OK;
}

}  // namespace qv::com
