// The sections produtos, movimentos, inventario.
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

bool LeEstoque(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao) {
  (void)descricao;
  return RecusaSecoesNaoSuportadas(raiz, leitor, {"produtos", "movimentos", "inventario"});
}

}  // namespace qv::suite::importador
