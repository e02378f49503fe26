/*
 * Turns HRESULTs and Win32 error numbers into symbolic names and Portuguese messages. One constant
 * table holds the texts, and a single linear search over it serves every query. The Win32
 * functions have no table of their own: they map the number to its HRESULT and ask the HRESULT
 * functions, so both routes give the same text for the same error. A value outside the table still
 * gets a message, a generic one with its number in hexadecimal, so a caller who must tell the two
 * apart asks the Has functions first. Nothing here changes after compilation, so the lookups share
 * no mutable state and need no lock.
 */
#include "platform/com/hresult_text.h"

#include <cstdio>

#include "platform/text/cp1252.h"

namespace qv::com {
namespace {

// One row of the table. Both pointers refer to string literals, which live as long as the program,
// so a row can be handed out without copying.
struct Known {
  // The search key. It should be unique in the table, since a second row with the same value would
  // never be reached.
  HRESULT hr;
  // Plain ASCII, so it is given out as it stands, without conversion. For a Win32 error this is
  // the name of the Win32 constant, not of the HRESULT made from it.
  const char* name;
  // Must stay UTF-8, because HResultMessage converts it on each request; a text stored in code
  // page 1252 would be converted a second time.
  const char* message;
};

// Every HRESULT and Win32 error number of hresult.h, with the text a
// Brazilian Portuguese system gives it (in UTF-8 here; handed out in code
// page 1252, as the system's ANSI texts are). A Win32 error appears
// as its HRESULT_FROM_WIN32; where an HRESULT constant has the same value
// (E_ACCESSDENIED, E_HANDLE, E_INVALIDARG) the HRESULT's name is given.
constexpr Known kKnown[] = {
    {S_OK, "S_OK", "A operação foi concluída com êxito."},
    {S_FALSE, "S_FALSE", "Função incorreta."},
    {E_NOTIMPL, "E_NOTIMPL", "Não implementado."},
    {E_NOINTERFACE, "E_NOINTERFACE", "Não há suporte para esta interface."},
    {E_POINTER, "E_POINTER", "Ponteiro inválido."},
    {E_ABORT, "E_ABORT", "Operação anulada."},
    {E_FAIL, "E_FAIL", "Erro não especificado."},
    {E_UNEXPECTED, "E_UNEXPECTED", "Falha catastrófica."},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Acesso negado."},
    {E_HANDLE, "E_HANDLE", "O identificador é inválido."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY",
     "Não há recursos de memória suficientes para concluir esta operação."},
    {E_INVALIDARG, "E_INVALIDARG", "O parâmetro está incorreto."},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Tipos incompatíveis."},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Fora do intervalo atual."},
    {DISP_E_DIVBYZERO, "DISP_E_DIVBYZERO", "Divisão por zero."},
    {RPC_E_CALL_CANCELED, "RPC_E_CALL_CANCELED", "A chamada foi cancelada."},
    {RPC_S_CALLPENDING, "RPC_S_CALLPENDING", "A chamada está pendente e não foi cancelada."},
    {CO_E_CANCEL_DISABLED, "CO_E_CANCEL_DISABLED",
     "O cancelamento de chamadas não está habilitado na thread indicada."},
    {RPC_E_DISCONNECTED, "RPC_E_DISCONNECTED",
     "O objeto chamado foi desconectado de seus clientes."},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION",
     "A classe não dá suporte a agregação (ou o objeto de classe é remoto)."},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE",
     "A fábrica de classes não pode fornecer a classe solicitada."},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Classe não registrada."},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED", "CoInitialize não foi chamado."},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Cadeia de caracteres de classe inválida."},
    {CO_E_SERVER_EXEC_FAILURE, "CO_E_SERVER_EXEC_FAILURE", "Falha na execução do servidor."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND",
     "O sistema não pode encontrar o arquivo especificado."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "ERROR_PATH_NOT_FOUND",
     "O sistema não pode encontrar o caminho especificado."},
    {HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES), "ERROR_TOO_MANY_OPEN_FILES",
     "O sistema não pode abrir o arquivo."},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY), "ERROR_NOT_ENOUGH_MEMORY",
     "Não há recursos de memória suficientes para processar este comando."},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "ERROR_INVALID_DATA", "Os dados são inválidos."},
    {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "ERROR_WRITE_FAULT",
     "O sistema não pode gravar no dispositivo especificado."},
    {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "ERROR_READ_FAULT",
     "O sistema não pode ler do dispositivo especificado."},
    {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "ERROR_SHARING_VIOLATION",
     "O arquivo já está sendo usado por outro processo."},
    {HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), "ERROR_LOCK_VIOLATION",
     "O processo não pode acessar o arquivo porque outro processo bloqueou uma parte do "
     "arquivo."},
    {HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL), "ERROR_HANDLE_DISK_FULL", "O disco está cheio."},
    {HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), "ERROR_FILE_EXISTS", "O arquivo existe."},
    {HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE), "ERROR_BROKEN_PIPE", "O pipe foi finalizado."},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "ERROR_DISK_FULL", "Não há espaço suficiente no disco."},
    {HRESULT_FROM_WIN32(ERROR_MORE_DATA), "ERROR_MORE_DATA", "Há mais dados disponíveis."},
    {HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS), "ERROR_NO_MORE_ITEMS",
     "Não há mais dados disponíveis."},
    {HRESULT_FROM_WIN32(ERROR_BADKEY), "ERROR_BADKEY",
     "A chave do Registro de configuração é inválida."},
    {HRESULT_FROM_WIN32(ERROR_CANTOPEN), "ERROR_CANTOPEN",
     "Não foi possível abrir a chave do Registro de configuração."},
    {HRESULT_FROM_WIN32(ERROR_CANTREAD), "ERROR_CANTREAD",
     "Não foi possível ler a chave do Registro de configuração."},
    {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "ERROR_CANTWRITE",
     "Não foi possível gravar a chave do Registro de configuração."},
    {HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT), "ERROR_REGISTRY_CORRUPT",
     "O Registro está corrompido."},
    {HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED), "ERROR_REGISTRY_IO_FAILED",
     "Falha irrecuperável numa operação de E/S iniciada pelo Registro."},
    {HRESULT_FROM_WIN32(ERROR_KEY_DELETED), "ERROR_KEY_DELETED",
     "Tentativa de operação ilegal numa chave do Registro marcada para exclusão."},
    {HR_RPC_S_SERVER_UNAVAILABLE, "RPC_S_SERVER_UNAVAILABLE",
     "O servidor RPC não está disponível."},
    {HR_RPC_S_CALL_FAILED, "RPC_S_CALL_FAILED", "Falha na chamada de procedimento remoto."},
};

// Compares the whole 32-bit value, so success codes such as S_FALSE are found like errors, and two
// codes that differ only in severity or facility are different keys. The scan runs from the first
// row and stops at the first match. The result points into the static table, and is null for a
// value without a row.
const Known* Find(HRESULT hr) {
  for (const Known& known : kKnown) {
    if (known.hr == hr) return &known;
  }
  return nullptr;
}

}  // namespace

std::string_view HResultName(HRESULT hr) {
  const Known* known = Find(hr);
  // An unknown value gives an empty view, not a made-up name. The view needs no owner, as it
  // refers to a literal in the table.
  return known != nullptr ? known->name : std::string_view();
}

bool HasHResultMessage(HRESULT hr) {
  return Find(hr) != nullptr;
}

std::string HResultMessage(HRESULT hr) {
  // The converted text is a new string owned by the caller. It is in code page 1252, so accented
  // letters must not be shown or joined to other text as UTF-8.
  if (const Known* known = Find(hr)) return qv::text::Utf8ToCp1252(known->message);
  // The longest result is 28 characters, 20 of fixed text and 8 digits, plus the terminator. A
  // longer wording needs a larger buffer, or snprintf cuts it short.
  char buf[32];
  // The cast gives %X the unsigned value it expects, and 08 pads small values with zeros. The text
  // is pure ASCII, the same bytes in UTF-8 and code page 1252, so it skips the conversion.
  std::snprintf(buf, sizeof buf, "Erro desconhecido 0x%08X", static_cast<uint32_t>(hr));
  return buf;
}

bool HasWin32ErrorMessage(int32_t error) {
  // The number is mapped first because the table holds Win32 errors only in HRESULT form. Error 5
  // becomes 0x80070005 and so finds the E_ACCESSDENIED row.
  return HasHResultMessage(HRESULT_FROM_WIN32(error));
}

std::string Win32ErrorMessage(int32_t error) {
  // An error without a row is reported by its HRESULT, not by the number passed in: 1234 is 0x4D2,
  // so the text reads "Erro desconhecido 0x800704D2".
  return HResultMessage(HRESULT_FROM_WIN32(error));
}

}  // namespace qv::com
