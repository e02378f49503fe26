// CArquivoEmBlocos: a generated file of fixed-length records held open while
// its records are written, the way the IN86 entries files and the inventory
// files are written. Records go to the file in blocks of whole records
// (about 64 KiB), so that a record costs no system call of its own; whatever
// is pending is written when the file is closed, and also when the run ends
// early (the destructor), so that every record built before a failure is in
// the file.
//
//   CArquivoEmBlocos arquivo;
//   int32_t codigo = arquivo.Cria(diretorio + "ESProdut.dat", 75, 873 * 75);
//   if (codigo == QVARQ_OK) codigo = arquivo.Grava(linha, sizeof linha);
//   const int32_t fechou = arquivo.Fecha();
//
// Codes are those of the record files (common/files/file_codes.h). Shared by
// the generators of server/generators; one object per file, on the thread of
// the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"

class CArquivoEmBlocos {
 public:
  CArquivoEmBlocos() = default;
  ~CArquivoEmBlocos() { (void)Descarrega(); }
  CArquivoEmBlocos(const CArquivoEmBlocos&) = delete;
  CArquivoEmBlocos& operator=(const CArquivoEmBlocos&) = delete;

  // Creates the file empty (mode "C", the record length the record file is
  // given) and leaves it open; `bloco` bytes pending (whole records, about
  // 64 KiB) make one write.
  [[nodiscard]] int32_t Cria(const std::string& caminho, int32_t tamanho_registro, size_t bloco) {
    pendente_.clear();
    bloco_ = bloco;
    pendente_.reserve(bloco_);
    return arquivo_.Abre(caminho, 'C', tamanho_registro, false, true);
  }
  // Adds `tamanho` bytes (whole records) at the end of the file.
  [[nodiscard]] int32_t Grava(const void* registro, size_t tamanho) {
    pendente_.append(static_cast<const char*>(registro), tamanho);
    return pendente_.size() >= bloco_ ? Descarrega() : QVARQ_OK;
  }
  // Writes what is pending, then closes: the first failing code.
  [[nodiscard]] int32_t Fecha() {
    const int32_t gravou = Descarrega();
    const int32_t fechou = arquivo_.Fecha();
    return gravou != QVARQ_OK ? gravou : fechou;
  }

 private:
  // A failed write is not tried again: its records are dropped.
  int32_t Descarrega() {
    if (pendente_.empty()) return QVARQ_OK;
    int64_t numero = 0;  // at the end
    const int32_t codigo = arquivo_.GravaRegistro(pendente_.data(), numero, pendente_.size());
    pendente_.clear();
    return codigo;
  }

  CQVArqEx arquivo_;
  std::string pendente_;  // whole records built and not yet written
  size_t bloco_ = 0;      // bytes pending that make a write
};
