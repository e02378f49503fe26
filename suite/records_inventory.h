// The binary records the inventory services exchange with their callers:
// products (products service), stock movements and inventory entries (stock
// service). Packed, little-endian, laid out byte for byte as the inventory
// generator reads them; every offset a caller relies on is checked below.
//
// Texts are code page 1252, NUL-terminated inside their field: a text holds
// at most sizeof(field) - 1 bytes (kMax... below), which is what the company
// importer lets in. Each text field is one byte wider than the column of the
// stock files that prints it, so a file never cuts a text. Fields marked
// reserved are written as zero bytes.
//
// Costs are carried as "cost values": the unit cost times 10000, as a
// currency value (eight implied decimals of the unit cost). A unit cost of
// 1.2345 is the currency value 12345.0000, raw 123450000; a caller divides
// the currency value by 10000 to get the unit cost back.
//
// Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One product (products service, LeProduto).
struct _REG_PRODUTOPS {
  uint32_t lChave;           // 0: the product's key
  uint8_t reservado1[76];    // 4
  char cDescricao[46];       // 80: description
  uint8_t reservado2[106];   // 126
  char cCodigo[21];          // 232: product code as the files print it
  uint8_t reservado3[103];   // 253
  char cUnidade[4];          // 356: unit of measure ("KG", "UN", "CX" ...)
  uint8_t reservado4[30];    // 360
  uint8_t cNaturezaEstoque;  // 390: 1 the stock is of nature "3" in the inventory files, else 0
  uint8_t reservado5[9];     // 391
};

// One stock movement (stock service, LeMovimento).
struct _REG_MOVESTOQUEPS {
  uint32_t lChave;          // 0: the movement's key
  uint8_t reservado1[118];  // 4
  uint32_t lProduto;        // 122: key of the product moved
  uint8_t reservado2[56];   // 126
  char cDocumento[13];      // 182: document number
  uint8_t reservado3[3];    // 195
  int64_t cyQuantidade;     // 198: quantity, currency value (four decimals), never negative
  int64_t cyCusto;          // 206: cost value (unit cost times 10000), never negative
  uint8_t reservado4[144];  // 214
  uint16_t iFilial;         // 358: branch number, 0 = head office
  uint8_t reservado5[4];    // 360
  uint16_t iTipoDocumento;  // 364: document-type code
  uint8_t reservado6[2];    // 366
  uint16_t iData;           // 368: day number of the movement
  uint8_t reservado7[24];   // 370
  uint8_t cTipo;            // 394: movement kind, 1 to 14 (TipoMovimentoEntrada below)
  uint8_t reservado8[5];    // 395
};

// One entry of an inventory: the position of one product in one branch on
// one day (stock service, LeInventario).
struct _REG_INVENTARIOPS {
  uint32_t lProduto;        // 0: key of the product
  uint16_t iFilial;         // 4: branch number
  uint16_t iData;           // 6: day number of the inventory
  uint8_t reservado1[2];    // 8
  int64_t cyCusto;          // 10: cost value (unit cost times 10000), never negative
  uint8_t reservado2[40];   // 18
  int64_t cyQuantidade;     // 58: quantity, currency value, never negative
  uint8_t reservado3[244];  // 66
};

#pragma pack(pop)

static_assert(sizeof(_REG_PRODUTOPS) == 400);
static_assert(offsetof(_REG_PRODUTOPS, cDescricao) == 80);
static_assert(offsetof(_REG_PRODUTOPS, cCodigo) == 232);
static_assert(offsetof(_REG_PRODUTOPS, cUnidade) == 356);
static_assert(offsetof(_REG_PRODUTOPS, cNaturezaEstoque) == 390);

static_assert(sizeof(_REG_MOVESTOQUEPS) == 400);
static_assert(offsetof(_REG_MOVESTOQUEPS, lProduto) == 122);
static_assert(offsetof(_REG_MOVESTOQUEPS, cDocumento) == 182);
static_assert(offsetof(_REG_MOVESTOQUEPS, cyQuantidade) == 198);
static_assert(offsetof(_REG_MOVESTOQUEPS, cyCusto) == 206);
static_assert(offsetof(_REG_MOVESTOQUEPS, iFilial) == 358);
static_assert(offsetof(_REG_MOVESTOQUEPS, iTipoDocumento) == 364);
static_assert(offsetof(_REG_MOVESTOQUEPS, iData) == 368);
static_assert(offsetof(_REG_MOVESTOQUEPS, cTipo) == 394);

static_assert(sizeof(_REG_INVENTARIOPS) == 310);
static_assert(offsetof(_REG_INVENTARIOPS, lProduto) == 0);
static_assert(offsetof(_REG_INVENTARIOPS, cyCusto) == 10);
static_assert(offsetof(_REG_INVENTARIOPS, cyQuantidade) == 58);

// The longest text each field holds (code page 1252 bytes, NUL excluded).
inline constexpr size_t kMaxDescricaoProduto = sizeof(_REG_PRODUTOPS::cDescricao) - 1;       // 45
inline constexpr size_t kMaxCodigoProduto = sizeof(_REG_PRODUTOPS::cCodigo) - 1;             // 20
inline constexpr size_t kMaxUnidadeProduto = sizeof(_REG_PRODUTOPS::cUnidade) - 1;           // 3
inline constexpr size_t kMaxDocumentoMovimento = sizeof(_REG_MOVESTOQUEPS::cDocumento) - 1;  // 12

// Movement kinds. Kinds 1, 3, 6, 10, 11 and 14 bring goods in; 2, 4, 5, 7,
// 8, 9, 12 and 13 take them out. No other kind exists.
inline constexpr uint8_t kTipoMovimentoMinimo = 1;
inline constexpr uint8_t kTipoMovimentoMaximo = 14;
constexpr bool TipoMovimentoEntrada(uint8_t tipo) {
  return tipo == 1 || tipo == 3 || tipo == 6 || tipo == 10 || tipo == 11 || tipo == 14;
}

// The scale between a unit cost (currency value) and the cost value a
// record carries.
inline constexpr int64_t kEscalaCusto = 10000;
