#include "platform/com/hresult_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace qv::com {
namespace {

std::string HexOf(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(hr));
  return buf;
}

TEST(HResultText, NamesAndMessagesOfKnownValues) {
  struct Row {
    HRESULT hr;
    const char* name;
    const char* message;
  };
  const Row rows[] = {
      {S_OK, "S_OK", "The operation completed successfully."},
      {E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect."},
      {E_FAIL, "E_FAIL", "Unspecified error."},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY",
       "Not enough memory resources are available to complete this operation."},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered."},
      {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Invalid class string."},
      {HR_RPC_S_SERVER_UNAVAILABLE, "RPC_S_SERVER_UNAVAILABLE", "The RPC server is unavailable."},
      {MakeHResult(0x800706BAu), "RPC_S_SERVER_UNAVAILABLE", "The RPC server is unavailable."},
      {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "E_ACCESSDENIED", "Access is denied."},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND",
       "The system cannot find the file specified."},
      {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "ERROR_SHARING_VIOLATION",
       "The process cannot access the file because it is being used by another process."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(HexOf(row.hr));
    EXPECT_EQ(HResultName(row.hr), row.name);
    EXPECT_TRUE(HasHResultMessage(row.hr));
    EXPECT_EQ(HResultMessage(row.hr), row.message);
  }
}

TEST(HResultText, Win32ErrorsHaveTheTextOfTheirHResult) {
  EXPECT_EQ(Win32ErrorMessage(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.");
  EXPECT_EQ(Win32ErrorMessage(RPC_S_SERVER_UNAVAILABLE), "The RPC server is unavailable.");
  EXPECT_EQ(Win32ErrorMessage(ERROR_SUCCESS), "The operation completed successfully.");
  EXPECT_TRUE(HasWin32ErrorMessage(ERROR_REGISTRY_CORRUPT));
  EXPECT_FALSE(HasWin32ErrorMessage(9999));
  EXPECT_EQ(Win32ErrorMessage(9999), "Unknown error 0x8007270F");
}

TEST(HResultText, UnknownValuesGetTheFallback) {
  struct Row {
    HRESULT hr;
    const char* message;
  };
  const Row rows[] = {
      {MakeHResult(0x80041234u), "Unknown error 0x80041234"},
      {MakeHResult(0x8004023Du), "Unknown error 0x8004023D"},  // the generators' own codes
      {16012, "Unknown error 0x00003E8C"},                     // a file error code
      {MakeHResult(0xFFFFFFFFu), "Unknown error 0xFFFFFFFF"},
      {2, "Unknown error 0x00000002"},  // a bare Win32 number is not its HRESULT
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(HexOf(row.hr));
    EXPECT_EQ(HResultName(row.hr), "");
    EXPECT_FALSE(HasHResultMessage(row.hr));
    EXPECT_EQ(HResultMessage(row.hr), row.message);
  }
}

// The texts go into one-line event-log strings of at most 255 characters.
TEST(HResultText, EveryConstantHasAOneLineTextAndADistinctName) {
  const HRESULT all[] = {
      S_OK,
      S_FALSE,
      E_NOTIMPL,
      E_NOINTERFACE,
      E_POINTER,
      E_ABORT,
      E_FAIL,
      E_UNEXPECTED,
      E_ACCESSDENIED,
      E_HANDLE,
      E_OUTOFMEMORY,
      E_INVALIDARG,
      DISP_E_TYPEMISMATCH,
      DISP_E_OVERFLOW,
      DISP_E_DIVBYZERO,
      RPC_E_DISCONNECTED,
      CLASS_E_NOAGGREGATION,
      CLASS_E_CLASSNOTAVAILABLE,
      REGDB_E_CLASSNOTREG,
      CO_E_NOTINITIALIZED,
      CO_E_CLASSSTRING,
      CO_E_SERVER_EXEC_FAILURE,
      HR_RPC_S_SERVER_UNAVAILABLE,
      HR_RPC_S_CALL_FAILED,
      HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
      HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
      HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES),
      HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
      HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE),
      HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY),
      HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
      HRESULT_FROM_WIN32(ERROR_WRITE_FAULT),
      HRESULT_FROM_WIN32(ERROR_READ_FAULT),
      HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
      HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION),
      HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL),
      HRESULT_FROM_WIN32(ERROR_FILE_EXISTS),
      HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER),
      HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE),
      HRESULT_FROM_WIN32(ERROR_DISK_FULL),
      HRESULT_FROM_WIN32(ERROR_MORE_DATA),
      HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS),
      HRESULT_FROM_WIN32(ERROR_BADKEY),
      HRESULT_FROM_WIN32(ERROR_CANTOPEN),
      HRESULT_FROM_WIN32(ERROR_CANTREAD),
      HRESULT_FROM_WIN32(ERROR_CANTWRITE),
      HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT),
      HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED),
      HRESULT_FROM_WIN32(ERROR_KEY_DELETED),
  };
  std::set<HRESULT> values;
  std::set<std::string_view> names;
  for (HRESULT hr : all) {
    SCOPED_TRACE(HexOf(hr));
    const std::string message = HResultMessage(hr);
    EXPECT_TRUE(HasHResultMessage(hr));
    EXPECT_FALSE(HResultName(hr).empty());
    EXPECT_LE(message.size(), 255u);
    EXPECT_EQ(message.find_first_of("\r\n\t"), std::string::npos);
    for (unsigned char c : message) EXPECT_LT(c, 0x80u);
    // Constants of equal value share a name; distinct values never do.
    if (values.insert(hr).second) {
      EXPECT_TRUE(names.insert(HResultName(hr)).second);
    }
  }
}

}  // namespace
}  // namespace qv::com
