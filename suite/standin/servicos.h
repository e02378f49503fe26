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

}  // namespace qv::suite
