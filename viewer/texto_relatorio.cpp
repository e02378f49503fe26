#include "viewer/texto_relatorio.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace lintor {

namespace {

constexpr int kFolgaUltimaColuna = 6;

std::string Visivel(std::string texto) {
  for (char& c : texto) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return texto;
}

void TiraBrancosFinais(std::string& texto) {
  const std::size_t fim = texto.find_last_not_of(' ');
  texto.erase(fim == std::string::npos ? 0 : fim + 1);
}

// The pieces of a field, each at most `largura` characters; at least one. A
// piece ends at the last blank that fits, or at the width when no blank
// after the start of the text does; the blanks at a break are dropped.
std::vector<std::string> Pedacos(const std::string& campo, int largura) {
  std::string texto = Visivel(campo);
  TiraBrancosFinais(texto);
  const auto w = static_cast<std::size_t>(largura);
  std::vector<std::string> pedacos;
  std::string_view resto = texto;
  while (resto.size() > w) {
    const std::size_t branco = resto.rfind(' ', w);
    const std::size_t inicio_texto = resto.find_first_not_of(' ');
    if (branco == std::string_view::npos || inicio_texto >= branco) {
      pedacos.emplace_back(resto.substr(0, w));
      resto.remove_prefix(w);
      continue;
    }
    std::string pedaco(resto.substr(0, branco));
    TiraBrancosFinais(pedaco);
    pedacos.push_back(std::move(pedaco));
    resto.remove_prefix(branco);
    resto.remove_prefix(std::min(resto.size(), resto.find_first_not_of(' ')));
  }
  if (!resto.empty() || pedacos.empty()) pedacos.emplace_back(resto);
  return pedacos;
}

bool TemTitulo(const std::vector<ColunaRelatorio>& colunas) {
  return std::any_of(colunas.begin(), colunas.end(), [](const ColunaRelatorio& c) {
    return c.titulo.find_first_not_of(' ') != std::string::npos;
  });
}

void Centraliza(std::string& saida, const std::string& titulo, int largura) {
  const int sobra = largura - static_cast<int>(titulo.size());
  if (sobra > 1) saida.append(static_cast<std::size_t>(sobra / 2), ' ');
  saida += titulo;
}

}  // namespace

std::vector<std::string> DistribuiCampos(const std::vector<ColunaRelatorio>& colunas,
                                         const std::vector<std::string>& campos, bool transborda) {
  // A field too long for its column runs on over the columns after it that
  // are empty in this row (as a label over an empty value does), and wraps
  // only in what is left.
  const auto vazio = [&campos](std::size_t j) {
    return j >= campos.size() || campos[j].find_first_not_of(' ') == std::string::npos;
  };
  std::vector<std::size_t> ate(colunas.size());  // the last column each field spans
  std::vector<int> larguras(colunas.size());
  std::vector<std::vector<std::string>> pedacos(colunas.size());
  std::size_t altura = 1;
  for (std::size_t j = 0; j < colunas.size(); j = ate[j] + 1) {
    const std::string campo = j < campos.size() ? campos[j] : std::string();
    ate[j] = j;
    larguras[j] = colunas[j].largura;
    std::string visivel = Visivel(campo);
    TiraBrancosFinais(visivel);
    while (transborda && static_cast<int>(visivel.size()) > larguras[j] &&
           ate[j] + 1 < colunas.size() && vazio(ate[j] + 1)) {
      ++ate[j];
      larguras[j] += 1 + colunas[ate[j]].largura;
    }
    pedacos[j] = Pedacos(campo, larguras[j]);
    altura = std::max(altura, pedacos[j].size());
  }
  std::vector<std::string> linhas(altura);
  for (std::size_t i = 0; i < altura; ++i) {
    std::string& linha = linhas[i];
    for (std::size_t j = 0; j < colunas.size(); j = ate[j] + 1) {
      if (j > 0) linha += ' ';
      const std::string pedaco = i < pedacos[j].size() ? pedacos[j][i] : std::string();
      linha += pedaco;
      linha.append(static_cast<std::size_t>(larguras[j]) - pedaco.size(), ' ');
    }
    TiraBrancosFinais(linha);
  }
  return linhas;
}

TextoRelatorio MontaTexto(const DescricaoRelatorio& entrada) {
  // In a report of several columns the last one grows, by a few characters
  // at most, to its longest field: a value a little wider than its column
  // ("( ) Direta (via cabo)" at the end of the receipt's line) then stays on
  // its line.
  DescricaoRelatorio descricao = entrada;
  if (descricao.colunas.size() > 1) {
    ColunaRelatorio& ultima = descricao.colunas.back();
    const std::size_t j = descricao.colunas.size() - 1;
    int maior = ultima.largura;
    for (const SecaoRelatorio& secao : descricao.secoes) {
      for (const LinhaDados& linha : secao.linhas) {
        if (j >= linha.campos.size()) continue;
        std::string campo = linha.campos[j];
        TiraBrancosFinais(campo);
        maior = std::max(maior, static_cast<int>(campo.size()));
      }
    }
    ultima.largura = std::min(maior, ultima.largura + kFolgaUltimaColuna);
  }
  TextoRelatorio texto;
  texto.largura = descricao.LarguraTotal();
  texto.secoes_juntas = descricao.pagina.size() >= 2 && descricao.pagina[1] == "1";
  for (const std::string& t : descricao.titulos) texto.titulos.push_back(Visivel(t));
  if (TemTitulo(descricao.colunas)) {
    std::vector<std::string> titulos;
    for (const ColunaRelatorio& c : descricao.colunas) {
      titulos.push_back(c.titulo);
      if (!texto.regua.empty()) texto.regua += ' ';
      texto.regua.append(static_cast<std::size_t>(c.largura), '-');
    }
    texto.cabecalho = DistribuiCampos(descricao.colunas, titulos, false);
  }
  for (const SecaoRelatorio& secao : descricao.secoes) {
    SecaoTexto& s = texto.secoes.emplace_back();
    for (const LinhaDados& linha : secao.linhas) {
      s.blocos.push_back({DistribuiCampos(descricao.colunas, linha.campos)});
    }
  }
  return texto;
}

std::string TextoCorrido(const TextoRelatorio& texto) {
  std::string saida;
  const std::size_t n = std::max<std::size_t>(texto.secoes.size(), 1);
  for (std::size_t s = 0; s < n; ++s) {
    if (s > 0) saida += "\f\n";
    for (const std::string& titulo : texto.titulos) {
      Centraliza(saida, titulo, texto.largura);
      saida += '\n';
    }
    if (!texto.titulos.empty()) saida += '\n';
    for (const std::string& linha : texto.cabecalho) saida += linha + '\n';
    if (!texto.regua.empty()) saida += texto.regua + '\n';
    if (s >= texto.secoes.size()) break;
    for (const BlocoTexto& bloco : texto.secoes[s].blocos) {
      for (const std::string& linha : bloco.linhas) saida += linha + '\n';
    }
  }
  return saida;
}

}  // namespace lintor
