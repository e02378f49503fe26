#include "suite/standin/banco_empresa.h"

#include "common/env/company_code.h"
#include "common/env/registry_paths.h"
#include "common/files/file_codes.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/esquema.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// A database that cannot be opened or read because the disk is full (the
// write-ahead log's index is made at the opening) is told as the full disk
// it is, in the words every module uses for it; any other fault as
// QVDB_E_BANCO.
HRESULT FalhaDoBanco(int rc) {
  if ((rc & 0xFF) == SQLITE_FULL)
    return static_cast<HRESULT>(kFileCodeFacilityBits | QVARQ_DISKFULL);
  return QVDB_E_BANCO;
}

// The version a SQLite file carries: S_OK when it is this suite's,
// QVDB_E_VERSAO, or the failure to read it.
HRESULT VersaoSqlite(CBanco& banco) {
  CComando versao;
  if (const int rc = versao.Prepara(banco, "PRAGMA user_version"); rc != SQLITE_OK) {
    return FalhaDoBanco(rc);
  }
  if (const int rc = versao.Passo(); rc != SQLITE_ROW) return FalhaDoBanco(rc);
  return versao.Inteiro(0) == kVersaoEsquema ? S_OK : QVDB_E_VERSAO;
}

}  // namespace

HRESULT CaminhoBancoEmpresa(std::string_view empresa, std::string& caminho) {
  // A code that could not name one key (a "\" would reach a subkey) is a
  // company nobody registered.
  if (!CodigoEmpresaValido(empresa)) return QVDB_E_EMPRESA;
  std::string chave = std::string(kChaveEmpresas) + "\\";
  chave.append(empresa);
  qv::registry::Key empresas;
  auto status = qv::registry::Key::Open(qv::registry::Root::LocalMachine, chave, empresas);
  std::string valor;
  if (status == ERROR_SUCCESS) status = empresas.QueryString(kValorBanco, valor);
  // A registry that cannot be read says nothing of the company.
  if (FalhaAoLerRegistro(status)) return QVDB_E_REGISTRO;
  if (status != ERROR_SUCCESS || valor.empty()) return QVDB_E_EMPRESA;
  caminho = qv::text::Cp1252ToUtf8(valor);
  return S_OK;
}

CBancoEmpresa::~CBancoEmpresa() {
  // A read transaction has nothing to keep: its end only lets the snapshot go.
  if (em_transacao_) (void)banco_.Executa("COMMIT");
}

HRESULT CBancoEmpresa::Conecta(std::string_view empresa, bool escrita) {
  if (banco_.Aberto()) return E_UNEXPECTED;
  std::string uri;
  if (!UriBancoCompartilhado(uri)) return QVDB_E_EMPRESA;
  if (!CodigoEmpresaValido(empresa)) return QVDB_E_EMPRESA;
  if (HRESULT hr = ConectaCompartilhado(uri, banco_); FAILED(hr)) return hr;
  // A transaction that writes is one statement long (the sessions); one that
  // reads holds its snapshot from the first statement (the version) on.
  if (banco_.Executa(escrita ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY") !=
      SQLITE_OK) {
    return QVDB_E_BANCO;
  }
  em_transacao_ = true;
  std::string mensagem, esquema;
  if (HRESULT hr = ConfereLayout(banco_, false, mensagem); FAILED(hr)) return hr;
  if (HRESULT hr = EsquemaDaEmpresa(banco_, empresa, esquema); FAILED(hr)) return hr;
  if (HRESULT hr = UsaEsquema(banco_, esquema); FAILED(hr)) return hr;
  if (escrita) {
    // The search path set for the whole session, and the transaction ended.
    if (banco_.Executa(("SET search_path TO " + esquema + ", corvena; COMMIT").c_str()) !=
        SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    em_transacao_ = false;
  }
  return S_OK;
}

HRESULT CBancoEmpresa::AbreEscrita(std::string_view empresa) {
  if (banco_.Aberto()) return E_UNEXPECTED;
  std::string uri;
  if (UriBancoCompartilhado(uri)) return Conecta(empresa, true);
  std::string caminho;
  if (HRESULT hr = CaminhoBancoEmpresa(empresa, caminho); FAILED(hr)) return hr;
  // Without create: a missing database is a failure, never a new one.
  if (banco_.Abre(caminho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK ||
      banco_.Executa("PRAGMA foreign_keys = ON") != SQLITE_OK) {
    return QVDB_E_BANCO;
  }
  return VersaoSqlite(banco_);
}

HRESULT CBancoEmpresa::Abre(std::string_view empresa) {
  if (banco_.Aberto()) return E_UNEXPECTED;
  std::string uri;
  if (UriBancoCompartilhado(uri)) return Conecta(empresa, false);
  std::string caminho;
  if (HRESULT hr = CaminhoBancoEmpresa(empresa, caminho); FAILED(hr)) return hr;
  // Read-write without create: a missing file is a failure, never a new
  // empty database, and a database in WAL mode can be read whatever state
  // its -wal and -shm files are in. query_only keeps the services from
  // writing.
  if (const int rc = banco_.Abre(caminho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
      rc != SQLITE_OK) {
    return FalhaDoBanco(rc);
  }
  // The generators read one record per call, hundreds of thousands of times
  // a run and in any order: the pages come from memory, not from a read(2)
  // each. The file is mapped (up to 2 GiB - 64 KiB, the most this SQLite
  // maps): its pages are the system's file cache, shared and given back
  // under pressure, not the process's own. The page cache, which holds
  // private copies of the pages past the mapping, stays at SQLite's default
  // 2 MiB: a 64 MiB cache filled with them over a database past 256 MiB (the
  // mapping before) was most of lavro's private memory in a long run.
  if (const int rc = banco_.Executa("PRAGMA foreign_keys = ON; PRAGMA query_only = ON; "
                                    "PRAGMA cache_size = -2048; PRAGMA mmap_size = 2147418112");
      rc != SQLITE_OK) {
    return FalhaDoBanco(rc);
  }
  if (HRESULT hr = VersaoSqlite(banco_); FAILED(hr)) return hr;
  if (const int rc = banco_.Executa("BEGIN"); rc != SQLITE_OK) return FalhaDoBanco(rc);
  em_transacao_ = true;
  // BEGIN defers the snapshot to the first read; take it now.
  if (const int rc = banco_.Executa("SELECT count(*) FROM empresa"); rc != SQLITE_OK) {
    return FalhaDoBanco(rc);
  }
  return S_OK;
}

HRESULT PreparaComando(CBancoEmpresa& banco, CComando& comando, std::string_view sql) {
  return comando.Prepara(banco.banco(), sql) == SQLITE_OK ? S_OK : QVDB_E_BANCO;
}

HRESULT PreparaEmLotes(CBancoEmpresa& banco, CComando& comando, std::string_view sql,
                       uint32_t lote) {
  return comando.PreparaEmLotes(banco.banco(), sql, lote) == SQLITE_OK ? S_OK : QVDB_E_BANCO;
}

}  // namespace qv::suite
