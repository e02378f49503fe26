/*
 * Keeps one constant row per report command, a grid of three methods by four products, and finds a
 * row by its command number.
 */
#include "client/comandos.h"

namespace velin68 {
namespace {

constexpr char kTituloAcompanhamento[] = "Relatório de Acompanhamento";
constexpr char kTituloDump[] = "Dump dos arquivos";
constexpr char kTituloLeiaute[] = "Leiaute dos arquivos";

using enum MetodoRelatorio;
using enum Produto;

// Command numbers must stay unique, because the search stops at the first match. The layout rows
// carry message number 1201, the others 0.
constexpr ComandoRelatorio kRelatorios[] = {
    {ID_ACOMPANHAMENTO_CONTABILIDADE, kContabilidade, "CN", kAcompanhamento, kTituloAcompanhamento,
     239801, 0},
    {ID_ACOMPANHAMENTO_FINANCEIRO, kFinanceiro, "FN", kAcompanhamento, kTituloAcompanhamento,
     239828, 0},
    {ID_ACOMPANHAMENTO_PX_FISCAL, kPXFiscal, "EF", kAcompanhamento, kTituloAcompanhamento, 243531,
     0},
    {ID_ACOMPANHAMENTO_PX_PATRIMONIAL, kPXPatrimonial, "PT", kAcompanhamento, kTituloAcompanhamento,
     249131, 0},
    {ID_DUMP_CONTABILIDADE, kContabilidade, "CN", kDump, kTituloDump, 239781, 0},
    {ID_DUMP_FINANCEIRO, kFinanceiro, "FN", kDump, kTituloDump, 239836, 0},
    {ID_DUMP_PX_FISCAL, kPXFiscal, "EF", kDump, kTituloDump, 243523, 0},
    {ID_DUMP_PX_PATRIMONIAL, kPXPatrimonial, "PT", kDump, kTituloDump, 249092, 0},
    {ID_LEIAUTE_CONTABILIDADE, kContabilidade, "CN", kLeiaute, kTituloLeiaute, 239798, 1201},
    {ID_LEIAUTE_FINANCEIRO, kFinanceiro, "FN", kLeiaute, kTituloLeiaute, 239847, 1201},
    {ID_LEIAUTE_PX_FISCAL, kPXFiscal, "EF", kLeiaute, kTituloLeiaute, 239847, 1201},
    {ID_LEIAUTE_PX_PATRIMONIAL, kPXPatrimonial, "PT", kLeiaute, kTituloLeiaute, 249050, 1201},
};

}  // namespace

std::span<const ComandoRelatorio> ComandosRelatorio() {
  return kRelatorios;
}

// The pointer leads into constant static data: it stays valid for the whole run and is not to be
// freed. 32804 gives the dump row of kPXFiscal; 32792, a generation command, gives null, and
// ComandoHabilitado then goes on to its own rules.
const ComandoRelatorio* BuscaComandoRelatorio(int comando) {
  for (const ComandoRelatorio& r : kRelatorios) {
    if (r.comando == comando) return &r;
  }
  return nullptr;
}

}  // namespace velin68
