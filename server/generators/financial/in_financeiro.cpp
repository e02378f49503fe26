// The public operations of CINFinanceiro: each checks its outs, runs its
// path and, on success, hands the company directory and the file list out.
// No exception leaves them: memory running out is E_OUTOFMEMORY, a failing
// clock (the date of the IN86 files) E_FAIL.
#include "server/generators/financial/in_financeiro.h"

#include <new>

#include "common/env/qv_exception.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/financial/financeiro_comum.h"
#include "server/generators/gerador_comum.h"

CINFinanceiro::CINFinanceiro(CBaseINMestre& base, const RelogioReal& relogio)
    : m_base(base), m_relogio(relogio) {}

HRESULT CINFinanceiro::GeraArquivos(const std::string&, uint16_t mes_inicial, uint16_t mes_final,
                                    BSTR* diretorio, BSTR* arquivos) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  return qv::gerador::SemExcecoes([&]() -> HRESULT {
    std::string lista;
    const HRESULT hr = Gera68(mes_inicial, mes_final, lista);
    return qv::gerador::ConcluiGeracao(hr, m_base.Diretorio(), lista, diretorio, arquivos);
  });
}

HRESULT CINFinanceiro::GeraArquivos86(const std::string&, uint16_t mes_inicial, uint16_t mes_final,
                                      BSTR* diretorio, BSTR* arquivos) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  return qv::gerador::SemExcecoes([&]() -> HRESULT {
    std::string lista;
    if (const HRESULT hr = Gera86(mes_inicial, mes_final, lista); hr != S_OK) return hr;
    return qv::financeiro::DevolveSaidas(m_base.Diretorio(), lista, diretorio, arquivos);
  });
}
