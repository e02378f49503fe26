/*
 * Keeps one process-wide list of registered class objects, guarded by a single mutex, and answers
 * creation requests from it. A creation first looks for the newest matching entry and asks its
 * factory for the object; only without such an entry, and when the context allows a server outside
 * the process, does it go to the installed activator. Lookups hand out a counted reference or a
 * copy, so factories and activators run with the mutex released and may call back into these
 * functions. Registering for local servers also starts listening under the same cookie, which
 * revoking stops.
 */
#include "platform/com/class_table.h"

#include <mutex>
#include <vector>

#include "platform/com/local_server.h"
#include "platform/com/local_server_hooks.h"

namespace {

struct Registration {
  DWORD cookie;
  CLSID clsid;
  // Bit mask; an entry matches when it shares at least one bit with the request. Registered with
  // 0x4, it answers a request for 0x17 but not one for 0x1.
  DWORD context;
  IUnknown* class_object;  // one reference, released at revoke
};

struct ClassTable {
  std::mutex mutex;
  std::vector<Registration> registrations;  // in registration order
  // Starts at 1, as 0 is what a registration that failed to listen leaves in the caller's cookie.
  DWORD next_cookie = 1;
  qv::com::LocalActivator local_activator;
};

ClassTable& Table() {
  static ClassTable* table = new ClassTable;  // never destroyed: used until exit
  return *table;
}

// Finds the newest matching registration and takes a reference to it.
IUnknown* FindClassObject(const CLSID& clsid, DWORD context) {
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Newest first, by reverse iterators: clang-tidy 14 cannot read std::views::reverse.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (auto it = table.registrations.rbegin(); it != table.registrations.rend(); ++it) {
    if (it->clsid == clsid && (it->context & context) != 0) {
      // Taken under the lock: once it is released, a revoke on another thread could drop the
      // table's reference and destroy the object.
      it->class_object->AddRef();
      return it->class_object;
    }
  }
  return nullptr;
}

qv::com::LocalActivator LocalActivatorFor(DWORD context) {
  if ((context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) == 0) return {};
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Returns a copy, so that a concurrent SetLocalActivator cannot replace the function while the
  // caller runs it.
  return table.local_activator;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD) {
  static std::once_flag installed;
  std::call_once(installed, qv::com::InstallLocalServerActivator);
  return S_OK;
}
void CoUninitialize() {
  qv::com::detail::DisconnectClients();
}
HRESULT CoInitializeSecurity(DWORD, DWORD, DWORD) {
  return S_OK;
}

HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* class_object, DWORD context, DWORD,
                              DWORD* cookie) {
  if (class_object == nullptr || cookie == nullptr) return E_INVALIDARG;
  ClassTable& table = Table();
  DWORD registered = 0;
  {
    std::lock_guard lock(table.mutex);
    class_object->AddRef();
    // The entry is complete before listening starts, and the lock ends with this block because the
    // failure path below calls CoRevokeClassObject, which locks the same non-recursive mutex.
    registered = table.next_cookie++;
    table.registrations.push_back({registered, clsid, context, class_object});
  }
  if ((context & CLSCTX_LOCAL_SERVER) != 0) {
    // Served to other processes too: listen on the class's socket.
    if (HRESULT hr = qv::com::detail::ListenForClass(clsid, registered); FAILED(hr)) {
      // Takes the entry and its reference back out; the caller gets the listening error, not the
      // result of this cleanup.
      [[maybe_unused]] HRESULT revoked = CoRevokeClassObject(registered);
      *cookie = 0;
      return hr;
    }
  }
  *cookie = registered;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  qv::com::detail::StopListening(cookie);
  IUnknown* released = nullptr;
  {
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto it = table.registrations.begin(); it != table.registrations.end(); ++it) {
      if (it->cookie == cookie) {
        released = it->class_object;
        // Erasing keeps the order of the others, so the next older registration of the class
        // becomes the newest match.
        table.registrations.erase(it);
        break;
      }
    }
  }
  if (released == nullptr) return E_INVALIDARG;
  released->Release();  // outside the lock: the object may revoke others as it goes
  return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, DWORD context, COSERVERINFO*, const IID& iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IUnknown* class_object = FindClassObject(clsid, context);
  if (class_object == nullptr) return REGDB_E_CLASSNOTREG;
  const HRESULT hr = class_object->QueryInterface(iid, object);
  class_object->Release();
  return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // A match in the table is final: if its factory fails, that error is returned and the activator
  // is not tried.
  if (IUnknown* found = FindClassObject(clsid, context); found != nullptr) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = found->QueryInterface(IID_IClassFactory, factory.ReceiveVoid());
    found->Release();
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, object);
  }
  if (qv::com::LocalActivator activator = LocalActivatorFor(context)) {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;  // no aggregation across processes
    return activator(clsid, iid, object);
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstanceEx(const CLSID& clsid, IUnknown* outer, DWORD context, COSERVERINFO*,
                           DWORD count, MULTI_QI* results) {
  if (count == 0 || results == nullptr || results[0].pIID == nullptr) return E_INVALIDARG;
  ComPtr<IUnknown> first;
  HRESULT hr = CoCreateInstance(clsid, outer, context, *results[0].pIID, first.ReceiveVoid());
  // Each entry starts with the creation's result, so after a failure all of them carry it with a
  // null pointer.
  for (DWORD i = 0; i < count; ++i) {
    results[i].pItf = nullptr;
    results[i].hr = hr;
  }
  if (FAILED(hr)) return hr;
  // The reference moves to the caller, who must release it.
  results[0].pItf = first.Detach();
  DWORD obtained = 1;
  for (DWORD i = 1; i < count; ++i) {
    results[i].hr = results[0].pItf->QueryInterface(*results[i].pIID,
                                                    reinterpret_cast<void**>(&results[i].pItf));
    if (SUCCEEDED(results[i].hr)) ++obtained;
  }
  // With three interfaces asked for and the second refused, obtained is 2 and the result is
  // E_NOINTERFACE, yet the first and third entries still hold references the caller must release.
  return obtained == count ? S_OK : E_NOINTERFACE;
}

HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD, DWORD, const char16_t*, DWORD, DWORD, void*,
                          DWORD) {
  return proxy != nullptr ? S_OK : E_INVALIDARG;
}

namespace qv::com {

void SetLocalActivator(LocalActivator activator) {
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.local_activator = std::move(activator);
}

}  // namespace qv::com
