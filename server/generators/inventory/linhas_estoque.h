// The lines of the inventory files, field by field: ESProdut.dat (75 bytes),
// ESCT<MMYY>.dat (156 bytes) and ESIN<MMYY>.dat (68 bytes), each ending in CR
// LF. A line is assembled in a zero-filled buffer of its length; every field
// is formatted as text (left-justified texts filled with blanks, numbers
// right-aligned and filled with "0") and copied into place, a text cut at its
// width. A CR or LF that a service hands inside a text becomes a blank, so a
// record never splits into two lines.
//
//   CampoQuantidade(123450, c)              -> "00000000000012345"   (12.345)
//   CampoCustoUnitario(123450000, c)        -> "00000000000012345"   (1.2345)
//   CampoCustoTotal(20000, 123450000, c)    -> "00000000000000246"   (2 x 1.2345)
//
// Each number field holds a fixed count of implied decimals, the same on
// every line: the quantity three, the unit cost four, the total cost two
// (cents, truncated as every amount of the system is). Quantities and costs
// come as currency values (ten-thousandths); a cost value is the unit cost
// times 10000 (suite/records_inventory.h).
//
// Internal to server/generators/inventory; pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"
#include "server/generators/registro_fixo.h"
#include "suite/records_financial.h"
#include "suite/records_inventory.h"

namespace qv::estoque {

inline constexpr size_t kTamanhoProduto = 75;
inline constexpr size_t kTamanhoMovimento = 156;
inline constexpr size_t kTamanhoInventario = 68;

// One line of a file: N bytes, zero until its fields are placed; a CR or LF
// of a text becomes a blank in its field.
template <size_t N>
using Linha = qv::gerador::RegistroFixo<N, qv::gerador::Quebras::EmBranco>;
using LinhaProduto = Linha<kTamanhoProduto>;
using LinhaMovimento = Linha<kTamanhoMovimento>;
using LinhaInventario = Linha<kTamanhoInventario>;

inline constexpr int kCasasQuantidade = 3;
inline constexpr int kCasasCustoUnitario = 4;
inline constexpr int kCasasCustoTotal = 2;

// The field builders give the 17 digits, or QVES_E_VALOR_DO_CAMPO for a value
// the field cannot hold at its implied decimals (negative, or a quantity
// with a fourth decimal) and DISP_E_OVERFLOW for one beyond 17 digits; the
// field is then left as it was.

// The quantity field: the quantity in thousandths (12.5 gives
// 00000000000012500).
[[nodiscard]] HRESULT CampoQuantidade(int64_t quantidade, std::string& campo);

// The unit cost of a cost value: the cost value divided by 10000, signed,
// truncating toward zero (123459999 gives 12345, that is 1.2345).
int64_t CustoUnitario(int64_t custo);

// The unit-cost field: the unit cost in ten-thousandths (1.20 gives
// 00000000000012000).
[[nodiscard]] HRESULT CampoCustoUnitario(int64_t custo, std::string& campo);

// The total-cost field: the quantity times the unit cost (the currency
// multiplication, which rounds a product that falls between two
// ten-thousandths to the nearer one, a tie to the even one), in cents, the
// fraction of a cent dropped. The multiplication's failure (DISP_E_OVERFLOW)
// when the product leaves the currency range.
[[nodiscard]] HRESULT CampoCustoTotal(int64_t quantidade, int64_t custo, std::string& campo);

// "E" for the movement kinds that bring goods in, "S" for those that take
// them out; empty for any other kind (the field's byte then stays 0).
std::string_view IndicadorEntradaSaida(uint8_t tipo);

// The DDMMYYYY text of a movement's date, kept for the last day asked:
// movements come in date order, so most reuse the text of the one before.
class DatasDosMovimentos {
 public:
  std::string_view DDMMAAAA(uint16_t dia);

 private:
  bool valida_ = false;  // texto_ is the text of dia_
  uint16_t dia_ = 0;
  std::string texto_;
};

// The lines. `data` is the date of generation, DDMMYYYY. The builders that
// print numbers answer the failure of a number field (the line is then not
// to be written: a cut number would state another value).
void MontaLinhaProduto(std::string_view data, const _REG_PRODUTOPS& produto, LinhaProduto& linha);
[[nodiscard]] HRESULT MontaLinhaMovimento(const _REG_MOVESTOQUEPS& movimento,
                                          const _REG_PRODUTOPS& produto,
                                          const _REG_CONSULTADOCUMENTOPS& documento,
                                          DatasDosMovimentos& datas, LinhaMovimento& linha);
[[nodiscard]] HRESULT MontaLinhaInventario(std::string_view data, const _REG_INVENTARIOPS& entrada,
                                           const _REG_PRODUTOPS& produto, LinhaInventario& linha);

}  // namespace qv::estoque
