// The company service: the company's registered data, whose name heads every
// report and whose place, CNPJ and state registration fill the receipt.
// Interface of an outside COM server; the comment after each operation is its
// slot (QueryInterface = 0). Calls come in the order Abre, LeNome, then
// LeRegistro when the record is needed, then Release.
//
// Every operation returns S_OK or a failure (suite_results.h, hresult.h). One
// thread at a time per object.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_company.h"
#include "suite/slots.h"
#include "suite/suite_ids.h"

class IQVDF_Empresa : public IUnknown {
 public:
  // clang-format off
  QV_SLOT_RESERVADO(03); QV_SLOT_RESERVADO(04); QV_SLOT_RESERVADO(05);
  // clang-format on

  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 6

  // clang-format off
  QV_SLOT_RESERVADO(07); QV_SLOT_RESERVADO(08);
  // clang-format on

  // Fills the whole company record. `tipo` 1 is the company itself (no other
  // is served: E_INVALIDARG); `opcao` is 1.
  virtual HRESULT LeRegistro(int32_t tipo, _REG_EMPRESAPS* registro, int32_t opcao) = 0;  // slot 9

  // clang-format off
  QV_SLOT_RESERVADO(10);
  // clang-format on

  // The company's name in a new string the caller frees. `tipo` as above;
  // `opcao` is 0.
  virtual HRESULT LeNome(int32_t tipo, BSTR* nome, int32_t opcao) = 0;  // slot 11

 protected:
  ~IQVDF_Empresa() = default;
};

// The `tipo` of LeRegistro and LeNome that names the company itself.
inline constexpr int32_t kEmpresaMatriz = 1;
