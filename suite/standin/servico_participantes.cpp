// The participant service (the CFRT register) over the company's database:
// the table participantes, whose keys are account keys of the chart. A
// category list is in the order of the column ordem; its keys are handed
// out in batches that go on from one call to the next.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "suite/chart_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kCategoria[] =
    "SELECT chave FROM participantes WHERE instr(categorias, ?1) > 0 ORDER BY ordem";
// The register answers the account's CNPJ/CPF for a participant without one
// of its own, as the chart answers the participant's for an account without.
constexpr char kParticipante[] =
    "SELECT p.categorias, p.tipo_pessoa, "
    "CASE WHEN p.cnpj <> '' THEN p.cnpj ELSE COALESCE(c.cnpj, '') END, "
    "p.inscricao_estadual, p.inscricao_municipal, p.cei, p.logradouro, p.numero, p.sem_numero, "
    "p.complemento, p.bairro, p.cidade, p.uf, p.pais, p.cep "
    "FROM participantes p LEFT JOIN contas c ON c.chave = p.chave WHERE p.chave = ?1";
// The only selector of a category list: every participant of it.
constexpr char kSelecaoTodos[] = "X";

class CParticipantes final : public CServico<IQVDF_CFRT> {
 public:
  CParticipantes() : CServico(IID_IQVDF_CFRT) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->categoria, kCategoria);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->participante, kParticipante);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    chaves_.clear();
    proxima_ = 0;
    return S_OK;
  }

  HRESULT ContaCategoria(BSTR categoria, BSTR selecao, int32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::string letra = qv::com::BstrToCp1252(categoria);
    if (letra.size() == 1 && letra[0] >= 'a' && letra[0] <= 'z') letra[0] -= 'a' - 'A';
    if (letra.size() != 1 || std::string_view("CFRT").find(letra[0]) == std::string_view::npos ||
        qv::com::BstrToCp1252(selecao) != kSelecaoTodos) {
      return E_INVALIDARG;
    }
    CComando& c = sessao_->categoria;
    c.Reinicia();
    if (c.LigaTexto(1, letra) != SQLITE_OK) return QVDB_E_BANCO;
    std::vector<uint32_t> lidas;
    if (HRESULT hr = LeColuna(c, lidas); FAILED(hr)) return hr;
    chaves_ = std::move(lidas);
    proxima_ = 0;
    // Keys are 1 to 65535, so the count fits.
    *quantidade = static_cast<int32_t>(chaves_.size());
    return S_OK;
  }

  HRESULT LeChaves(int32_t quantidade, uint32_t* chaves) override {
    if (quantidade < 0) return E_INVALIDARG;
    if (quantidade > 0 && chaves == nullptr) return E_POINTER;
    const size_t n = static_cast<size_t>(quantidade);
    if (n > 0) std::memset(chaves, 0, sizeof(uint32_t) * n);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    size_t i = 0;
    for (; i < n && proxima_ < chaves_.size(); ++i) chaves[i] = chaves_[proxima_++];
    return i == n ? S_OK : S_FALSE;
  }

  HRESULT LeRegistros(int32_t quantidade, const uint32_t* chaves, _REG_CFRTPS* registros) override {
    if (quantidade < 0) return E_INVALIDARG;
    if (quantidade > 0 && (chaves == nullptr || registros == nullptr)) return E_POINTER;
    const size_t n = static_cast<size_t>(quantidade);
    if (n > 0) std::memset(registros, 0, sizeof(_REG_CFRTPS) * n);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    HRESULT resultado = S_OK;
    for (size_t i = 0; i < n; ++i) {
      const HRESULT hr = Le(chaves[i], registros[i]);
      if (hr == QVDB_E_NAO_ENCONTRADO) {
        resultado = hr;
      } else if (FAILED(hr)) {
        return hr;
      }
    }
    return resultado;
  }

 private:
  // Fills `r` (already zero) with the participant `chave`.
  HRESULT Le(uint32_t chave, _REG_CFRTPS& r) {
    CComando& c = sessao_->participante;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    HRESULT hr = rc == SQLITE_DONE ? QVDB_E_NAO_ENCONTRADO : QVDB_E_BANCO;
    if (rc == SQLITE_ROW) {
      r.lChave = chave;
      CopiaTexto(r.cCategorias, c.Texto(0));
      const std::string_view tipo = c.Texto(1);
      r.cTipoPessoa = tipo.empty() ? '\0' : tipo[0];
      CopiaTexto(r.cCNPJ, c.Texto(2));
      CopiaTexto(r.cInscricaoEstadual, c.Texto(3));
      CopiaTexto(r.cInscricaoMunicipal, c.Texto(4));
      CopiaTexto(r.cCEI, c.Texto(5));
      CopiaTexto(r.cLogradouro, c.Texto(6));
      r.lNumero = static_cast<int32_t>(c.Inteiro(7));
      r.cSemNumero = c.Inteiro(8) != 0 ? 'S' : 'N';
      CopiaTexto(r.cComplemento, c.Texto(9));
      CopiaTexto(r.cBairro, c.Texto(10));
      CopiaTexto(r.cCidade, c.Texto(11));
      CopiaTexto(r.cUF, c.Texto(12));
      CopiaTexto(r.cPais, c.Texto(13));
      CopiaTexto(r.cCEP, c.Texto(14));
      hr = S_OK;
    }
    c.Reinicia();
    return hr;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando categoria;
    CComando participante;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  std::vector<uint32_t> chaves_;    // the keys of the last category list, in register order
  size_t proxima_ = 0;              // index in chaves_ of the next key LeChaves hands out
};

}  // namespace

HRESULT CriaServicoParticipantes(const IID& iid, void** objeto) {
  return CriaObjeto<CParticipantes>(iid, objeto);
}

}  // namespace qv::suite
