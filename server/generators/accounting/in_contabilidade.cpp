// The public operations of CINContabilidade: each checks its outs, runs its
// path and, on success, hands the company directory and the file list out.
// No exception leaves them: memory running out is E_OUTOFMEMORY, a failing
// clock (the date of the IN86 chart file) E_FAIL.
#include "server/generators/accounting/in_contabilidade.h"

#include <new>

#include "common/env/qv_exception.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabilidade_comum.h"
#include "server/generators/gerador_comum.h"

CINContabilidade::CINContabilidade(CBaseINMestre& base, const RelogioReal& relogio)
    : m_base(base), m_relogio(relogio) {}

HRESULT CINContabilidade::GeraArquivos(const std::string&, uint16_t mes_inicial, uint16_t mes_final,
                                       BSTR* diretorio, BSTR* arquivos) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  return qv::gerador::SemExcecoes([&]() -> HRESULT {
    std::string lista;
    const HRESULT hr = Gera68(mes_inicial, mes_final, lista);
    return qv::gerador::ConcluiGeracao(hr, m_base.Diretorio(), lista, diretorio, arquivos);
  });
}

HRESULT CINContabilidade::GeraArquivos86(const std::string&, uint16_t mes_inicial,
                                         uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                                         int32_t arquivo_unico) {
  if (diretorio == nullptr || arquivos == nullptr) return E_POINTER;
  return qv::gerador::SemExcecoes([&]() -> HRESULT {
    std::string lista;
    const HRESULT hr = Gera86(mes_inicial, mes_final, arquivo_unico, lista);
    return qv::gerador::ConcluiGeracao(hr, m_base.Diretorio(), lista, diretorio, arquivos);
  });
}
