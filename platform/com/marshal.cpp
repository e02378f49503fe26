/*
 * Encodes call arguments as bytes, decodes them again, and forwards proxy calls to a shared
 * connection. Fields carry no names or types, so the reader must take them in exactly the order
 * the writer put them. RemoteObject pairs a Channel with an object id, and its QueryInterface
 * takes the matching proxy factory from the mutex-guarded table that RegisterInterfaceMarshaler
 * fills. An interface must therefore be registered before a proxy for it is requested.
 */
#include "platform/com/marshal.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/com/local_server_channel.h"

namespace qv::com {

void MarshalWriter::PutU16(uint16_t value) {
  PutU8(static_cast<uint8_t>(value));
  PutU8(static_cast<uint8_t>(value >> 8));
}

void MarshalWriter::PutU32(uint32_t value) {
  for (int i = 0; i < 4; ++i) PutU8(static_cast<uint8_t>(value >> (8 * i)));
}

void MarshalWriter::PutU64(uint64_t value) {
  for (int i = 0; i < 8; ++i) PutU8(static_cast<uint8_t>(value >> (8 * i)));
}

void MarshalWriter::PutGuid(const GUID& guid) {
  PutU32(guid.Data1);
  // The first three fields go out as integers, so their bytes are reversed against the GUID's text
  // form, while Data4 keeps its order.
  PutU16(guid.Data2);
  PutU16(guid.Data3);
  PutBytes(guid.Data4, sizeof guid.Data4);
}

void MarshalWriter::PutBytes(const void* data, size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + size);
}

void MarshalWriter::PutBstr(const OLECHAR* bstr) {
  // SysStringLen is 0 for null and empty alike, so the tag must tell them apart: null is one byte,
  // 00, and empty is five, 01 00 00 00 00.
  if (bstr == nullptr) {
    PutU8(0);
    return;
  }
  const uint32_t length = SysStringLen(bstr);
  PutU8(1);
  PutU32(length);
  // Widened before doubling, as a 32-bit product would wrap from 0x80000000 characters on.
  bytes_.reserve(bytes_.size() + size_t{length} * 2);
  for (uint32_t i = 0; i < length; ++i) PutU16(static_cast<uint16_t>(bstr[i]));
}

bool MarshalReader::Take(size_t size, const uint8_t*& at) {
  // Comparing with what is left, instead of advancing the pointer first, keeps a huge size from
  // overflowing it. A failure moves nothing but sets the flag that stops later reads.
  if (!ok_ || size > left_) {
    ok_ = false;
    return false;
  }
  at = next_;
  next_ += size;
  left_ -= size;
  return true;
}

bool MarshalReader::GetU8(uint8_t& value) {
  const uint8_t* at = nullptr;
  if (!Take(1, at)) return false;
  value = at[0];
  return true;
}

bool MarshalReader::GetU16(uint16_t& value) {
  const uint8_t* at = nullptr;
  if (!Take(2, at)) return false;
  value = static_cast<uint16_t>(at[0] | at[1] << 8);
  return true;
}

bool MarshalReader::GetU32(uint32_t& value) {
  const uint8_t* at = nullptr;
  if (!Take(4, at)) return false;
  value = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
  return true;
}

bool MarshalReader::GetI32(int32_t& value) {
  uint32_t bits = 0;
  if (!GetU32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool MarshalReader::GetU64(uint64_t& value) {
  uint32_t low = 0, high = 0;
  // The low half travels first, and value is written only when both halves were read.
  if (!GetU32(low) || !GetU32(high)) return false;
  value = uint64_t{high} << 32 | low;
  return true;
}

bool MarshalReader::GetGuid(GUID& guid) {
  // The && chain fixes the field order and stops at the first failure, which can leave guid partly
  // filled.
  return GetU32(guid.Data1) && GetU16(guid.Data2) && GetU16(guid.Data3) &&
         GetBytes(guid.Data4, sizeof guid.Data4);
}

bool MarshalReader::GetBytes(void* data, size_t size) {
  const uint8_t* at = nullptr;
  if (!Take(size, at)) return false;
  // An empty message may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size != 0) std::memcpy(data, at, size);
  return true;
}

bool MarshalReader::GetBstr(CComBSTR& out) {
  // Cleared first, so neither a null string nor a failed read leaves the old text behind.
  out.Empty();
  uint8_t tag = 0;
  if (!GetU8(tag)) return false;
  if (tag == 0) return true;
  uint32_t length = 0;
  // Halving what is left avoids the wrap that doubling length could cause: 5 bytes left admit at
  // most 2 units. A bad tag or length does not fail in Take, so the flag is set by hand below.
  if (tag != 1 || !GetU32(length) || length > left_ / 2) {
    ok_ = false;
    return false;
  }
  BSTR text = SysAllocStringLen(nullptr, length);
  if (text == nullptr) {
    ok_ = false;
    return false;
  }
  // Ownership passes before the fill, so a return from the loop cannot leak the string.
  out.Attach(text);
  for (uint32_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    if (!GetU16(unit)) return false;  // cannot happen: the length was checked
    text[i] = static_cast<OLECHAR>(unit);
  }
  return true;
}

RemoteObject::RemoteObject(std::shared_ptr<detail::Channel> channel, uint64_t id)
    : channel_(std::move(channel)), id_(id) {}

// Moving the pointer leaves other without a channel, which keeps its destructor from releasing the
// same id a second time.
RemoteObject::RemoteObject(RemoteObject&& other) noexcept
    : channel_(std::move(other.channel_)), id_(other.id_) {}

RemoteObject::~RemoteObject() {
  if (channel_ != nullptr) channel_->Release(id_);
}

HRESULT RemoteObject::Call(uint32_t slot, const MarshalWriter& args, HRESULT& result,
                           std::vector<uint8_t>& outs) {
  if (channel_ == nullptr) return E_UNEXPECTED;
  return channel_->Call(id_, slot, args.bytes(), result, outs);
}

HRESULT RemoteObject::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (channel_ == nullptr) return E_UNEXPECTED;
  // Looked up before the round trip, so the server does not hand out a reference that no proxy
  // here could hold.
  ProxyFactory factory = FindProxyFactory(iid);
  if (factory == nullptr) return E_NOINTERFACE;
  uint64_t new_id = 0;
  if (HRESULT hr = channel_->QueryInterface(id_, iid, new_id); FAILED(hr)) return hr;
  // The temporary owns new_id: if the factory fails without taking it over, its destructor gives
  // the reference back.
  return factory(RemoteObject(channel_, new_id), object);
}

HRESULT RemoteObject::Break() {
  if (channel_ == nullptr) return HR_RPC_S_CALL_FAILED;
  return channel_->Break(HR_RPC_S_CALL_FAILED);
}

namespace {

// The proxy of plain IUnknown: what an activation for IID_IUnknown returns,
// and a way to reach the object's other interfaces by QueryInterface.
class UnknownProxy final : public ProxyBase<IUnknown> {
 public:
  explicit UnknownProxy(RemoteObject&& remote) : ProxyBase(std::move(remote), IID_IUnknown) {}
};

bool DispatchUnknown(void*, uint32_t, MarshalReader&, MarshalWriter&, HRESULT&) {
  return false;  // IUnknown has no method beyond the three the wire carries itself
}

struct Marshaler {
  ProxyFactory proxy;
  StubDispatcher stub;
};

struct MarshalerTable {
  std::mutex mutex;
  std::unordered_map<IID, Marshaler> by_iid{
      {IID_IUnknown, {&MakeProxy<UnknownProxy, IUnknown>, &DispatchUnknown}}};
};

MarshalerTable& Marshalers() {
  static MarshalerTable* table = new MarshalerTable;  // never destroyed: used until exit
  return *table;
}

}  // namespace

HRESULT RegisterInterfaceMarshaler(const IID& iid, ProxyFactory proxy, StubDispatcher stub) {
  // Rejected before the table is touched, so an earlier pair stays in force.
  if (proxy == nullptr || stub == nullptr) return E_INVALIDARG;
  MarshalerTable& table = Marshalers();
  std::lock_guard lock(table.mutex);
  table.by_iid[iid] = {proxy, stub};
  return S_OK;
}

ProxyFactory FindProxyFactory(const IID& iid) {
  MarshalerTable& table = Marshalers();
  std::lock_guard lock(table.mutex);
  auto it = table.by_iid.find(iid);
  // The pointer is copied out under the lock and called after it is free, so a factory may itself
  // use the table without deadlock.
  return it == table.by_iid.end() ? nullptr : it->second.proxy;
}

StubDispatcher FindStubDispatcher(const IID& iid) {
  MarshalerTable& table = Marshalers();
  std::lock_guard lock(table.mutex);
  auto it = table.by_iid.find(iid);
  return it == table.by_iid.end() ? nullptr : it->second.stub;
}

}  // namespace qv::com
