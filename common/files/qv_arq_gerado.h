// CQVArqGerado: a generated fiscal file that appears under its name only
// whole. Its records are written to a file of a temporary name in a
// directory beside it (".parcial/.NAME.parcial", which no discovery mask
// matches), in blocks of whole records, and the temporary file is renamed
// over NAME when it is closed. The temporary files have a directory of their
// own because a new name is looked up in its directory for another letter
// case before it is created: the company directory holds thousands of files,
// the directory of the temporary files hardly any.
// A process killed while it writes leaves NAME as it was before the run (the
// file of an earlier run, or none) and the temporary file behind, which the
// next run of the same file replaces; never a NAME that ends in part of a
// record.
//
//   CQVArqGerado arquivo;
//   int32_t codigo = arquivo.Cria(diretorio + "CNCO0125.txt");
//   for (...) if (codigo == QVARQ_OK) codigo = arquivo.Grava(linha.data(), linha.size());
//   const int32_t fechou = arquivo.Fecha();
//
// A run that fails (a returned code, not a kill) keeps what it wrote as the
// writers always have: the destructor writes what is pending and puts the
// file in place, so that every record built before the failure is in it.
// Every IN86 writer writes its files through this class.
//
// All input and output goes through CQVArqEx (mode "C", record length 1, so
// that lines of any length append), and through CFile for the rename. One
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/files/qv_arq_ex.h"

class CQVArqGerado {
 public:
  // Bytes gathered before they are written: about 64 KiB.
  static constexpr size_t kBloco = 65536;

  CQVArqGerado() = default;
  // An unfinished file: what is pending is written and the file is put in
  // place (failures are not reported; call Fecha to see them).
  ~CQVArqGerado();
  CQVArqGerado(const CQVArqGerado&) = delete;
  CQVArqGerado& operator=(const CQVArqGerado&) = delete;

  // Starts the file `caminho` (an unfinished one is finished first): creates
  // its temporary file empty. 0 or the code of the creation.
  [[nodiscard]] int32_t Cria(const std::string& caminho);
  // Appends `bytes` bytes (whole records or lines). 0, or the code of the
  // write of a full block; a failed block is dropped.
  [[nodiscard]] int32_t Grava(const void* origem, size_t bytes);
  // Writes what is pending, closes the temporary file and puts it in place
  // of the file's name: the first failing code. Nothing to do (0) when no file
  // was started.
  [[nodiscard]] int32_t Fecha();

  // The temporary name of `caminho`: ".NAME.parcial" in the directory
  // ".parcial" of its directory.
  static std::string CaminhoParcial(const std::string& caminho);

 private:
  int32_t Descarrega();

  CQVArqEx arquivo_;
  std::string caminho_;  // the file's own name; empty when none is started
  std::string pendente_;
};
