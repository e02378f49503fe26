// The inventory rows of a company's database: produtos (with their position
// in the description), movimentos_estoque and inventario.
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/insercao.h"

namespace qv::suite::importador {

// Fills the three tables one after the other and returns false at the first row that Grava does
// not accept. Rows already handed to `banco` by then are not taken back here, so the caller
// decides what becomes of them. An empty list simply adds no rows.
bool GravaLinhasEstoque(DestinoLinhas& banco, const DescricaoEmpresa& descricao) {
  const EstoqueLido& e = descricao.estoque;
  CDatasIso datas;
  CInsercao produto(banco,
                    "INSERT INTO produtos (chave, ordem, codigo, descricao, unidade, "
                    "natureza_estoque) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (size_t i = 0; i < e.produtos.size(); ++i) {
    const ProdutoLido& p = e.produtos[i];
    // Each call in the chain fills the next ?n, so the calls must keep the order of the column
    // list. The first product gets ordem 1, not 0.
    if (!produto.Inteiro(p.chave)
             .Inteiro(static_cast<int64_t>(i) + 1)
             .Texto(p.codigo)
             .Texto(p.descricao)
             .Texto(p.unidade)
             .Inteiro(p.natureza_estoque)
             .Grava()) {
      return false;
    }
  }
  CInsercao movimento(banco,
                      "INSERT INTO movimentos_estoque (chave, data, filial, produto, tipo, "
                      "tipo_documento, documento, quantidade, custo_unitario) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  // EmOrdem yields pointers into e.movimentos, ordered by chave. The place in the description is
  // not stored for a movement, as it is for a product.
  for (const MovimentoEstoqueLido* p :
       EmOrdem(e.movimentos, [](const MovimentoEstoqueLido& m) { return m.chave; })) {
    const MovimentoEstoqueLido& m = *p;
    if (!movimento.Inteiro(m.chave)
             .Texto(datas.De(m.dia))
             .Inteiro(m.filial)
             .Inteiro(m.produto)
             .Inteiro(m.tipo)
             .Inteiro(m.tipo_documento)
             .Texto(m.documento)
             .Inteiro(m.quantidade)
             .Inteiro(m.custo_unitario)
             .Grava()) {
      return false;
    }
  }
  CInsercao inventario(banco,
                       "INSERT INTO inventario (data, filial, produto, ordem, quantidade, "
                       "custo_unitario) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (size_t i = 0; i < e.inventario.size(); ++i) {
    const InventarioLido& v = e.inventario[i];
    // v.data is bound as the text it already is, where a movement's day number goes through
    // datas.De. ordem runs over the whole list and does not restart for each date or filial.
    if (!inventario.Texto(v.data)
             .Inteiro(v.filial)
             .Inteiro(v.produto)
             .Inteiro(static_cast<int64_t>(i) + 1)
             .Inteiro(v.quantidade)
             .Inteiro(v.custo_unitario)
             .Grava()) {
      return false;
    }
  }
  return true;
}

}  // namespace qv::suite::importador
