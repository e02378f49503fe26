// Names and system message texts of the results in hresult.h, for logs, the
// event log and error reports.
//
//   HResultName(E_INVALIDARG) == "E_INVALIDARG"
//   HResultMessage(HR_RPC_S_SERVER_UNAVAILABLE) == "O servidor RPC n\xE3o est\xE1 dispon\xEDvel."
//   HResultMessage(MakeHResult(0x80041234u)) == "Erro desconhecido 0x80041234"
//
// A message is what FormatMessage gives for the value on a Brazilian
// Portuguese system: one line, no line break, at most 255 characters, code
// page 1252 (convert it for a UTF-8 terminal). A Win32 error number has the
// text of its HRESULT_FROM_WIN32. Pure functions over a constant table; any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

namespace qv::com {

// The constant's name ("E_INVALIDARG", "ERROR_FILE_NOT_FOUND" for the
// HRESULT_FROM_WIN32 of one), or an empty view for a value not in the table.
std::string_view HResultName(HRESULT hr);

// Whether the system has a text of its own for the value.
bool HasHResultMessage(HRESULT hr);

// The system text, or "Erro desconhecido 0x%08X" for a value not in the table.
std::string HResultMessage(HRESULT hr);

// The text of a Win32 error number (ERROR_FILE_NOT_FOUND: "O sistema não
// pode encontrar o arquivo especificado."); the same fallback as
// HResultMessage.
bool HasWin32ErrorMessage(int32_t error);
std::string Win32ErrorMessage(int32_t error);

}  // namespace qv::com
