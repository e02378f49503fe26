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

// One entry of the CFRT register (participant service, slot 22).
struct _REG_CFRTPS {
  uint32_t lChave;          // 0: register key
  uint8_t reservado1[162];  // 4
  char cCNPJ[20];           // 166: CNPJ or CPF, possibly punctuated
  uint8_t reservado2[326];  // 186
};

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
static_assert(offsetof(_REG_CFRTPS, cCNPJ) == 166);

// The longest text each field holds (code page 1252 bytes, NUL excluded).
inline constexpr size_t kMaxCodigoEmpresa = sizeof(_REG_EMPRESAPS::cCodigo) - 1;  // 23
inline constexpr size_t kMaxNomeEmpresa = sizeof(_REG_EMPRESAPS::cNome) - 1;      // 225
inline constexpr size_t kMaxLocalEmpresa = sizeof(_REG_EMPRESAPS::cLocal) - 1;    // 191
inline constexpr size_t kMaxCNPJEmpresa = sizeof(_REG_EMPRESAPS::cCNPJ) - 1;      // 19
inline constexpr size_t kMaxInscricaoEmpresa = sizeof(_REG_EMPRESAPS::cInscricaoEstadual) - 1;
inline constexpr size_t kMaxNomeUsuario = sizeof(_REG_USUARIOPS::cNome) - 1;  // 59
