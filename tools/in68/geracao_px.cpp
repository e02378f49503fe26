/*
 * Runs the PX services that write tax-book and fixed-asset files, each created through COM for a
 * single request. Both generators take the company, user and months from a Sessao, convert the
 * company code from UTF-8 to code page 1252, and turn the service's answer into an exit status.
 * The fiscal service receives its period as days inside a request record; the fixed-asset one
 * receives the month numbers as they are.
 */
#include "tools/in68/geracao_px.h"

#include <cstring>
#include <iostream>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "suite/px_services.h"
#include "suite/standin/registro.h"

namespace in68 {

namespace {

// The desktop client creates the PX services with these contexts.
constexpr DWORD kContextoPX =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Registration has to succeed first: when it fails, creation is skipped, `servico` stays empty and
// the registration's own HRESULT is returned.
template <class I>
HRESULT CriaServicoPX(const CLSID& clsid, const IID& iid, ComPtr<I>& servico) {
  HRESULT hr = RegistraServicosSuite();
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, kContextoPX, iid, servico.ReceiveVoid());
  return hr;
}

}  // namespace

int GeraPXFiscal(const Sessao& sessao, uint16_t mes_inicial, uint16_t mes_final) {
  ComPtr<IQVPX_Fiscal> fiscal;
  if (const HRESULT hr = CriaServicoPX(CLSID_QVPX_Fiscal, IID_IQVPX_Fiscal, fiscal); FAILED(hr)) {
    return FalhaServidor("não foi possível criar o serviço PX Fiscal", hr);
  }
  _REG_PXFISCALPS requisicao{};
  const std::string empresa = qv::text::Utf8ToCp1252(sessao.empresa);
  // The record starts zeroed and the copy stops one byte short, so cEmpresa stays terminated even
  // when a longer code is cut.
  std::strncpy(requisicao.cEmpresa, empresa.c_str(), sizeof requisicao.cEmpresa - 1);
  requisicao.iUsuario = static_cast<uint16_t>(sessao.usuario);
  requisicao.lSessao = sessao.sessao;
  // Months 01/2015 to 03/2015 become the days 1 January and 31 March 2015.
  requisicao.iDiaInicial = DiaDoMes(1, mes_inicial);
  requisicao.iDiaFinal = UltimoDiaDoMes(mes_final);
  const HRESULT hr = fiscal->GeraArquivos(&requisicao, &requisicao.iDiaInicial);
  if (requisicao.iResultado != kPXResultadoOk) {
    std::cerr << "in68: PX Fiscal - Problema na geração dos arquivos da IN68 (resultado "
              << requisicao.iResultado << ")\n";
    // iResultado may report a problem although the call itself succeeded; E_FAIL then stands in,
    // so that the message does not describe a success code.
    return FalhaServidor("PX Fiscal", FAILED(hr) ? hr : E_FAIL);
  }
  return kSaidaOk;
}

int GeraPXPatrimonial(const Sessao& sessao, uint16_t mes_inicial, uint16_t mes_final) {
  ComPtr<IQVPX_Patrimonio> patrimonio;
  HRESULT hr = CriaServicoPX(CLSID_QVPX_Patrimonio, IID_IQVPX_Patrimonio, patrimonio);
  if (FAILED(hr)) return FalhaServidor("não foi possível criar o serviço PX Patrimonial", hr);
  CComBSTR empresa;
  if (FAILED(empresa.AssignCp1252(qv::text::Utf8ToCp1252(sessao.empresa)))) {
    return FalhaServidor("memória", E_OUTOFMEMORY);
  }
  hr = patrimonio->GeraArquivos(empresa, static_cast<uint16_t>(sessao.usuario), mes_inicial,
                                mes_final);
  // The desktop client does not look at this status; a person at the
  // command line is told when the files were not written.
  if (FAILED(hr)) return FalhaServidor("PX Patrimonial", hr);
  return kSaidaOk;
}

}  // namespace in68
