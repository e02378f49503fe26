#include "platform/com/hresult_text.h"

#include <cstdio>

namespace qv::com {
namespace {

struct Known {
  HRESULT hr;
  const char* name;
  const char* message;
};

// Every HRESULT and Win32 error number of hresult.h. A Win32 error appears
// as its HRESULT_FROM_WIN32; where an HRESULT constant has the same value
// (E_ACCESSDENIED, E_HANDLE, E_INVALIDARG) the HRESULT's name is given.
constexpr Known kKnown[] = {
    {S_OK, "S_OK", "The operation completed successfully."},
    {S_FALSE, "S_FALSE", "Incorrect function."},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented."},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported."},
    {E_POINTER, "E_POINTER", "Invalid pointer."},
    {E_ABORT, "E_ABORT", "Operation aborted."},
    {E_FAIL, "E_FAIL", "Unspecified error."},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure."},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Access is denied."},
    {E_HANDLE, "E_HANDLE", "The handle is invalid."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY",
     "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect."},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Type mismatch."},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Out of present range."},
    {DISP_E_DIVBYZERO, "DISP_E_DIVBYZERO", "Division by zero."},
    {RPC_E_DISCONNECTED, "RPC_E_DISCONNECTED",
     "The object invoked has disconnected from its clients."},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION",
     "Class does not support aggregation (or class object is remote)."},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE",
     "ClassFactory cannot supply requested class."},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered."},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED", "CoInitialize has not been called."},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Invalid class string."},
    {CO_E_SERVER_EXEC_FAILURE, "CO_E_SERVER_EXEC_FAILURE", "Server execution failed."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND",
     "The system cannot find the file specified."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "ERROR_PATH_NOT_FOUND",
     "The system cannot find the path specified."},
    {HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES), "ERROR_TOO_MANY_OPEN_FILES",
     "The system cannot open the file."},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY), "ERROR_NOT_ENOUGH_MEMORY",
     "Not enough memory resources are available to process this command."},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "ERROR_INVALID_DATA", "The data is invalid."},
    {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "ERROR_WRITE_FAULT",
     "The system cannot write to the specified device."},
    {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "ERROR_READ_FAULT",
     "The system cannot read from the specified device."},
    {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "ERROR_SHARING_VIOLATION",
     "The process cannot access the file because it is being used by another process."},
    {HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), "ERROR_LOCK_VIOLATION",
     "The process cannot access the file because another process has locked a portion of the "
     "file."},
    {HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL), "ERROR_HANDLE_DISK_FULL", "The disk is full."},
    {HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), "ERROR_FILE_EXISTS", "The file exists."},
    {HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE), "ERROR_BROKEN_PIPE", "The pipe has been ended."},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "ERROR_DISK_FULL",
     "There is not enough space on the disk."},
    {HRESULT_FROM_WIN32(ERROR_MORE_DATA), "ERROR_MORE_DATA", "More data is available."},
    {HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS), "ERROR_NO_MORE_ITEMS", "No more data is available."},
    {HRESULT_FROM_WIN32(ERROR_BADKEY), "ERROR_BADKEY",
     "The configuration registry key is invalid."},
    {HRESULT_FROM_WIN32(ERROR_CANTOPEN), "ERROR_CANTOPEN",
     "The configuration registry key could not be opened."},
    {HRESULT_FROM_WIN32(ERROR_CANTREAD), "ERROR_CANTREAD",
     "The configuration registry key could not be read."},
    {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "ERROR_CANTWRITE",
     "The configuration registry key could not be written."},
    {HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT), "ERROR_REGISTRY_CORRUPT",
     "The registry is corrupted."},
    {HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED), "ERROR_REGISTRY_IO_FAILED",
     "An I/O operation initiated by the registry failed unrecoverably."},
    {HRESULT_FROM_WIN32(ERROR_KEY_DELETED), "ERROR_KEY_DELETED",
     "Illegal operation attempted on a registry key that has been marked for deletion."},
    {HR_RPC_S_SERVER_UNAVAILABLE, "RPC_S_SERVER_UNAVAILABLE", "The RPC server is unavailable."},
    {HR_RPC_S_CALL_FAILED, "RPC_S_CALL_FAILED", "The remote procedure call failed."},
};

const Known* Find(HRESULT hr) {
  for (const Known& known : kKnown) {
    if (known.hr == hr) return &known;
  }
  return nullptr;
}

}  // namespace

std::string_view HResultName(HRESULT hr) {
  const Known* known = Find(hr);
  return known != nullptr ? known->name : std::string_view();
}

bool HasHResultMessage(HRESULT hr) {
  return Find(hr) != nullptr;
}

std::string HResultMessage(HRESULT hr) {
  if (const Known* known = Find(hr)) return known->message;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Unknown error 0x%08X", static_cast<uint32_t>(hr));
  return buf;
}

bool HasWin32ErrorMessage(int32_t error) {
  return HasHResultMessage(HRESULT_FROM_WIN32(error));
}

std::string Win32ErrorMessage(int32_t error) {
  return HResultMessage(HRESULT_FROM_WIN32(error));
}

}  // namespace qv::com
