// The company service and the company-period service over the company's
// database: both read the one row of the table empresa when they are opened.
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/cp1252.h"
#include "suite/accounting_services.h"
#include "suite/company_service.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// LeEmpresa reads these columns by position, so a change in their order must be made there too.
constexpr char kEmpresa[] =
    "SELECT codigo, nome, local, cnpj, inscricao_estadual, periodo_inicio, periodo_fim, "
    "numera_lancamentos FROM empresa";

// The company's row as the database holds it (UTF-8, ISO dates).
struct LinhaEmpresa {
  std::string codigo, nome, local, cnpj, inscricao;
  uint16_t inicio = 0, fim = 0;
  int32_t numera = 0;
};

// Steps once and takes the first row; an empty table gives QVDB_E_NAO_ENCONTRADO. The local
// statement is destroyed on return, before the caller can drop banco.
HRESULT LeEmpresa(CBancoEmpresa& banco, LinhaEmpresa& linha) {
  CComando c;
  if (HRESULT hr = PreparaComando(banco, c, kEmpresa); FAILED(hr)) return hr;
  const int rc = c.Passo();
  if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
  if (rc != SQLITE_ROW) return QVDB_E_BANCO;
  linha.codigo = c.Texto(0);
  linha.nome = c.Texto(1);
  linha.local = c.Texto(2);
  linha.cnpj = c.Texto(3);
  linha.inscricao = c.Texto(4);
  // A date of another form becomes day 0 and does not make the opening fail.
  linha.inicio = DiaDeIso(c.Texto(5));
  linha.fim = DiaDeIso(c.Texto(6));
  // Any non-zero value is reduced to 1, so a stored 5 is delivered as 1.
  linha.numera = c.Inteiro(7) != 0 ? 1 : 0;
  return S_OK;
}

// Opens the database of `empresa` and reads its row into `linha`; the
// database stays open in `banco` (the read transaction lasts to release).
HRESULT AbreEmpresa(BSTR empresa, std::unique_ptr<CBancoEmpresa>& banco, LinhaEmpresa& linha) {
  // Database and row are built aside and handed over together at the end, so a failed reopening
  // leaves the caller's previous pair intact and matching.
  auto novo = std::make_unique<CBancoEmpresa>();
  LinhaEmpresa lida;
  HRESULT hr = novo->Abre(empresa);
  if (SUCCEEDED(hr)) hr = LeEmpresa(*novo, lida);
  if (FAILED(hr)) return hr;
  banco = std::move(novo);
  linha = std::move(lida);
  return S_OK;
}

class CEmpresa final : public CServico<IQVDF_Empresa> {
 public:
  CEmpresa() : CServico(IID_IQVDF_Empresa) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    return AbreEmpresa(empresa, banco_, linha_);
  }

  HRESULT LeRegistro(int32_t tipo, _REG_EMPRESAPS* registro, int32_t) override {
    if (registro == nullptr) return E_POINTER;
    if (!banco_) return QVDB_E_NAO_ABERTO;
    if (tipo != kEmpresaMatriz) return E_INVALIDARG;
    // The record is cleared only after the checks: on an error the caller's contents stay
    // untouched.
    std::memset(registro, 0, sizeof *registro);
    CopiaTexto(registro->cCodigo, linha_.codigo);
    CopiaTexto(registro->cNome, linha_.nome);
    CopiaTexto(registro->cLocal, linha_.local);
    CopiaTexto(registro->cCNPJ, linha_.cnpj);
    CopiaTexto(registro->cInscricaoEstadual, linha_.inscricao);
    return S_OK;
  }

  HRESULT LeNome(int32_t tipo, BSTR* nome, int32_t) override {
    if (nome == nullptr) return E_POINTER;
    *nome = nullptr;
    if (!banco_) return QVDB_E_NAO_ABERTO;
    if (tipo != kEmpresaMatriz) return E_INVALIDARG;
    // The name goes from UTF-8 straight to UTF-16, so characters that code page 1252 lacks survive
    // here, though not in LeRegistro. The caller owns the returned BSTR and frees it with
    // SysFreeString.
    const std::u16string texto = qv::text::Utf8ToUtf16(linha_.nome);
    *nome = SysAllocStringLen(texto.data(), static_cast<uint32_t>(texto.size()));
    return *nome != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // The reads are served from linha_; after opening, this pointer is consulted just to tell
  // whether the service is open.
  std::unique_ptr<CBancoEmpresa> banco_;  // non-null iff the service is open
  LinhaEmpresa linha_;
};

class CPeriodo final : public CServico<IQVDF_PeriodoEmpresa> {
 public:
  CPeriodo() : CServico(IID_IQVDF_PeriodoEmpresa) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    return AbreEmpresa(empresa, banco_, linha_);
  }
  // Nothing is left to prepare, since Abre has already read the row; the call only reports whether
  // the service is open.
  HRESULT Prepara() override { return banco_ ? S_OK : QVDB_E_NAO_ABERTO; }

  HRESULT LeDataInicial(uint16_t* dia) override { return Entrega(dia, linha_.inicio); }
  HRESULT LeDataFinal(uint16_t* dia) override { return Entrega(dia, linha_.fim); }
  HRESULT LeNumeraLancamentos(int32_t* numera) override { return Entrega(numera, linha_.numera); }

 private:
  // Shared body of the three reads. T is deduced from both arguments, so the field of LinhaEmpresa
  // must have exactly the type of the output. The output is zeroed before the open check, so a
  // closed service delivers 0 along with its error.
  template <class T>
  HRESULT Entrega(T* destino, T valor) {
    if (destino == nullptr) return E_POINTER;
    *destino = 0;
    if (!banco_) return QVDB_E_NAO_ABERTO;
    *destino = valor;
    return S_OK;
  }

  std::unique_ptr<CBancoEmpresa> banco_;  // non-null iff the service is open
  LinhaEmpresa linha_;
};

}  // namespace

HRESULT CriaServicoEmpresa(const IID& iid, void** objeto) {
  return CriaObjeto<CEmpresa>(iid, objeto);
}

// Each object opens its own database and keeps its own copy of the row, sharing nothing with a
// CEmpresa of the same company.
HRESULT CriaServicoPeriodo(const IID& iid, void** objeto) {
  return CriaObjeto<CPeriodo>(iid, objeto);
}

}  // namespace qv::suite
