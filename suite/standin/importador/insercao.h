// One prepared INSERT of the importer, bound value by value and run once a
// row. Internal to the importer; one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "suite/standin/sqlite.h"

namespace qv::suite::importador {

// Binds the values in order (?1, ?2, ...), steps once and resets; a key of 0
// goes in as NULL where the column takes "none".
class CInsercao {
 public:
  CInsercao(CBanco& banco, const char* sql) { rc_ = comando_.Prepara(banco, sql); }

  CInsercao& Inteiro(int64_t valor) {
    if (rc_ == SQLITE_OK) rc_ = comando_.LigaInteiro(++indice_, valor);
    return *this;
  }
  CInsercao& ChaveOuNulo(int64_t valor) {
    if (rc_ == SQLITE_OK) {
      rc_ = valor == 0 ? comando_.LigaNulo(++indice_) : comando_.LigaInteiro(++indice_, valor);
    }
    return *this;
  }
  CInsercao& Texto(std::string_view valor) {
    if (rc_ == SQLITE_OK) rc_ = comando_.LigaTexto(++indice_, valor);
    return *this;
  }
  // Runs the row; false (the failure kept) when anything went wrong.
  bool Grava() {
    if (rc_ == SQLITE_OK) {
      const int passo = comando_.Passo();
      if (passo != SQLITE_DONE) rc_ = passo;
    }
    comando_.Reinicia();
    indice_ = 0;
    return rc_ == SQLITE_OK;
  }
  int Resultado() const { return rc_; }

 private:
  CComando comando_;
  int rc_ = SQLITE_OK;
  int indice_ = 0;
};

}  // namespace qv::suite::importador
