// What the class table (class_table.cpp) asks of the local-server side when a
// class object is registered or revoked and when COM ends on a thread.
//
// Internal to platform/com. Thread-safe.
#pragma once

#include <cstdint>

#include "platform/com/guid.h"
#include "platform/error/hresult.h"

namespace qv::com::detail {

// Starts listening for clients of `clsid` under the registration `cookie`.
[[nodiscard]] HRESULT ListenForClass(const CLSID& clsid, uint32_t cookie);
// Stops listening for the registration; nothing when it does not listen.
void StopListening(uint32_t cookie);
class Channel;
// Channel::Call brackets a call with these, so that CoCancelCall on another
// thread reaches the connection (call_cancel.cpp).
void BeginCancellableCall(Channel& channel);
void EndCancellableCall();
// ServerConnection brackets the serving of a call with these, so that the
// object's CoTestCancel reads the client's cancel on that connection.
void BeginServedCall(int fd);
void EndServedCall();

// Closes every client connection, releasing their objects, unless a message
// loop runs.
void DisconnectClients();

}  // namespace qv::com::detail
