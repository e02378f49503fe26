// The slot of every operation the generators call, read from the method
// pointers: a placeholder too many or too few before an operation moves it,
// and its caller would reach another method.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "suite/accounting_services.h"
#include "suite/chart_services.h"
#include "suite/company_service.h"
#include "suite/financial_services.h"
#include "suite/inventory_services.h"
#include "suite/px_services.h"
#include "suite/session_services.h"

namespace {

// Under the Itanium C++ ABI (GCC and Clang on Linux) a pointer to a virtual
// member function holds 1 + the byte offset of its entry in the method table.
template <class C, class F>
long Slot(F C::*metodo) {
  // Mirrors the two words a member pointer holds in this ABI; the language itself offers no
  // portable way to get the table offset out of one.
  struct Ponteiro {
    uintptr_t endereco;
    // Correction applied to the object pointer before a call. The slot does not depend on it; it
    // is here to complete the size.
    ptrdiff_t ajuste;
  };
  // An ABI that stores member pointers in another size stops the build here, before the copy below
  // could give the bytes a wrong meaning.
  static_assert(sizeof(metodo) == sizeof(Ponteiro));
  Ponteiro p;
  // The bytes are copied because a member pointer cannot be cast to an integer.
  std::memcpy(&p, &metodo, sizeof p);
  // A non-virtual function stores its plain address, taken as even. No expected slot is -1, so an
  // operation that stopped being virtual fails its row.
  if ((p.endereco & 1) == 0) return -1;  // not virtual
  // With 8-byte pointers AbreSessao holds 41: without the 1 that is offset 40, and 40 / 8 gives
  // slot 5.
  return static_cast<long>((p.endereco - 1) / sizeof(void*));
}

struct Caso {
  const char* operacao;
  long slot;
  // A literal from the table, not derived from the interface, so a shift in a header cannot move
  // both sides of the comparison.
  long esperado;
};

// SLOT(IQVDF_Sessao, Abre, 3) gives the label "IQVDF_Sessao::Abre", the slot measured from
// &IQVDF_Sessao::Abre, and 3. Label and pointer come from the same two arguments, so a message
// cannot name another operation than the one measured.
#define SLOT(I, M, n)          \
  Caso {                       \
#I "::" #M, Slot(&I::M), n \
  }

// Placeholders have no rows of their own: a wrong number of them shows at the next listed
// operation. Without Reservado11, for example, TemDireito would land at 11 instead of 12.
TEST(SlotsTest, EveryOperationSitsAtItsSlot) {
  const Caso casos[] = {
      SLOT(IUnknown, QueryInterface, 0),
      SLOT(IUnknown, Release, 2),
      SLOT(IQVCN_Lancamento, EncerraMes, 3),
      SLOT(IQVCN_Lancamento, PreparaMes, 5),
      SLOT(IQVCN_Lancamento, ContaLancamentos, 6),
      SLOT(IQVCN_Lancamento, ListaLancamentos, 7),
      SLOT(IQVCN_Lancamento, Abre, 8),
      SLOT(IQVCN_Lancamento, LeComplemento, 46),
      SLOT(IQVCN_Lancamento, LeLancamentoMes, 52),
      SLOT(IQVCN_Lancamento, LeLancamento, 54),
      SLOT(IQVCN_Saldo, Abre, 4),
      SLOT(IQVCN_Saldo, LeSaldos, 42),
      SLOT(IQVDF_PeriodoEmpresa, LeDataInicial, 7),
      SLOT(IQVDF_PeriodoEmpresa, LeDataFinal, 8),
      SLOT(IQVDF_PeriodoEmpresa, LeNumeraLancamentos, 15),
      SLOT(IQVDF_PeriodoEmpresa, Abre, 21),
      SLOT(IQVDF_PeriodoEmpresa, Prepara, 23),
      SLOT(IQVDF_Empresa, Abre, 6),
      SLOT(IQVDF_Empresa, LeRegistro, 9),
      SLOT(IQVDF_Empresa, LeNome, 11),
      SLOT(IQVDF_Plano, Abre, 3),
      SLOT(IQVDF_Plano, LeConta, 4),
      SLOT(IQVDF_Plano, PreparaContas, 5),
      SLOT(IQVDF_Plano, PreparaIndice, 6),
      SLOT(IQVDF_Plano, QuantidadeContas, 7),
      SLOT(IQVDF_Plano, ContaIndice, 14),
      SLOT(IQVDF_Plano, LeIndice, 15),
      SLOT(IQVCN_Historico, Abre, 3),
      SLOT(IQVCN_Historico, LeHistorico, 4),
      SLOT(IQVCN_Historico, ListaCodigos, 14),
      SLOT(IQVCN_Historico, ContaHistoricos, 17),
      SLOT(IQVDF_CFRT, Abre, 3),
      SLOT(IQVDF_CFRT, ContaCategoria, 4),
      SLOT(IQVDF_CFRT, LeChaves, 5),
      SLOT(IQVDF_CFRT, LeRegistros, 22),
      SLOT(IQVDF_Documento, Abre, 3),
      SLOT(IQVDF_Documento, LeDocumento, 4),
      SLOT(IQVDF_Documento, ContaDocumentos, 5),
      SLOT(IQVDF_Documento, ListaDocumentos, 6),
      SLOT(IQVFN_RecPag, Abre, 3),
      SLOT(IQVFN_RecPag, ConsultaPeriodo, 4),
      SLOT(IQVFN_RecPag, Prepara, 5),
      SLOT(IQVFN_RecPag, LePosicoes, 6),
      SLOT(IQVFN_RecPag, LeTitulos, 7),
      SLOT(IQVFN_RecPag, LeTitulo, 8),
      SLOT(IQVFN_RecPag, DefineFiltroBaixas, 9),
      SLOT(IQVFN_RecPag, ContaBaixas, 10),
      SLOT(IQVFN_RecPag, LeBaixas, 11),
      SLOT(IQVDF_ConsultaDocumento, Abre, 3),
      SLOT(IQVDF_ConsultaDocumento, LeDocumento, 4),
      SLOT(IQVES_Produto, Abre, 3),
      SLOT(IQVES_Produto, ContaProdutos, 4),
      SLOT(IQVES_Produto, ListaProdutos, 5),
      SLOT(IQVES_Produto, LeProduto, 6),
      SLOT(IQVES_Estoque, Abre, 3),
      SLOT(IQVES_Estoque, ContaMovimentos, 4),
      SLOT(IQVES_Estoque, ListaMovimentos, 5),
      SLOT(IQVES_Estoque, LeMovimento, 6),
      SLOT(IQVES_Estoque, ContaInventario, 7),
      SLOT(IQVES_Estoque, LeInventario, 8),
      SLOT(IQVDF_Direitos, Abre, 3),
      SLOT(IQVDF_Direitos, LeUsuario, 4),
      SLOT(IQVDF_Direitos, CarregaDireitos, 10),
      SLOT(IQVDF_Direitos, TemDireito, 12),
      SLOT(IQVDF_Sessao, Abre, 3),
      SLOT(IQVDF_Sessao, AbreSessao, 5),
      SLOT(IQVDF_Sessao, EncerraSessao, 6),
      SLOT(IQVPX_Fiscal, GeraArquivos, 3),
      SLOT(IQVPX_Patrimonio, GeraArquivos, 12),
  };
  for (const Caso& caso : casos) {
    // EXPECT rather than ASSERT lets the remaining rows run. Rows of an interface are in rising
    // slot order, so the first one reported lies just after the place where the numbering shifted.
    EXPECT_EQ(caso.slot, caso.esperado) << caso.operacao;
  }
}

TEST(SlotsTest, IdentifiersFollowTheSuitesRule) {
  // IID = CLSID with the first group less one, for every pair but PX Patrimonial.
  const std::pair<const char*, std::pair<GUID, GUID>> pares[] = {
      {"Lancamento", {CLSID_QVCN_Lancamento, IID_IQVCN_Lancamento}},
      {"Saldo", {CLSID_QVCN_Saldo, IID_IQVCN_Saldo}},
      {"PeriodoEmpresa", {CLSID_QVDF_PeriodoEmpresa, IID_IQVDF_PeriodoEmpresa}},
      {"Plano", {CLSID_QVDF_Plano, IID_IQVDF_Plano}},
      {"Historico", {CLSID_QVCN_Historico, IID_IQVCN_Historico}},
      {"Documento", {CLSID_QVDF_Documento, IID_IQVDF_Documento}},
      {"CFRT", {CLSID_QVDF_CFRT, IID_IQVDF_CFRT}},
      {"RecPag", {CLSID_QVFN_RecPag, IID_IQVFN_RecPag}},
      {"ConsultaDocumento", {CLSID_QVDF_ConsultaDocumento, IID_IQVDF_ConsultaDocumento}},
      {"Produto", {CLSID_QVES_Produto, IID_IQVES_Produto}},
      {"Estoque", {CLSID_QVES_Estoque, IID_IQVES_Estoque}},
      {"Direitos", {CLSID_QVDF_Direitos, IID_IQVDF_Direitos}},
      {"Sessao", {CLSID_QVDF_Sessao, IID_IQVDF_Sessao}},
      {"Fiscal", {CLSID_QVPX_Fiscal, IID_IQVPX_Fiscal}},
  };
  for (const auto& [nome, par] : pares) {
    GUID esperado = par.first;
    // Only the first group changes: a class identifier beginning 00000010 expects an interface
    // identifier beginning 0000000F. The comparison covers the whole GUID, so a difference in any
    // later group fails too.
    --esperado.Data1;
    EXPECT_EQ(esperado, par.second) << nome;
  }
}

}  // namespace
