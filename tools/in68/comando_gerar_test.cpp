// How in68 gerar reads its options and prints the list of generated files.
#include "tools/in68/comando_gerar.h"

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "tools/in68/resumo_arquivos.h"

namespace in68 {
namespace {

// LinhasDosArquivos cuts the list at each CR, which ends a name rather than separating two, so the
// CR after the last name adds no empty line. An empty list gives no lines at all.
TEST(LinhasDosArquivosTest, OneNameALine) {
  struct Caso {
    const char* lista;
    // When this is true the pieces come in pairs, a name and then its description, and each pair
    // makes one line joined by a tab. Four pieces give two lines.
    bool descricoes;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"", false, {}},
      {"CNLC0125.dat\rCNSM0125.dat\rTBPlano.dat\rTBHist.dat\r",
       false,
       {"CNLC0125.dat", "CNSM0125.dat", "TBPlano.dat", "TBHist.dat"}},
      {"CNCO2025.txt", false, {"CNCO2025.txt"}},  // a last name without its CR
      {"EF0125.TXT\rLivro de entradas\rEF0225.TXT\rLivro de saídas\r",
       true,
       {"EF0125.TXT\tLivro de entradas", "EF0225.TXT\tLivro de saídas"}},
      {"EF0125.TXT\r", true, {"EF0125.TXT"}},  // a name without its description
  };
  for (const Caso& c : casos) {
    // The list is printed when a row fails, since the rows have no names of their own.
    EXPECT_EQ(LinhasDosArquivos(c.lista, c.descricoes), c.linhas) << c.lista;
  }
}

// One record, one byte, one file: the nouns agree with their numbers.
TEST(LinhaDoArquivo, NounsAgreeWithTheirNumbers) {
  // Zero takes the plural, and the row with 0 records and 0 bytes also gets a last column,
  // "vazio". The row with 1 record and 3 bytes shows that each noun follows its own number.
  const struct {
    uintmax_t registros, bytes;
    const char* linha;
  } casos[] = {
      {0, 0, "A.dat\t0 registros\t0 bytes\tvazio"},
      {1, 1, "A.dat\t1 registro\t1 byte"},
      {1, 3, "A.dat\t1 registro\t3 bytes"},
      {2, 6, "A.dat\t2 registros\t6 bytes"},
  };
  for (const auto& c : casos) {
    ResumoArquivo resumo;
    // The rows describe a file that is present; what varies between them is the two counts.
    resumo.existe = true;
    resumo.registros = c.registros;
    resumo.bytes = c.bytes;
    EXPECT_EQ(LinhaDoArquivo("A.dat", resumo), c.linha);
  }
}

// A period longer than 100 years writes some names twice: the command says
// so, and from which month; a period of 100 years exactly does not.
TEST(AvisoNomesRepetidos, OnlyAPeriodBeyondACenturyRepeatsANameAndIsTold) {
  // January 1948 to December 2047 is exactly 1200 months, the longest period that gets no warning.
  EXPECT_EQ(AvisoNomesRepetidos(MesParaNumero(1, 1948), MesParaNumero(12, 2047)), "");
  EXPECT_EQ(AvisoNomesRepetidos(MesParaNumero(1, 2025), MesParaNumero(3, 2025)), "");
  // Both ends count, so this period has 1201 months. A name such as CNLC0125.dat holds the month
  // and two digits of the year, so 12/2126 would write the names of 12/2026 again; it is the first
  // month to do so.
  const std::string aviso = AvisoNomesRepetidos(MesParaNumero(12, 2026), MesParaNumero(12, 2126));
  EXPECT_NE(aviso.find("o período de 12/2026 a 12/2126 passa de 100 anos"), std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("(a partir de 12/2126)"), std::string::npos) << aviso;
}

// The client's period dialog: a reversed period first, then the initial
// month, then the final month against the company's period.
TEST(MesesNoPeriodo, BothMonthsLieInTheCompanysPeriod) {
  const uint16_t primeiro = MesParaNumero(1, 2024);
  const uint16_t ultimo = MesParaNumero(12, 2024);
  // The last row has both months outside the period, 01/2023 before it and 01/2025 after it, and
  // expects the message about the initial month, which fixes the order of the two checks.
  const struct {
    uint16_t inicial, final;
    const char* contem;  // nullptr: accepted
  } casos[] = {
      {primeiro, ultimo, nullptr},
      {MesParaNumero(6, 2024), MesParaNumero(6, 2024), nullptr},
      {MesParaNumero(12, 2023), ultimo, "o mês inicial 12/2023 está fora"},
      {MesParaNumero(1, 2025), MesParaNumero(1, 2025), "o mês inicial 01/2025 está fora"},
      {primeiro, MesParaNumero(1, 2025), "o mês final 01/2025 está fora"},
      {MesParaNumero(1, 2023), MesParaNumero(1, 2025), "o mês inicial 01/2023"},
  };
  for (const auto& c : casos) {
    std::string erro;
    EXPECT_EQ(MesesNoPeriodo(c.inicial, c.final, primeiro, ultimo, "LOJA1", erro),
              c.contem == nullptr)
        << erro;
    // An accepted row has no message to look at. A refused one must name the month at fault and
    // also the company with its period.
    if (c.contem == nullptr) continue;
    EXPECT_NE(erro.find(c.contem), std::string::npos) << erro;
    EXPECT_NE(erro.find("da empresa LOJA1 (01/2024 a 12/2024)"), std::string::npos) << erro;
  }
}

// A period from November 2026 to the calendar's last month: the months of
// 2027 and after are inside it like any other.
TEST(MesesNoPeriodo, TakesTheMonthsAfter2026UpToTheCalendarsEnd) {
  // The final year comes from the calendar's constant, so the last row checks its last month even
  // if the constant changes.
  const uint16_t primeiro = MesParaNumero(11, 2026);
  const uint16_t ultimo = MesParaNumero(12, kUltimoAnoValido);
  const struct {
    uint16_t inicial, final;
  } casos[] = {
      {primeiro, ultimo},
      {MesParaNumero(12, 2026), MesParaNumero(1, 2027)},
      {MesParaNumero(1, 2027), MesParaNumero(2, 2027)},
      {ultimo, ultimo},
  };
  for (const auto& c : casos) {
    std::string erro;
    EXPECT_TRUE(MesesNoPeriodo(c.inicial, c.final, primeiro, ultimo, "LOJA1", erro)) << erro;
  }
  // The refusal side of the same period: October 2026 is one month before its start, although the
  // final month, 01/2027, lies inside.
  std::string erro;
  EXPECT_FALSE(MesesNoPeriodo(MesParaNumero(10, 2026), MesParaNumero(1, 2027), primeiro, ultimo,
                              "LOJA1", erro));
  EXPECT_NE(erro.find("o mês inicial 10/2026 está fora do período da empresa LOJA1 (11/2026 a " +
                      FormataMes(ultimo, true) + ")"),
            std::string::npos)
      << erro;
}

TEST(ConfereOpcoes, RefusesOptionsThatDoNotApply) {
  // Whether --unico applies depends on module and version together: CN takes it in 86 and 87 but
  // not in 68, and FN does not take it in 86.
  const struct {
    const char* modulo;
    int versao;
    bool unico;
    // -1 means that no branch was given. Branch 0 counts as given, which is why the EF row with 0
    // is refused.
    int filial;
    const char* inicial;
    const char* final;
    const char* contem;  // nullptr: accepted
  } casos[] = {
      {"CN", 68, false, -1, "01/2024", "03/2024", nullptr},
      {"CN", 86, true, -1, "01/2024", "03/2024", nullptr},
      {"CN", 87, true, -1, "01/2024", "03/2024", nullptr},
      {"ES", 68, false, 2, "01/2024", "01/2024", nullptr},
      {"CN", 68, false, -1, "03/2024", "01/2024", "o mês final 01/2024 é anterior ao inicial"},
      {"CN", 68, true, -1, "01/2024", "03/2024", "não se aplica ao módulo CN na versão 68"},
      {"FN", 86, true, -1, "01/2024", "03/2024", "não se aplica ao módulo FN na versão 86"},
      {"CN", 68, false, 1, "01/2024", "03/2024", "--filial vale só para o módulo ES"},
      {"EF", 86, false, 0, "01/2024", "03/2024", "não se aplica ao módulo EF"},
      {"CN", 68, false, -1, "1/2024", "03/2024", "mês inicial inválido"},
      {"CN", 68, false, -1, "01/2024", "2024-03", "mês final inválido"},
  };
  for (const auto& c : casos) {
    OpcoesGerar o;
    o.modulo = c.modulo;
    o.sessao.versao = c.versao;
    o.unico = c.unico;
    o.filial = c.filial;
    o.inicial = c.inicial;
    o.final = c.final;
    // These start afresh for each row, so a month or a message left by one row cannot make the
    // next one pass.
    uint16_t inicial = 0;
    uint16_t final = 0;
    std::string erro;
    EXPECT_EQ(ConfereOpcoes(o, inicial, final, erro), c.contem == nullptr) << c.modulo << erro;
    if (c.contem == nullptr) {
      // The months come back as numbers; formatted again they must equal the text that was typed.
      // That holds for accepted rows because a month without its leading zero, such as "1/2024",
      // is refused.
      EXPECT_EQ(FormataMes(inicial, true), c.inicial);
      EXPECT_EQ(FormataMes(final, true), c.final);
    } else {
      EXPECT_NE(erro.find(c.contem), std::string::npos) << erro;
    }
  }
}

}  // namespace
}  // namespace in68
