// The fields of the responsible-party properties, for printing all
// seventeen under the receipt's labels and setting the twelve texts by the
// names the records give them (the keys of in68 propriedades --definir).
//
//   std::string erro;
//   DefinePropriedade(registro, "cEmailAnalista", "ana@empresa.com.br", erro);
//
// A text is refused, never cut, when it is longer than what the properties
// file keeps of it (40, 20 or 50 characters) or holds a character outside
// code page 1252 or a control character. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server/interface/iqvin_mestre.h"

namespace in68 {

struct CampoTexto {
  const char* nome;         // as in _REG_PROPRIEDADEPS
  size_t em_mestre;         // offset in _REG_IN_MESTREPS
  size_t em_propriedade;    // offset in _REG_PROPRIEDADEPS
  size_t largura_registro;  // the record field's width
  size_t largura_arquivo;   // how much of it the properties file keeps
  std::string rotulo;       // UTF-8: what the receipt calls it
};

const std::vector<CampoTexto>& CamposTexto();

// "rótulo: valor" lines of all seventeen fields, UTF-8, in record order,
// with the labels a person reads on the receipt ("Responsável pelas
// informações, nome: Ana").
std::vector<std::string> ListaPropriedades(const _REG_IN_MESTREPS& registro);

// The keys of --definir with their labels and widths, one a line, for the
// help.
std::string ChavesDefinir();

// The twelve text fields of a read record, for GravaPropriedade.
_REG_PROPRIEDADEPS PropriedadesDe(const _REG_IN_MESTREPS& registro);

// Sets one text field from "CAMPO=VALOR" (VALOR in UTF-8). False with a
// message naming the field when the name is unknown or the value is refused.
bool DefinePropriedade(_REG_PROPRIEDADEPS& registro, std::string_view definicao, std::string& erro);

}  // namespace in68
