#include "suite/standin/esquema.h"

namespace qv::suite {

int CriaEsquemaFinanceiro(CBanco& banco) {
  (void)banco;
  return SQLITE_OK;
}

}  // namespace qv::suite
