// The services of the PX products that write files into the company
// directory (the one registered under the product code "IN"): PX Fiscal, the
// tax-book files of a period and their index "fiscal.dat", and PX
// Patrimonial, the fixed-asset files of a range of months. Interfaces of
// outside COM servers; the comment after each operation is its slot
// (QueryInterface = 0), placeholders keep the numbering (slots.h).
//
// Every operation returns S_OK or a failure (suite_results.h, hresult.h). One
// thread at a time per object; two writers of one company at once may leave
// either one's files.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_px.h"
#include "suite/slots.h"
#include "suite/suite_ids.h"
#include "suite/suite_results.h"

// A file of the company directory could not be written (the directory is
// missing or not writable, the disk is full ...).
inline constexpr HRESULT QVPX_E_GRAVACAO = MakeHResult(0x80041201u);

// PX Fiscal service.
class IQVPX_Fiscal : public IUnknown {
 public:
  // Writes the tax-book files of the request's company for the days
  // iDiaInicial to iDiaFinal and the index "fiscal.dat" of them, and sets
  // the request's iResultado (records_px.h). `dia_inicial` is the address
  // of the request's own iDiaInicial, as the caller passes it; the service
  // reads the period from the request. Answers S_OK when iResultado is
  // kPXResultadoOk, else the failure that the result names.
  virtual HRESULT GeraArquivos(_REG_PXFISCALPS* requisicao,
                               uint16_t* dia_inicial) = 0;  // slot 3

 protected:
  ~IQVPX_Fiscal() = default;
};

// PX Patrimonial service.
class IQVPX_Patrimonio : public IUnknown {
 public:
  // clang-format off
  QV_SLOT_RESERVADO(03); QV_SLOT_RESERVADO(04); QV_SLOT_RESERVADO(05); QV_SLOT_RESERVADO(06);
  QV_SLOT_RESERVADO(07); QV_SLOT_RESERVADO(08); QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10);
  QV_SLOT_RESERVADO(11);
  // clang-format on

  // Writes the fixed-asset files of `empresa` for the months `mes_inicial`
  // to `mes_final` (month numbers) into its company directory.
  virtual HRESULT GeraArquivos(BSTR empresa, uint16_t usuario, uint16_t mes_inicial,
                               uint16_t mes_final) = 0;  // slot 12

 protected:
  ~IQVPX_Patrimonio() = default;
};
