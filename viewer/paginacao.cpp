#include "viewer/paginacao.h"

#include <algorithm>
#include <cmath>

namespace lintor {

namespace {

constexpr double kEspacoRegua = 5.0;         // between a thin rule and the text around it
constexpr std::size_t kLinhasAteARegua = 5;  // rows from a dump's file line to its ruler's end

// Body font size that fits `caracteres` characters into `largura` points.
double CorpoQueCabe(double largura, int caracteres, double avanco) {
  if (caracteres <= 0 || avanco <= 0) return kCorpoMaximo;
  return largura / (caracteres * avanco);
}

bool EmBranco(const BlocoTexto& bloco) {
  return std::all_of(bloco.linhas.begin(), bloco.linhas.end(),
                     [](const std::string& linha) { return linha.empty(); });
}

// Where the group of blocks that starts at `inicio` ends: its rows up to
// the first blank one, and the blank rows that follow them.
std::size_t FimDoGrupo(const std::vector<BlocoTexto>& blocos, std::size_t inicio) {
  std::size_t fim = inicio;
  while (fim < blocos.size() && !EmBranco(blocos[fim])) ++fim;
  while (fim < blocos.size() && EmBranco(blocos[fim])) ++fim;
  return std::max(fim, inicio + 1);
}

void Distribui(const TextoRelatorio& texto, PlanoPaginas& plano) {
  const std::size_t capacidade = plano.linhas_por_pagina;
  for (std::size_t s = 0; s < texto.secoes.size(); ++s) {
    const std::vector<BlocoTexto>& blocos = texto.secoes[s].blocos;
    std::vector<std::string> repetidas = CabecalhoDeContinuacao(texto.secoes[s]);
    if (repetidas.size() * 2 > capacidade) repetidas.clear();
    std::size_t linhas_secao = 0;
    for (const BlocoTexto& bloco : blocos) linhas_secao += bloco.linhas.size();
    if (texto.secoes_juntas && !plano.paginas.empty() &&
        plano.paginas.back().linhas.size() + 1 + linhas_secao <= capacidade) {
      // A short section joins the page before, after a blank line.
      plano.paginas.back().linhas.emplace_back();
    } else {
      plano.paginas.push_back({s, {}});
    }
    PaginaPlano* pagina = &plano.paginas.back();
    std::size_t corpo = 0;  // where the page's own lines begin, after the repeated ones
    const auto nova_pagina = [&] {
      pagina = &plano.paginas.emplace_back(PaginaPlano{s, repetidas});
      corpo = repetidas.size();
    };
    for (std::size_t g = 0; g < blocos.size();) {
      const std::size_t fim = FimDoGrupo(blocos, g);
      // A group that fits on a page is not split; its trailing blank rows
      // may fall off the end.
      std::size_t sem_brancos = 0;
      for (std::size_t b = g; b < fim && !EmBranco(blocos[b]); ++b) {
        sem_brancos += blocos[b].linhas.size();
      }
      if (pagina->linhas.size() > corpo && pagina->linhas.size() + sem_brancos > capacidade &&
          repetidas.size() + sem_brancos <= capacidade) {
        nova_pagina();
      }
      for (std::size_t b = g; b < fim; ++b) {
        const BlocoTexto& bloco = blocos[b];
        const bool em_branco = EmBranco(bloco);
        if (em_branco && pagina->linhas.size() == corpo && corpo > 0) continue;
        if (!em_branco && pagina->linhas.size() > corpo &&
            pagina->linhas.size() + bloco.linhas.size() > capacidade) {
          nova_pagina();
        }
        for (const std::string& linha : bloco.linhas) {
          if (pagina->linhas.size() == capacidade) {
            if (em_branco) break;  // blank rows at a page's foot are not carried over
            nova_pagina();
          }
          pagina->linhas.push_back(linha);
        }
      }
      g = fim;
    }
  }
  if (plano.paginas.empty()) plano.paginas.push_back({0, {}});
}

}  // namespace

std::vector<std::string> CabecalhoDeContinuacao(const SecaoTexto& secao) {
  std::vector<std::string> linhas;
  std::size_t b = 0;
  while (b < secao.blocos.size() && EmBranco(secao.blocos[b])) ++b;
  if (b == secao.blocos.size() || secao.blocos[b].linhas.empty() ||
      secao.blocos[b].linhas.front().rfind("Arquivo: ", 0) != 0) {
    return linhas;
  }
  linhas = secao.blocos[b].linhas;
  // The ruler: within the next few rows, up to its last line ("I---...").
  std::vector<std::string> seguintes;
  for (std::size_t i = b + 1; i < secao.blocos.size() && i <= b + kLinhasAteARegua; ++i) {
    for (const std::string& linha : secao.blocos[i].linhas) seguintes.push_back(linha);
    if (!seguintes.empty() && seguintes.back().rfind("I-", 0) == 0) {
      linhas.insert(linhas.end(), seguintes.begin(), seguintes.end());
      break;
    }
  }
  return linhas;
}

PlanoPaginas Pagina(const TextoRelatorio& texto, const MetricaFonte& metrica) {
  PlanoPaginas plano;
  const double retrato = CorpoQueCabe(kLarguraA4 - 2 * kMargem, texto.largura, metrica.avanco);
  if (retrato >= kCorpoMinimoRetrato) {
    plano.corpo = std::min(kCorpoMaximo, retrato);
  } else {
    plano.paisagem = true;
    plano.largura = kAlturaA4;
    plano.altura = kLarguraA4;
    plano.corpo = std::min(kCorpoMaximo,
                           CorpoQueCabe(kAlturaA4 - 2 * kMargem, texto.largura, metrica.avanco));
  }
  plano.altura_linha = plano.corpo * metrica.entrelinha;

  double y = kMargem;
  for (int i = 0; i < 2; ++i) {
    plano.topo_titulos[i] = y;
    if (static_cast<std::size_t>(i) < texto.titulos.size()) {
      y += kTamanhoTitulos[i] * kEntrelinhaTitulos;
    }
  }
  plano.linha_titulos = y + kEspacoRegua / 2;
  y += kEspacoRegua * 2;
  plano.topo_cabecalho = y;
  if (!texto.cabecalho.empty()) {
    y += static_cast<double>(texto.cabecalho.size() + 1) * plano.altura_linha;
  }
  plano.topo_corpo = y;

  plano.topo_rodape = plano.altura - kMargem - kTamanhoRodape * kEntrelinhaTitulos;
  plano.linha_rodape = plano.topo_rodape - kEspacoRegua / 2;
  const double espaco = plano.linha_rodape - kEspacoRegua / 2 - plano.topo_corpo;
  const double cabem = std::floor(espaco / plano.altura_linha);
  plano.linhas_por_pagina = cabem >= 1 ? static_cast<std::size_t>(cabem) : 1;

  Distribui(texto, plano);
  return plano;
}

std::string TextoNumeroPagina(std::size_t numero, std::size_t total) {
  return "Página " + std::to_string(numero) + " de " + std::to_string(total);
}

}  // namespace lintor
