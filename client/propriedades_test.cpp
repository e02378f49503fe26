/*
 * Checks the limits, the conversion and the offsets of the properties fields. One test tries texts
 * at and just over the limit, one sends a full text through each table entry and back, and one
 * compares the table with literal values, so a change of record layout or dialog order shows up
 * here.
 */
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
  for (const CampoPropriedade& c : CamposPropriedades()) {
    // The ç is two bytes in UTF-8 and one in the record, so for a limit of 20 the text has 21
    // bytes on the screen side and exactly 20 when stored.
    const std::string texto = std::string(c.limite - 1, 'a') + "ç";  // the limit in bytes
    ASSERT_EQ(ValidaPropriedade(c, texto), "") << c.rotulo;
    GravaCampo(gravado, c, texto);
    const char* destino = reinterpret_cast<const char*>(&gravado) + c.posicao_gravacao;
    EXPECT_EQ(std::string(destino), std::string(c.limite - 1, 'a') + "\xE7") << c.rotulo;
    // The same bytes read back from Le's record.
    std::memcpy(reinterpret_cast<char*>(&lido) + c.posicao_leitura, destino, c.limite + 1);
    EXPECT_EQ(LeCampo(lido, c), texto) << c.rotulo;
  }
  // These members are not in the table; they are still empty after nine full-length writes, so no
  // field has run over their first byte.
  EXPECT_EQ(gravado.cEmailResponsavel[0], '\0');
  EXPECT_EQ(gravado.cEmailAnalista[0], '\0');
  EXPECT_EQ(gravado.cMeioFisico[0], '\0');
  EXPECT_EQ(CamposPropriedades().size(), 9u);
}

TEST(Propriedades, GroupsLabelsLimitsAndPlacesOfTheFields) {
  // The offsets leave room for the NUL: the CPF's 21 bytes and NUL start at 42 and end just before
  // the telephone at 64.
  const struct {
    const char* grupo;
    const char* rotulo;
    size_t limite;
    size_t posicao_gravacao;
  } esperados[] = {
      {"Responsável", "Nome:", 40, 0},
      {"Responsável", "CPF:", 21, 42},
      {"Responsável", "Telefone:", 20, 64},
      {"Responsável", "Fax:", 20, 86},
      {"Analista de Sistemas", "Nome:", 40, 108},
      {"Analista de Sistemas", "Telefone:", 20, 150},
      {"Analista de Sistemas", "Fax:", 20, 172},
      {"", "Equipamento Utilizado:", 40, 194},
      {"", "Sistema Operacional:", 20, 236},
  };
  // Fatal on a mismatch, because the loop indexes both tables with the same i.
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
