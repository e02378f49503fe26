// The request record of the PX Fiscal service and the results it sets in it.
// Packed, little-endian; every offset a caller relies on is checked below.
//
// Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One request to write the tax-book files of a period (PX Fiscal, slot 3).
// The caller fills the period, the company and the session; the service sets
// the result. The reserved bytes are the caller's; the service never reads
// them.
struct _REG_PXFISCALPS {
  uint8_t reservado[10];  // 0
  uint16_t iResultado;    // 10: set by the service, kPXResultadoOk = success
  uint16_t iDiaInicial;   // 12: first day number of the period
  uint16_t iDiaFinal;     // 14: last day number of the period
  char cEmpresa[24];      // 16: company code, NUL-terminated
  uint16_t iUsuario;      // 40
  int32_t lSessao;        // 42
};

#pragma pack(pop)

static_assert(sizeof(_REG_PXFISCALPS) == 46);
static_assert(offsetof(_REG_PXFISCALPS, iResultado) == 10);
static_assert(offsetof(_REG_PXFISCALPS, iDiaInicial) == 12);
static_assert(offsetof(_REG_PXFISCALPS, iDiaFinal) == 14);
static_assert(offsetof(_REG_PXFISCALPS, cEmpresa) == 16);
static_assert(offsetof(_REG_PXFISCALPS, iUsuario) == 40);
static_assert(offsetof(_REG_PXFISCALPS, lSessao) == 42);

// The values of iResultado.
inline constexpr uint16_t kPXResultadoOk = 0;
inline constexpr uint16_t kPXFalhaEmpresa = 1;   // no such company, or no IN directory
inline constexpr uint16_t kPXFalhaPeriodo = 2;   // no period, or the first day after the last
inline constexpr uint16_t kPXFalhaBanco = 3;     // the company's database could not be read
inline constexpr uint16_t kPXFalhaGravacao = 4;  // a file could not be written
