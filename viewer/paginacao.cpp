#include "viewer/paginacao.h"

#include <algorithm>
#include <cmath>

namespace lintor {

namespace {

constexpr double kEspacoRegua = 5.0;  // between a thin rule and the text around it

// Body font size that fits `caracteres` characters into `largura` points.
double CorpoQueCabe(double largura, int caracteres, double avanco) {
  if (caracteres <= 0 || avanco <= 0) return kCorpoMaximo;
  return largura / (caracteres * avanco);
}

void Distribui(const TextoRelatorio& texto, PlanoPaginas& plano) {
  const std::size_t capacidade = plano.linhas_por_pagina;
  for (std::size_t s = 0; s < texto.secoes.size(); ++s) {
    plano.paginas.push_back({s, {}});
    for (const BlocoTexto& bloco : texto.secoes[s].blocos) {
      PaginaPlano* pagina = &plano.paginas.back();
      if (!pagina->linhas.empty() && pagina->linhas.size() + bloco.linhas.size() > capacidade) {
        pagina = &plano.paginas.emplace_back(PaginaPlano{s, {}});
      }
      for (const std::string& linha : bloco.linhas) {
        if (pagina->linhas.size() == capacidade) {
          pagina = &plano.paginas.emplace_back(PaginaPlano{s, {}});
        }
        pagina->linhas.push_back(linha);
      }
    }
  }
  if (plano.paginas.empty()) plano.paginas.push_back({0, {}});
}

}  // namespace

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
