// What the local-server tests share: a class of plain IUnknown objects that
// count themselves, its class object, an interface the objects lack (with a
// proxy and stub), and small helpers. Header-only; test code only.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/marshal.h"
#include "platform/com/testdata/raw_client.h"
#include "platform/registry/registry.h"

namespace qv::com::test_support {

using namespace std::chrono_literals;

inline constexpr CLSID kClsid = MakeGuid("{5A1E0001-2222-4333-8444-555566667777}");
// An interface with a proxy and stub here that the objects lack.
inline constexpr IID kIidAusente = MakeGuid("{5A1E0002-2222-4333-8444-555566667777}");
// An interface with no proxy at all.
inline constexpr IID kIidSemProxy = MakeGuid("{5A1E0003-2222-4333-8444-555566667777}");

class Contador final : public IUnknown {
 public:
  Contador() { ++vivos; }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  static inline std::atomic<int> vivos = 0;

 private:
  ~Contador() { --vivos; }
  std::atomic<ULONG> refs_ = 0;
};

class FabricaContador final : public IClassFactory {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }  // static lifetime
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** object) override {
    auto* contador = new Contador;
    contador->AddRef();
    const HRESULT hr = contador->QueryInterface(iid, object);
    contador->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

inline FabricaContador fabrica;

class AusenteProxy final : public ProxyBase<IUnknown> {
 public:
  explicit AusenteProxy(RemoteObject&& remote) : ProxyBase(std::move(remote), kIidAusente) {}
};
inline bool DespachaAusente(void*, uint32_t, MarshalReader&, MarshalWriter&, HRESULT&) {
  return false;
}

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

inline void RegistraLocalServer32(const CLSID& clsid, const std::string& value) {
  registry::Key key;
  ASSERT_EQ(registry::Key::Create(registry::Root::ClassesRoot,
                                  "CLSID\\" + GuidToString(clsid) + "\\LocalServer32", key),
            ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("", value), ERROR_SUCCESS);
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

// A request body framed as the wire frames it.
inline std::vector<uint8_t> Framed(const std::vector<uint8_t>& body) {
  return qv::testing::RawClient::Frame(body);
}

}  // namespace qv::com::test_support
