/*
 * Lists the known companies and tells which modules each one has. ListaEmpresas gets the codes
 * from the shared store's catalog when one is configured, otherwise from the registry's subkeys,
 * then completes each entry from this machine's registry and the company's own database. A failure
 * to get the codes ends the listing, while a failure on one company is recorded in its entry.
 * Codes stay in code page 1252 for lookups and become UTF-8 only in the results.
 */
#include "suite/standin/empresas.h"

#include "common/env/registry_paths.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/copia_local.h"
#include "suite/standin/esquema.h"
#include "suite/suite_results.h"

namespace {

// The name in the company's database, read through the services' own path.
HRESULT LeNome(const std::string& codigo_cp1252, std::string& nome) {
  qv::suite::CBancoEmpresa banco;
  if (HRESULT hr = banco.Abre(codigo_cp1252); FAILED(hr)) return hr;
  qv::suite::CComando comando;
  if (HRESULT hr = qv::suite::PreparaComando(banco, comando, "SELECT nome FROM empresa");
      FAILED(hr)) {
    return hr;
  }
  // Without a row the name is left as it was and the result is still S_OK.
  if (comando.Passo() == SQLITE_ROW) nome = comando.Texto(0);
  return S_OK;
}

}  // namespace

HRESULT ListaEmpresas(std::vector<EmpresaCadastrada>& empresas, std::string* problema) {
  using qv::registry::Key;
  empresas.clear();
  std::vector<std::string> codigos;
  std::string uri;
  const bool compartilhado = qv::suite::UriBancoCompartilhado(uri);
  if (compartilhado) {
    // The shared store's catalog: the companies every installation sharing
    // it sees, whichever imported them; the directories are this one's.
    qv::suite::CBanco banco;
    std::string mensagem;
    HRESULT hr = qv::suite::ConectaCompartilhado(uri, banco, true, &mensagem);
    if (SUCCEEDED(hr)) hr = qv::suite::ConfereLayout(banco, false, mensagem);
    if (SUCCEEDED(hr)) hr = qv::suite::EmpresasCompartilhadas(banco, codigos);
    if (FAILED(hr)) {
      // EmpresasCompartilhadas is not given `mensagem`, so its failure is described by the
      // connection's own error.
      if (problema != nullptr) *problema = mensagem.empty() ? banco.Erro() : mensagem;
      return hr;
    }
  } else {
    Key raiz;
    auto status = Key::Open(qv::registry::Root::LocalMachine, kChaveEmpresas, raiz);
    // No root key means no companies: success with an empty list.
    if (status == ERROR_FILE_NOT_FOUND) return S_OK;
    if (status == ERROR_SUCCESS) status = raiz.EnumSubkeys(codigos);
    if (status != ERROR_SUCCESS) {
      if (problema != nullptr) *problema = qv::text::Cp1252ToUtf8(qv::registry::LastErrorText());
      return QVDB_E_REGISTRO;
    }
  }
  for (const std::string& codigo : codigos) {
    EmpresaCadastrada empresa;
    empresa.codigo = qv::text::Cp1252ToUtf8(codigo);
    Key chave;
    // A company from the shared store may have no key on this machine; its directory and database
    // path then stay empty and the listing goes on.
    if (Key::Open(qv::registry::Root::LocalMachine, std::string(kChaveEmpresas) + "\\" + codigo,
                  chave) == ERROR_SUCCESS) {
      std::string valor;
      if (chave.QueryString("IN", valor) == ERROR_SUCCESS) {
        empresa.diretorio = qv::text::Cp1252ToUtf8(valor);
      }
      if (chave.QueryString(qv::suite::kValorBanco, valor) == ERROR_SUCCESS) {
        empresa.banco = qv::text::Cp1252ToUtf8(valor);
      }
    }
    // The failure stays with this company, which is still listed, with an empty name.
    empresa.estado = LeNome(codigo, empresa.nome);
    // Without the shared store copia_local keeps its initial S_OK.
    if (compartilhado) empresa.copia_local = qv::suite::AtualizaCopiaDaEmpresa(codigo, false);
    empresas.push_back(std::move(empresa));
  }
  return S_OK;
}

HRESULT LeModulosEmpresa(const std::string& codigo, ModulosEmpresa& modulos) {
  qv::suite::CBancoEmpresa banco;
  if (HRESULT hr = banco.Abre(codigo); FAILED(hr)) return hr;
  qv::suite::CComando comando;
  // One row of five flags, read below by position, so the order of the expressions must match the
  // indices. A company with no named modules and only products gives 0, 0, 1, 0, 0, and just `es`
  // is true. The flags `ef` and `pt` depend on the named modules alone, `pt` on the code CP.
  if (HRESULT hr = qv::suite::PreparaComando(
          banco, comando,
          "SELECT EXISTS (SELECT 1 FROM modulos WHERE codigo = 'CN') "
          "OR EXISTS (SELECT 1 FROM contas), "
          "EXISTS (SELECT 1 FROM modulos WHERE codigo = 'FN') "
          "OR EXISTS (SELECT 1 FROM titulos) OR EXISTS (SELECT 1 FROM participantes), "
          "EXISTS (SELECT 1 FROM produtos), "
          "EXISTS (SELECT 1 FROM modulos WHERE codigo = 'EF'), "
          "EXISTS (SELECT 1 FROM modulos WHERE codigo = 'CP')");
      FAILED(hr)) {
    return hr;
  }
  // A SELECT without FROM yields exactly one row, so anything else is a failure of the database.
  // `modulos` is not touched before this point and keeps the caller's values on an error.
  if (comando.Passo() != SQLITE_ROW) return QVDB_E_BANCO;
  modulos.cn = comando.Inteiro(0) != 0;
  modulos.fn = comando.Inteiro(1) != 0;
  modulos.es = comando.Inteiro(2) != 0;
  modulos.ef = comando.Inteiro(3) != 0;
  modulos.pt = comando.Inteiro(4) != 0;
  return S_OK;
}
