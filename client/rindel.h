// The suite's error display and message boxes as the client uses them:
// QVTrataErro2 reports a failed outside call, QVMensagem shows a numbered
// message of a system. Both show a message box through qv::ui::MessageBox,
// whose handler the client installs (a test installs one that records).
//
//   if (FAILED(hr)) QVTrataErro2(hr, 239604, 0, {"IN68Doc", empresa});
//
// The report names the result and its meaning, the call site's identifier,
// the source unit and line, the context text (the company, for most calls)
// and the build. UI thread.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "platform/error/hresult.h"

namespace velin68 {

inline constexpr char kSistemaIN[] = "IN";

struct OrigemErro {
  const char* unidade;   // source unit: "IN68Doc", "ImprimirDlg" ...
  std::string contexto;  // code page 1252; may be empty
};

// The text QVTrataErro2 shows (code page 1252).
std::string TextoErro(HRESULT status, int32_t identificador, int32_t mensagem,
                      const OrigemErro& origem, int linha);

// Reports the failed call in an error message box; returns when the
// operator has closed it.
void QVTrataErro2(HRESULT status, int32_t identificador, int32_t mensagem, const OrigemErro& origem,
                  std::source_location local = std::source_location::current());

// The text of message `numero` of `sistema` (code page 1252): the line of the
// system's message file when the installation has one (registry value
// "Mensagens"), else the client's own text; "Erro desconhecido encontrado.
// Código (N)" for a number neither knows.
std::string TextoMensagemSistema(int32_t numero, const char* sistema);

// Shows that message in a warning box with an OK button.
void QVMensagem(int32_t numero, const char* sistema);

}  // namespace velin68
