// Names and system message texts of the results in hresult.h, for logs, the
// event log and error reports.
//
//   HResultName(E_INVALIDARG) == "E_INVALIDARG"
//   HResultMessage(HR_RPC_S_SERVER_UNAVAILABLE) == "The RPC server is unavailable."
//   HResultMessage(MakeHResult(0x80041234u)) == "Unknown error 0x80041234"
//
// A message is what FormatMessage gives for the value on an English system:
// one line, no line break, at most 255 characters, ASCII (so valid code page
// 1252 and UTF-8 alike). A Win32 error number has the text of its
// HRESULT_FROM_WIN32. Pure functions over a constant table; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/hresult.h"

namespace qv::com {

// The constant's name ("E_INVALIDARG", "ERROR_FILE_NOT_FOUND" for the
// HRESULT_FROM_WIN32 of one), or an empty view for a value not in the table.
std::string_view HResultName(HRESULT hr);

// Whether the system has a text of its own for the value.
bool HasHResultMessage(HRESULT hr);

// The system text, or "Unknown error 0x%08X" for a value not in the table.
std::string HResultMessage(HRESULT hr);

// The text of a Win32 error number (ERROR_FILE_NOT_FOUND: "The system cannot
// find the file specified."); the same fallback as HResultMessage.
bool HasWin32ErrorMessage(int32_t error);
std::string Win32ErrorMessage(int32_t error);

}  // namespace qv::com
