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
  size_t tamanho;           // the field's bytes: the limit, with its NUL when one fits
  size_t posicao_leitura;   // offset in _REG_IN_MESTREPS
  size_t posicao_gravacao;  // offset in _REG_PROPRIEDADEPS
  bool cpf;                 // the masked CPF edit
};

// The CPF with its punctuation, "999.999.999-99".
inline constexpr size_t kTamanhoCPF = 14;

// In the dialog's order: the person responsible (with the e-mail), the
// analyst (with the e-mail), the equipment, the system and the medium the
// files are handed over on. Every stored value has its edit, so that OK
// sends back what the operator saw.
std::span<const CampoPropriedade> CamposPropriedades();

// Why the text cannot be stored (UTF-8), or empty when it can; a CPF is
// empty or whole.
std::string ValidaPropriedade(const CampoPropriedade& campo, const std::string& utf8);

// The field's text as the record holds it (UTF-8).
std::string LeCampo(const _REG_IN_MESTREPS& registro, const CampoPropriedade& campo);
// Stores an accepted text, with its NUL when the field has room for it.
void GravaCampo(_REG_PROPRIEDADEPS& registro, const CampoPropriedade& campo,
                const std::string& utf8);

}  // namespace velin68
