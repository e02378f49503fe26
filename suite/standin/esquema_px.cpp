#include "suite/standin/esquema.h"

namespace qv::suite {

int CriaEsquemaPX(CBanco& banco) {
  (void)banco;
  return SQLITE_OK;
}

}  // namespace qv::suite
