// The report-description file that the server writes for the viewer, read
// into a model: two titles, the font and page directives, the columns
// (heading and width) and the data rows, grouped in sections.
//
//   *T|EMPRESA DEMONSTRACAO LTDA      title (company name)
//   *FF|                              font directive "F"
//   *T|Relatório de Acompanhamento    title (report title)
//   *P||                              page directive, fields {"", ""}
//   *C| |4                            column: heading " ", width 4
//   D|||                              data row, fields {"", "", ""}
//   D\ 1|Arquivo|CNLC0115.DAT         data row that opens a new section
//
// The file is code page 1252; lines end in CR LF or LF. Every text of the
// model stays code page 1252, one byte per character, so widths and cuts
// count bytes. A line that fits none of the kinds, or comes out of order
// (a title, directive or column after the first data row), makes the whole
// file unreadable: the error names the file, the line number and what is
// wrong, in UTF-8 for the terminal and the window.
//
// Pure functions over values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintor {

// Widest column and widest line (columns plus one blank between each two)
// the viewer lays out; wider declarations are refused.
inline constexpr int kLarguraMaximaColuna = 999;
inline constexpr int kLarguraMaximaLinha = 1000;

struct ColunaRelatorio {
  std::string titulo;  // heading, may be blank
  int largura = 0;     // characters, 1 to kLarguraMaximaColuna
};

struct LinhaDados {
  // One field per column at most: fields beyond the last column are joined,
  // bars included, into the last one, so no text of the line is lost.
  std::vector<std::string> campos;
};

// Rows up to the next "D\" row. The first section begins with the first data
// row, whatever its marker.
struct SecaoRelatorio {
  std::vector<LinhaDados> linhas;
};

struct DescricaoRelatorio {
  std::vector<std::string> titulos;  // at most two: company name, report title
  bool tem_fonte = false;
  std::string fonte;  // text between "*F" and the next bar: "F", "10"
  bool tem_pagina = false;
  std::vector<std::string> pagina;  // fields after "*P|": {"", ""}, {"P"}, {"P", "1"}
  std::vector<ColunaRelatorio> colunas;
  std::vector<SecaoRelatorio> secoes;  // empty when the file has no data rows

  // Columns and the single blank between each two.
  int LarguraTotal() const;
};

// Parses the bytes of a report-description file. On ERROR_SUCCESS `saida`
// holds the model; on ERROR_INVALID_DATA `erro` reads
// "<nome_arquivo>:<line>: <what is wrong>" and `saida` is left empty.
[[nodiscard]] int32_t LeDescricaoRelatorio(std::string_view bytes, std::string_view nome_arquivo,
                                           DescricaoRelatorio& saida, std::string& erro);

// Reads and parses the file at `caminho` (a UTF-8 path). Besides the results
// of LeDescricaoRelatorio: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_READ_FAULT (a directory, or a failed read) and
// ERROR_NOT_ENOUGH_MEMORY, each with its message in `erro`.
[[nodiscard]] int32_t CarregaDescricaoRelatorio(const std::string& caminho,
                                                DescricaoRelatorio& saida, std::string& erro);

}  // namespace lintor
