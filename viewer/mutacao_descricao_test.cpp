// The viewer under mutated report descriptions: a receipt the server wrote,
// changed byte by byte and word by word, must each be read and laid out in
// pages and in text, or refused with a message of a line that names the file
// and the line; never a crash or a message that quotes the input whole.
// Runs a few seconds (tests/support/mutacao.h).
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/error/hresult.h"
#include "tests/support/mutacao.h"
#include "viewer/descricao_relatorio.h"
#include "viewer/paginacao.h"
#include "viewer/texto_relatorio.h"

namespace lintor {
namespace {

using namespace std::chrono_literals;

TEST(MutacaoDescricao, EveryMutatedDescriptionIsShownOrRefusedWithAShortMessage) {
  const std::string recibo =
      "*T|EMPRESA DEMONSTRA\xC7\xC3O LTDA\r\n*FF|\r\n*T|Relat\xF3rio de Acompanhamento\r\n"
      "*P||\r\n*C| |4\r\n*C| |40\r\n*C| |60\r\nD|||\r\n"
      "D| |Nome do arquivo|CNLC0115.DAT\r\nD| |Quantidade de registros|12\r\n"
      "D|||\r\nD\\ |Nome do arquivo|CNSM0115.DAT\r\nD| |Quantidade de registros|45\r\n";
  const std::string simples = "*T|A\n*T|B\n*C|X|1\n*C|Y|999\nD|a|b\nD\\|c|d|e|f\n";
  qv::testing::Mutacoes mutacoes(
      {recibo, simples}, {"*T|", "*F", "*P|", "*C|", "|", "D|", "D\\", "\r\n", "\n", "\r", "|999",
                          "|1000", "|0", "|-1", "|99999999999", std::string(1, '\0'), "\xFF"});
  size_t lidas = 0;
  const size_t rodadas = mutacoes.Roda(200000, 3000ms, [&](const std::string& bytes) {
    DescricaoRelatorio descricao;
    std::string erro;
    const int32_t resultado = LeDescricaoRelatorio(bytes, "recibo.tmp", descricao, erro);
    if (resultado != ERROR_SUCCESS) {
      EXPECT_EQ(resultado, ERROR_INVALID_DATA) << erro;
      EXPECT_EQ(erro.rfind("recibo.tmp:", 0), 0u) << erro.substr(0, 300);
      EXPECT_LE(erro.size(), 400u) << erro.substr(0, 300);
      return;
    }
    ++lidas;
    const TextoRelatorio texto = MontaTexto(descricao);
    const PlanoPaginas plano = Pagina(texto, MetricaFonte{});
    EXPECT_FALSE(plano.paginas.empty());
    (void)TextoCorrido(texto);
  });
  EXPECT_GT(rodadas, 50u);
  EXPECT_GT(lidas, 0u);
}

}  // namespace
}  // namespace lintor
