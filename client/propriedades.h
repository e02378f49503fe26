// The fields of the properties dialog: where each one sits in the two
// records of lavro, its limit, and the test of a text before it is stored.
//
//   ValidaPropriedade(kCamposPropriedades[0], "Ana Souza") is empty (accepted)
//
// Texts on the screen are UTF-8; the records hold code page 1252, so a text
// is accepted only when every character has a byte there and the bytes fit
// the field with its terminating NUL. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "server/interface/iqvin_mestre.h"

namespace velin68 {

struct CampoPropriedade {
  const char* grupo;        // UTF-8; empty: outside the group boxes
  const char* rotulo;       // UTF-8, as the dialog shows it
  size_t limite;            // the most bytes the text may hold
  size_t posicao_leitura;   // offset in _REG_IN_MESTREPS
  size_t posicao_gravacao;  // offset in _REG_PROPRIEDADEPS
  bool cpf;                 // the masked CPF edit
};

// In the dialog's order.
std::span<const CampoPropriedade> CamposPropriedades();

// Why the text cannot be stored (UTF-8), or empty when it can.
std::string ValidaPropriedade(const CampoPropriedade& campo, const std::string& utf8);

// The field's text as the record holds it (UTF-8).
std::string LeCampo(const _REG_IN_MESTREPS& registro, const CampoPropriedade& campo);
// Stores an accepted text with its NUL; the e-mails and the medium stay empty.
void GravaCampo(_REG_PROPRIEDADEPS& registro, const CampoPropriedade& campo,
                const std::string& utf8);

}  // namespace velin68
