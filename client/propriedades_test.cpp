#include "client/propriedades.h"

#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

namespace velin68 {
namespace {

TEST(Propriedades, LimitsAreCountedInRecordBytes) {
  // Index 0 is the first name, limit 40, and index 3 the first fax, limit 20; reordering the table
  // changes what these cases test.
  const CampoPropriedade& nome = CamposPropriedades()[0];
  const CampoPropriedade& fax = CamposPropriedades()[3];
  // Twenty A, twenty x and an é are 42 bytes in UTF-8 but 41 in the record, still one over the
  // limit.
  const struct {
    const CampoPropriedade* campo;
    std::string texto;
    const char* recusa;  // empty: accepted
  } casos[] = {
      {&nome, std::string(40, 'A'), ""},
      {&nome, std::string(41, 'A'), "no máximo 40"},
      {&nome, std::string(20, 'A') + std::string(20, 'x') + "é", "no máximo 40"},
      {&nome, "José Conceição", ""},  // accented letters are one byte each
      {&nome, "Preço € 5", ""},
      {&nome, "日本", "não guarda"},
      {&fax, std::string(20, '9'), ""},
      {&fax, std::string(21, '9'), "no máximo 20"},
  };
  for (const auto& c : casos) {
    const std::string r = ValidaPropriedade(*c.campo, c.texto);
    // A refusal is matched by a fragment, an acceptance by the empty text.
    if (*c.recusa == '\0') {
      EXPECT_EQ(r, "") << c.texto;
    } else {
      EXPECT_NE(r.find(c.recusa), std::string::npos) << c.texto << ": " << r;
    }
  }
}

TEST(Propriedades, EveryFieldGoesToItsPlaceWithItsNul) {
  _REG_IN_MESTREPS lido{};
  _REG_PROPRIEDADEPS gravado{};
  std::memset(&gravado, 'x', sizeof gravado);  // what a field writes over shows
  for (const CampoPropriedade& c : CamposPropriedades()) {
    // The limit in bytes; a CPF is whole or nothing.
    const std::string texto = c.cpf ? "123.456.789-09" : std::string(c.limite - 1, 'a') + "ç";
    const std::string bytes = c.cpf ? texto : std::string(c.limite - 1, 'a') + "\xE7";
    ASSERT_EQ(ValidaPropriedade(c, texto), "") << c.rotulo;
    GravaCampo(gravado, c, texto);
    const char* destino = reinterpret_cast<const char*>(&gravado) + c.posicao_gravacao;
    EXPECT_EQ(std::string(destino, strnlen(destino, c.tamanho)), bytes) << c.rotulo;
    // The NUL when the field has room for one (the e-mails and the medium fill theirs).
    if (bytes.size() < c.tamanho) {
      EXPECT_EQ(destino[bytes.size()], '\0') << c.rotulo;
    }
    // The same bytes read back from Le's record.
    std::memcpy(reinterpret_cast<char*>(&lido) + c.posicao_leitura, destino, c.tamanho);
    EXPECT_EQ(LeCampo(lido, c), texto) << c.rotulo;
  }
  // Every text field of the record has its edit: OK sends back all that is stored.
  size_t bytes_dos_campos = 0;
  for (const CampoPropriedade& c : CamposPropriedades()) bytes_dos_campos += c.tamanho;
  EXPECT_EQ(bytes_dos_campos, sizeof(_REG_PROPRIEDADEPS));
}

TEST(Propriedades, ACpfIsWholeOrEmpty) {
  const CampoPropriedade& cpf = CamposPropriedades()[1];
  ASSERT_TRUE(cpf.cpf);
  EXPECT_EQ(cpf.limite, 14u);  // what the counter shows can be reached
  for (const char* aceito : {"", "123.456.789-09", "000.000.000-00"}) {
    EXPECT_EQ(ValidaPropriedade(cpf, aceito), "") << aceito;
  }
  // A partial entry as the masked edit returns it ("1234" typed) is refused.
  for (const char* recusado :
       {"123.4.-", "123.456.789-0", "12345678909", "123.456.789-0a", "123,456.789-09"}) {
    EXPECT_NE(ValidaPropriedade(cpf, recusado).find("incompleto"), std::string::npos) << recusado;
  }
}

TEST(Propriedades, GroupsLabelsLimitsAndPlacesOfTheFields) {
  const struct {
    const char* grupo;
    const char* rotulo;
    size_t limite;
    size_t posicao_gravacao;
  } esperados[] = {
      {"Responsável", "Nome:", 40, 0},
      {"Responsável", "CPF:", 14, 42},
      {"Responsável", "Telefone:", 20, 64},
      {"Responsável", "Fax:", 20, 86},
      {"Responsável", "E-mail:", 50, 258},
      {"Analista de Sistemas", "Nome:", 40, 108},
      {"Analista de Sistemas", "Telefone:", 20, 150},
      {"Analista de Sistemas", "Fax:", 20, 172},
      {"Analista de Sistemas", "E-mail:", 50, 308},
      {"", "Equipamento Utilizado:", 40, 194},
      {"", "Sistema Operacional:", 20, 236},
      {"", "Meio Físico de Entrega:", 20, 358},
  };
  ASSERT_EQ(CamposPropriedades().size(), std::size(esperados));
  for (size_t i = 0; i < std::size(esperados); ++i) {
    const CampoPropriedade& c = CamposPropriedades()[i];
    EXPECT_STREQ(c.grupo, esperados[i].grupo) << i;
    EXPECT_STREQ(c.rotulo, esperados[i].rotulo) << i;
    EXPECT_EQ(c.limite, esperados[i].limite) << c.rotulo;
    EXPECT_EQ(c.posicao_gravacao, esperados[i].posicao_gravacao) << c.rotulo;
  }
}

}  // namespace
}  // namespace velin68
