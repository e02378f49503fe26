// Sends the pages of a report to a PDF file or to a printer, A4 in the
// orientation the pages were laid out for.
//
//   std::string erro;
//   if (EscrevePdf(desenho, "/srv/relatorios/IN7QX1.pdf", erro) != ERROR_SUCCESS) ...
//
// Results are Win32 error numbers of platform/error/hresult.h with a message
// in `erro` (UTF-8). Needs a QApplication; use from its thread.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/desenho_relatorio.h"

class QPrinter;

namespace lintor {

// Writes the PDF at `caminho` (UTF-8). The file is replaced only when the
// whole PDF has been written; otherwise it keeps its former bytes (or stays
// absent) and the result is ERROR_WRITE_FAULT.
[[nodiscard]] int32_t EscrevePdf(const DesenhoRelatorio& desenho, const std::string& caminho,
                                 std::string& erro);

// Prints on a printer the caller has chosen (its page size, orientation and
// margins are set here): ERROR_SUCCESS, or ERROR_WRITE_FAULT when the
// printer cannot be opened or fails.
[[nodiscard]] int32_t Imprime(const DesenhoRelatorio& desenho, QPrinter& impressora,
                              std::string& erro);

}  // namespace lintor
