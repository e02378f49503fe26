// The suite's numbered message files: "QV" + product code + "Mens.txt" in the
// messages directory (registry value "Mensagens").
//
// One message a line: the message number from the start of the line, the
// text from the ninth character on, "\n" (backslash, n) for a line break.
//
//   1000    Periodo invalido\nVerifique   ->  TextoMensagem(1000, 18) == "Periodo
//   invalido\nVerifique"
//
// Files and texts are code page 1252. Any thread.
#pragma once

#include <cstdint>
#include <string>

// The file of a product row: messages directory + "QV" + code + "Mens.txt".
std::string ArquivoMensagens(int32_t linha_produto);

// The text of a message number in the product's file; empty when the file
// lacks it. A file that cannot be opened is reported in a message box (in a
// process without windows, in the event log) and gives an empty text.
std::string TextoMensagem(int32_t numero, int32_t linha_produto);
