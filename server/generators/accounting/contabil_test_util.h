// The fixture of the accounting generator's tests: the small company of
// testdata/empresa_contabil.json imported into a fresh $CORVENA_HOME (its
// SQLite file, or a database of the test cluster under the pg. run) with
// the stand-in services registered, a core object bound to it, a reports
// directory, a clock that stands still, and the comparison of a generated
// file with its golden file.
//
// Golden files live in testdata/golden/<case>/; the comparison, and its
// rewriting with QV_ATUALIZA_GOLDEN=1, is tests/support/golden.h.
//
// Test code; one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/clock.h"
#include "common/data/dates.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/golden.h"
#include "tests/support/temp_home.h"

namespace qv::contabilidade::teste {

namespace fs = std::filesystem;

inline constexpr char kEmpresa[] = "CONTAB_1";
inline const uint16_t kJan2025 = MesParaNumero(1, 2025);
inline const uint16_t kFev2025 = MesParaNumero(2, 2025);
inline const uint16_t kMar2025 = MesParaNumero(3, 2025);
inline const uint16_t kDez2026 = MesParaNumero(12, 2026);

using qv::testing::LeArquivo;
using qv::testing::Visivel;

inline std::string DadosDeTeste(const std::string& relativo) {
  return std::string(QV_TEST_DATA_DIR) + "/testdata/" + relativo;
}

// The lines of a text, each with its line end.
inline std::vector<std::string> Linhas(const std::string& texto) {
  return qv::testing::LinhasComFim(texto);
}

// The generated file equals testdata/golden/<golden> byte for byte.
inline ::testing::AssertionResult IgualAoGolden(const std::string& gerado,
                                                const std::string& golden) {
  return qv::testing::IgualAoArquivoGolden(gerado, DadosDeTeste("golden/" + golden), golden);
}

// A clock that always reads 18/12/2026 10:30.
class RelogioParado final : public RelogioReal {
 public:
  SYSTEMTIME HoraLocal() const override {
    SYSTEMTIME agora;
    agora.wYear = 2026;
    agora.wMonth = 12;
    agora.wDay = 18;
    agora.wHour = 10;
    agora.wMinute = 30;
    return agora;
  }
};

// Creates <home>/relatorios/ and names it the reports directory in the
// registry; `relatorios` receives it (ending in "/").
inline void DefineRelatorios(const std::string& home, std::string& relatorios) {
  relatorios = home + "/relatorios/";
  std::filesystem::create_directories(relatorios);
  qv::registry::Key corvena;
  ASSERT_EQ(
      qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena),
      ERROR_SUCCESS);
  ASSERT_EQ(corvena.SetString("Relatorios", relatorios), ERROR_SUCCESS);
}

class ContabilTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    ImportaFixture(LeArquivo(DadosDeTeste("empresa_contabil.json")));
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
    ASSERT_NO_FATAL_FAILURE(DefineRelatorios(home_.dir(), relatorios_));
  }
  void TearDown() override { RevogaServicosSuite(); }

  void ImportaFixture(const std::string& json) {
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(json, {}, mensagem, &importada_), S_OK) << mensagem;
  }

  // Binds the core object to the company for a version (68, 86).
  void Sessao(uint16_t versao) { ASSERT_EQ(base_.Inicializa(kEmpresa, 1, 7, versao), S_OK); }

  std::string Diretorio() const { return base_.Diretorio(); }
  // The accounting product's directory of the company (complement files).
  std::string DiretorioContabil() const { return importada_.diretorio + "CN/"; }

  // The whole content of a generated file.
  std::string Gerado(const std::string& nome) const { return LeArquivo(Diretorio() + nome); }
  bool Existe(const std::string& nome) const { return fs::exists(Diretorio() + nome); }

  // Runs a generator; `diretorio` and `lista` receive the outs as text.
  HRESULT Gera68(uint16_t inicial, uint16_t final) {
    CINContabilidade contabilidade(base_, relogio_);
    return contabilidade.GeraArquivos("CN", inicial, final, diretorio_.Receive(), lista_.Receive());
  }
  HRESULT Gera86(uint16_t inicial, uint16_t final, int32_t unico) {
    CINContabilidade contabilidade(base_, relogio_);
    return contabilidade.GeraArquivos86("CN", inicial, final, diretorio_.Receive(),
                                        lista_.Receive(), unico);
  }

  std::string Lista() const { return lista_.ToCp1252(); }
  std::string DiretorioDevolvido() const { return diretorio_.ToCp1252(); }

  qv::testing::TempHome home_;
  EmpresaImportada importada_;
  CBaseINMestre base_{CRotasLavro::Padrao()};
  RelogioParado relogio_;
  std::string relatorios_;  // ends in "/"
  CComBSTR diretorio_;
  CComBSTR lista_;
};

// Out-parameters a failing run must leave as they were.
struct SaidasIntactas {
  BSTR diretorio = qv::com::Cp1252ToBstr("antes-diretorio");
  BSTR arquivos = qv::com::Cp1252ToBstr("antes-arquivos");
  BSTR diretorio_antes = diretorio;
  BSTR arquivos_antes = arquivos;
  ~SaidasIntactas() {
    SysFreeString(diretorio);
    SysFreeString(arquivos);
  }
  bool Intactas() const { return diretorio == diretorio_antes && arquivos == arquivos_antes; }
};

}  // namespace qv::contabilidade::teste
