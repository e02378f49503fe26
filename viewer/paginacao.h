// Pages of a report: the sheet (A4, portrait or landscape), the size of the
// monospaced body font, where each part of a page goes, and which lines of
// the text form fall on which page. Every measure is in points (1/72 inch)
// from the top left corner of the sheet, so the PDF, the printer and the
// window draw the same pages.
//
// Every page shows the titles, the column headings, its body lines and
// "Página N de M" at the foot. The body font is sized so that the widest
// line of the report fits between the margins, never above 10 points; the
// sheet turns to landscape when portrait would need less than 7.5 points.
// A section starts a new page, except in a report whose page directive lets
// sections share pages (TextoRelatorio::secoes_juntas), where a section that
// fits whole on the rest of the page goes on after a blank line; a group of rows (the rows up to a
// blank one, such as a dumped record with its "Registro..:" line) stays on one page when it fits on
// one, else a wrapped row does; blank rows are not carried to the top of a page. A section that
// opens with a file's line ("Arquivo: " and, in the dump, the column ruler under it) repeats those
// lines at the top of each of its continuation pages.
//
//   MetricaFonte m{0.6, 1.2};  // measured from the font by the caller
//   PlanoPaginas plano = Pagina(MontaTexto(descricao), m);
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/texto_relatorio.h"

namespace lintor {

inline constexpr double kLarguraA4 = 595.2756;  // 210 mm
inline constexpr double kAlturaA4 = 841.8898;   // 297 mm
inline constexpr double kMargem = 42.5197;      // 15 mm on every side
inline constexpr double kCorpoMaximo = 10.0;
inline constexpr double kCorpoMinimoRetrato = 7.5;
inline constexpr double kTamanhoTitulos[2] = {12.0, 11.0};  // company name, report title
inline constexpr double kTamanhoRodape = 8.0;
inline constexpr double kEntrelinhaTitulos = 1.3;  // line height per point of a title or the foot

// The monospaced font per point of size: the advance of one character and
// the distance between two lines.
struct MetricaFonte {
  double avanco = 0.6;
  double entrelinha = 1.2;
};

struct PaginaPlano {
  std::size_t secao = 0;            // index into TextoRelatorio::secoes
  std::vector<std::string> linhas;  // body lines, code page 1252
};

struct PlanoPaginas {
  bool paisagem = false;
  double largura = kLarguraA4;  // of the sheet as it lies
  double altura = kAlturaA4;
  double corpo = kCorpoMaximo;  // body and heading font size
  double altura_linha = 0;      // of a body line
  double topo_titulos[2] = {0, 0};
  double linha_titulos = 0;   // a thin rule under the titles
  double topo_cabecalho = 0;  // first heading line, then the dash rule
  double topo_corpo = 0;
  double linha_rodape = 0;  // a thin rule over the foot
  double topo_rodape = 0;   // "Página N de M"
  std::size_t linhas_por_pagina = 1;
  std::vector<PaginaPlano> paginas;  // at least one
};

PlanoPaginas Pagina(const TextoRelatorio& texto, const MetricaFonte& metrica);

// The lines a section repeats at the top of its continuation pages: its
// first non-blank row when it begins "Arquivo: ", with the rows that follow
// it down to a ruler's last line ("I-...") when there is one within five
// rows; empty for any other section.
std::vector<std::string> CabecalhoDeContinuacao(const SecaoTexto& secao);

// "Página 3 de 7", in UTF-8 for Qt.
std::string TextoNumeroPagina(std::size_t numero, std::size_t total);

}  // namespace lintor
