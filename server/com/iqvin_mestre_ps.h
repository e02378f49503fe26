// The proxy and stub of IQVIN_Mestre: how its ten methods cross from a client
// process to lavro and back (platform/com/marshal.h).
//
// The server and every client call RegistraProxyStubMestre() once at start,
// after CoInitializeEx and before they create or serve QVIN_Mestre:
//
//   CoInitializeEx(nullptr, COINIT_MULTITHREADED);
//   qv::lavro::RegistraProxyStubMestre();
//   ComPtr<IQVIN_Mestre> mestre;
//   CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
//                    mestre.ReceiveVoid());
//
// What crosses: in-BSTRs as they are (null stays null, empty stays empty,
// embedded NULs kept), owned by the caller; out-BSTRs allocated in the
// receiving process and freed by the caller, null when the server set none
// (also when the call failed in transport); the records by value, as their
// memory image: GravaPropriedade sends the 378 bytes of _REG_PROPRIEDADEPS,
// Le fills all 388 bytes of _REG_IN_MESTREPS when the call is carried out
// (whatever its result) and leaves the record alone when the transport
// failed. A null record or out-pointer gives E_POINTER without a call.
//
// Results: the method's own result (0, a positive file error code, a
// negative HRESULT), or the transport's failure (local_server.h).
//
// Thread-safe; registering again is harmless.
#pragma once

#include "server/interface/iqvin_mestre.h"

namespace qv::lavro {

// Registers the proxy and stub of IID_IQVIN_Mestre in this process: S_OK.
[[nodiscard]] HRESULT RegistraProxyStubMestre();

}  // namespace qv::lavro
