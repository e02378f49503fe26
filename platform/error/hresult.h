// HRESULT and Win32 error values, with the numbers Windows gives them.
//
// Every layer reports failure through these 32-bit results (0 success,
// negative HRESULTs) or through the Win32 error numbers the registry and file
// stand-ins return. Header-only; usable from any thread.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

// Takes the unsigned pattern because a code such as 0x80004005 doesn't fit int32_t; the cast keeps
// the 32 bits, giving -2147467259, so a set top bit becomes the sign.
constexpr HRESULT MakeHResult(uint32_t bits) {
  return static_cast<HRESULT>(bits);
}
// Tests the sign alone, so S_FALSE (1) passes. A positive Win32 number such as 5 passes too, so
// convert it with HRESULT_FROM_WIN32 before testing it here.
constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}

// Win32 error numbers (winerror.h).
inline constexpr int32_t ERROR_SUCCESS = 0;
// The Win32 errors from here to RPC_S_CALL_FAILED are positive; compare them with ERROR_SUCCESS,
// since FAILED is false for them.
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr int32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr int32_t ERROR_INVALID_DATA = 13;
inline constexpr int32_t ERROR_WRITE_FAULT = 29;
inline constexpr int32_t ERROR_READ_FAULT = 30;
inline constexpr int32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr int32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr int32_t ERROR_HANDLE_DISK_FULL = 39;
inline constexpr int32_t ERROR_FILE_EXISTS = 80;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_BROKEN_PIPE = 109;
inline constexpr int32_t ERROR_DISK_FULL = 112;
inline constexpr int32_t ERROR_MORE_DATA = 234;
inline constexpr int32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr int32_t ERROR_BADKEY = 1010;
inline constexpr int32_t ERROR_CANTOPEN = 1011;
inline constexpr int32_t ERROR_CANTREAD = 1012;
inline constexpr int32_t ERROR_CANTWRITE = 1013;
inline constexpr int32_t ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr int32_t ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr int32_t ERROR_KEY_DELETED = 1018;
// This and the next are plain Win32 numbers; their HRESULT forms carry the HR_ prefix below.
inline constexpr int32_t RPC_S_SERVER_UNAVAILABLE = 1722;
inline constexpr int32_t RPC_S_CALL_FAILED = 1726;

// HRESULT_FROM_WIN32: 0x8007xxxx for a Win32 error, the value itself when it
// is already 0 or negative.
constexpr HRESULT HRESULT_FROM_WIN32(int32_t error) {
  // Negative input passes through unchanged, so converting twice does no harm. The mask keeps the
  // error out of the upper half: 5 gives 0x80070005, and so would 0x10005.
  return error <= 0 ? error : MakeHResult((static_cast<uint32_t>(error) & 0xFFFFu) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
// A success other than zero: SUCCEEDED accepts it, but a comparison with S_OK does not.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
inline constexpr HRESULT E_HANDLE = MakeHResult(0x80070006u);
// Not the conversion of ERROR_NOT_ENOUGH_MEMORY: that is 8 and gives 0x80070008, so a check for
// one misses the other. E_ACCESSDENIED, E_HANDLE and E_INVALIDARG do equal the converted 5, 6 and
// 87.
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
inline constexpr HRESULT DISP_E_DIVBYZERO = MakeHResult(0x80020012u);
inline constexpr HRESULT RPC_E_CALL_CANCELED = MakeHResult(0x80010002u);
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108u);
// Despite the S in its name the top bit is set, so FAILED is true; code that treats a pending call
// differently must compare with this value first.
inline constexpr HRESULT RPC_S_CALLPENDING = MakeHResult(0x80010115u);
inline constexpr HRESULT CO_E_CANCEL_DISABLED = MakeHResult(0x80010140u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHResult(0x80080005u);
inline constexpr HRESULT HR_RPC_S_SERVER_UNAVAILABLE = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
inline constexpr HRESULT HR_RPC_S_CALL_FAILED = HRESULT_FROM_WIN32(RPC_S_CALL_FAILED);

// Checks the conversion at compile time: 1722 is 0x6BA and 1726 is 0x6BE, so a change to either
// number or to HRESULT_FROM_WIN32 that alters these results stops the build.
static_assert(HR_RPC_S_SERVER_UNAVAILABLE == MakeHResult(0x800706BAu));
static_assert(HR_RPC_S_CALL_FAILED == MakeHResult(0x800706BEu));
