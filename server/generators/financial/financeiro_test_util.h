// The fixture of the financial generator's tests: the small company of
// testdata/empresa_financeira.json imported into a fresh $CORVENA_HOME with
// the stand-in services registered, a core object bound to it, a reports
// directory and the machine's simulated clock set to 18/12/2026 (it dates
// both the IN86 files and the reports). The comparison with golden files
// (QV_ATUALIZA_GOLDEN=1 rewrites them) and the other helpers are those of the
// accounting tests.
//
// The company: participants 7 (C, natural person, CPF and CEP punctuated,
// number and complement), 8 (F, legal, no number), 9 (F and C, no data of
// its own but the account's CNPJ), 10 (T, a code of 17 characters, no
// street), 11 (R, natural, no number); document types 1 and 123 with a
// series, 2 and 10 without; bills in December 2024 (104, settled in
// January), January (101, 100 and 99 on the 20th, 103), February (102) and
// March 2025 (105, settled in April); bill 100 settled twice in February,
// 102 written off (principal 0) in March.
//
// Test code; one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/data/clock.h"
#include "common/data/dates.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/financial/in_financeiro.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "suite/tamblo/cfrt_dados.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace qv::financeiro::teste {

namespace fs = std::filesystem;
using qv::contabilidade::teste::DadosDeTeste;
using qv::contabilidade::teste::IgualAoGolden;
using qv::contabilidade::teste::LeArquivo;
using qv::contabilidade::teste::Linhas;
using qv::contabilidade::teste::SaidasIntactas;

inline constexpr char kEmpresa[] = "FINAN_1";
inline const uint16_t kJan2025 = MesParaNumero(1, 2025);
inline const uint16_t kFev2025 = MesParaNumero(2, 2025);
inline const uint16_t kMar2025 = MesParaNumero(3, 2025);

class FinanceiroTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    CQVCFRTDados::DefinePausaParaTeste(std::chrono::milliseconds(0));
    (void)qv::testing::UsaBancoDoTeste();
    Importa(LeArquivo(DadosDeTeste("empresa_financeira.json")));
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
    ASSERT_NO_FATAL_FAILURE(qv::contabilidade::teste::DefineRelatorios(home_.dir(), relatorios_));
    ParaORelogio();
  }

  // The reports date themselves by the clock: it reads 18/12/2026 from the
  // start of the test on.
  static void ParaORelogio() {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char valor[80];
    std::snprintf(valor, sizeof valor,
                  "1;18/12/2026;00:00:00:000;%02d/%02d/%04d;%02d:%02d:%02d:000", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    qv::registry::Key ambiente;
    ASSERT_EQ(qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChaveAmbienteMaquina,
                                        ambiente),
              ERROR_SUCCESS);
    ASSERT_EQ(ambiente.SetString(kValorQvDatetime, valor), ERROR_SUCCESS);
  }
  void TearDown() override { RevogaServicosSuite(); }

  void Importa(const std::string& json, bool substituir = false) {
    std::string mensagem;
    OpcoesImportacao opcoes;
    opcoes.substituir = substituir;
    ASSERT_EQ(ImportaEmpresaTexto(json, opcoes, mensagem, nullptr), S_OK) << mensagem;
  }

  // Binds the core object to the company for a version (68, 86, 87).
  void Sessao(uint16_t versao) { ASSERT_EQ(base_.Inicializa(kEmpresa, 1, 7, versao), S_OK); }

  std::string Diretorio() const { return base_.Diretorio(); }
  std::string Gerado(const std::string& nome) const { return LeArquivo(Diretorio() + nome); }
  bool Existe(const std::string& nome) const { return fs::exists(Diretorio() + nome); }

  HRESULT Gera68(uint16_t inicial, uint16_t final) {
    CINFinanceiro financeiro(base_);
    return financeiro.GeraArquivos("FN", inicial, final, diretorio_.Receive(), lista_.Receive());
  }
  HRESULT Gera86(uint16_t inicial, uint16_t final) {
    CINFinanceiro financeiro(base_);
    return financeiro.GeraArquivos86("FN", inicial, final, diretorio_.Receive(), lista_.Receive());
  }
  // The session's version decides the path.
  HRESULT Gera(uint16_t inicial, uint16_t final) {
    return base_.VersaoIN() == kVersaoIN68 ? Gera68(inicial, final) : Gera86(inicial, final);
  }

  std::string Lista() const { return lista_.ToCp1252(); }

  qv::testing::TempHome home_;
  CBaseINMestre base_{CRotasLavro::Padrao()};
  std::string relatorios_;  // ends in "/"
  CComBSTR diretorio_;
  CComBSTR lista_;
};

}  // namespace qv::financeiro::teste
