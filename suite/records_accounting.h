// The binary records the accounting services exchange with their callers:
// entries, balances, the chart and its index, standard histories, and the
// record that opens the chart service. Packed, little-endian, laid out byte
// for byte as the generators read them; every offset a caller relies on is
// checked below.
//
// Texts are code page 1252, NUL-terminated inside their field: a text holds
// at most sizeof(field) - 1 bytes (kMax... below), which is what the company
// importer lets in. Fields marked reserved are written as zero bytes.
//
// Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One journal entry, by key (entries service, slots 52 and 54).
struct _REG_LANCAMENTOPS {
  int32_t lNumero;          // 0: entry number (printed when the company numbers entries)
  int32_t lPosComplemento;  // 4: byte offset of the complement in CNLH<MMYY>.DAT
  uint32_t lChave;          // 8: the entry's key
  uint16_t iMes;            // 12: month number of the entry's date
  uint8_t reservado1[4];    // 14
  int64_t cyValor;          // 18: amount, currency value (ten-thousandths)
  uint8_t reservado2[8];    // 26
  uint32_t lContaDebito;    // 34: debit account key, 0 = no debit side
  uint32_t lContaCredito;   // 38: credit account key, 0 = no credit side
  uint16_t reservado3;      // 42
  uint16_t iHistorico;      // 44: standard-history code, 0 = none
  uint16_t reservado4;      // 46
  uint16_t iData;           // 48: day number of the entry's date
  uint8_t reservado5[4];    // 50
};

// The balance of one account over a range of days (balances service, slot 42).
struct REG_SALDO_IN68_PS {
  uint32_t lConta;          // 0: account key
  int64_t cySaldoAnterior;  // 4: balance before the first day, debit positive
  int64_t cyDebitos;        // 12: total of the range's debits
  int64_t cyCreditos;       // 20: total of the range's credits
  uint8_t reservado[8];     // 28
};

// One entry of the chart index (chart service, slot 15).
struct _REGCON_INDEXPS {
  uint32_t lChave;        // 0: the low 24 bits are the account key; the high 8 are zero
  uint8_t reservado[14];  // 4
};
inline constexpr uint32_t kMascaraChaveIndice = 0x00FFFFFFu;

// One account of the chart (chart service, slot 4; CConexaoPlano::Le).
struct _RegContaPS {
  uint32_t lChave;          // 0: account key
  uint32_t lContaPai;       // 4: key of the parent (title) account, 0 = none
  uint32_t lOrdem;          // 8: position in the chart, from 1
  uint8_t reservado1[2];    // 12
  char cClassificacao[44];  // 14: classification
  char cNome[52];           // 58: name
  char cTipo;               // 110: account type: 'T' title, 'G' summary, 'S', 'A' ...
  uint8_t reservado2;       // 111
  char cCNPJ[20];           // 112: CNPJ or CPF of the account's holder, if any
  char cCodigo[33];         // 132: account code as the files print it
  uint8_t reservado3[43];   // 165
};

// One standard history (history service, slot 4; CConexaoHistorico::Le).
struct _REG_HISTORICOPS {
  uint16_t iCodigo;      // 0: history code
  uint8_t reservado[8];  // 2
  char cTexto[82];       // 10: the template text, placeholders included
};

// Opens the chart service (slot 3), passed by value.
struct _REG_ABREPLANOPS {
  char cEmpresa[24];  // 0: company code, NUL-terminated
  uint16_t iUsuario;  // 24
  int32_t lSessao;    // 26
  char cPlano;        // 30: chart selector; 'C' is the accounting chart
  uint8_t zero;       // 31
};

#pragma pack(pop)

static_assert(sizeof(_REG_LANCAMENTOPS) == 54);
static_assert(offsetof(_REG_LANCAMENTOPS, lNumero) == 0);
static_assert(offsetof(_REG_LANCAMENTOPS, lPosComplemento) == 4);
static_assert(offsetof(_REG_LANCAMENTOPS, cyValor) == 18);
static_assert(offsetof(_REG_LANCAMENTOPS, lContaDebito) == 34);
static_assert(offsetof(_REG_LANCAMENTOPS, lContaCredito) == 38);
static_assert(offsetof(_REG_LANCAMENTOPS, iHistorico) == 44);
static_assert(offsetof(_REG_LANCAMENTOPS, iData) == 48);

static_assert(sizeof(REG_SALDO_IN68_PS) == 36);
static_assert(offsetof(REG_SALDO_IN68_PS, lConta) == 0);
static_assert(offsetof(REG_SALDO_IN68_PS, cySaldoAnterior) == 4);
static_assert(offsetof(REG_SALDO_IN68_PS, cyDebitos) == 12);
static_assert(offsetof(REG_SALDO_IN68_PS, cyCreditos) == 20);

static_assert(sizeof(_REGCON_INDEXPS) == 18);

static_assert(sizeof(_RegContaPS) == 208);
static_assert(offsetof(_RegContaPS, lContaPai) == 4);
static_assert(offsetof(_RegContaPS, cClassificacao) == 14);
static_assert(offsetof(_RegContaPS, cNome) == 58);
static_assert(offsetof(_RegContaPS, cTipo) == 110);
static_assert(offsetof(_RegContaPS, cCNPJ) == 112);
static_assert(offsetof(_RegContaPS, cCodigo) == 132);

static_assert(sizeof(_REG_HISTORICOPS) == 92);
static_assert(offsetof(_REG_HISTORICOPS, cTexto) == 10);

static_assert(sizeof(_REG_ABREPLANOPS) == 32);
static_assert(offsetof(_REG_ABREPLANOPS, iUsuario) == 24);
static_assert(offsetof(_REG_ABREPLANOPS, lSessao) == 26);
static_assert(offsetof(_REG_ABREPLANOPS, cPlano) == 30);

// The longest text each field holds (code page 1252 bytes, NUL excluded).
inline constexpr size_t kMaxClassificacaoConta = sizeof(_RegContaPS::cClassificacao) - 1;  // 43
inline constexpr size_t kMaxNomeConta = sizeof(_RegContaPS::cNome) - 1;                    // 51
inline constexpr size_t kMaxCNPJConta = sizeof(_RegContaPS::cCNPJ) - 1;                    // 19
inline constexpr size_t kMaxCodigoConta = sizeof(_RegContaPS::cCodigo) - 1;                // 32
inline constexpr size_t kMaxTextoHistorico = sizeof(_REG_HISTORICOPS::cTexto) - 1;         // 81

// The accounting complement files (CNLH<MMYY>.DAT) are read 500 bytes at a
// time; a complement runs to its CR, which must lie within 499 bytes of its
// offset. So a complement holds at most 498 bytes before its CR.
inline constexpr size_t kMaxComplemento = 498;
// The largest account key the chart index can carry (24 bits).
inline constexpr uint32_t kMaxChaveConta = kMascaraChaveIndice;
