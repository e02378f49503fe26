/*
 * Makes the suite's services creatable by CLSID inside this process. A constant table pairs each
 * CLSID with a creator function, and registration wraps each creator in its own CFabrica and gives
 * that to the class table. The cookies handed back are the only record of what is registered, so
 * revocation walks them and an empty list means that nothing is. Both public functions hold one
 * mutex from start to end, so a registration and a revocation never interleave.
 */
#include "suite/standin/registro.h"

#include <mutex>
#include <vector>

#include "common/env/local_copy.h"
#include "platform/com/class_table.h"
#include "suite/standin/copia_local.h"
#include "suite/standin/servicos.h"
#include "suite/suite_ids.h"

namespace {

struct Registrados {
  std::mutex mutex;
  std::vector<DWORD> cookies;  // of the registrations made by RegistraServicosSuite
};

// The object is never deleted, so no destructor runs at exit and a late call from static
// destruction still finds a usable mutex and list.
Registrados& Estado() {
  static Registrados* estado = new Registrados;  // used until exit
  return *estado;
}

struct Servico {
  const CLSID* clsid;
  qv::suite::CriaServico cria;
};

constexpr Servico kServicos[] = {
    {&CLSID_QVDF_Empresa, qv::suite::CriaServicoEmpresa},
    {&CLSID_QVCN_Lancamento, qv::suite::CriaServicoLancamentos},
    {&CLSID_QVCN_Saldo, qv::suite::CriaServicoSaldos},
    {&CLSID_QVDF_PeriodoEmpresa, qv::suite::CriaServicoPeriodo},
    {&CLSID_QVDF_Plano, qv::suite::CriaServicoPlano},
    {&CLSID_QVCN_Historico, qv::suite::CriaServicoHistoricos},
    {&CLSID_QVFN_RecPag, qv::suite::CriaServicoTitulos},
    {&CLSID_QVDF_Documento, qv::suite::CriaServicoDocumentos},
    {&CLSID_QVDF_ConsultaDocumento, qv::suite::CriaServicoConsultaDocumento},
    {&CLSID_QVDF_CFRT, qv::suite::CriaServicoParticipantes},
    {&CLSID_QVDF_Direitos, qv::suite::CriaServicoDireitos},
    {&CLSID_QVDF_Sessao, qv::suite::CriaServicoSessoes},
    {&CLSID_QVPX_Fiscal, qv::suite::CriaServicoPXFiscal},
    {&CLSID_QVPX_Patrimonio, qv::suite::CriaServicoPXPatrimonio},
    {&CLSID_QVES_Produto, qv::suite::CriaServicoProdutos},
    {&CLSID_QVES_Estoque, qv::suite::CriaServicoEstoque},
};

}  // namespace

HRESULT RegistraServicosSuite() {
  Registrados& estado = Estado();
  std::lock_guard lock(estado.mutex);
  if (!estado.cookies.empty()) return S_OK;
  // The server and the clients bring this installation's copy of a company
  // of the shared store up to date before they use it.
  DefineCopiaLocal([](std::string_view codigo,
                      bool instala) { return qv::suite::AtualizaCopiaDaEmpresa(codigo, instala); },
                   qv::suite::PublicaArquivoDaEmpresa);
  for (const Servico& servico : kServicos) {
    auto* fabrica = new qv::suite::CFabrica(servico.cria);
    DWORD cookie = 0;
    const HRESULT hr = CoRegisterClassObject(*servico.clsid, fabrica, CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, &cookie);
    fabrica->Release();  // the class table holds its own reference
    if (FAILED(hr)) {
      // All or nothing: the classes this call already registered are taken back, and the emptied
      // list lets a later call start again from the first entry.
      for (DWORD registrado : estado.cookies) (void)CoRevokeClassObject(registrado);
      estado.cookies.clear();
      return hr;
    }
    estado.cookies.push_back(cookie);
  }
  return S_OK;
}

void RevogaServicosSuite() {
  Registrados& estado = Estado();
  std::lock_guard lock(estado.mutex);
  // Results are ignored because the list is emptied either way. With nothing registered the loop
  // does nothing.
  for (DWORD cookie : estado.cookies) (void)CoRevokeClassObject(cookie);
  estado.cookies.clear();
}
