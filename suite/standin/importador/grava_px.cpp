// The px rows of a company's database.
#include "suite/standin/importador/grava.h"

namespace qv::suite::importador {

bool GravaLinhasPX(CBanco& banco, const DescricaoEmpresa& descricao) {
  (void)banco;
  (void)descricao;
  return true;
}

}  // namespace qv::suite::importador
