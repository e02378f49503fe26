#include "server/core/rotas_in.h"

// Writers not built yet answer E_NOTIMPL; each body is replaced by its
// writer's construction and call.

CRotasIN& CRotasIN::Padrao() {
  // Built on the first call, which the language guards against concurrent first callers. Every
  // caller gets a reference to this same object and must not delete it.
  static CRotasIN rotas;
  return rotas;
}

// CINContabilidade, IN86 generator.
HRESULT CRotasIN::ContabilidadeIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                                    BSTR*, int32_t) {
  return E_NOTIMPL;
}

// CINContabilidade, IN68 generator.
HRESULT CRotasIN::ContabilidadeIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                                    BSTR*, int32_t) {
  return E_NOTIMPL;
}

// CINFinanceiro, IN86 generator.
HRESULT CRotasIN::FinanceiroIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                                 BSTR*, int32_t) {
  return E_NOTIMPL;
}

// CINFinanceiro, IN68 generator.
HRESULT CRotasIN::FinanceiroIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                                 BSTR*) {
  return E_NOTIMPL;
}

// CINPXEscritaFiscal, tax-book file list.
HRESULT CRotasIN::ListaEscritaFiscal(CBaseINMestre&, const std::string&, uint16_t, uint16_t, BSTR*,
                                     BSTR*, int32_t) {
  return E_NOTIMPL;
}

// CINEstoque, inventory generator.
HRESULT CRotasIN::Estoque(CBaseINMestre&, uint16_t, const std::string&, uint16_t, uint16_t, BSTR*,
                          BSTR*) {
  return E_NOTIMPL;
}

// CINContabilidade, IN86 layout.
HRESULT CRotasIN::LeiauteContabilidadeIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                           const std::string&, int32_t) {
  return E_NOTIMPL;
}

// CINContabilidade, IN68 layout.
HRESULT CRotasIN::LeiauteContabilidadeIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                           const std::string&) {
  return E_NOTIMPL;
}

// CINFinanceiro, IN86 layout.
HRESULT CRotasIN::LeiauteFinanceiroIN86(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                        const std::string&) {
  return E_NOTIMPL;
}

// CINFinanceiro, IN68 layout.
HRESULT CRotasIN::LeiauteFinanceiroIN68(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                        const std::string&) {
  return E_NOTIMPL;
}

// CINPXEscritaFiscal, tax-book layout.
HRESULT CRotasIN::LeiauteEscritaFiscal(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                       const std::string&) {
  return E_NOTIMPL;
}

// CINEstoque, inventory layout.
HRESULT CRotasIN::LeiauteEstoque(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                 const std::string&) {
  return E_NOTIMPL;
}

// CINPatrimonial, fixed-asset layout.
HRESULT CRotasIN::LeiautePatrimonial(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                     const std::string&) {
  return E_NOTIMPL;
}

// Receipt writer ("Relatório de Acompanhamento").
HRESULT CRotasIN::Acompanhamento(CBaseINMestre&, const std::string&, uint16_t, uint16_t,
                                 const std::string&, int32_t) {
  return E_NOTIMPL;
}

// Dump writer.
HRESULT CRotasIN::Dump(CBaseINMestre&, const std::string&, uint16_t, uint16_t, const std::string&,
                       int32_t) {
  return E_NOTIMPL;
}
