// Local servers: classes that one process serves to the other processes of
// the same user, over Unix-domain sockets in $CORVENA_HOME/run/.
//
// Server side. CoRegisterClassObject with CLSCTX_LOCAL_SERVER makes the
// process listen on run/{CLSID}.sock (a dead server's socket file is
// replaced; a live server's registration is refused with
// HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)); CoRevokeClassObject stops
// listening and removes the file. The apartment thread then runs
//
//   DWORD cookie;
//   CoRegisterClassObject(CLSID_QVIN_Mestre, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
//                         &cookie);
//   int code = qv::com::RunMessageLoop();   // until qv::com::PostQuitMessage(code)
//   CoRevokeClassObject(cookie);
//
// and every call of every client is served on it, one at a time. Only peers
// with this process's user id are accepted. A client whose connection closes
// gives back every object it held. CoUninitialize, when no loop runs,
// disconnects the clients still connected.
//
// Client side. CoInitializeEx installs ActivateLocalServer as the class
// table's local activator (once per process), so CoCreateInstance with a
// context that allows a local server reaches a class the process does not
// hold itself through the registry: the default value of
// HKEY_CLASSES_ROOT\CLSID\{...}\LocalServer32 names the executable (its full
// path, in double quotes when it holds blanks, maybe followed by
// arguments). When nothing listens on the class's socket, the executable is
// started with the further argument -Embedding, in a session of its own,
// with standard input and output on /dev/null (standard error stays the
// client's), and the activation waits for its socket; clients that activate
// at the same moment start one server between them. The interface asked for
// needs a proxy registered (marshal.h) in the client and a stub in the server.
//
// Results of an activation: REGDB_E_CLASSNOTREG (no LocalServer32),
// CO_E_SERVER_EXEC_FAILURE (the program cannot be started, ends, or does not
// listen within about 20 seconds), E_NOINTERFACE (no proxy here or no stub
// or interface there), HR_RPC_S_CALL_FAILED (the server broke the
// connection), or the server's own failure to create the object. A proxy
// whose server is gone fails every call with HR_RPC_S_SERVER_UNAVAILABLE
// (found gone before the call) or HR_RPC_S_CALL_FAILED (gone during it)
// within seconds, never waits for it, and every later call on that
// connection fails the same way at once. A call waits as long as the server
// takes to answer it: the server serves one call at a time. No message,
// request or reply, may exceed kMaxMessageBytes (16 MiB, marshal.h).
//
// Threads: RunMessageLoop on the one apartment thread of the process;
// PostQuitMessage and the activation from any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/error/hresult.h"

namespace qv::com {

// Serves the registered local-server classes on the calling thread until
// PostQuitMessage; returns its code. A quit posted before the loop starts
// ends it at once. Only one loop runs at a time: a second one returns
// E_UNEXPECTED at once.
int RunMessageLoop();
// Ends the message loop, from any thread, with `code` as its result.
void PostQuitMessage(int code);

// The activator CoInitializeEx installs: creates an object of `clsid` in its
// local server and hands out a proxy of `iid`. Results in the header comment.
[[nodiscard]] HRESULT ActivateLocalServer(const CLSID& clsid, const IID& iid, void** object);
// Installs ActivateLocalServer in the class table (what CoInitializeEx does
// the first time it runs).
void InstallLocalServerActivator();

// A LocalServer32 value taken apart: the program (an absolute path) and its
// arguments, in UTF-8 for the file system. The value (code page 1252, as the
// registry gives it) is the path in double quotes, or a path without blanks,
// followed by arguments separated by blanks; a double-quoted argument may
// hold blanks. CO_E_SERVER_EXEC_FAILURE for an empty or relative path or an
// unclosed quote.
struct LocalServerCommand {
  std::string program;
  std::vector<std::string> arguments;
};
[[nodiscard]] HRESULT ParseLocalServer32(std::string_view value, LocalServerCommand& out);

// Shortens the wait for a started server (20 s); zero restores it. Tests only.
void SetServerStartTimeoutForTesting(std::chrono::milliseconds timeout);

}  // namespace qv::com
