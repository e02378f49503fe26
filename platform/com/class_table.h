// Object activation: the process's class table and CoCreateInstance.
//
// In-process classes (the suite's stand-in services, test fakes) register a
// class object under their CLSID; CoCreateInstance finds the most recent
// registration whose class context matches the request and asks it for an
// object. A test registers a failing or fake factory under a service's CLSID
// and revokes it afterwards, which brings the earlier registration back.
// A class that the table does not hold is handed to the local-server
// activator when the request allows a local server and one is installed;
// otherwise the result is REGDB_E_CLASSNOTREG.
//
// Thread-safe; the table holds one reference to each registered class object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/com/unknown.h"

using DWORD = uint32_t;

// Class contexts.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_SERVER = 0x15;  // in-process, local and remote server (21)
inline constexpr DWORD CLSCTX_ALL = 0x17;     // CLSCTX_SERVER and the in-process handler (23)

// Registration flags.
inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Apartment models of CoInitializeEx.
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Authentication and impersonation levels (CoInitializeSecurity,
// CoSetProxyBlanket).
inline constexpr DWORD RPC_C_AUTHN_NONE = 0;
inline constexpr DWORD RPC_C_AUTHN_DEFAULT = 0xFFFFFFFF;
inline constexpr DWORD RPC_C_AUTHZ_NONE = 0;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_NONE = 1;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD EOAC_NONE = 0;

// Where a class runs and with which security. This runtime has no remote
// machines: the registry decides, and a name is never used.
struct COAUTHINFO {
  DWORD dwAuthnSvc = RPC_C_AUTHN_NONE;
  DWORD dwAuthzSvc = RPC_C_AUTHZ_NONE;
  const char16_t* pwszServerPrincName = nullptr;
  DWORD dwAuthnLevel = RPC_C_AUTHN_LEVEL_NONE;
  DWORD dwImpersonationLevel = RPC_C_IMP_LEVEL_IMPERSONATE;
  void* pAuthIdentityData = nullptr;
  DWORD dwCapabilities = EOAC_NONE;
};

struct COSERVERINFO {
  DWORD dwReserved1 = 0;
  const char16_t* pwszName = nullptr;
  COAUTHINFO* pAuthInfo = nullptr;
  DWORD dwReserved2 = 0;
};

struct MULTI_QI {
  const IID* pIID = nullptr;
  IUnknown* pItf = nullptr;
  HRESULT hr = S_OK;
};

// COM start and stop of a thread. This runtime needs no per-thread state:
// they succeed and exist so that programs read as the design states them.
// The first CoInitializeEx of the process installs the local-server
// activator (local_server.h), so every program calls it before it creates
// anything. CoUninitialize, when no message loop runs, disconnects the
// clients of this process's local-server classes.
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();
HRESULT CoInitializeSecurity(DWORD authn_level, DWORD imp_level, DWORD capabilities);

// Registers a class object; *cookie identifies the registration for revoking.
// With CLSCTX_LOCAL_SERVER the class is also served to other processes
// (local_server.h); a failure to listen fails the registration.
HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* class_object, DWORD context,
                              DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

HRESULT CoGetClassObject(const CLSID& clsid, DWORD context, COSERVERINFO* server, const IID& iid,
                         void** object);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                         void** object);
// Creation asking for several interfaces; returns S_OK when all were
// obtained, the creation's failure when none could be asked for.
HRESULT CoCreateInstanceEx(const CLSID& clsid, IUnknown* outer, DWORD context, COSERVERINFO* server,
                           DWORD count, MULTI_QI* results);

// Sets the security blanket on a proxy. Objects in this process have no
// proxy: the call succeeds and changes nothing.
HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD authn_svc, DWORD authz_svc,
                          const char16_t* principal, DWORD authn_level, DWORD imp_level,
                          void* auth_info, DWORD capabilities);

namespace qv::com {

// The activator of local servers, installed by the local-server transport:
// asked for a class the table does not hold when the context allows a local
// server. Installing an empty function removes it.
using LocalActivator = std::function<HRESULT(const CLSID& clsid, const IID& iid, void** object)>;
void SetLocalActivator(LocalActivator activator);

}  // namespace qv::com
