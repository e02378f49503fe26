// One prepared INSERT of the importer, bound value by value and run once a
// row; or, when the rows go into the shared store, the same values as rows
// of a binary COPY of the statement's table and columns (copia_pg.h).
// Internal to the importer; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "suite/standin/copia_pg.h"
#include "suite/standin/sqlite.h"

namespace qv::suite::importador {

// Where the rows go: a SQLite file's statements, or a load into the store.
struct DestinoLinhas {
  CBanco& banco;
  CCargaPg* carga = nullptr;
};

// Binds the values in order (?1, ?2, ...), steps once and resets; a key of 0
// goes in as NULL where the column takes "none".
class CInsercao {
 public:
  CInsercao(DestinoLinhas& destino, const char* sql) {
    if (destino.carga != nullptr) {
      linhas_ = std::make_unique<CLinhasPg>(*destino.carga, sql);
    } else {
      rc_ = comando_.Prepara(destino.banco, sql);
    }
  }

  CInsercao& Inteiro(int64_t valor) {
    if (linhas_) {
      linhas_->Inteiro(valor);
    } else if (rc_ == SQLITE_OK) {
      rc_ = comando_.LigaInteiro(++indice_, valor);
    }
    return *this;
  }
  CInsercao& Nulo() {
    if (linhas_) {
      linhas_->Nulo();
    } else if (rc_ == SQLITE_OK) {
      rc_ = comando_.LigaNulo(++indice_);
    }
    return *this;
  }
  CInsercao& ChaveOuNulo(int64_t valor) { return valor == 0 ? Nulo() : Inteiro(valor); }
  CInsercao& Texto(std::string_view valor) {
    if (linhas_) {
      linhas_->Texto(valor);
    } else if (rc_ == SQLITE_OK) {
      rc_ = comando_.LigaTexto(++indice_, valor);
    }
    return *this;
  }
  // Runs the row; false (the failure kept) when anything went wrong.
  bool Grava() {
    if (linhas_) return linhas_->LinhaCompleta() && linhas_->Envia(false);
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
  std::unique_ptr<CLinhasPg> linhas_;
  CComando comando_;
  int rc_ = SQLITE_OK;
  int indice_ = 0;
};

}  // namespace qv::suite::importador
