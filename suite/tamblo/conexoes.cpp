/*
 * Keeps one lazily opened service connection per class. Inicializa only stores the session and
 * drops the service held, so it answers S_OK without contacting anything, and creation or opening
 * errors come out of the first CriaServidor or Le. Le calls CriaServidor first, which goes through
 * CriaEAbre and does nothing when the service is already open. Nothing is retried within a call,
 * but after a failure the pointer is still empty and the next call starts again from creation.
 */
#include "suite/tamblo/conexoes.h"

#include <algorithm>
#include <cstring>

#include "platform/com/class_table.h"

namespace {

void Guarda(SessaoConexao& sessao, std::string_view empresa, uint16_t usuario, int32_t valor) {
  sessao.empresa.assign(empresa);
  sessao.usuario = usuario;
  sessao.sessao = valor;
}

// Creates the service for `iid` into `servidor` and opens it with `abre`;
// `servidor` stays empty unless both succeeded.
template <class I, class Abertura>
HRESULT CriaEAbre(const CLSID& clsid, const IID& iid, ComPtr<I>& servidor, Abertura abre) {
  if (servidor) return S_OK;
  // The new service is held locally until it is open; on an early return its reference is released
  // and `servidor` stays empty.
  ComPtr<I> novo;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, novo.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!novo) return E_POINTER;
  hr = abre(novo.get());
  // Success codes other than S_OK also count as not opened. Callers must therefore compare with
  // S_OK too: with FAILED, an S_FALSE would let them go on with an empty pointer.
  if (hr != S_OK) return hr;
  servidor = std::move(novo);
  return S_OK;
}

// Opens a service that takes the company code as a COM string.
template <class I>
HRESULT AbrePorTexto(I* servico, const SessaoConexao& sessao) {
  // The string lives until Abre has returned. The company code goes whole here, while the chart
  // service gets it cut.
  CComBSTR empresa;
  if (HRESULT hr = empresa.AssignCp1252(sessao.empresa); FAILED(hr)) return hr;
  return servico->Abre(empresa, sessao.usuario, sessao.sessao);
}

}  // namespace

HRESULT CConexaoPlano::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao,
                                  char plano, char flag1, char flag2) {
  // Dropping the service makes the next read open it with the new session; otherwise CriaEAbre
  // would keep the one opened for the old company.
  servidor_.Reset();
  Guarda(sessao_, empresa, usuario, sessao);
  plano_ = plano;
  flags_[0] = flag1;
  flags_[1] = flag2;
  return S_OK;
}

HRESULT CConexaoPlano::CriaServidor() {
  // The lambda runs inside CriaEAbre, so it reads the session as it is at opening time.
  return CriaEAbre(CLSID_QVDF_Plano, IID_IQVDF_Plano, servidor_, [this](IQVDF_Plano* plano) {
    _REG_ABREPLANOPS abertura{};
    // The code is cut to fit its 24 bytes, terminator included.
    const size_t tamanho = std::min(sessao_.empresa.size(), sizeof(abertura.cEmpresa) - 1);
    // The record starts zeroed, so the byte after the copy ends the text: a 30-character code
    // keeps its first 23.
    std::memcpy(abertura.cEmpresa, sessao_.empresa.data(), tamanho);
    abertura.iUsuario = sessao_.usuario;
    abertura.lSessao = sessao_.sessao;
    abertura.cPlano = plano_;
    return plano->Abre(abertura);
  });
}

HRESULT CConexaoPlano::Le(uint32_t chave, _RegContaPS* conta) {
  // Past this test servidor_ is non-null and open.
  if (HRESULT hr = CriaServidor(); hr != S_OK) return hr;
  return servidor_->LeConta(chave, conta);
}

HRESULT CConexaoHistorico::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao) {
  servidor_.Reset();
  Guarda(sessao_, empresa, usuario, sessao);
  return S_OK;
}

HRESULT CConexaoHistorico::CriaServidor() {
  return CriaEAbre(CLSID_QVCN_Historico, IID_IQVCN_Historico, servidor_,
                   [this](IQVCN_Historico* h) { return AbrePorTexto(h, sessao_); });
}

HRESULT CConexaoHistorico::Le(int32_t codigo, _REG_HISTORICOPS* historico) {
  if (HRESULT hr = CriaServidor(); hr != S_OK) return hr;
  return servidor_->LeHistorico(codigo, historico);
}

HRESULT CConexaoCFRT::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao) {
  servidor_.Reset();
  Guarda(sessao_, empresa, usuario, sessao);
  return S_OK;
}

// Opens the participant service once per Inicializa; after a success further calls answer S_OK at
// once.
HRESULT CConexaoCFRT::CriaServidor() {
  return CriaEAbre(CLSID_QVDF_CFRT, IID_IQVDF_CFRT, servidor_,
                   [this](IQVDF_CFRT* c) { return AbrePorTexto(c, sessao_); });
}

HRESULT CConexaoDFSTDC::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao) {
  servidor_.Reset();
  Guarda(sessao_, empresa, usuario, sessao);
  return S_OK;
}

HRESULT CConexaoDFSTDC::CriaServidor() {
  return CriaEAbre(CLSID_QVDF_Documento, IID_IQVDF_Documento, servidor_,
                   [this](IQVDF_Documento* d) { return AbrePorTexto(d, sessao_); });
}

HRESULT CConexaoDFSTDC::Le(int32_t codigo, _REG_DOCUMENTOPS* documento) {
  // An opening failure is returned as is, and `documento` is not touched.
  if (HRESULT hr = CriaServidor(); hr != S_OK) return hr;
  return servidor_->LeDocumento(codigo, documento);
}
