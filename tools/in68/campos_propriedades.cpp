/*
 * Prints, describes, copies and sets the twelve text properties from a single table, so that all
 * four jobs agree on names, widths and labels. Each row holds byte offsets into two record types,
 * and the functions reach a field by adding the offset to the record's start. Text is code page
 * 1252 inside a record and UTF-8 outside it, so it is converted on the way in and on the way out.
 */
#include "tools/in68/campos_propriedades.h"

#include <cstring>

#include "platform/text/cp1252.h"

namespace in68 {
namespace {

// The key is the stringized member name, so a name missing from either record does not compile.
// The width comes from _REG_PROPRIEDADEPS alone but also bounds reads from _REG_IN_MESTREPS, so a
// field must be equally wide in both.
#define QV_CAMPO(nome, arquivo, rotulo)                                          \
  CampoTexto {                                                                   \
#nome, offsetof(_REG_IN_MESTREPS, nome), offsetof(_REG_PROPRIEDADEPS, nome), \
        sizeof(_REG_PROPRIEDADEPS::nome), arquivo, rotulo                        \
  }

constexpr char kResponsavel[] = "Responsável pelas informações, ";
constexpr char kAnalista[] = "Analista responsável pelo sistema, ";

// The text of a record field: up to its terminator, never past its width.
std::string TextoDoCampo(const char* campo, size_t largura) {
  return std::string(campo, strnlen(campo, largura));
}

// The code-page text of a UTF-8 value, or false when a character has none
// or is a control character.
bool TextoValido(std::string_view utf8, std::string& cp1252) {
  cp1252 = qv::text::Utf8ToCp1252(utf8);
  // The round trip finds characters without a code: "日本" cannot come back from code page 1252 as
  // it went in.
  if (qv::text::Cp1252ToUtf8(cp1252) != utf8) return false;
  // Unsigned, because as a negative signed char 0xE9 (é) would compare below 0x20 and be refused
  // as a control character.
  for (unsigned char c : cp1252) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

const std::vector<CampoTexto>& CamposTexto() {
  // Built on the first call and kept until the program ends, so the reference stays valid. Row
  // order is output order in the listing, the help and the unknown-field message.
  static const std::vector<CampoTexto> campos = {
      QV_CAMPO(cNomeResponsavel, 40, std::string(kResponsavel) + "nome"),
      QV_CAMPO(cCPFResponsavel, 20, std::string(kResponsavel) + "C.P.F."),
      QV_CAMPO(cTelefoneResponsavel, 20, std::string(kResponsavel) + "telefone"),
      QV_CAMPO(cFaxResponsavel, 20, std::string(kResponsavel) + "fax"),
      QV_CAMPO(cNomeAnalista, 40, std::string(kAnalista) + "nome"),
      QV_CAMPO(cTelefoneAnalista, 20, std::string(kAnalista) + "telefone"),
      QV_CAMPO(cFaxAnalista, 20, std::string(kAnalista) + "fax"),
      QV_CAMPO(cEquipamento, 40, "Equipamento utilizado"),
      QV_CAMPO(cSistemaOperacional, 20, "Sistema operacional"),
      QV_CAMPO(cEmailResponsavel, 50, std::string(kResponsavel) + "e-mail"),
      QV_CAMPO(cEmailAnalista, 50, std::string(kAnalista) + "e-mail"),
      QV_CAMPO(cMeioFisico, 20, "Meio de armazenamento"),
  };
  return campos;
}

std::vector<std::string> ListaPropriedades(const _REG_IN_MESTREPS& registro) {
  std::vector<std::string> linhas = {
      "Versão do sistema: " + std::to_string(registro.iVersaoSistema),
      "Sessão de uso: " + std::to_string(registro.iSessaoUso),
      "Código do cliente: " + std::to_string(registro.iCodigoCliente),
      "Quantidade de terminais: " + std::to_string(registro.iQtdTerminais),
      std::string("Usa VPN: ") + (registro.cUsaVPN != 0 ? "sim" : "não"),
  };
  const char* base = reinterpret_cast<const char*>(&registro);
  for (const CampoTexto& campo : CamposTexto()) {
    linhas.push_back(
        campo.rotulo + ": " +
        qv::text::Cp1252ToUtf8(TextoDoCampo(base + campo.em_mestre, campo.largura_registro)));
  }
  return linhas;
}

std::string ChavesDefinir() {
  std::string texto;
  for (const CampoTexto& campo : CamposTexto()) {
    std::string chave = "  " + std::string(campo.nome);
    // Aligns the labels at column 24. The longest key, cTelefoneResponsavel, takes 22 with its
    // indent; resize would cut a key of more than 22 characters.
    chave.resize(24, ' ');
    texto +=
        chave + campo.rotulo + " (até " + std::to_string(campo.largura_arquivo) + " caracteres)\n";
  }
  return texto;
}

_REG_PROPRIEDADEPS PropriedadesDe(const _REG_IN_MESTREPS& registro) {
  _REG_PROPRIEDADEPS propriedades{};
  const char* origem = reinterpret_cast<const char*>(&registro);
  char* destino = reinterpret_cast<char*>(&propriedades);
  for (const CampoTexto& campo : CamposTexto()) {
    // Copies the raw bytes at full record width, with no conversion, because both records hold the
    // same code page.
    std::memcpy(destino + campo.em_propriedade, origem + campo.em_mestre, campo.largura_registro);
  }
  return propriedades;
}

// The record changes only after both checks pass, so a refusal leaves it as it was.
bool DefinePropriedade(_REG_PROPRIEDADEPS& registro, std::string_view definicao,
                       std::string& erro) {
  // Only the first '=' separates, so "cEquipamento=A=B" stores "A=B". Nothing after the '=' is a
  // valid value and clears the field.
  const size_t igual = definicao.find('=');
  if (igual == std::string_view::npos) {
    erro = "\"" + std::string(definicao) + "\": use CAMPO=VALOR";
    return false;
  }
  const std::string_view nome = definicao.substr(0, igual);
  const std::string_view valor = definicao.substr(igual + 1);
  for (const CampoTexto& campo : CamposTexto()) {
    if (nome != campo.nome) continue;
    std::string texto;
    if (!TextoValido(valor, texto)) {
      erro = std::string(campo.nome) +
             ": o valor tem um caractere que o arquivo não guarda (fora do código 1252 ou de "
             "controle)";
      return false;
    }
    // Measured after conversion, one byte a character: "João Conceição" counts 14, not its 17
    // UTF-8 bytes.
    if (texto.size() > campo.largura_arquivo) {
      erro = std::string(campo.nome) + ": no máximo " + std::to_string(campo.largura_arquivo) +
             " caracteres (o valor tem " + std::to_string(texto.size()) + ")";
      return false;
    }
    char* destino = reinterpret_cast<char*>(&registro) + campo.em_propriedade;
    // Clearing first keeps the tail of a longer old value from surviving, and ends a shorter text,
    // since the copy below adds no terminator.
    std::memset(destino, 0, campo.largura_registro);
    std::memcpy(destino, texto.data(), texto.size());
    return true;
  }
  std::string nomes;
  for (const CampoTexto& campo : CamposTexto())
    nomes += std::string(nomes.empty() ? "" : ", ") + campo.nome;
  erro = "campo desconhecido \"" + std::string(nome) + "\"; os campos são " + nomes +
         " (veja in68 propriedades --help)";
  return false;
}

}  // namespace in68
