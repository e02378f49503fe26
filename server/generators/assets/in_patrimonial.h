// CINPatrimonial: module "PT", the fixed assets of the PX Patrimonial
// product. The PX Patrimonial service writes the fixed-asset files (asset
// register, balances, suspensions, plan of accounts, cost centres, movement
// types and asset situations) into the company directory; the server writes
// none of them (GeraArquivos for "PT" does nothing and answers 0). This
// class writes their blocks of the "Leiaute dos Registros" report, one per
// file of the module's file list that has a block, chosen by the first
// characters of its upper-cased name:
//
//   CPT047...     |PX Patrimonial|             TBCCUSTOS...  |Centro de Custos PX Patrimonial|
//   TBPLANOPX...  |Plano PX Patrimonial|       TBTPMOV...    |Movimento PX Patrimonial|
//   CPSAL68...    |Saldo PX Patrimonial|       TBSITUA...    |Situação PX Patrimonial|
//   CPSUSP68...   |Suspensão PX Patrimonial|
//   CPBENS68...   |Bens PX Patrimonial|
//
// Built by CRotasIN for one call and destroyed after it, on the thread of
// the core object; it holds the core object only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error/hresult.h"

class CBaseINMestre;

class CINPatrimonial {
 public:
  // `base` outlives the object.
  explicit CINPatrimonial(CBaseINMestre& base) : m_base(base) {}
  CINPatrimonial(const CINPatrimonial&) = delete;
  CINPatrimonial& operator=(const CINPatrimonial&) = delete;

  // The layout report of the fixed-asset files of the period into the
  // reports directory under the name `relatorio`: 0, or the report
  // preamble's failure (server/core/relatorio.h).
  [[nodiscard]] HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio);

 private:
  CBaseINMestre& m_base;
};
