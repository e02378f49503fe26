// What the IN68 and IN86 paths of CINFinanceiro share: the file list, the
// record-file steps of each path and the out-parameters of a successful run.
//
// Internal to server/generators/financial; one generator run, on its thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"
#include "common/files/qv_arq_gerado.h"
#include "platform/com/bstr.h"
#include "platform/error/hresult.h"
#include "server/generators/gerador_comum.h"

namespace qv::financeiro {

using qv::gerador::ComBitsDeArquivo;
using qv::gerador::ListaArquivo;

// IN86: a file of fixed records, held open while its records are written.
// It is a CQVArqGerado: records go out in blocks of about 64 KiB, so that a
// record costs no system call of its own, and the file appears under its
// name only whole, so that a killed run never leaves part of a record. What
// is pending is written when the file is closed, and also when the run ends
// early (the destructor), so that every record built before a failure is in
// the file.
class CArquivoRegistros {
 public:
  // Starts the file empty: the record file's code.
  [[nodiscard]] int32_t Cria(const std::string& caminho, size_t tamanho);
  [[nodiscard]] int32_t Grava(const char* registro);
  // Writes what is pending, closes and puts the file in place: the first
  // failing code.
  [[nodiscard]] int32_t Fecha();

 private:
  CQVArqGerado arquivo_;
  size_t tamanho_ = 0;
};

using qv::gerador::DevolveSaidas;

}  // namespace qv::financeiro
