// The fixture of the tax-book and fixed-asset tests: the small company of
// suite/standin/empresa_test_util.h imported into a fresh $CORVENA_HOME with the
// stand-in services registered, a reports directory, and a core object bound
// to the company; files are put into its directory by the test. The
// golden-file comparison is the accounting tests' (contabil_test_util.h).
//
// Test code; one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "suite/standin/empresa_test_util.h"

namespace qv::leiaute::teste {

using qv::contabilidade::teste::IgualAoGolden;
using qv::contabilidade::teste::LeArquivo;

using qv::contabilidade::teste::DefineRelatorios;

class LeiauteTeste : public qv::suite::teste::EmpresaTeste {
 protected:
  void SetUp() override {
    EmpresaTeste::SetUp();
    ASSERT_NO_FATAL_FAILURE(DefineRelatorios(home_.dir(), relatorios_));
    Sessao(68);
  }

  // Binds the core object to the company for a version (68, 86, 87).
  void Sessao(uint16_t versao) {
    ASSERT_EQ(base_.Inicializa(qv::suite::teste::kCodigo, 1, 7, versao), S_OK);
    ASSERT_FALSE(base_.Diretorio().empty());
  }

  // Writes `conteudo` as the file `nome` of the company directory.
  void Grava(const std::string& nome, std::string_view conteudo) {
    std::ofstream(base_.Diretorio() + nome, std::ios::binary)
        .write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  }
  void Apaga(const std::string& nome) { std::filesystem::remove_all(base_.Diretorio() + nome); }

  CBaseINMestre base_{CRotasLavro::Padrao()};
  std::string relatorios_;  // ends in "/"
};

}  // namespace qv::leiaute::teste
