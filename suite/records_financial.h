// The binary records the financial services exchange with their callers:
// bills and their positions, settlements and the settlement filter of the
// bills service, and the document-type record and opening record of the
// document-type lookup service. Packed, little-endian, laid out byte for
// byte as the financial and inventory generators read them; every offset a
// caller relies on is checked below. Texts are code page 1252,
// NUL-terminated inside their field; reserved fields are zero.
//
// Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The position of one bill (bills service, slot 6): the month that holds
// its entry date and its sequence number within that month. A bill is read
// back by its position (slots 7 and 8).
struct tagREG_POSRECPAGPS {
  uint16_t iMes;       // 0: month number of the bill's entry date
  int32_t lSequencia;  // 2: sequence number within the month, from 1
};

// One bill, receivable or payable (bills service, slots 7 and 8).
struct tagREG_RECPAGPS {
  uint32_t lChave;           // 0: the bill's key in the company's description
  uint16_t iMes;             // 4: its position: month number ...
  int32_t lSequencia;        // 6: ... and sequence number
  uint8_t reservado1[2];     // 10
  int64_t cyValor;           // 12: amount, currency value (ten-thousandths)
  uint8_t reservado2[246];   // 20
  uint32_t lParticipante;    // 266: participant key in the CFRT register (at most 65535)
  uint8_t reservado3[66];    // 270
  uint16_t iDataEntrada;     // 336: day number of the entry (and issue) date
  uint16_t iDataVencimento;  // 338: day number of the due date
  uint8_t reservado4[12];    // 340
  uint16_t iHistorico;       // 352: standard-history code, 0 = none
  uint8_t reservado5[16];    // 354
  uint16_t iTipoDocumento;   // 370: document-type code
  uint8_t reservado6[14];    // 372
  char cDocumento[13];       // 386: document number
  uint8_t reservado7[98];    // 399
  char cTipo;                // 497: kTituloReceber or kTituloPagar
  uint8_t reservado8[178];   // 498
};

inline constexpr char kTituloReceber = 'R';
inline constexpr char kTituloPagar = 'P';

// The thirteen amounts of a settlement, by slot index (slot k is
// cyValores[k - 1]). The settled amount is slot 1 + 4 + 5 + 6 + 9 + 10
// - 3 - 7 - 8 - 11 - 12 - 13; slot 2 is the bill's balance after the
// settlement and takes no part in it.
enum IndiceValorBaixa : int {
  kBaixaPrincipal = 0,       // slot 1: principal settled
  kBaixaSaldo = 1,           // slot 2: bill amount less the principal settled so far
  kBaixaDesconto = 2,        // slot 3: discount granted (-)
  kBaixaJuros = 3,           // slot 4: interest (+)
  kBaixaMulta = 4,           // slot 5: late fine (+)
  kBaixaCorrecao = 5,        // slot 6: monetary correction (+)
  kBaixaAbatimento = 6,      // slot 7: rebate (-)
  kBaixaDevolucao = 7,       // slot 8: goods returned (-)
  kBaixaDespesas = 8,        // slot 9: collection expenses (+)
  kBaixaAcrescimos = 9,      // slot 10: other additions (+)
  kBaixaIRRF = 10,           // slot 11: income tax withheld (-)
  kBaixaRetencoes = 11,      // slot 12: PIS/COFINS/CSLL withheld (-)
  kBaixaOutrasDeducoes = 12  // slot 13: other deductions (-)
};
inline constexpr int kValoresBaixa = 13;

// One settlement of a bill (bills service, slot 11).
struct _REG_BAIXAPS {
  uint16_t iMes;                     // 0: the bill's position: month number ...
  int32_t lSequencia;                // 2: ... and sequence number
  uint16_t iNumero;                  // 6: the settlement's number within its bill, from 1
  uint8_t reservado1[6];             // 8
  uint16_t iParticipante;            // 14: participant key of the bill in the CFRT register
  uint8_t reservado2[20];            // 16
  uint16_t iData;                    // 36: day number of the settlement date
  int64_t cyValores[kValoresBaixa];  // 38: the amounts, IndiceValorBaixa
  uint8_t reservado3[210];           // 142
};

// The settlement filter (bills service, slot 9), passed by value: the
// settlements dated from iDiaInicial to iDiaFinal, in situation 'L'.
struct _REG_FILTROBAIXAPS {
  uint8_t reservado1[50];   // 0
  uint16_t iDiaInicial;     // 50: first day number
  uint16_t iDiaFinal;       // 52: last day number
  uint8_t reservado2[192];  // 54
  char cSituacao;           // 246: kSituacaoLancada
  uint8_t reservado3[169];  // 247
};

// The situation of the period query and of the settlement filter: every
// bill or settlement as entered, whatever became of it since.
inline constexpr char kSituacaoLancada = 'L';

// One document type as the document-type lookup service answers it (slot 4).
struct _REG_CONSULTADOCUMENTOPS {
  int32_t lCodigo;          // 0: document-type code
  uint8_t reservado1[4];    // 4
  char cNome[52];           // 8: name
  char cCodigo[8];          // 60: code as text, three digits
  uint8_t reservado2[138];  // 68
  char cSerie[6];           // 206: series of the documents, if any
  uint8_t reservado3[6];    // 212
  char cModeloFiscal[8];    // 218: fiscal model; not empty marks a fiscal document
  uint8_t reservado4[24];   // 226
};

// Opens the document-type lookup service (slot 3), passed by value.
struct _REG_ABRECONSULTADOCPS {
  char cEmpresa[32];  // 0: company code, NUL-terminated
  uint16_t iUsuario;  // 32
  int32_t lSessao;    // 34
};

#pragma pack(pop)

static_assert(sizeof(tagREG_POSRECPAGPS) == 6);
static_assert(offsetof(tagREG_POSRECPAGPS, lSequencia) == 2);

static_assert(sizeof(tagREG_RECPAGPS) == 676);
static_assert(offsetof(tagREG_RECPAGPS, cyValor) == 12);
static_assert(offsetof(tagREG_RECPAGPS, lParticipante) == 266);
static_assert(offsetof(tagREG_RECPAGPS, iDataEntrada) == 336);
static_assert(offsetof(tagREG_RECPAGPS, iDataVencimento) == 338);
static_assert(offsetof(tagREG_RECPAGPS, iHistorico) == 352);
static_assert(offsetof(tagREG_RECPAGPS, iTipoDocumento) == 370);
static_assert(offsetof(tagREG_RECPAGPS, cDocumento) == 386);
static_assert(offsetof(tagREG_RECPAGPS, cTipo) == 497);

static_assert(sizeof(_REG_BAIXAPS) == 352);
static_assert(offsetof(_REG_BAIXAPS, iParticipante) == 14);
static_assert(offsetof(_REG_BAIXAPS, iData) == 36);
static_assert(offsetof(_REG_BAIXAPS, cyValores) == 38);

static_assert(sizeof(_REG_FILTROBAIXAPS) == 416);
static_assert(offsetof(_REG_FILTROBAIXAPS, iDiaInicial) == 50);
static_assert(offsetof(_REG_FILTROBAIXAPS, iDiaFinal) == 52);
static_assert(offsetof(_REG_FILTROBAIXAPS, cSituacao) == 246);

static_assert(sizeof(_REG_CONSULTADOCUMENTOPS) == 250);
static_assert(offsetof(_REG_CONSULTADOCUMENTOPS, cNome) == 8);
static_assert(offsetof(_REG_CONSULTADOCUMENTOPS, cCodigo) == 60);
static_assert(offsetof(_REG_CONSULTADOCUMENTOPS, cSerie) == 206);
static_assert(offsetof(_REG_CONSULTADOCUMENTOPS, cModeloFiscal) == 218);

static_assert(sizeof(_REG_ABRECONSULTADOCPS) == 38);
static_assert(offsetof(_REG_ABRECONSULTADOCPS, iUsuario) == 32);
static_assert(offsetof(_REG_ABRECONSULTADOCPS, lSessao) == 34);

// The longest text each field holds (code page 1252 bytes, NUL excluded).
// A document number fits the 12 positions the financial files give it.
inline constexpr size_t kMaxDocumentoTitulo = sizeof(tagREG_RECPAGPS::cDocumento) - 1;      // 12
inline constexpr size_t kMaxSerieDocumento = sizeof(_REG_CONSULTADOCUMENTOPS::cSerie) - 1;  // 5
inline constexpr size_t kMaxModeloFiscal = sizeof(_REG_CONSULTADOCUMENTOPS::cModeloFiscal) - 1;
// The largest participant key: the settlement record carries it in 16 bits.
inline constexpr uint32_t kMaxChaveParticipante = 0xFFFF;
// The largest sequence number of a month's bills: the IN68 archive number
// (MMYY-NNNNNNN) holds seven digits in its 12 positions.
inline constexpr int32_t kMaxSequenciaTitulo = 9'999'999;
// Document-type codes are written as three digits.
inline constexpr int32_t kMaxCodigoTipoDocumento = 999;
