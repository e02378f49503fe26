// The numeric fields of the inventory lines and the E/S indicator.
#include "server/generators/inventory/linhas_estoque.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/money.h"

namespace qv::estoque {
namespace {

// The largest value has 16 digits, 12 before the comma and 4 after, so the appended "0" fills the
// 17 positions exactly.
TEST(LinhasEstoque, QuantityFieldAppendsOneDigitToTheShortForm) {
  const struct {
    int64_t quantidade;  // ten-thousandths
    const char* campo;
  } casos[] = {
      {125000, "00000000000012500"},                 // 12.5: two decimals, three implied
      {123450, "00000000000123450"},                 // 12.345: the "0" follows three decimals
      {12345, "00000000000123450"},                  // 1.2345: four decimals, five implied
      {0, "00000000000000000"},                      // 0,00 + "0"
      {9'999'999'999'999'999, "99999999999999990"},  // the largest the importer lets in
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CampoQuantidade(c.quantidade), c.campo) << c.quantidade;
  }
}

// The fields are built without the library's text conversion; they must be
// what FormataMoedaCurta gives, commas removed.
TEST(LinhasEstoque, NumberFieldsAgreeWithTheCurrencyLayer) {
  // Rebuilds the field from the library's text alone. It does not cut a longer number, just as the
  // Campo functions do not.
  auto esperado = [](int64_t valor, const char* sufixo) {
    std::string digitos = FormataMoedaCurta(valor);
    std::erase(digitos, ',');
    digitos += sufixo;
    return std::string(digitos.size() < 17 ? 17 - digitos.size() : 0, '0') + digitos;
  };
  // The fixed seed gives the same values in every run, so a mismatch can be repeated.
  std::mt19937_64 sorteio(5);
  // The list covers both sides of the 10000 boundary, where the integer part begins, a value too
  // wide for the field (INT64_MAX), and negatives, which take the library's path.
  std::vector<int64_t> valores = {0,
                                  1,
                                  9,
                                  10,
                                  99,
                                  100,
                                  1000,
                                  9999,
                                  10000,
                                  10001,
                                  99990,
                                  123450,
                                  9'999'999'999'999'999,
                                  INT64_MAX,
                                  -1,
                                  -5000,
                                  -123450};
  // These values run through every combination of four decimals with the integer parts 0, 1 and 2.
  for (int64_t v = 0; v < 30000; ++v) valores.push_back(v);
  for (int i = 0; i < 20000; ++i) {
    // The modulus keeps values to 16 digits at most, so the quantity with its suffix still fits
    // 17.
    valores.push_back(static_cast<int64_t>(sorteio() % 10'000'000'000'000'000ULL));
  }
  for (const int64_t v : valores) {
    ASSERT_EQ(CampoQuantidade(v), esperado(v, "0")) << v;
    // The division truncates toward zero, so -5000 becomes 0 and is built in place, while -123450
    // becomes -12 and still goes through the library.
    ASSERT_EQ(CampoCustoUnitario(v), esperado(v / 10000, "00")) << v;
  }
}

// The number and the field are checked separately, so a failure shows whether the division or the
// formatting is wrong. For 9999 the quotient is 0, whose digits "000" take the suffix "00" and
// then twelve more zeros.
TEST(LinhasEstoque, UnitCostDividesTheCostValueBy10000Truncating) {
  const struct {
    int64_t custo;  // raw cost value
    int64_t unitario;
    const char* campo;
  } casos[] = {
      {123450000, 12345, "00000000001234500"},  // 1.2345
      {123459999, 12345, "00000000001234500"},  // the remainder is dropped, not rounded
      {123455000, 12345, "00000000001234500"},  // a half is dropped too
      {50000000, 5000, "00000000000005000"},    // 0.5 -> 0,50 + "00"
      {9999, 0, "00000000000000000"},           // below one ten-thousandth
      {0, 0, "00000000000000000"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CustoUnitario(c.custo), c.unitario) << c.custo;
    EXPECT_EQ(CampoCustoUnitario(c.custo), c.campo) << c.custo;
  }
}

// A raw cost of 10000 is a unit cost of 1, so 15000 times 1 divided by 10000 is 1.5, a tie that
// goes to 2. The value 2 is written as "00002" and then filled with zeros.
TEST(LinhasEstoque, TotalCostRoundsTheProductAsTheCurrencyLayerDoes) {
  const struct {
    const char* caso;
    int64_t quantidade;  // ten-thousandths
    int64_t custo;       // raw cost value
    const char* campo;
  } casos[] = {
      {"2 x 1.2345", 20000, 123450000, "00000000000002469"},
      {"12.5 x 0.5", 125000, 50000000, "00000000000000625"},
      // The product 0.00015 lies halfway: the tie goes to the even 0.0002.
      {"1.5 x 0.0001", 15000, 10000, "00000000000000002"},
      // 0.00005: halfway between 0 and 0.0001, the tie goes to the even 0.
      {"0.5 x 0.0001", 5000, 10000, "00000000000000000"},
      // 0.00025: the tie goes to 0.0002, not up to 0.0003.
      {"2.5 x 0.0001", 25000, 10000, "00000000000000002"},
      // 0.000151 is above the half: 0.0002.
      {"1.51 x 0.0001", 15100, 10000, "00000000000000002"},
      {"0 x 1", 0, 10000 * 10000, "00000000000000000"},
  };
  for (const auto& c : casos) {
    std::string campo;
    ASSERT_EQ(CampoCustoTotal(c.quantidade, c.custo, campo), S_OK) << c.caso;
    EXPECT_EQ(campo, c.campo) << c.caso;
  }
  // The preset text shows that a failed call leaves the caller's string alone.
  std::string campo = "antes";
  // The unit cost here is 30000, that is 3, so the product is about one and a half times the
  // largest currency value.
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

TEST(LinhasEstoque, ANumberBeyondItsFieldIsRefused) {
  _REG_INVENTARIOPS entrada{};
  // The cost stays zero, so the total fits and the quantity alone causes the refusal.
  entrada.cyQuantidade = 99'999'999'999'999'999;  // 18 digits with the appended "0"
  _REG_PRODUTOPS produto{};
  LinhaInventario linha;
  // The mark would be lost if the builder cleared the line before checking the widths.
  linha.bytes[0] = 'x';
  EXPECT_EQ(MontaLinhaInventario("18122026", entrada, produto, linha), DISP_E_OVERFLOW);
  EXPECT_EQ(linha.bytes[0], 'x');
}

}  // namespace
}  // namespace qv::estoque
