// The sections participantes, tipos_documento, titulos, baixas.
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

bool LeFinanceiro(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao) {
  (void)descricao;
  return RecusaSecoesNaoSuportadas(raiz, leitor,
                                   {"participantes", "tipos_documento", "titulos", "baixas"});
}

}  // namespace qv::suite::importador
