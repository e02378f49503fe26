// The sections escrita_fiscal, patrimonio.
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

bool LePX(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao) {
  (void)descricao;
  return RecusaSecoesNaoSuportadas(raiz, leitor, {"escrita_fiscal", "patrimonio"});
}

}  // namespace qv::suite::importador
