// IUnknown and IClassFactory, the two interfaces every COM object and class
// object of the system implements, and ComPtr, the owner of one reference.
//
//   ComPtr<IQVIN_Mestre> mestre;
//   HRESULT hr = CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER,
//                                 IID_IQVIN_Mestre, mestre.ReceiveVoid());
//
// Interfaces are abstract classes whose operations come in slot order
// (QueryInterface = 0). Objects are destroyed by their last Release, never by
// delete through an interface. Reference counts of objects that may be
// reached from several threads must be atomic; the objects say so.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/com/guid.h"
#include "platform/error/hresult.h"

using ULONG = uint32_t;
using BOOL = int32_t;

inline constexpr IID IID_IUnknown = qv::com::MakeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory =
    qv::com::MakeGuid("{00000001-0000-0000-C000-000000000046}");

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;  // slot 0
  virtual ULONG AddRef() = 0;                                         // slot 1
  virtual ULONG Release() = 0;                                        // slot 2

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  // Creates one object; outer is the controlling object for aggregation.
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;  // slot 3
  virtual HRESULT LockServer(BOOL lock) = 0;                                           // slot 4

 protected:
  ~IClassFactory() = default;
};

// Holds one reference to an interface; releases it when destroyed or reset.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a new reference of its own.
  explicit ComPtr(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr); p != nullptr) p->Release();
  }
  // Adopts a reference the caller already owns.
  void Attach(T* p) {
    Reset();
    p_ = p;
  }
  // Gives the reference to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(p_, nullptr); }
  // The slot an out-parameter fills; what was held is released first.
  T** Receive() {
    Reset();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // QueryInterface into another pointer.
  template <class U>
  HRESULT As(const IID& iid, ComPtr<U>& out) const {
    if (p_ == nullptr) return E_POINTER;
    return p_->QueryInterface(iid, out.ReceiveVoid());
  }

 private:
  T* p_ = nullptr;
};
