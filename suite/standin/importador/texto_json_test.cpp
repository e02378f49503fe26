// The scalar rules of the importer: texts, dates, amounts, company codes.
#include "suite/standin/importador/texto_json.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"

namespace qv::suite::importador {
namespace {

// Each row fills its limit exactly, so a limit off by one, or counted in UTF-8 bytes, fails here:
// "Ação €" takes 10 bytes in UTF-8 but 6 in code page 1252.
TEST(TextoJsonTest, TextsKeepTheirCharactersInCodePage1252) {
  const struct {
    const char* utf8;
    RegraTexto regra;
    const char* cp1252;
  } aceitos[] = {
      {"", Ate(0), ""},           {"Ação €", Ate(6), "A\xE7\xE3o \x80"},
      {"ÿ", Ate(1), "\xFF"},      {"linha 1\nlinha 2", LinhasAte(15), "linha 1\nlinha 2"},
      {"?", NaoVazioAte(1), "?"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one fails; the text streamed at
  // the end tells which row it was.
  for (const auto& caso : aceitos) {
    std::string cp, motivo;
    EXPECT_TRUE(ValidaTexto(caso.utf8, caso.regra, cp, motivo)) << caso.utf8 << ": " << motivo;
    EXPECT_EQ(cp, caso.cp1252) << caso.utf8;
  }
}

// The messages are compared whole, so a change of wording in ValidaTexto must be made here too.
// The rows cover length, emptiness, control characters with and without line feeds allowed,
// characters outside the code page and malformed UTF-8. The bytes C2 9D are well-formed and decode
// to U+009D, so that row reaches the control test, while FF cannot start any sequence.
TEST(TextoJsonTest, TextsRefused) {
  const struct {
    const char* utf8;
    RegraTexto regra;
    const char* motivo;
  } recusados[] = {
      {"abc", Ate(2), "texto de 3 caracteres excede o limite de 2 do campo"},
      {"ção", Ate(2), "texto de 3 caracteres excede o limite de 2 do campo"},
      {"", NaoVazioAte(5), "texto vazio"},
      {"a\nb", Ate(5), "caractere de controle U+000A (caractere 2) não é permitido"},
      {"a\rb", LinhasAte(5),
       "caractere de controle U+000D (caractere 2) não é permitido; as linhas se separam só por "
       "LF"},
      {"\x7F", Ate(5), "caractere de controle U+007F (caractere 1) não é permitido"},
      {"a\xC2\x9D", Ate(5), "caractere de controle U+009D (caractere 2) não é permitido"},
      {"ĉ", Ate(5), "caractere U+0109 (caractere 1) fora da página de código 1252"},
      {"😀", Ate(5), "caractere U+1F600 (caractere 1) fora da página de código 1252"},
      {"a\xFF", Ate(5), "texto com UTF-8 malformado"},
      {"\xC0\x80", Ate(5), "texto com UTF-8 malformado"},  // an overlong NUL
  };
  for (const auto& caso : recusados) {
    // The converted text is not checked, since a refusal may leave the characters before the bad
    // one in it.
    std::string cp, motivo;
    EXPECT_FALSE(ValidaTexto(caso.utf8, caso.regra, cp, motivo)) << caso.utf8;
    EXPECT_EQ(motivo, caso.motivo) << caso.utf8;
  }
}

// Expected numbers come from DiaParaNumero itself, so this tests the parsing and the accepted
// range, not the day numbering. The first and last accepted rows are the two ends of that range.
TEST(TextoJsonTest, Dates) {
  const struct {
    const char* texto;
    uint16_t dia;
  } aceitas[] = {
      {"1948-01-01", DiaParaNumero(1, 1, 1948)},   {"2000-02-29", DiaParaNumero(29, 2, 2000)},
      {"2024-02-29", DiaParaNumero(29, 2, 2024)},  {"2026-12-31", DiaParaNumero(31, 12, 2026)},
      {"2027-01-01", DiaParaNumero(1, 1, 2027)},   {"2096-02-29", DiaParaNumero(29, 2, 2096)},
      {"2126-12-31", DiaParaNumero(31, 12, 2126)},
  };
  for (const auto& caso : aceitas) {
    uint16_t dia = 0;
    std::string motivo;
    EXPECT_TRUE(LeDataIso(caso.texto, dia, motivo)) << caso.texto << ": " << motivo;
    EXPECT_EQ(dia, caso.dia) << caso.texto;
  }
  // The rows follow the order of the checks in reverse: year range, then calendar, then form.
  // 2100-02-29 lies within the years but is no leap day, as 2100 divides by 100 and not by 400.
  // The text with a time of day is refused for its length alone, though its first ten characters
  // are a good date.
  const struct {
    const char* texto;
    const char* motivo;
  } recusadas[] = {
      {"1947-12-31", "data \"1947-12-31\" fora dos anos de 1948 a 2126"},
      {"2127-01-01", "data \"2127-01-01\" fora dos anos de 1948 a 2126"},
      {"1927-01-01", "data \"1927-01-01\" fora dos anos de 1948 a 2126"},
      {"2100-02-29", "data \"2100-02-29\" não existe"},
      {"2025-02-29", "data \"2025-02-29\" não existe"},
      {"2025-04-31", "data \"2025-04-31\" não existe"},
      {"2025-00-10", "data \"2025-00-10\" não existe"},
      {"2025-01-00", "data \"2025-01-00\" não existe"},
      {"2025-1-05", "data \"2025-1-05\" não está na forma AAAA-MM-DD"},
      {"2025-01-05T00:00", "data \"2025-01-05T00:00\" não está na forma AAAA-MM-DD"},
      {"", "data \"\" não está na forma AAAA-MM-DD"},
  };
  for (const auto& caso : recusadas) {
    uint16_t dia = 0;
    std::string motivo;
    EXPECT_FALSE(LeDataIso(caso.texto, dia, motivo)) << caso.texto;
    EXPECT_EQ(motivo, caso.motivo) << caso.texto;
  }
}

// Expected values are in ten-thousandths, so "007" is 70000. The largest and smallest 64-bit
// values are both accepted, which pins down the range test on each side.
TEST(TextoJsonTest, Amounts) {
  const struct {
    const char* texto;
    int64_t valor;
  } aceitos[] = {
      {"0", 0},
      {"-0", 0},
      {"1234.5678", 12345678},
      {"12.5", 125000},
      {"-5.5", -55000},
      {"007", 70000},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
  };
  for (const auto& caso : aceitos) {
    // Starts at 1, not 0, so that the rows "0" and "-0" fail if LeValor returns true without
    // writing the value.
    int64_t valor = 1;
    std::string motivo;
    EXPECT_TRUE(LeValor(caso.texto, valor, motivo)) << caso.texto << ": " << motivo;
    EXPECT_EQ(valor, caso.valor) << caso.texto;
  }
  // 922337203685477.5808 is one unit above the largest value and is refused after being computed;
  // the row of twenty nines is refused by its digit count alone. In the last rows the form fails:
  // no digit before or after the point, a plus sign, an exponent, a leading space.
  const struct {
    const char* texto;
    const char* motivo;
  } recusados[] = {
      {"1.23456", "valor \"1.23456\" tem mais de quatro casas decimais"},
      {"922337203685477.5808",
       "valor \"922337203685477.5808\" excede o limite de um valor monetário"},
      {"99999999999999999999",
       "valor \"99999999999999999999\" excede o limite de um valor monetário"},
      {"", "valor \"\" não é um número decimal como \"1234.5678\""},
      {"-", "valor \"-\" não é um número decimal como \"1234.5678\""},
      {"1.", "valor \"1.\" não é um número decimal como \"1234.5678\""},
      {".5", "valor \".5\" não é um número decimal como \"1234.5678\""},
      {"+1", "valor \"+1\" não é um número decimal como \"1234.5678\""},
      {"1e3", "valor \"1e3\" não é um número decimal como \"1234.5678\""},
      {" 1", "valor \" 1\" não é um número decimal como \"1234.5678\""},
  };
  for (const auto& caso : recusados) {
    int64_t valor = 0;
    std::string motivo;
    EXPECT_FALSE(LeValor(caso.texto, valor, motivo)) << caso.texto;
    EXPECT_EQ(motivo, caso.motivo) << caso.texto;
  }
}

// The longest accepted code has 23 letters and the last refused one has 24, the two sides of the
// limit.
TEST(TextoJsonTest, CompanyCodes) {
  for (const char* codigo : {"A", "DEMO", "emp_01-b", "ABCDEFGHIJKLMNOPQRSTUVW"}) {
    std::string motivo;
    EXPECT_TRUE(ValidaCodigoEmpresa(codigo, motivo)) << codigo << ": " << motivo;
  }
  // Only the refusal is checked here, not its message. The space, both slashes and the point fail
  // on the character test, the empty code before it and the long one after it.
  for (const char* codigo : {"", "A B", "A\\B", "A/B", "A.B", "ABCDEFGHIJKLMNOPQRSTUVWX"}) {
    std::string motivo;
    EXPECT_FALSE(ValidaCodigoEmpresa(codigo, motivo)) << codigo;
  }
}

}  // namespace
}  // namespace qv::suite::importador
