// The binary records of the company-wide services: the company record, the
// user record, the document type and the CFRT register entry. Packed,
// little-endian; every offset a caller relies on is checked below. Texts are
// code page 1252, NUL-terminated inside their field. Fields marked reserved
// are zero; the services that come later may give them a meaning but never
// move a field that is here.
//
// Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The company's registered data (company service, slot 9).
struct _REG_EMPRESAPS {
  char cCodigo[24];             // 0: company code
  char cNome[226];              // 24: company name (razão social)
  char cLocal[192];             // 250: the place printed before the date of the receipt
  char cCNPJ[20];               // 442: CNPJ
  char cInscricaoEstadual[20];  // 462: state registration
  uint8_t reservado[4336];      // 482
};

// One user (user-rights service).
struct _REG_USUARIOPS {
  uint16_t iUsuario;        // 0: user number
  uint8_t reservado1[107];  // 2
  char cNome[60];           // 109: the user's name
  uint8_t reservado2[87];   // 169
};

// One document type (document-type service).
struct _REG_DOCUMENTOPS {
  int32_t lCodigo;          // 0: document-type code
  uint8_t reservado1[4];    // 4
  char cNome[52];           // 8: name
  char cCodigo[8];          // 60: code as text, normally three characters
  uint8_t reservado2[210];  // 68
};

// One entry of the CFRT register (participant service, slot 22). A
// participant is an account of the chart: its key is the account's key, and
// its name and code are the account's (chart service, slot 4).
struct _REG_CFRTPS {
  uint32_t lChave;               // 0: register key (the account key), at most 65535
  char cCategorias[5];           // 4: the categories it belongs to, of "CFRT", in that order
  char cTipoPessoa;              // 9: kPessoaFisica or kPessoaJuridica
  uint8_t reservado1[2];         // 10
  char cInscricaoEstadual[21];   // 12: state registration, possibly punctuated
  char cInscricaoMunicipal[21];  // 33: municipal registration, possibly punctuated
  char cCEI[13];                 // 54: CEI
  char cLogradouro[61];          // 67: street
  int32_t lNumero;               // 128: house number, 0 = none
  char cSemNumero;               // 132: 'S' when the address has no number, else 'N'
  char cComplemento[33];         // 133: address complement
  char cCNPJ[20];                // 166: CNPJ or CPF, possibly punctuated
  char cBairro[21];              // 186: district
  char cCidade[21];              // 207: city
  char cUF[3];                   // 228: state, two letters
  char cPais[21];                // 231: country
  char cCEP[11];                 // 252: postal code, possibly punctuated
  uint8_t reservado2[249];       // 263
};

inline constexpr char kPessoaFisica = 'F';
inline constexpr char kPessoaJuridica = 'J';

#pragma pack(pop)

static_assert(sizeof(_REG_EMPRESAPS) == 4818);
static_assert(offsetof(_REG_EMPRESAPS, cNome) == 24);
static_assert(offsetof(_REG_EMPRESAPS, cLocal) == 250);
static_assert(offsetof(_REG_EMPRESAPS, cCNPJ) == 442);
static_assert(offsetof(_REG_EMPRESAPS, cInscricaoEstadual) == 462);

static_assert(sizeof(_REG_USUARIOPS) == 256);
static_assert(offsetof(_REG_USUARIOPS, cNome) == 109);

static_assert(sizeof(_REG_DOCUMENTOPS) == 278);
static_assert(offsetof(_REG_DOCUMENTOPS, cNome) == 8);
static_assert(offsetof(_REG_DOCUMENTOPS, cCodigo) == 60);

static_assert(sizeof(_REG_CFRTPS) == 512);
static_assert(offsetof(_REG_CFRTPS, cCategorias) == 4);
static_assert(offsetof(_REG_CFRTPS, cTipoPessoa) == 9);
static_assert(offsetof(_REG_CFRTPS, cInscricaoEstadual) == 12);
static_assert(offsetof(_REG_CFRTPS, cInscricaoMunicipal) == 33);
static_assert(offsetof(_REG_CFRTPS, cCEI) == 54);
static_assert(offsetof(_REG_CFRTPS, cLogradouro) == 67);
static_assert(offsetof(_REG_CFRTPS, lNumero) == 128);
static_assert(offsetof(_REG_CFRTPS, cSemNumero) == 132);
static_assert(offsetof(_REG_CFRTPS, cComplemento) == 133);
static_assert(offsetof(_REG_CFRTPS, cCNPJ) == 166);
static_assert(offsetof(_REG_CFRTPS, cBairro) == 186);
static_assert(offsetof(_REG_CFRTPS, cCidade) == 207);
static_assert(offsetof(_REG_CFRTPS, cUF) == 228);
static_assert(offsetof(_REG_CFRTPS, cPais) == 231);
static_assert(offsetof(_REG_CFRTPS, cCEP) == 252);

// The longest text each field holds (code page 1252 bytes, NUL excluded).
inline constexpr size_t kMaxCodigoEmpresa = sizeof(_REG_EMPRESAPS::cCodigo) - 1;  // 23
inline constexpr size_t kMaxNomeEmpresa = sizeof(_REG_EMPRESAPS::cNome) - 1;      // 225
inline constexpr size_t kMaxLocalEmpresa = sizeof(_REG_EMPRESAPS::cLocal) - 1;    // 191
inline constexpr size_t kMaxCNPJEmpresa = sizeof(_REG_EMPRESAPS::cCNPJ) - 1;      // 19
inline constexpr size_t kMaxInscricaoEmpresa = sizeof(_REG_EMPRESAPS::cInscricaoEstadual) - 1;
inline constexpr size_t kMaxNomeUsuario = sizeof(_REG_USUARIOPS::cNome) - 1;      // 59
inline constexpr size_t kMaxNomeDocumento = sizeof(_REG_DOCUMENTOPS::cNome) - 1;  // 51
inline constexpr size_t kMaxInscricaoParticipante = sizeof(_REG_CFRTPS::cInscricaoEstadual) - 1;
inline constexpr size_t kMaxCEIParticipante = sizeof(_REG_CFRTPS::cCEI) - 1;                // 12
inline constexpr size_t kMaxLogradouroParticipante = sizeof(_REG_CFRTPS::cLogradouro) - 1;  // 60
inline constexpr size_t kMaxComplementoParticipante = sizeof(_REG_CFRTPS::cComplemento) - 1;
inline constexpr size_t kMaxCNPJParticipante = sizeof(_REG_CFRTPS::cCNPJ) - 1;     // 19
inline constexpr size_t kMaxLocalParticipante = sizeof(_REG_CFRTPS::cBairro) - 1;  // 20
inline constexpr size_t kMaxCEPParticipante = sizeof(_REG_CFRTPS::cCEP) - 1;       // 10
