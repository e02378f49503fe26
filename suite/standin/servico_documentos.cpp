// The document-type service and the document-type lookup service over the
// company's database: the table tipos_documento, listed in the order of its
// column ordem. A code is written in the records as three digits.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "suite/chart_services.h"
#include "suite/financial_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kTipo[] = "SELECT nome, serie, modelo_fiscal FROM tipos_documento WHERE codigo = ?1";
constexpr char kLista[] = "SELECT codigo, nome FROM tipos_documento ORDER BY ordem";
// The only filter of the document-type list: every type.
constexpr char kFiltroTodos[] = "1";

// The code as the records carry it in text: 1 -> "001".
template <size_t N>
void CodigoTexto(char (&campo)[N], int32_t codigo) {
  std::snprintf(campo, N, "%03d", static_cast<int>(codigo));
}

// Reads the type with `codigo` from `c` (prepared with kTipo) and hands its
// columns to `preenche`.
template <class Preenche>
HRESULT LeTipo(CComando& c, int32_t codigo, Preenche preenche) {
  c.Reinicia();
  if (c.LigaInteiro(1, codigo) != SQLITE_OK) return QVDB_E_BANCO;
  const int rc = c.Passo();
  HRESULT hr = rc == SQLITE_DONE ? QVDB_E_NAO_ENCONTRADO : QVDB_E_BANCO;
  if (rc == SQLITE_ROW) {
    preenche(c);
    hr = S_OK;
  }
  c.Reinicia();
  return hr;
}

class CDocumentos final : public CServico<IQVDF_Documento> {
 public:
  CDocumentos() : CServico(IID_IQVDF_Documento) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->tipo, kTipo);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->lista, kLista);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    lista_.clear();
    return S_OK;
  }

  HRESULT LeDocumento(int32_t codigo, _REG_DOCUMENTOPS* documento) override {
    if (documento == nullptr) return E_POINTER;
    std::memset(documento, 0, sizeof *documento);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    return LeTipo(sessao_->tipo, codigo, [&](CComando& c) {
      documento->lCodigo = codigo;
      CopiaTexto(documento->cNome, c.Texto(0));
      CodigoTexto(documento->cCodigo, codigo);
    });
  }

  HRESULT ContaDocumentos(BSTR filtro, uint16_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (qv::com::BstrToCp1252(filtro) != kFiltroTodos) return E_INVALIDARG;
    std::vector<_REG_DOCUMENTOPS> lidos;
    CComando& c = sessao_->lista;
    c.Reinicia();
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      _REG_DOCUMENTOPS d{};
      d.lCodigo = static_cast<int32_t>(c.Inteiro(0));
      CopiaTexto(d.cNome, c.Texto(1));
      CodigoTexto(d.cCodigo, d.lCodigo);
      lidos.push_back(d);
    }
    c.Reinicia();
    if (rc != SQLITE_DONE) return QVDB_E_BANCO;
    lista_ = std::move(lidos);
    // Codes are 1 to 999, so the count fits.
    *quantidade = static_cast<uint16_t>(lista_.size());
    return S_OK;
  }

  HRESULT ListaDocumentos(uint16_t quantidade, _REG_DOCUMENTOPS* documentos) override {
    if (quantidade > 0 && documentos == nullptr) return E_POINTER;
    if (quantidade > 0) std::memset(documentos, 0, sizeof(_REG_DOCUMENTOPS) * quantidade);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    for (size_t i = 0; i < quantidade && i < lista_.size(); ++i) documentos[i] = lista_[i];
    return S_OK;
  }

 private:
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando tipo;
    CComando lista;
  };
  std::unique_ptr<Sessao> sessao_;       // non-null iff the service is open
  std::vector<_REG_DOCUMENTOPS> lista_;  // the last list ContaDocumentos made
};

class CConsultaDocumento final : public CServico<IQVDF_ConsultaDocumento> {
 public:
  CConsultaDocumento() : CServico(IID_IQVDF_ConsultaDocumento) {}

  HRESULT Abre(_REG_ABRECONSULTADOCPS abertura) override {
    const std::string empresa(abertura.cEmpresa,
                              strnlen(abertura.cEmpresa, sizeof abertura.cEmpresa));
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->tipo, kTipo);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    return S_OK;
  }

  HRESULT LeDocumento(int32_t codigo, _REG_CONSULTADOCUMENTOPS* documento, int32_t opcao) override {
    if (documento == nullptr) return E_POINTER;
    std::memset(documento, 0, sizeof *documento);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (opcao != 0) return E_INVALIDARG;
    return LeTipo(sessao_->tipo, codigo, [&](CComando& c) {
      documento->lCodigo = codigo;
      CopiaTexto(documento->cNome, c.Texto(0));
      CodigoTexto(documento->cCodigo, codigo);
      CopiaTexto(documento->cSerie, c.Texto(1));
      CopiaTexto(documento->cModeloFiscal, c.Texto(2));
    });
  }

 private:
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando tipo;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
};

}  // namespace

HRESULT CriaServicoDocumentos(const IID& iid, void** objeto) {
  return CriaObjeto<CDocumentos>(iid, objeto);
}

HRESULT CriaServicoConsultaDocumento(const IID& iid, void** objeto) {
  return CriaObjeto<CConsultaDocumento>(iid, objeto);
}

}  // namespace qv::suite
