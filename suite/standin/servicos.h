// The makers of the stand-in services, one per service, for the class
// objects that registro.cpp registers. Internal to suite/standin.
#pragma once

#include "platform/com/unknown.h"
#include "suite/standin/servico.h"

namespace qv::suite {

HRESULT CriaServicoEmpresa(const IID& iid, void** objeto);
HRESULT CriaServicoLancamentos(const IID& iid, void** objeto);
HRESULT CriaServicoSaldos(const IID& iid, void** objeto);
HRESULT CriaServicoPeriodo(const IID& iid, void** objeto);
HRESULT CriaServicoPlano(const IID& iid, void** objeto);
HRESULT CriaServicoHistoricos(const IID& iid, void** objeto);
HRESULT CriaServicoTitulos(const IID& iid, void** objeto);            // servico_titulos.cpp
HRESULT CriaServicoDocumentos(const IID& iid, void** objeto);         // servico_documentos.cpp
HRESULT CriaServicoConsultaDocumento(const IID& iid, void** objeto);  // servico_documentos.cpp
HRESULT CriaServicoParticipantes(const IID& iid, void** objeto);      // servico_participantes.cpp
HRESULT CriaServicoDireitos(const IID& iid, void** objeto);           // servico_direitos.cpp
HRESULT CriaServicoSessoes(const IID& iid, void** objeto);            // servico_direitos.cpp
HRESULT CriaServicoPXFiscal(const IID& iid, void** objeto);           // servico_px.cpp
HRESULT CriaServicoPXPatrimonio(const IID& iid, void** objeto);       // servico_px.cpp
HRESULT CriaServicoProdutos(const IID& iid, void** objeto);           // servico_produtos.cpp
HRESULT CriaServicoEstoque(const IID& iid, void** objeto);            // servico_estoque.cpp

}  // namespace qv::suite
