// Cancelling a call in progress, as COM's call cancellation does it: a
// thread that makes calls enables cancellation, another thread asks for its
// call in progress to stop, and the object serving the call asks, where it
// can stop cleanly, whether it was asked to.
//
//   // the calling thread                    // another thread, later
//   CoEnableCallCancellation(nullptr);       CoCancelCall(chamador, 0);
//   chamador = GetCurrentThreadId();
//   hr = mestre->GeraArquivos(...);          // the server, at a boundary of its work
//   CoDisableCallCancellation(nullptr);      if (CoTestCancel() == RPC_E_CALL_CANCELED) ...
//
// A cancel is a request, never an interruption: the call goes on until the
// object returns, and what it returns is the caller's result as always
// (the timeout of CoCancelCall is not used). Across processes the request
// travels as a message of its own on the call's connection (local_server_wire.h)
// and the server's CoTestCancel reads it there, on the one thread that serves
// the call, so no other thread of the server is needed. A call served in the
// calling process (an in-process class) sees the request through CoTestCancel
// on the calling thread. A cancel asked while the thread makes no call holds
// for its next calls until cancellation is disabled.
//
// Thread-safe.
#pragma once

#include <cstdint>

#include "platform/com/class_table.h"
#include "platform/error/hresult.h"

using ULONG = uint32_t;

// The system's id of the calling thread, as CoCancelCall takes it.
DWORD GetCurrentThreadId();

// Lets the calling thread's calls be cancelled; calls nest, each enabling
// undone by one disabling. S_OK.
HRESULT CoEnableCallCancellation(void* reserved);
// Undoes one CoEnableCallCancellation; the last one forgets a cancel asked.
// CO_E_CANCEL_DISABLED when cancellation was not enabled.
HRESULT CoDisableCallCancellation(void* reserved);
// Asks the call that thread `thread_id` makes (or its next one) to stop.
// S_OK, or CO_E_CANCEL_DISABLED when that thread has not enabled
// cancellation.
HRESULT CoCancelCall(DWORD thread_id, ULONG timeout);
// For the object serving a call: RPC_E_CALL_CANCELED once the caller asked
// the call to stop, RPC_S_CALLPENDING otherwise (also outside any call).
HRESULT CoTestCancel();
