// CArquivoGerado: a generated fiscal file as the receipt and the dump read
// it. Generated files are text files of fixed-length lines ending in CR LF:
//
//   record length = length of the first line without its line end + 2
//   record count  = file size / record length (a partial last record is lost)
//   record data   = record length - 2 bytes at (n - 1) x record length, n from 1
//
// A file of 3 lines of 50 characters (156 bytes) has record length 52 and 3
// records. The line end is LF, or CR LF; a first line without one runs to the
// end of the file. The file is opened for reading only, sharing every access
// with others, and never changed.
//
// One object per file, on one thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file/file.h"

class CArquivoGerado {
 public:
  // Opens the file and measures it: false when it cannot be opened or is
  // empty (the file is then closed).
  [[nodiscard]] bool Abre(const std::string& caminho);
  void Fecha();

  uint64_t Tamanho() const { return tamanho_; }
  uint64_t TamanhoRegistro() const { return tamanho_registro_; }
  uint64_t QuantidadeRegistros() const { return tamanho_ / tamanho_registro_; }

  // The data of record `n` (1 to the record count): the bytes that could be
  // read of it, possibly none after a read failure.
  std::string LeDados(uint64_t n);

 private:
  CFile arquivo_;
  uint64_t tamanho_ = 0;
  uint64_t tamanho_registro_ = 2;  // never below 2 (an empty first line)
};

// The date of the file's last modification in local time, DD/MM/YYYY
// ("05/03/2015"); empty when it cannot be read.
std::string DataModificacao(const std::string& caminho);
