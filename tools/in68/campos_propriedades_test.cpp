#include "tools/in68/campos_propriedades.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace in68 {
namespace {

TEST(DefinePropriedade, StoresValuesThatFitAndRefusesTheRest) {
  // The over-long name is 40 digits and an X, one character past the limit. The key in small
  // letters shows that names are matched by exact case.
  const struct {
    const char* definicao;  // UTF-8
    bool aceita;
    // A fragment the message must contain, not the whole message.
    const char* erro_contem;
  } casos[] = {
      {"cNomeResponsavel=Ana Souza", true, ""},
      {"cNomeResponsavel=João Conceição", true, ""},
      {"cNomeResponsavel=", true, ""},
      {"cEmailAnalista=analista@empresa-exemplo-com-nome-longo.com.br", true, ""},  // 48
      {"cMeioFisico=Pen drive USB 16 GB ok", false, "cMeioFisico: no máximo 20"},   // 24
      {"cNomeResponsavel=1234567890123456789012345678901234567890X", false, "no máximo 40"},
      {"cNomeResponsavel=Linha\nquebrada", false, "cNomeResponsavel"},
      {"cCPFResponsavel=\t123", false, "cCPFResponsavel"},
      {"cEquipamento=PC 日本", false, "fora do código 1252"},
      {"cNomeDesconhecido=x", false, "campo desconhecido"},
      {"cnomeresponsavel=x", false, "campo desconhecido"},
      {"cNomeResponsavel", false, "CAMPO=VALOR"},
  };
  for (const auto& c : casos) {
    _REG_PROPRIEDADEPS registro{};
    std::string erro;
    EXPECT_EQ(DefinePropriedade(registro, c.definicao, erro), c.aceita) << c.definicao;
    EXPECT_NE(erro.find(c.erro_contem), std::string::npos) << c.definicao << " -> " << erro;
  }
}

TEST(DefinePropriedade, ReplacesTheWholeFieldInCodePage1252) {
  _REG_PROPRIEDADEPS registro{};
  // Starts from a full field: on a zeroed record, a missing clear would go unnoticed.
  std::memset(registro.cNomeResponsavel, 'x', sizeof registro.cNomeResponsavel);
  std::string erro;
  ASSERT_TRUE(DefinePropriedade(registro, "cNomeResponsavel=José", erro)) << erro;
  // é is the single byte 0xE9 here, so the name takes four bytes and the zeros must start at index
  // 4.
  EXPECT_EQ(std::string(registro.cNomeResponsavel, 4), "Jos\xE9");
  for (size_t i = 4; i < sizeof registro.cNomeResponsavel; ++i) {
    EXPECT_EQ(registro.cNomeResponsavel[i], '\0') << "byte " << i;
  }
  EXPECT_EQ(registro.cCPFResponsavel[0], '\0');
}

TEST(ListaPropriedades, PrintsAllSeventeenFieldsAndNoByteBeyondAField) {
  _REG_IN_MESTREPS registro{};
  registro.iVersaoSistema = 3;
  registro.cUsaVPN = 1;
  std::memcpy(registro.cNomeResponsavel, "Ana", 3);
  std::memset(registro.cEmailResponsavel, 'e', sizeof registro.cEmailResponsavel);  // no NUL
  std::memset(registro.cEmailAnalista, 'a', sizeof registro.cEmailAnalista);
  const auto linhas = ListaPropriedades(registro);
  ASSERT_EQ(linhas.size(), 17u);
  EXPECT_EQ(linhas[0], "Versão do sistema: 3");
  EXPECT_EQ(linhas[4], "Usa VPN: sim");
  EXPECT_EQ(linhas[5], "Responsável pelas informações, nome: Ana");
  EXPECT_EQ(linhas[14], "Responsável pelas informações, e-mail: " + std::string(50, 'e'));
  EXPECT_EQ(linhas[16], "Meio de armazenamento: ");
  // Labels for people: no field name of the records.
  for (const std::string& linha : linhas) {
    EXPECT_EQ(linha.find('_'), std::string::npos) << linha;
    EXPECT_FALSE(linha[0] == 'c' || linha[0] == 'i') << linha;
  }
}

TEST(ChavesDefinir, ListsEveryKeyWithItsLabel) {
  const std::string chaves = ChavesDefinir();
  for (const CampoTexto& campo : CamposTexto()) {
    // The spaces on both sides make the match a whole key, not part of a longer one.
    const size_t linha = chaves.find("  " + std::string(campo.nome) + " ");
    ASSERT_NE(linha, std::string::npos) << campo.nome;
    // Cut at the line's end, so the label and width must stand on the key's own line.
    const std::string texto = chaves.substr(linha, chaves.find('\n', linha) - linha);
    EXPECT_NE(texto.find(campo.rotulo + " (até " + std::to_string(campo.largura_arquivo)),
              std::string::npos)
        << texto;
  }
}

TEST(PropriedadesDe, CarriesTheTwelveTextFields) {
  _REG_IN_MESTREPS registro{};
  std::memcpy(registro.cMeioFisico, "CD-ROM", 6);
  std::memcpy(registro.cNomeAnalista, "Bruno", 5);
  // The string comparisons below need a terminator, which comes from the zeroed source record
  // because whole fields are copied.
  const _REG_PROPRIEDADEPS propriedades = PropriedadesDe(registro);
  EXPECT_STREQ(propriedades.cMeioFisico, "CD-ROM");
  EXPECT_STREQ(propriedades.cNomeAnalista, "Bruno");
}

}  // namespace
}  // namespace in68
