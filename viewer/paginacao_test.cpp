/*
 * Feeds hand-built reports to Pagina and checks the plan it returns: sheet side, font size,
 * vertical positions and which lines land on which page. Texto numbers its lines in one run
 * through the report, so a line's text tells where it came from. Tests that need the page capacity
 * ask Pagina for it instead of fixing a number, so they hold when margins or title sizes change.
 * Dump builds the other kind of input, a section with a file line and a ruler, for the rules on
 * keeping records together and repeating headings.
 */
#include "viewer/paginacao.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lintor {
namespace {

// Factors of the font size: 100 characters at size s are 100 * 0.6 * s = 60s points wide, and a
// line is 1.2s high.
constexpr MetricaFonte kMetrica{0.6, 1.2};

// A report of `largura` characters; each number of a section is one row of
// that many lines.
TextoRelatorio Texto(int largura, const std::vector<std::vector<int>>& secoes,
                     bool com_cabecalho = false) {
  TextoRelatorio t;
  t.largura = largura;
  t.titulos = {"Empresa", "Relatorio"};
  if (com_cabecalho) {
    // One heading line and its rule take two lines above the body, the 2 * altura_linha that
    // PartsOfThePageDoNotOverlap allows for.
    t.cabecalho = {"Seq  Campo"};
    t.regua = "---- -----";
  }
  // Not reset between sections: after a section of 10 lines the next one starts at "linha 11".
  int n = 0;
  for (const std::vector<int>& blocos : secoes) {
    SecaoTexto& s = t.secoes.emplace_back();
    for (int linhas : blocos) {
      BlocoTexto& b = s.blocos.emplace_back();
      for (int i = 0; i < linhas; ++i) b.linhas.push_back("linha " + std::to_string(++n));
    }
  }
  return t;
}

// `n` one-line rows.
std::vector<int> Linhas(std::size_t n) {
  return std::vector<int>(n, 1);
}

// Works on its own copy of the rows and appends one row of `bloco` lines, so Mais(Linhas(5), 3) is
// five single lines and then a block of three.
std::vector<int> Mais(std::vector<int> linhas, int bloco) {
  linhas.push_back(bloco);
  return linhas;
}

TEST(Pagina, FontSizeAndOrientationFollowTheWidestLine) {
  const struct {
    int largura;
    bool paisagem;
    double corpo;
  } casos[] = {
      {0, false, 10.0},                                 // titles only
      {73, false, 10.0},                                // layout report: the cap
      {100, false, (kLarguraA4 - 2 * kMargem) / 60.0},  // dump
      {106, false, (kLarguraA4 - 2 * kMargem) / 63.6},  // receipt, 4 + 40 + 60 and two blanks
      {113, false, (kLarguraA4 - 2 * kMargem) / 67.8},  // the widest at 7.5 points or more
      {114, true, 10.0},                                // landscape from here on
      {150, true, (kAlturaA4 - 2 * kMargem) / 90.0},
      {1000, true, (kAlturaA4 - 2 * kMargem) / 600.0},  // the widest allowed still fits
  };
  for (const auto& c : casos) {
    const PlanoPaginas p = Pagina(Texto(c.largura, {}), kMetrica);
    EXPECT_EQ(p.paisagem, c.paisagem) << c.largura;
    EXPECT_NEAR(p.corpo, c.corpo, 1e-9) << c.largura;
    // The size may come from a division by this same width, so multiplying back can exceed the
    // room by a rounding error; 1e-9 absorbs it.
    EXPECT_LE(c.largura * kMetrica.avanco * p.corpo, p.largura - 2 * kMargem + 1e-9) << c.largura;
    EXPECT_DOUBLE_EQ(p.largura, c.paisagem ? kAlturaA4 : kLarguraA4) << c.largura;
    EXPECT_DOUBLE_EQ(p.altura_linha, p.corpo * kMetrica.entrelinha) << c.largura;
  }
}

TEST(Pagina, PartsOfThePageDoNotOverlap) {
  for (bool cabecalho : {false, true}) {
    for (int largura : {73, 106, 200}) {
      const PlanoPaginas p = Pagina(Texto(largura, {}, cabecalho), kMetrica);
      EXPECT_LT(p.topo_titulos[0], p.topo_titulos[1]);
      EXPECT_LT(p.topo_titulos[1], p.linha_titulos);
      EXPECT_LT(p.linha_titulos, p.topo_cabecalho);
      EXPECT_LE(p.topo_cabecalho + (cabecalho ? 2 * p.altura_linha : 0), p.topo_corpo);
      // A page holds a whole number of lines, so the body may end above the footer rule but not
      // below it.
      EXPECT_LE(p.topo_corpo + static_cast<double>(p.linhas_por_pagina) * p.altura_linha,
                p.linha_rodape)
          << largura;
      EXPECT_LT(p.linha_rodape, p.topo_rodape);
      EXPECT_LE(p.topo_rodape + kTamanhoRodape * kEntrelinhaTitulos, p.altura - kMargem + 1e-9);
      EXPECT_GT(p.linhas_por_pagina, 40u) << largura;
    }
  }
}

TEST(Pagina, SectionsStartNewPagesAndRowsStayWhole) {
  // Measured at width 106, as in the cases below: the width sets the font size, and with it the
  // line height and the capacity.
  const std::size_t cap = Pagina(Texto(106, {}), kMetrica).linhas_por_pagina;
  // An int copy of the capacity, because n + 2 goes into a braced list of int, where a std::size_t
  // would be a narrowing error.
  const int n = static_cast<int>(cap);
  // With capacity n, n - 3 lines and a row of 3 fill the page exactly; n - 2 and 3 make n + 1, so
  // the row moves. A row of n + 2 cannot fit anywhere: it starts on a fresh page, fills it and
  // leaves 2 lines for the next. A report without rows still gets one empty page.
  const struct {
    const char* caso;
    std::vector<std::vector<int>> secoes;
    std::vector<std::size_t> linhas_por_pagina;
    std::vector<std::size_t> secao_da_pagina;
  } casos[] = {
      {"no rows", {}, {0}, {0}},
      {"one short section", {{1, 1, 1}}, {3}, {0}},
      {"two sections", {{1, 1}, {1}}, {2, 1}, {0, 1}},
      {"a full page", {Linhas(cap)}, {cap}, {0}},
      {"one line more", {Linhas(cap + 1)}, {cap, 1}, {0, 0}},
      {"a wrapped row that fits stays", {Mais(Linhas(cap - 3), 3)}, {cap}, {0}},
      {"a wrapped row moves whole", {Mais(Linhas(cap - 2), 3)}, {cap - 2, 3}, {0, 0}},
      {"a row taller than a page splits", {{1, n + 2}}, {1, cap, 2}, {0, 0, 0}},
      {"a section after a full page", {Linhas(cap), {1}}, {cap, 1}, {0, 1}},
  };
  for (const auto& c : casos) {
    const PlanoPaginas p = Pagina(Texto(106, c.secoes), kMetrica);
    std::vector<std::size_t> linhas;
    std::vector<std::size_t> secao;
    for (const PaginaPlano& pagina : p.paginas) {
      linhas.push_back(pagina.linhas.size());
      secao.push_back(pagina.secao);
    }
    EXPECT_EQ(linhas, c.linhas_por_pagina) << c.caso;
    EXPECT_EQ(secao, c.secao_da_pagina) << c.caso;
  }
}

TEST(Pagina, LinesKeepTheirOrderAcrossPages) {
  const std::size_t cap = Pagina(Texto(106, {}), kMetrica).linhas_por_pagina;
  const PlanoPaginas p = Pagina(Texto(106, {Linhas(cap + 5), {1}}), kMetrica);
  ASSERT_EQ(p.paginas.size(), 3u);
  EXPECT_EQ(p.paginas[0].linhas.front(), "linha 1");
  EXPECT_EQ(p.paginas[1].linhas.front(), "linha " + std::to_string(cap + 1));
  EXPECT_EQ(p.paginas[1].linhas.back(), "linha " + std::to_string(cap + 5));
  EXPECT_EQ(p.paginas[2].linhas, std::vector<std::string>{"linha " + std::to_string(cap + 6)});
}

TEST(TextoNumeroPagina, CountsFromOne) {
  EXPECT_EQ(TextoNumeroPagina(1, 2), "Página 1 de 2");
  EXPECT_EQ(TextoNumeroPagina(12, 12), "Página 12 de 12");
}

// A dump's section: the file line, the ruler, then records of a
// "Registro..:" row, `linhas` data rows and a blank row.
SecaoTexto Dump(int registros, int linhas) {
  SecaoTexto s;
  // Each line becomes a block of its own, so keeping blocks whole is not enough to hold a record
  // together; Pagina has to recognise the record from its text.
  const auto linha = [&s](std::string texto) { s.blocos.push_back({{std::move(texto)}}); };
  linha("Arquivo: CNLC0125.DAT     Lancamentos");
  linha("");
  linha("1       10        20");
  linha("12345678901234567890");
  linha("I--------I---------I");
  linha("Dump dos 30 primeiros registros");
  linha("");
  for (int r = 1; r <= registros; ++r) {
    linha("Registro..: " + std::to_string(r));
    // Data rows carry their record's number, so a row from a neighbouring record cannot pass for
    // one of this record.
    for (int l = 0; l < linhas; ++l) linha("dados " + std::to_string(r));
    linha("");
  }
  return s;
}

TEST(Pagina, ADumpedRecordStaysOnOnePageUnderTheFileAndItsRuler) {
  TextoRelatorio t;
  t.largura = 100;
  t.titulos = {"Empresa", "DUMP"};
  // 7 opening lines and 60 records of 5 lines make 307 lines, enough for several continuation
  // pages.
  t.secoes.push_back(Dump(60, 3));
  const PlanoPaginas plano = Pagina(t, kMetrica);
  ASSERT_GT(plano.paginas.size(), 2u);
  const std::vector<std::string> cabecalho = CabecalhoDeContinuacao(t.secoes[0]);
  // The repeated heading ends with the ruler; the "Dump dos" line and the blank after it stay on
  // the first page.
  ASSERT_EQ(cabecalho, (std::vector<std::string>{"Arquivo: CNLC0125.DAT     Lancamentos", "",
                                                 "1       10        20", "12345678901234567890",
                                                 "I--------I---------I"}));
  int registros = 0;
  for (std::size_t p = 0; p < plano.paginas.size(); ++p) {
    const std::vector<std::string>& linhas = plano.paginas[p].linhas;
    // Repeated heading lines count towards the capacity too.
    EXPECT_LE(linhas.size(), plano.linhas_por_pagina);
    if (p > 0) {
      // Room for the heading, a "Registro..:" row and its three data rows; it also keeps the index
      // after the heading in range.
      ASSERT_GE(linhas.size(), cabecalho.size() + 4) << p;
      EXPECT_TRUE(std::equal(cabecalho.begin(), cabecalho.end(), linhas.begin())) << p;
      EXPECT_NE(linhas[cabecalho.size()], "") << p;  // no blank row carried over
    }
    for (std::size_t l = 0; l < linhas.size(); ++l) {
      if (linhas[l].rfind("Registro..: ", 0) != 0) continue;
      ++registros;
      // 12 is the length of "Registro..: ", so the number is what remains.
      const std::string numero = linhas[l].substr(12);
      ASSERT_LT(l + 3, linhas.size() + 0) << "record " << numero << " split at page " << p;
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(linhas[l + d], "dados " + numero) << p;
    }
  }
  // A record lost at a page break, or drawn again after it, would change this count.
  EXPECT_EQ(registros, 60);
}

TEST(Pagina, SectionsWithoutAFileLineRepeatNothing) {
  const TextoRelatorio t = Texto(40, {Linhas(200)});
  EXPECT_TRUE(CabecalhoDeContinuacao(t.secoes[0]).empty());
  const PlanoPaginas plano = Pagina(t, kMetrica);
  ASSERT_GT(plano.paginas.size(), 1u);
  EXPECT_EQ(plano.paginas[1].linhas.front(),
            "linha " + std::to_string(plano.linhas_por_pagina + 1));
}

// The layout reports: short sections share a page, a blank line between
// them; one that does not fit whole starts a page of its own.
TEST(Pagina, ShortSectionsShareAPageWhenTheReportAllowsIt) {
  // 10 + 12 + 15 lines and two separators make 39, which fits on one page. Separators take a
  // position but no number: index 10 is blank, index 11 is "linha 11", and index 23 is the blank
  // after the second section.
  TextoRelatorio t = Texto(73, {Linhas(10), Linhas(12), Linhas(15)});
  const PlanoPaginas separadas = Pagina(t, kMetrica);
  EXPECT_EQ(separadas.paginas.size(), 3u);
  t.secoes_juntas = true;
  const PlanoPaginas juntas = Pagina(t, kMetrica);
  ASSERT_EQ(juntas.paginas.size(), 1u);
  ASSERT_EQ(juntas.paginas[0].linhas.size(), 10u + 1 + 12 + 1 + 15);
  EXPECT_EQ(juntas.paginas[0].linhas[10], "");
  EXPECT_EQ(juntas.paginas[0].linhas[11], "linha 11");
  EXPECT_EQ(juntas.paginas[0].linhas[23], "");

  const std::size_t n = juntas.linhas_por_pagina;
  // n - 5 lines, a separator and 6 more make n + 2, so the second section moves to page two,
  // without a blank above it; the third then joins it there.
  t = Texto(73, {Linhas(n - 5), Linhas(6), Linhas(3)});
  t.secoes_juntas = true;
  const PlanoPaginas cheia = Pagina(t, kMetrica);
  ASSERT_EQ(cheia.paginas.size(), 2u);  // the second section does not fit after the first
  EXPECT_EQ(cheia.paginas[1].linhas.front(), "linha " + std::to_string(n - 5 + 1));
  EXPECT_EQ(cheia.paginas[1].linhas.size(), 6u + 1 + 3);
}

}  // namespace
}  // namespace lintor
