// The table-driven check of the importer's refusals: each row changes one
// thing in a good description, which must then be refused with the row's
// message and leave nothing behind (no company directory, no registry key of
// the company kCodigo of empresa_test_util.h). For the importer's tests only.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {

struct Recusa {
  const char* mudanca;  // what the row changes, printed when it fails
  std::function<void(nlohmann::json&)> muda;
  const char* mensagem;
};

inline void NadaFicou(const qv::testing::TempHome& home) {
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/empresas"));
  qv::registry::Key chave;
  EXPECT_EQ(qv::registry::Key::Open(qv::registry::Root::LocalMachine,
                                    std::string(kChaveEmpresas) + "\\" + kCodigo, chave),
            ERROR_FILE_NOT_FOUND);
}

// Imports `base` changed by each row into the $CORVENA_HOME of `home`.
inline void VerificaRecusas(const nlohmann::json& base, std::span<const Recusa> recusas,
                            const qv::testing::TempHome& home) {
  for (const Recusa& recusa : recusas) {
    SCOPED_TRACE(recusa.mudanca);
    nlohmann::json descricao = base;
    recusa.muda(descricao);
    std::string mensagem;
    EXPECT_EQ(ImportaEmpresaTexto(descricao.dump(), {}, mensagem), QVIMP_E_DADOS);
    EXPECT_EQ(mensagem, recusa.mensagem);
    NadaFicou(home);
  }
}

}  // namespace qv::suite::teste
