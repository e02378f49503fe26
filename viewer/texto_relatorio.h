// The text form of a report: its columns laid out by their widths into
// lines of a monospaced page, what the PDF, the window and --texto show.
//
// Each column takes exactly its width, with one blank between two columns;
// in a report of several columns the last one may grow by up to six
// characters to hold its longest field. A field longer than its column runs
// on over the following columns when they are empty in its row, else wraps: it continues on the
// next line of the same column, broken at the last blank that fits (or at the width when a word is
// longer than the column), and the row grows by as many lines as its longest field needs, so
// nothing is cut off. Trailing blanks of a field do not count, so a blank-filled field never wraps
// for its blanks. Control bytes (below 0x20, and 0x7F) show as "?", so that a byte of a dumped
// record can neither break the alignment nor reach the terminal as an escape sequence. Lines carry
// no trailing blanks.
//
//   columns {" ",4} {" ",40} {" ",60}, row {"1", "Arquivo", "CNLC0115.DAT"}
//   -> "1    Arquivo                                  CNLC0115.DAT"
//
// Texts stay code page 1252. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "viewer/descricao_relatorio.h"

namespace lintor {

// One data row laid out: one line, or more when a field wraps. A page break
// never falls inside a block that fits on a page.
struct BlocoTexto {
  std::vector<std::string> linhas;
};

struct SecaoTexto {
  std::vector<BlocoTexto> blocos;
};

struct TextoRelatorio {
  int largura = 0;                     // characters of the widest possible line
  std::vector<std::string> titulos;    // as read, control bytes made "?"
  std::vector<std::string> cabecalho;  // the headings laid out; empty when all are blank
  std::string regua;                   // dashes under each heading; empty without headings
  std::vector<SecaoTexto> secoes;      // as many as the report has
  // The page directive's third field is "1" (the layout reports): a section
  // may begin on the page of the one before it when it fits there whole.
  bool secoes_juntas = false;
};

// The lines of one row (fields beyond the columns are not expected here:
// the reader has folded them into the last one). With `transborda`, a field
// too long for its column runs on over the following columns that are empty
// in the row before it wraps (the receipt's long labels); headings do not.
std::vector<std::string> DistribuiCampos(const std::vector<ColunaRelatorio>& colunas,
                                         const std::vector<std::string>& campos,
                                         bool transborda = true);

TextoRelatorio MontaTexto(const DescricaoRelatorio& descricao);

// The whole report as text with LF line ends: for each section the titles
// centred over the line width, a blank line, the headings and their rule,
// then the rows; a section after the first starts with a form feed line.
std::string TextoCorrido(const TextoRelatorio& texto);

}  // namespace lintor
