// The generated-file list as lavro hands it out, taken apart for the
// generated-files dialog, and the identification the dialog shows beside
// each name.
//
//   DivideLista("CNLC0125.dat\rTBPlano.dat\r") == {"CNLC0125.dat", "TBPlano.dat"}
//   Identificacao("cnlc0125.dat", {}, 0) == "Lançamentos"
//
// Texts are code page 1252, except Identificacao's result (UTF-8, for Qt).
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velin68 {

struct ListaArquivos {
  std::vector<std::string> nomes;
  std::vector<std::string> descricoes;  // index-aligned with nomes, or empty
};

// Every name ends at a carriage return; text after the last one is a last
// name; two carriage returns in a row give an empty name.
ListaArquivos DivideLista(std::string_view lista);

// The "EF" form: name and description each end at a carriage return; a last
// name or description without its carriage return is taken whole, and a name
// without a description gets an empty one.
ListaArquivos DivideListaComDescricoes(std::string_view lista);

// Keeps the first of each name the list holds more than once (with its
// description); empty names stay as they are. The generated files of several
// periods name the shared tables once each.
void RemoveRepetidos(ListaArquivos& lista);

// What the file of the list at `indice` holds, from its name (letter case
// ignored), else its description when the list has one, else empty.
std::string Identificacao(const ListaArquivos& lista, size_t indice);

}  // namespace velin68
