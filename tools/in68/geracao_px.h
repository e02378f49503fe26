// What in68 gerar does for the two modules whose files the PX products
// write, as the desktop client does it:
//
//   EF  the PX Fiscal service writes the tax-book files of the period (first
//       day of the first month to the last day of the last) and fiscal.dat;
//       then lavro's GeraArquivos("EF") lists them with their descriptions.
//   PT  the PX Patrimonial service writes the fixed-asset files of the
//       months; lavro's PegaCaminho says where they are.
//
// The services are the suite's in-process stand-ins (suite/standin). One
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error/hresult.h"
#include "tools/in68/sessao.h"

namespace in68 {

// The fixed-asset files the PX Patrimonial product writes, in the order the
// desktop client lists them.
inline const std::vector<std::string> kArquivosPatrimonio = {
    "CPSAL68.DAT",   "CPSUSP68.DAT", "CPBENS68.DAT", "TBPlanoPX.DAT",
    "TBCCustos.DAT", "TBTPMov.DAT",  "TBSitua.DAT"};

// Runs the PX Fiscal service for the months. kSaidaOk, or what went wrong is
// printed and the exit status returned.
int GeraPXFiscal(const Sessao& sessao, uint16_t mes_inicial, uint16_t mes_final);

// Runs the PX Patrimonial service for the months: kSaidaOk, or the failure
// printed and its exit status.
int GeraPXPatrimonial(const Sessao& sessao, uint16_t mes_inicial, uint16_t mes_final);

}  // namespace in68
