// The fixture of the inventory generator's tests: the small company of
// testdata/empresa_estoque.json imported into a fresh $CORVENA_HOME with the
// stand-in services registered, a core object bound to it, a reports
// directory and a clock that stands still (18/12/2026). The golden-file
// comparison and the clock are the accounting tests' (contabil_test_util.h).
//
// The company, January to March 2025: products 7 (PCT), 2 (UN, stock nature
// flag 1) and 5 (code and description that fill their fields); movements in
// January in branches 0 and 2, in February in branch 0 only, none in March;
// inventories on 31 January (branches 0 and 2) and 31 March (branch 0), and
// one on 15 March that no month's last day reaches.
//
// Test code; one thread.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/inventory/in_estoque.h"
#include "server/generators/leiaute_test_util.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace qv::estoque::teste {

using qv::contabilidade::teste::DadosDeTeste;
using qv::contabilidade::teste::IgualAoGolden;
using qv::contabilidade::teste::LeArquivo;
using qv::contabilidade::teste::RelogioParado;

inline constexpr char kEmpresa[] = "ESTQ_1";

class EstoqueTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(LeArquivo(DadosDeTeste("empresa_estoque.json")), {}, mensagem,
                                  &importada_),
              S_OK)
        << mensagem;
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
    ASSERT_NO_FATAL_FAILURE(qv::leiaute::teste::DefineRelatorios(home_.dir(), relatorios_));
  }
  void TearDown() override { RevogaServicosSuite(); }

  void Sessao(uint16_t versao) { ASSERT_EQ(base_.Inicializa(kEmpresa, 1, 7, versao), S_OK); }

  HRESULT Gera(uint16_t filial, uint16_t inicial, uint16_t final) {
    CINEstoque estoque(base_, relogio_);
    return estoque.GeraArquivos(filial, "ES", inicial, final, diretorio_.Receive(),
                                lista_.Receive());
  }

  std::string Diretorio() const { return base_.Diretorio(); }
  std::string Lista() const { return lista_.ToCp1252(); }

  qv::testing::TempHome home_;
  EmpresaImportada importada_;
  CBaseINMestre base_{CRotasLavro::Padrao()};
  RelogioParado relogio_;
  std::string relatorios_;  // ends in "/"
  CComBSTR diretorio_;
  CComBSTR lista_;
};

}  // namespace qv::estoque::teste
