// The products service over the company's database: the table produtos,
// listed in the order of its column ordem (the order of the company's
// description) and read by key.
#include <cstring>
#include <memory>
#include <vector>

#include "suite/inventory_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kProduto[] =
    "SELECT codigo, descricao, unidade, natureza_estoque FROM produtos WHERE chave = ?1";
constexpr char kLista[] = "SELECT chave FROM produtos ORDER BY ordem";

class CProdutos final : public CServico<IQVES_Produto> {
 public:
  CProdutos() : CServico(IID_IQVES_Produto) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->produto, kProduto);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->lista, kLista);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    chaves_.clear();
    tem_lista_ = false;
    return S_OK;
  }

  HRESULT ContaProdutos(BSTR filtro, int32_t, uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (qv::com::BstrToCp1252(filtro) != kFiltroTodosProdutos) return E_INVALIDARG;
    if (HRESULT hr = LeLista(); FAILED(hr)) return hr;
    *quantidade = static_cast<uint32_t>(chaves_.size());
    return S_OK;
  }

  HRESULT ListaProdutos(uint32_t quantidade, uint32_t* chaves) override {
    if (quantidade > 0 && chaves == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (!tem_lista_) {
      if (HRESULT hr = LeLista(); FAILED(hr)) return hr;
    }
    for (uint32_t i = 0; i < quantidade; ++i) chaves[i] = i < chaves_.size() ? chaves_[i] : 0;
    return S_OK;
  }

  HRESULT LeProduto(uint32_t chave, int32_t, _REG_PRODUTOPS* produto) override {
    if (produto == nullptr) return E_POINTER;
    std::memset(produto, 0, sizeof *produto);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->produto;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    produto->lChave = chave;
    CopiaTexto(produto->cCodigo, c.Texto(0));
    CopiaTexto(produto->cDescricao, c.Texto(1));
    CopiaTexto(produto->cUnidade, c.Texto(2));
    produto->cNaturezaEstoque = c.Inteiro(3) == 1 ? 1 : 0;
    return S_OK;
  }

 private:
  // Reads every key in description order into chaves_.
  HRESULT LeLista() {
    const HRESULT hr = LeColuna(sessao_->lista, chaves_);
    tem_lista_ = SUCCEEDED(hr);
    return hr;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando produto;
    CComando lista;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  std::vector<uint32_t> chaves_;    // the keys of the last list, in description order
  bool tem_lista_ = false;          // chaves_ holds a list read since Abre
};

}  // namespace

HRESULT CriaServicoProdutos(const IID& iid, void** objeto) {
  return CriaObjeto<CProdutos>(iid, objeto);
}

}  // namespace qv::suite
