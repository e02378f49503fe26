#include "suite/standin/esquema.h"

namespace qv::suite {

int CriaEsquemaEstoque(CBanco& banco) {
  (void)banco;
  return SQLITE_OK;
}

}  // namespace qv::suite
