// CRotasValidacao: the routes of a core object that only reads: the check
// of a delivery builds the file list and writes its report through the
// core, but never generates a file nor writes another module's report, so
// every route answers E_NOTIMPL. One object serves any number of core
// objects, on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "server/core/rotas_in.h"

namespace qv::validacao {

class CRotasValidacao : public CRotasIN {
 public:
  HRESULT ContabilidadeIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*, BSTR*,
                            int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT ContabilidadeIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*, BSTR*,
                            int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT FinanceiroIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*, BSTR*,
                         int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT FinanceiroIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                         BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT ListaEscritaFiscal(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*, BSTR*,
                             int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT Estoque(CBaseINMestre&, uint16_t, const std::string&, uint16_t, uint16_t, BSTR*,
                  BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteContabilidadeIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                   const std::string&, int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteContabilidadeIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                   const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteFinanceiroIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteFinanceiroIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteEscritaFiscal(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                               const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT LeiauteEstoque(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                         const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT LeiautePatrimonial(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                             const std::string&) override {
    return E_NOTIMPL;
  }
  HRESULT Acompanhamento(CBaseINMestre&, const std::string&, uint16_t, uint16_t, const std::string&,
                         int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT Dump(CBaseINMestre&, const std::string&, uint16_t, uint16_t, const std::string&,
               int32_t) override {
    return E_NOTIMPL;
  }
};

}  // namespace qv::validacao
