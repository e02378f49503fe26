// The numeric fields of the inventory lines and the E/S indicator.
#include "server/generators/inventory/linhas_estoque.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "server/generators/inventory/in_estoque.h"

namespace qv::estoque {
namespace {

// Each field keeps its count of implied decimals whatever the value's own
// count: a reader of the file takes the quantity in thousandths, the unit
// cost in ten-thousandths and the total in cents on every line.
TEST(LinhasEstoque, EachNumberFieldHoldsAFixedCountOfDecimals) {
  const struct {
    int64_t valor;  // ten-thousandths
    const char* quantidade;
    const char* unitario;  // the unit cost `valor` (its cost value times 10000)
  } casos[] = {
      {0, "00000000000000000", "00000000000000000"},
      {120000, "00000000000012000", "00000000000120000"},       // 12: no decimal
      {125000, "00000000000012500", "00000000000125000"},       // 12.5: one decimal
      {12000, "00000000000001200", "00000000000012000"},        // 1.20: two
      {694350, "00000000000069435", "00000000000694350"},       // 69.435: three
      {281800, "00000000000028180", "00000000000281800"},       // 28.18
      {10, "00000000000000001", "00000000000000010"},           // 0.001
      {999'999'999'999'999'990, "99999999999999999", nullptr},  // 17 nines at three decimals
  };
  for (const auto& c : casos) {
    std::string campo;
    ASSERT_EQ(CampoQuantidade(c.valor, campo), S_OK) << c.valor;
    EXPECT_EQ(campo, c.quantidade) << c.valor;
    if (c.unitario == nullptr) continue;
    ASSERT_EQ(CampoCustoUnitario(c.valor * kEscalaCusto, campo), S_OK) << c.valor;
    EXPECT_EQ(campo, c.unitario) << c.valor;
  }
  // Four decimals: the unit cost holds them, the quantity cannot.
  std::string campo;
  ASSERT_EQ(CampoCustoUnitario(int64_t{700978} * kEscalaCusto, campo), S_OK);
  EXPECT_EQ(campo, "00000000000700978");  // 70.0978
  ASSERT_EQ(CampoCustoUnitario((INT64_MAX / kEscalaCusto) * kEscalaCusto, campo), S_OK);
  EXPECT_EQ(campo, "00922337203685477");  // the largest a cost value carries
}

TEST(LinhasEstoque, AValueItsFieldCannotHoldIsRefusedNotCut) {
  const struct {
    const char* caso;
    int64_t quantidade;  // ten-thousandths
    int64_t custo;       // raw cost value
    HRESULT esperado;
  } casos[] = {
      {"quantity with a fourth decimal", 12345, 10000, QVES_E_VALOR_DO_CAMPO},
      {"quantity of one ten-thousandth", 1, 10000, QVES_E_VALOR_DO_CAMPO},
      {"negative quantity", -10000, 10000, QVES_E_VALOR_DO_CAMPO},
      {"negative unit cost", 10000, -10000 * 10000, QVES_E_VALOR_DO_CAMPO},
      {"quantity of 18 digits", 1'000'000'000'000'000'000, 0, DISP_E_OVERFLOW},
  };
  for (const auto& c : casos) {
    _REG_MOVESTOQUEPS movimento{};
    movimento.cyQuantidade = c.quantidade;
    movimento.cyCusto = c.custo;
    movimento.iData = 1;
    const _REG_PRODUTOPS produto{};
    const _REG_CONSULTADOCUMENTOPS documento{};
    LinhaMovimento linha;
    linha.bytes[0] = 'x';
    DatasDosMovimentos datas;
    EXPECT_EQ(MontaLinhaMovimento(movimento, produto, documento, datas, linha), c.esperado)
        << c.caso;
    EXPECT_EQ(linha.bytes[0], 'x') << c.caso;
    _REG_INVENTARIOPS entrada{};
    entrada.cyQuantidade = c.quantidade;
    entrada.cyCusto = c.custo;
    LinhaInventario inventario;
    inventario.bytes[0] = 'x';
    EXPECT_EQ(MontaLinhaInventario("18122026", entrada, produto, inventario), c.esperado) << c.caso;
    EXPECT_EQ(inventario.bytes[0], 'x') << c.caso;
  }
  std::string campo = "antes";
  EXPECT_EQ(CampoQuantidade(12345, campo), QVES_E_VALOR_DO_CAMPO);
  EXPECT_EQ(campo, "antes");
}

TEST(LinhasEstoque, UnitCostDividesTheCostValueBy10000Truncating) {
  const struct {
    int64_t custo;  // raw cost value
    int64_t unitario;
    const char* campo;
  } casos[] = {
      {123450000, 12345, "00000000000012345"},  // 1.2345
      {123459999, 12345, "00000000000012345"},  // the remainder is dropped, not rounded
      {123455000, 12345, "00000000000012345"},  // a half is dropped too
      {50000000, 5000, "00000000000005000"},    // 0.5
      {9999, 0, "00000000000000000"},           // below one ten-thousandth
      {0, 0, "00000000000000000"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CustoUnitario(c.custo), c.unitario) << c.custo;
    std::string campo;
    ASSERT_EQ(CampoCustoUnitario(c.custo, campo), S_OK) << c.custo;
    EXPECT_EQ(campo, c.campo) << c.custo;
  }
}

TEST(LinhasEstoque, TotalCostIsTheCurrencyProductInCentsTruncated) {
  const struct {
    const char* caso;
    int64_t quantidade;  // ten-thousandths
    int64_t custo;       // raw cost value
    const char* campo;
  } casos[] = {
      {"2 x 1.2345 = 2.469", 20000, 123450000, "00000000000000246"},
      {"12.5 x 0.5 = 6.25", 125000, 50000000, "00000000000000625"},
      {"69.435 x 28.18 = 1956.6783", 694350, int64_t{281800} * 10000, "00000000000195667"},
      {"12.5 x 1.20 = 15", 125000, 12000 * 10000, "00000000000001500"},
      {"1 x 0.0099: below a cent", 10000, 99 * 10000, "00000000000000000"},
      // A product halfway between two ten-thousandths is rounded first (a
      // tie to the even one), then its fraction of a cent is dropped.
      {"0.985 x 0.01 = 0.00985 -> 0.0098", 9850, 100 * 10000, "00000000000000000"},
      {"0.5 x 0.0199 = 0.00995 -> 0.0100", 5000, 199 * 10000, "00000000000000001"},
      {"0 x 1", 0, 10000 * 10000, "00000000000000000"},
      {"1 x the largest unit cost", 10000, (INT64_MAX / 10000) * 10000, "00009223372036854"},
  };
  for (const auto& c : casos) {
    std::string campo;
    ASSERT_EQ(CampoCustoTotal(c.quantidade, c.custo, campo), S_OK) << c.caso;
    EXPECT_EQ(campo, c.campo) << c.caso;
  }
  std::string campo = "antes";
  EXPECT_EQ(CampoCustoTotal(INT64_MAX / 2, 30000 * 10000, campo), DISP_E_OVERFLOW);
  EXPECT_EQ(campo, "antes");
}

TEST(LinhasEstoque, IndicatorOfEveryMovementKind) {
  // The index is the movement kind; 0 and 15 lie just outside the kinds that have an indicator.
  const char* esperados[] = {"",  "E", "S", "E", "S", "S", "E", "S",
                             "S", "S", "E", "E", "S", "S", "E", ""};
  for (uint8_t tipo = 0; tipo < 16; ++tipo) {
    // The braces turn the kind into an int, since a uint8_t would be printed as a character.
    EXPECT_EQ(IndicadorEntradaSaida(tipo), esperados[tipo]) << int{tipo};
  }
}

TEST(LinhasEstoque, AKindWithoutIndicatorLeavesItsByteZero) {
  _REG_MOVESTOQUEPS movimento{};
  movimento.cTipo = 15;
  movimento.iData = 1;
  _REG_PRODUTOPS produto{};
  _REG_CONSULTADOCUMENTOPS documento{};
  LinhaMovimento linha;
  DatasDosMovimentos datas;
  ASSERT_EQ(MontaLinhaMovimento(movimento, produto, documento, datas, linha), S_OK);
  // Poe counts positions from 1, so offset 119 is position 120, the indicator's.
  EXPECT_EQ(linha.bytes[119], '\0');
  EXPECT_EQ(std::string(linha.bytes + 154, 2), "\r\n");
}

TEST(LinhasEstoque, LineBreaksInsideATextBecomeBlanks) {
  _REG_PRODUTOPS produto{};
  std::strcpy(produto.cCodigo, "A\rB");
  std::strcpy(produto.cDescricao, "linha 1\nlinha 2");
  LinhaProduto linha;
  MontaLinhaProduto("18122026", produto, linha);
  // The explicit length copies the whole line, including any zero bytes.
  const std::string texto(linha.bytes, sizeof linha.bytes);
  EXPECT_EQ(texto.substr(8, 4), "A B ");
  EXPECT_EQ(texto.substr(28, 15), "linha 1 linha 2");
  // The first line break is at offset 73, the CR of the line end in a 75-byte line, so neither
  // text contributed one.
  EXPECT_EQ(texto.find_first_of("\r\n"), 73u);
}

}  // namespace
}  // namespace qv::estoque
