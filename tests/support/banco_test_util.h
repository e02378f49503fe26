// The store the suite's tests run over: the SQLite files (the default), or a
// database of their own in a throwaway PostgreSQL cluster. The same tests run
// over both: ctest runs each test program a second time inside a fixture that
// starts the cluster, with QV_TESTE_PG_DIR naming its directory; a program
// run by hand with QV_BANCO_TESTE=postgres starts a cluster of its own and
// stops it at its exit (tests/support/cluster_pg.sh).
//
//   qv::testing::TempHome home;
//   qv::testing::UsaBancoDoTeste();   // PostgreSQL: a new database, named in the registry
//
// Header-only; one thread.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <libpq-fe.h>

#include "platform/registry/registry.h"

namespace qv::testing {

inline bool TestePostgres() {
  const char* banco = std::getenv("QV_BANCO_TESTE");
  const char* cluster = std::getenv("QV_TESTE_PG_DIR");
  return (banco != nullptr && std::string(banco) == "postgres") ||
         (cluster != nullptr && *cluster != 0);
}

// The directory of the test cluster (its socket inside), started on first use
// when no fixture started one.
inline const std::string& DiretorioClusterTeste() {
  static const std::string diretorio = [] {
    if (const char* dir = std::getenv("QV_TESTE_PG_DIR"); dir != nullptr && *dir != 0) {
      return std::string(dir);
    }
    std::string proprio = "/tmp/qvpg-" + std::to_string(::getpid());
    const std::string inicia = std::string(QV_CLUSTER_PG_SCRIPT) + " start " + proprio;
    if (std::system(inicia.c_str()) != 0) {
      std::fprintf(stderr, "could not start the test cluster in %s\n", proprio.c_str());
      std::abort();
    }
    static std::string parar;
    parar = std::string(QV_CLUSTER_PG_SCRIPT) + " stop " + proprio;
    std::atexit([] { (void)std::system(parar.c_str()); });
    return proprio;
  }();
  return diretorio;
}

// A connection URI for database `banco` of the test cluster.
inline std::string UriClusterTeste(const std::string& banco) {
  return "postgresql:///" + banco + "?host=" + DiretorioClusterTeste() + "&user=postgres";
}

// Runs SQL on the cluster's "postgres" database; false on a failure.
inline bool ExecutaNoCluster(const std::string& sql) {
  PGconn* c = PQconnectdb(UriClusterTeste("postgres").c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "%s", PQerrorMessage(c));
    PQclear(r);
  } else {
    std::fprintf(stderr, "%s", PQerrorMessage(c));
  }
  PQfinish(c);
  return ok;
}

// Makes a new empty database in the test cluster and returns its URI.
inline std::string NovoBancoTeste() {
  static int contador = 0;
  const std::string nome = "t" + std::to_string(::getpid()) + "_" + std::to_string(++contador);
  if (!ExecutaNoCluster("CREATE DATABASE " + nome + " TEMPLATE template0")) std::abort();
  return UriClusterTeste(nome);
}

// Names the shared store in the current home's registry: under PostgreSQL
// testing, a new database (the URI is returned); otherwise nothing (empty).
inline std::string UsaBancoDoTeste() {
  if (!TestePostgres()) return {};
  const std::string uri = NovoBancoTeste();
  qv::registry::Key corvena;
  if (qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena) !=
          ERROR_SUCCESS ||
      corvena.SetString("Banco", uri) != ERROR_SUCCESS) {
    std::abort();
  }
  return uri;
}

}  // namespace qv::testing
