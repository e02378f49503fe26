/*
 * Describes each editable property as a table row and moves its text between the dialog (UTF-8)
 * and fixed-size record fields (code page 1252). Reading and writing use two different record
 * types, so a row holds an offset into each. ValidaPropriedade must accept a text before
 * GravaCampo stores it, since GravaCampo cuts long text without reporting it.
 */
#include "client/propriedades.h"

#include <cstring>

#include "platform/text/cp1252.h"

namespace velin68 {
namespace {

// One field name yields the size and both offsets, so it must exist in both records. The size
// comes from the written record, yet LeCampo also uses it as its bound in the read one.
#define QV_CAMPO(grupo, rotulo, campo, limite, cpf)                                              \
  CampoPropriedade {                                                                             \
    grupo, rotulo, limite, sizeof(_REG_PROPRIEDADEPS::campo), offsetof(_REG_IN_MESTREPS, campo), \
        offsetof(_REG_PROPRIEDADEPS, campo), cpf                                                 \
  }

constexpr char kResponsavel[] = "Responsável";
constexpr char kAnalista[] = "Analista de Sistemas";

const CampoPropriedade kCampos[] = {
    QV_CAMPO(kResponsavel, "Nome:", cNomeResponsavel, 40, false),
    QV_CAMPO(kResponsavel, "CPF:", cCPFResponsavel, kTamanhoCPF, true),
    QV_CAMPO(kResponsavel, "Telefone:", cTelefoneResponsavel, 20, false),
    QV_CAMPO(kResponsavel, "Fax:", cFaxResponsavel, 20, false),
    // The e-mails and the medium fill their fields whole, without a NUL.
    QV_CAMPO(kResponsavel, "E-mail:", cEmailResponsavel, 50, false),
    QV_CAMPO(kAnalista, "Nome:", cNomeAnalista, 40, false),
    QV_CAMPO(kAnalista, "Telefone:", cTelefoneAnalista, 20, false),
    QV_CAMPO(kAnalista, "Fax:", cFaxAnalista, 20, false),
    QV_CAMPO(kAnalista, "E-mail:", cEmailAnalista, 50, false),
    QV_CAMPO("", "Equipamento Utilizado:", cEquipamento, 40, false),
    QV_CAMPO("", "Sistema Operacional:", cSistemaOperacional, 20, false),
    QV_CAMPO("", "Meio Físico de Entrega:", cMeioFisico, 20, false),
};

// "999.999.999-99": the CPF as the masked edit gives it.
bool CPFCompleto(std::string_view texto) {
  if (texto.size() != kTamanhoCPF) return false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    // Dots belong at 3 and 7, the hyphen at 11, digits elsewhere. Only the shape is tested, not
    // the check digits.
    const bool ok = i == 3 || i == 7 ? c == '.' : i == 11 ? c == '-' : c >= '0' && c <= '9';
    if (!ok) return false;
  }
  return true;
}

#undef QV_CAMPO

}  // namespace

std::span<const CampoPropriedade> CamposPropriedades() {
  return kCampos;
}

std::string ValidaPropriedade(const CampoPropriedade& campo, const std::string& utf8) {
  const std::string cp1252 = qv::text::Utf8ToCp1252(utf8);
  // A character missing from code page 1252 does not survive the round trip, so the comparison
  // exposes it.
  if (qv::text::Cp1252ToUtf8(cp1252) != utf8) {
    return "O texto tem caracteres que o arquivo das propriedades não guarda.";
  }
  if (campo.cpf && !cp1252.empty() && !CPFCompleto(cp1252)) {
    return "O CPF está incompleto: digite os 11 dígitos, ou apague-o.";
  }
  // Counts code page 1252 bytes, one per character: "ã" counts as 1 although it takes two bytes in
  // UTF-8.
  if (cp1252.size() > campo.limite) {
    return "O texto tem " + std::to_string(cp1252.size()) +
           " caracteres; o campo aceita no máximo " + std::to_string(campo.limite) + ".";
  }
  return {};
}

std::string LeCampo(const _REG_IN_MESTREPS& registro, const CampoPropriedade& campo) {
  const char* inicio = reinterpret_cast<const char*>(&registro) + campo.posicao_leitura;
  // strnlen stops at the field's end, because a full field has no NUL.
  return qv::text::Cp1252ToUtf8(std::string(inicio, strnlen(inicio, campo.tamanho)));
}

void GravaCampo(_REG_PROPRIEDADEPS& registro, const CampoPropriedade& campo,
                const std::string& utf8) {
  const std::string cp1252 = qv::text::Utf8ToCp1252(utf8);
  char* destino = reinterpret_cast<char*>(&registro) + campo.posicao_gravacao;
  const size_t n = std::min(cp1252.size(), campo.limite);  // accepted texts fit
  std::memcpy(destino, cp1252.data(), n);
  // A text that fills the field gets no NUL, as one would land in the next field. After a shorter
  // text, bytes beyond the NUL keep their old content.
  if (n < campo.tamanho) destino[n] = '\0';
}

}  // namespace velin68
