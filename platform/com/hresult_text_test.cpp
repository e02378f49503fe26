/*
 * Checks the lookup from both sides: chosen values against their exact names and texts, and a list
 * of the header's constants against general rules for length, line breaks, encoding and distinct
 * names. Expected accented texts are written in UTF-8, so messages are converted back before they
 * are compared. Unknown values are checked for an empty name and the hexadecimal fallback. The
 * tests share no state and can run in any order.
 */
#include "platform/com/hresult_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/text/cp1252.h"

namespace qv::com {
namespace {

// Brings a message to the encoding of this file's literals; compared directly, any accented text
// would differ in its bytes.
std::string Utf8(const std::string& cp1252) {
  return qv::text::Cp1252ToUtf8(cp1252);
}

// Labels a failing row with the value in the form the header uses, instead of a negative decimal
// number.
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
  // Some rows reach one value by two routes: 0x800706BA appears as a constant and as raw bits.
  // ERROR_ACCESS_DENIED must come back under the name E_ACCESSDENIED.
  const Row rows[] = {
      {S_OK, "S_OK", "A operação foi concluída com êxito."},
      {E_INVALIDARG, "E_INVALIDARG", "O parâmetro está incorreto."},
      {E_FAIL, "E_FAIL", "Erro não especificado."},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY",
       "Não há recursos de memória suficientes para concluir esta operação."},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Classe não registrada."},
      {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Cadeia de caracteres de classe inválida."},
      {HR_RPC_S_SERVER_UNAVAILABLE, "RPC_S_SERVER_UNAVAILABLE",
       "O servidor RPC não está disponível."},
      {MakeHResult(0x800706BAu), "RPC_S_SERVER_UNAVAILABLE", "O servidor RPC não está disponível."},
      {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "E_ACCESSDENIED", "Acesso negado."},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND",
       "O sistema não pode encontrar o arquivo especificado."},
      {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "ERROR_SHARING_VIOLATION",
       "O arquivo já está sendo usado por outro processo."},
  };
  for (const Row& row : rows) {
    // The expectations do not stop the loop, so the trace tells which row a failure belongs to.
    SCOPED_TRACE(HexOf(row.hr));
    EXPECT_EQ(HResultName(row.hr), row.name);
    EXPECT_TRUE(HasHResultMessage(row.hr));
    EXPECT_EQ(Utf8(HResultMessage(row.hr)), row.message);
  }
}

TEST(HResultText, Win32ErrorsHaveTheTextOfTheirHResult) {
  EXPECT_EQ(Utf8(Win32ErrorMessage(ERROR_FILE_NOT_FOUND)),
            "O sistema não pode encontrar o arquivo especificado.");
  EXPECT_EQ(Utf8(Win32ErrorMessage(RPC_S_SERVER_UNAVAILABLE)),
            "O servidor RPC não está disponível.");
  // Zero passes through the conversion unchanged and so gets the text of S_OK.
  EXPECT_EQ(Utf8(Win32ErrorMessage(ERROR_SUCCESS)), "A operação foi concluída com êxito.");
  EXPECT_TRUE(HasWin32ErrorMessage(ERROR_REGISTRY_CORRUPT));
  EXPECT_FALSE(HasWin32ErrorMessage(9999));
  // 9999 is 0x270F, so the fallback shows it under 0x8007 as 0x8007270F.
  EXPECT_EQ(Win32ErrorMessage(9999), "Erro desconhecido 0x8007270F");
}

TEST(HResultText, UnknownValuesGetTheFallback) {
  struct Row {
    HRESULT hr;
    const char* message;
  };
  // Covers negative values, all bits set, and small positive values that need zero padding: 16012
  // is 0x3E8C and prints as 0x00003E8C.
  const Row rows[] = {
      {MakeHResult(0x80041234u), "Erro desconhecido 0x80041234"},
      {MakeHResult(0x8004023Du), "Erro desconhecido 0x8004023D"},  // the generators' own codes
      {16012, "Erro desconhecido 0x00003E8C"},                     // a file error code
      {MakeHResult(0xFFFFFFFFu), "Erro desconhecido 0xFFFFFFFF"},
      {2, "Erro desconhecido 0x00000002"},  // a bare Win32 number is not its HRESULT
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(HexOf(row.hr));
    EXPECT_EQ(HResultName(row.hr), "");
    EXPECT_FALSE(HasHResultMessage(row.hr));
    // Compared without conversion because the fallback is plain ASCII.
    EXPECT_EQ(HResultMessage(row.hr), row.message);
  }
}

// The texts go into one-line event-log strings of at most 255 characters,
// in code page 1252.
TEST(HResultText, EveryConstantHasAOneLineTextAndADistinctName) {
  // Kept by hand: a constant added to hresult.h is not checked until it is added here as well.
  // Constants that share a value are listed on purpose, such as E_HANDLE and the converted
  // ERROR_INVALID_HANDLE.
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
  // Holding views is enough, since the names are string literals that outlive the set.
  std::set<std::string_view> names;
  for (HRESULT hr : all) {
    SCOPED_TRACE(HexOf(hr));
    const std::string message = HResultMessage(hr);
    EXPECT_TRUE(HasHResultMessage(hr));
    EXPECT_FALSE(HResultName(hr).empty());
    // Code page 1252 uses one byte per character, so the byte count is the character count.
    EXPECT_LE(message.size(), 255u);
    EXPECT_EQ(message.find_first_of("\r\n\t"), std::string::npos);
    // Code page 1252 text: every byte is a character of it.
    EXPECT_EQ(qv::text::Utf8ToCp1252(Utf8(message)), message);
    // Constants of equal value share a name; distinct values never do.
    if (values.insert(hr).second) {
      // Reached on the first sight of a value. E_ACCESSDENIED enters 0x80070005 and its name; the
      // converted ERROR_ACCESS_DENIED later finds the value present and skips this check, which
      // its shared name would fail.
      EXPECT_TRUE(names.insert(HResultName(hr)).second);
    }
  }
}

}  // namespace
}  // namespace qv::com
