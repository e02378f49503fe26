// The importer under mutated descriptions: good descriptions of every
// section, changed byte by byte and word by word, must each be imported or
// refused with a message of a line that names its place; never a crash, an
// exception, a failure to write or a message that quotes the input whole.
// Runs a few seconds (tests/support/mutacao.h).
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/standin/empresa_px_test_util.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/estoque_test_util.h"
#include "suite/standin/financeiro_test_util.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/suite_results.h"
#include "tests/support/mutacao.h"

namespace qv::suite::teste {
namespace {

using namespace std::chrono_literals;

TEST(MutacaoImportador, EveryMutatedDescriptionIsImportedOrRefusedWithAShortMessage) {
  qv::testing::TempHome home;
  const std::vector<std::string> sementes = {kEmpresaPequena, EmpresaFinanceira().dump(1),
                                             EmpresaComEstoque().dump(1), DescricaoPX()};
  qv::testing::Mutacoes mutacoes(sementes, {"{",
                                            "}",
                                            "[",
                                            "]",
                                            "\"",
                                            ",",
                                            ":",
                                            "\\",
                                            "\\u0000",
                                            "\\ud800",
                                            "null",
                                            "true",
                                            "-",
                                            "0",
                                            "1e999",
                                            "-9223372036854775809",
                                            "18446744073709551616",
                                            "\"\"",
                                            "[]",
                                            "{}",
                                            std::string(1, '\0'),
                                            "\xEF\xBB\xBF",
                                            "\xC3",
                                            "\xFF",
                                            "\"chave\"",
                                            "\"valor\"",
                                            "\"data\"",
                                            "\"2025-02-29\"",
                                            "\"0000-00-00\"",
                                            "\"1.23456\"",
                                            "\"99999999999999999\"",
                                            "\"modulos\"",
                                            "\"CN\"",
                                            "\"EF\""});
  OpcoesImportacao opcoes;
  opcoes.substituir = true;
  size_t importadas = 0, recusadas = 0;
  const size_t rodadas = mutacoes.Roda(100000, 3000ms, [&](const std::string& descricao) {
    std::string mensagem;
    HRESULT hr = E_FAIL;
    try {
      hr = ImportaEmpresaTexto(descricao, opcoes, mensagem);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception: " << e.what();
      return;
    }
    if (hr == S_OK) {
      ++importadas;
      // A NUL byte is no part of a JSON text, wherever it stands.
      EXPECT_EQ(descricao.find('\0'), std::string::npos) << mensagem;
      return;
    }
    ++recusadas;
    EXPECT_EQ(hr, QVIMP_E_DADOS) << mensagem;
    EXPECT_EQ(mensagem.rfind('$', 0), 0u) << mensagem.substr(0, 300);
    EXPECT_LE(mensagem.size(), 400u) << mensagem.substr(0, 300);
  });
  EXPECT_GT(rodadas, 50u);
  EXPECT_GT(recusadas, 0u);
  std::cout << "[ mutations ] " << rodadas << " descriptions: " << importadas << " imported, "
            << recusadas << " refused\n";
}

}  // namespace
}  // namespace qv::suite::teste
