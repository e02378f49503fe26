// The inventory services the stock generator calls: products and stock
// (movements and inventories). Interfaces of outside COM servers, declared as
// abstract classes whose operations come in method-table order; the comment
// after each operation is its slot (QueryInterface = 0).
//
// Every operation returns a 32-bit status: S_OK, or a failure of
// suite_results.h / hresult.h. A service is opened once, with the session
// values, before any other call; it reads the company as it stood at that
// moment until it is released. One thread at a time per object.
//
//   ComPtr<IQVES_Estoque> estoque;
//   HRESULT hr = CoCreateInstance(CLSID_QVES_Estoque, nullptr, CLSCTX_SERVER,
//                                 IID_IQVES_Estoque, estoque.ReceiveVoid());
//   if (SUCCEEDED(hr)) hr = estoque->Abre(empresa, usuario, sessao, kAberturaEstoque);
//   uint32_t n = 0;
//   if (SUCCEEDED(hr)) hr = estoque->ContaMovimentos(primeiro_dia, ultimo_dia, &n);
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_inventory.h"
#include "suite/suite_ids.h"

// Products service. Products are listed in the order of the company's
// description and read one at a time by key.
class IQVES_Produto : public IUnknown {
 public:
  // Opens the service for a company; `opcao` is 0.
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao,
                       int32_t opcao) = 0;  // slot 3
  // Lists the products the filter selects and answers how many there are;
  // ListaProdutos hands out the keys. Filter "AX" selects every product; any
  // other is E_INVALIDARG. `opcao` is 0.
  virtual HRESULT ContaProdutos(BSTR filtro, int32_t opcao, uint32_t* quantidade) = 0;  // slot 4
  // Copies the first `quantidade` keys of the last list (every product when
  // none was made) into `chaves`; slots beyond the list are set to 0.
  virtual HRESULT ListaProdutos(uint32_t quantidade, uint32_t* chaves) = 0;  // slot 5
  // Fills the whole record of the product with key `chave`; `opcao` is 1.
  virtual HRESULT LeProduto(uint32_t chave, int32_t opcao, _REG_PRODUTOPS* produto) = 0;  // slot 6

 protected:
  ~IQVES_Produto() = default;
};

// The opening value of the stock service for the fiscal files.
inline constexpr int32_t kAberturaEstoque = 1307;
// The only product filter the products service serves: every product.
inline constexpr char kFiltroTodosProdutos[] = "AX";

// Stock service: the movements of every branch by range of days, and the
// inventories taken on a day in a branch.
class IQVES_Estoque : public IUnknown {
 public:
  // Opens the service for a company; `opcao` is kAberturaEstoque (any other
  // value is E_INVALIDARG).
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao,
                       int32_t opcao) = 0;  // slot 3
  // Lists the movements of every branch dated from dia_inicial to dia_final
  // (day numbers), in the order (date, key), and answers how many there are.
  virtual HRESULT ContaMovimentos(uint16_t dia_inicial, uint16_t dia_final,
                                  uint32_t* quantidade) = 0;  // slot 4
  // Copies `quantidade` keys of the last list, from its position `inicio`
  // (0: the first), into `chaves`; slots beyond the list are set to 0.
  // Without a list the list is empty. A negative `inicio` is E_INVALIDARG.
  virtual HRESULT ListaMovimentos(uint32_t quantidade, int32_t inicio,
                                  uint32_t* chaves) = 0;  // slot 5
  // Fills the whole record of the movement with key `chave`.
  virtual HRESULT LeMovimento(uint32_t chave, _REG_MOVESTOQUEPS* movimento) = 0;  // slot 6
  // Lists the entries of the inventory taken on day `dia` in branch
  // `filial`, in the order of the company's description, and answers how
  // many there are. `produto` 0 takes every product, another key only that
  // product's entry. The callers pass `selecao` 0 (the inventory of that
  // very day) and `ordem` 1 (description order); other values are
  // E_INVALIDARG.
  virtual HRESULT ContaInventario(uint16_t filial, int32_t selecao, uint16_t dia, uint32_t produto,
                                  int32_t ordem,
                                  uint32_t* quantidade) = 0;  // slot 7
  // Copies the first `quantidade` entries of the last inventory list into
  // `entradas`; entries beyond the list are zero. Without a list the list is
  // empty.
  virtual HRESULT LeInventario(uint32_t quantidade, _REG_INVENTARIOPS* entradas) = 0;  // slot 8

 protected:
  ~IQVES_Estoque() = default;
};
