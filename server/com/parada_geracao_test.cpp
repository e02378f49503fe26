// A generation stopped between months, over the demo company through the
// routes of lavro: the months before the stop are written whole (each file
// the same bytes as a finished run's), no file of a later month exists, the
// list names what was written and the run answers QVIN_E_GERACAO_INTERROMPIDA.
// The question the generators ask at each month's end is put by the test.
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/bstr.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/gerador_comum.h"
#include "server/interface/iqvin_mestre.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/golden.h"
#include "tests/support/temp_home.h"

namespace qv::lavro {
namespace {

namespace fs = std::filesystem;
using qv::gerador::CParadaEntreMeses;
using qv::testing::LeArquivo;

struct Geracao {
  const char* nome;
  uint16_t versao;
  const char* modulo;
  int32_t unico;
  bool interrompivel;  // the run has month boundaries to stop at
};

void PrintTo(const Geracao& g, std::ostream* out) {
  *out << g.nome;
}

// Answers "stop" from the `parar_na`-th question on, counting them.
int perguntas = 0;
int parar_na = 0;
bool PerguntaDoTeste() {
  return ++perguntas >= parar_na;
}

std::vector<std::string> Nomes(const CComBSTR& lista) {
  std::vector<std::string> nomes;
  const std::string texto = lista.ToCp1252();
  size_t inicio = 0;
  for (size_t fim; (fim = texto.find('\r', inicio)) != std::string::npos; inicio = fim + 1) {
    nomes.push_back(texto.substr(inicio, fim - inicio));
  }
  return nomes;
}

// The month (1 to 12 of 2025) a file name carries as MMAA, 0 for none.
int MesDoNome(const std::string& nome) {
  for (uint16_t mes = 1; mes <= 12; ++mes) {
    if (nome.find(FormataMesMMAA(MesParaNumero(mes, 2025)) + ".") != std::string::npos) return mes;
  }
  return 0;
}

class ParadaDaGeracao : public ::testing::TestWithParam<Geracao> {
 protected:
  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(LeArquivo(QV_DEMO_JSON), {}, mensagem, nullptr), S_OK)
        << mensagem;
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
    ASSERT_EQ(base_.Inicializa("DEMO", 1, 7, GetParam().versao), S_OK);
  }
  void TearDown() override {
    CParadaEntreMeses::DefinePerguntaParaTestes(nullptr);
    RevogaServicosSuite();
  }

  HRESULT Gera(std::map<std::string, std::string>& arquivos) {
    const Geracao& g = GetParam();
    CComBSTR diretorio, lista;
    const HRESULT hr =
        base_.GeraArquivos(1, g.modulo, MesParaNumero(1, 2025), MesParaNumero(12, 2025),
                           diretorio.Receive(), lista.Receive(), g.unico);
    arquivos.clear();
    for (const std::string& nome : Nomes(lista)) {
      arquivos[nome] = LeArquivo(base_.Diretorio() + nome);
    }
    return hr;
  }

  qv::testing::TempHome home_;
  CBaseINMestre base_{CRotasLavro::Padrao()};
};

TEST_P(ParadaDaGeracao, TheMonthsBeforeTheStopAreWholeAndTheLaterOnesAbsent) {
  const Geracao& g = GetParam();
  std::map<std::string, std::string> inteira;
  ASSERT_EQ(Gera(inteira), S_OK);
  ASSERT_FALSE(inteira.empty());
  for (const auto& [nome, bytes] : inteira) fs::remove(base_.Diretorio() + nome);

  // Asked to stop at the second question: before the third month.
  perguntas = 0;
  parar_na = 2;
  CParadaEntreMeses::DefinePerguntaParaTestes(&PerguntaDoTeste);
  std::map<std::string, std::string> parada;
  const HRESULT hr = Gera(parada);
  if (!g.interrompivel) {
    EXPECT_EQ(hr, S_OK) << "a run without month boundaries goes to its end";
    EXPECT_EQ(parada, inteira);
    return;
  }
  ASSERT_EQ(hr, QVIN_E_GERACAO_INTERROMPIDA);
  EXPECT_EQ(perguntas, 2) << "asked before the second and the third month only";

  for (const auto& [nome, bytes] : inteira) {
    const int mes = MesDoNome(nome);
    SCOPED_TRACE(nome);
    if (mes >= 3) {
      EXPECT_FALSE(parada.contains(nome));
      EXPECT_FALSE(fs::exists(base_.Diretorio() + nome));
    } else if (nome.find("2025.") == std::string::npos) {
      // A month's own file, or a table file: as the finished run wrote it.
      ASSERT_TRUE(parada.contains(nome));
      EXPECT_TRUE(parada.at(nome) == bytes) << "differs from the finished run's";
    } else {
      // The single file of the period holds the first two months: the
      // beginning of the finished run's.
      ASSERT_TRUE(parada.contains(nome));
      EXPECT_LT(parada.at(nome).size(), bytes.size());
      EXPECT_TRUE(bytes.starts_with(parada.at(nome)));
    }
  }
  std::erase_if(inteira, [](const auto& par) { return MesDoNome(par.first) >= 3; });
  EXPECT_EQ(parada.size(), inteira.size()) << "the list names only what was written";
}

INSTANTIATE_TEST_SUITE_P(Modulos, ParadaDaGeracao,
                         ::testing::Values(Geracao{"contabilidade_68", 68, "CN", 0, true},
                                           Geracao{"contabilidade_86", 86, "CN", 0, true},
                                           Geracao{"contabilidade_86_arquivo_unico", 86, "CN", 1,
                                                   true},
                                           Geracao{"financeiro_68", 68, "FN", 0, true},
                                           Geracao{"financeiro_86", 86, "FN", 0, false},
                                           Geracao{"estoque", 68, "ES", 0, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ParadaEntreMeses, TheFirstMonthIsAlwaysWrittenAndTheLaterPassesEndWhereTheFirstStopped) {
  perguntas = 0;
  parar_na = 1;  // stop at the first question
  CParadaEntreMeses::DefinePerguntaParaTestes(&PerguntaDoTeste);
  CParadaEntreMeses parada;
  const uint16_t janeiro = MesParaNumero(1, 2025);
  EXPECT_FALSE(parada.Para(janeiro));
  EXPECT_EQ(perguntas, 0) << "no question before the first month";
  EXPECT_TRUE(parada.Para(janeiro + 1));
  EXPECT_TRUE(parada.Para(janeiro + 2));
  EXPECT_EQ(perguntas, 1) << "asked once; the stop holds";
  EXPECT_EQ(parada.MesFinal(janeiro + 11), janeiro);
  EXPECT_EQ(parada.Resultado(), QVIN_E_GERACAO_INTERROMPIDA);

  CParadaEntreMeses::DefinePerguntaParaTestes(nullptr);
  CParadaEntreMeses sem_pedido;  // CoTestCancel outside any call: not asked
  for (uint16_t mes = janeiro; mes < janeiro + 12; ++mes) EXPECT_FALSE(sem_pedido.Para(mes));
  EXPECT_EQ(sem_pedido.MesFinal(janeiro + 11), janeiro + 11);
  EXPECT_EQ(sem_pedido.Resultado(), S_OK);
}

}  // namespace
}  // namespace qv::lavro
