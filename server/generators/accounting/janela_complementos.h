// The complements of one month's complement file, read for the IN86 entries
// through a window of the file instead of a positioning and a read each.
// Used by the IN86 path of CINContabilidade (in_contabilidade_86.cpp), one
// object per month and complement file, on the generator's thread.
//
//   CJanelaComplementos janela(complementos);   // a CQVarq opened "L"
//   char lido[kTamanhoComplemento] = {};
//   size_t lidos = 0;
//   int32_t codigo = janela.Le(posicao, lido, sizeof lido - 1, lidos);
//
// Le gives what Posiciona('P', posicao) followed by LeBytes(quantidade)
// gives: the bytes at the offset (fewer at the end of the file, which is no
// failure here), and the positioning's own code (the error key recorded by
// CQVarq) for an offset at or beyond the end (QVARQ_ENDOFFILE) or a file
// that is not open. A request that the window
// holds costs no system call; any other one makes exactly those two calls,
// the read asking for a whole window. The window shows the file as it was
// when it was read: the accounting product does not write the complement
// files of a month while the generator reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/files/qv_arq.h"

namespace qv::contabilidade {

class CJanelaComplementos {
 public:
  static constexpr size_t kTamanhoJanela = 65536;

  // `arquivo` must outlive the object; it is only positioned and read.
  explicit CJanelaComplementos(CQVarq& arquivo) : arquivo_(arquivo) {}

  // Copies up to `quantidade` bytes at byte offset `posicao` to `destino`
  // and sets `lidos` to their number: 0, also when the file ends first;
  // otherwise the code of the positioning or the read, with `lidos` 0.
  [[nodiscard]] int32_t Le(int64_t posicao, char* destino, size_t quantidade, size_t& lidos);

 private:
  CQVarq& arquivo_;
  // The file's bytes [inicio_, inicio_ + janela_.size()) as last read;
  // empty before the first read and after a failed one.
  std::vector<char> janela_;
  int64_t inicio_ = 0;
  // The last read stopped short: the file ended at the end of the window.
  bool no_fim_ = false;
};

}  // namespace qv::contabilidade
