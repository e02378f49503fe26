// The shared store a benchmark measures: a throwaway PostgreSQL cluster of
// its own (tests/support/cluster_pg.sh) with a database "corvena" named in
// the current home's registry (in68 banco --definir), stopped when the object
// goes away.
//
//   qv::testing::BancoDeMedida banco("import");
//   if (!banco.Pronto()) return 1;   // the reason is on standard error
//   ... banco.Uri() ...
//
// Header-only; for benchmarks, which need QV_CLUSTER_PG_SCRIPT.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "suite/standin/banco_compartilhado.h"

namespace qv::testing {

class BancoDeMedida {
 public:
  explicit BancoDeMedida(const std::string& nome)
      : cluster_("/tmp/qvpg-" + nome + "-" + std::to_string(::getpid())) {
    const std::string script = QV_CLUSTER_PG_SCRIPT;
    if (std::system((script + " start " + cluster_).c_str()) != 0) return;
    para_ = script + " stop " + cluster_;
    qv::suite::CBanco servidor;
    if (servidor.AbrePostgres("postgresql:///postgres?host=" + cluster_ + "&user=postgres") !=
            SQLITE_OK ||
        servidor.Executa("CREATE DATABASE corvena") != SQLITE_OK) {
      std::fprintf(stderr, "cannot make the database: %s\n", servidor.Erro().c_str());
      return;
    }
    uri_ = "postgresql:///corvena?host=" + cluster_ + "&user=postgres";
    std::string mensagem;
    if (FAILED(qv::suite::DefineBancoCompartilhado(uri_, mensagem))) {
      std::fprintf(stderr, "%s\n", mensagem.c_str());
      uri_.clear();
    }
  }
  ~BancoDeMedida() {
    if (!para_.empty()) (void)std::system(para_.c_str());
  }
  BancoDeMedida(const BancoDeMedida&) = delete;
  BancoDeMedida& operator=(const BancoDeMedida&) = delete;

  bool Pronto() const { return !uri_.empty(); }
  const std::string& Uri() const { return uri_; }

 private:
  std::string cluster_, para_, uri_;
};

}  // namespace qv::testing
