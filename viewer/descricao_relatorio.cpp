/*
 * Turns the bytes of a report description into the model, one line at a time.
 * CarregaDescricaoRelatorio checks and reads the file, then hands the bytes to
 * LeDescricaoRelatorio, which cuts them into lines and feeds them to one Leitor. The Leitor fills
 * the model and remembers where the first data row and the directives stood, so that later lines
 * can be refused with a reference to them. An empty string from its methods means the line was
 * accepted; any other text is the error, which ends the reading.
 */
#include "viewer/descricao_relatorio.h"

#include <sys/stat.h>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/error/hresult.h"
#include "platform/text/cp1252.h"

namespace lintor {

// Widths 4, 40 and 60 give 104 plus 2 blanks, 106. Without the size check a report with no columns
// would measure -1.
int DescricaoRelatorio::LarguraTotal() const {
  int total = 0;
  for (const ColunaRelatorio& c : colunas) total += c.largura;
  if (colunas.size() > 1) total += static_cast<int>(colunas.size()) - 1;
  return total;
}

namespace {

constexpr std::size_t kExcertoMaximo = 60;

// The line as it may appear in a message: UTF-8, control bytes as "?", cut
// after kExcertoMaximo characters.
std::string Excerto(std::string_view linha) {
  std::string cp;
  for (char c : linha.substr(0, kExcertoMaximo)) {
    // Compared as unsigned: where char is signed, an accented byte such as 0xE7 would be negative
    // and turn into "?".
    const auto b = static_cast<unsigned char>(c);
    cp += (b < 0x20 || b == 0x7F) ? '?' : c;
  }
  std::string texto = "\"" + qv::text::Cp1252ToUtf8(cp) + "\"";
  if (linha.size() > kExcertoMaximo) texto += "...";
  return texto;
}

// Gives one field more than there are bars, empty ones included: "" gives {""}, "|" gives {"",
// ""}. After the last bar the count passed to substr is huge and is clamped to the end of the
// text.
std::vector<std::string> SeparaCampos(std::string_view texto) {
  std::vector<std::string> campos;
  std::size_t inicio = 0;
  for (;;) {
    const std::size_t barra = texto.find('|', inicio);
    campos.emplace_back(texto.substr(inicio, barra - inicio));
    if (barra == std::string_view::npos) break;
    inicio = barra + 1;
  }
  return campos;
}

// Reads the lines in order; the first error ends the reading.
class Leitor {
 public:
  explicit Leitor(DescricaoRelatorio& d) : d_(d) {}

  // An empty text, or the message (without the file and line prefix).
  std::string LeLinha(std::string_view linha, std::size_t numero) {
    if (linha.empty()) return "linha vazia";
    if (linha.substr(0, 2) == "D|" || linha.substr(0, 2) == "D\\") return Dados(linha);
    std::string_view tipo;
    if (linha.substr(0, 3) == "*T|") {
      tipo = "título";
    } else if (linha.substr(0, 2) == "*F") {
      tipo = "diretiva de fonte";
    } else if (linha.substr(0, 3) == "*P|") {
      tipo = "diretiva de página";
    } else if (linha.substr(0, 3) == "*C|") {
      tipo = "coluna";
    } else {
      return "tipo de linha desconhecido (esperado *T|, *F, *P|, *C|, D| ou D\\): " +
             Excerto(linha);
    }
    // Data rows returned above, so only header lines get here. Columns are therefore fixed once
    // the first row is in, and every row is split against the same count.
    if (linha_primeiros_dados_ != 0) {
      return std::string(tipo) + " depois da primeira linha de dados (linha " +
             std::to_string(linha_primeiros_dados_) + "): " + Excerto(linha);
    }
    if (linha[1] == 'T') return Titulo(linha);
    if (linha[1] == 'F') return Fonte(linha, numero);
    if (linha[1] == 'P') return Pagina(linha, numero);
    return Coluna(linha);
  }

  // Keeps only the first row's number. The caller calls it after LeLinha has accepted the row,
  // since 0 stands for "no data yet".
  void MarcaDados(std::size_t numero) {
    if (linha_primeiros_dados_ == 0) linha_primeiros_dados_ = numero;
  }

 private:
  std::string Titulo(std::string_view linha) {
    if (d_.titulos.size() == 2) {
      return "terceiro título (um relatório tem dois: empresa e relatório): " + Excerto(linha);
    }
    d_.titulos.emplace_back(linha.substr(3));
    return {};
  }

  std::string Fonte(std::string_view linha, std::size_t numero) {
    if (d_.tem_fonte) {
      return "segunda diretiva de fonte (a primeira está na linha " + std::to_string(linha_fonte_) +
             "): " + Excerto(linha);
    }
    const std::size_t barra = linha.find('|');
    if (barra == std::string_view::npos) {
      return "diretiva de fonte sem a barra depois do nome (esperado *F<nome>|): " + Excerto(linha);
    }
    if (barra == 2) return "diretiva de fonte sem nome (esperado *F<nome>|): " + Excerto(linha);
    d_.tem_fonte = true;
    // The name starts right after "*F": in "*F10|" the bar is at 4, so two characters are taken,
    // "10".
    d_.fonte = std::string(linha.substr(2, barra - 2));
    linha_fonte_ = numero;
    return {};
  }

  std::string Pagina(std::string_view linha, std::size_t numero) {
    if (d_.tem_pagina) {
      return "segunda diretiva de página (a primeira está na linha " +
             std::to_string(linha_pagina_) + "): " + Excerto(linha);
    }
    d_.tem_pagina = true;
    d_.pagina = SeparaCampos(linha.substr(3));
    linha_pagina_ = numero;
    return {};
  }

  std::string Coluna(std::string_view linha) {
    const std::string_view resto = linha.substr(3);
    // The last bar separates the width, so a heading may itself contain bars: "*C|A|B|5" is
    // heading "A|B", width 5.
    const std::size_t barra = resto.rfind('|');
    if (barra == std::string_view::npos) {
      return "coluna sem largura (esperado *C|título|largura): " + Excerto(linha);
    }
    const std::string_view texto_largura = resto.substr(barra + 1);
    if (texto_largura.empty()) {
      return "coluna sem largura (esperado *C|título|largura): " + Excerto(linha);
    }
    int largura = 0;
    for (char c : texto_largura) {
      if (c < '0' || c > '9') {
        return "largura de coluna que não é um número: " + Excerto(linha);
      }
      // Stops growing past the limit, so a long run of digits cannot overflow.
      if (largura <= kLarguraMaximaColuna) largura = largura * 10 + (c - '0');
    }
    if (largura < 1 || largura > kLarguraMaximaColuna) {
      return "largura de coluna fora de 1 a " + std::to_string(kLarguraMaximaColuna) + ": " +
             Excerto(linha);
    }
    // Added before the check so that LarguraTotal counts the new column and its blank: 999 and 1
    // make 1001, which is refused. The caller discards the whole model on an error, so the column
    // need not be taken out again.
    d_.colunas.push_back({std::string(resto.substr(0, barra)), largura});
    if (d_.LarguraTotal() > kLarguraMaximaLinha) {
      return "as colunas passam da largura máxima de " + std::to_string(kLarguraMaximaLinha) +
             " caracteres: " + Excerto(linha);
    }
    return {};
  }

  std::string Dados(std::string_view linha) {
    if (d_.colunas.empty()) return "linha de dados antes de qualquer coluna: " + Excerto(linha);
    // One condition for both reasons, so a first row marked "D\" opens one section, not an empty
    // one and then its own.
    if (d_.secoes.empty() || linha[1] == '\\') d_.secoes.emplace_back();
    std::vector<std::string> campos = SeparaCampos(linha.substr(2));
    const std::size_t n = d_.colunas.size();
    if (campos.size() > n) {
      // With two columns, "a|b|c|d" becomes {"a", "b|c|d"}. There is at least one column here, so
      // n - 1 is a valid index. Shorter rows are not padded: code that reads campos must check its
      // size.
      for (std::size_t i = n; i < campos.size(); ++i) campos[n - 1] += "|" + campos[i];
      campos.resize(n);
    }
    d_.secoes.back().linhas.push_back({std::move(campos)});
    return {};
  }

  DescricaoRelatorio& d_;
  std::size_t linha_primeiros_dados_ = 0;  // 0 until the first data row
  std::size_t linha_fonte_ = 0;            // line of the font directive, when there is one
  std::size_t linha_pagina_ = 0;           // line of the page directive, when there is one
};

}  // namespace

int32_t LeDescricaoRelatorio(std::string_view bytes, std::string_view nome_arquivo,
                             DescricaoRelatorio& saida, std::string& erro) {
  saida = DescricaoRelatorio{};
  erro.clear();
  try {
    // Filled apart from `saida`, which receives it only when every line was accepted; a failure
    // half way leaves `saida` empty.
    DescricaoRelatorio d;
    Leitor leitor(d);
    std::size_t inicio = 0;
    for (std::size_t numero = 1; inicio < bytes.size(); ++numero) {
      std::size_t fim = bytes.find('\n', inicio);
      if (fim == std::string_view::npos) fim = bytes.size();
      std::string_view linha = bytes.substr(inicio, fim - inicio);
      if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
      // Steps over the line feed. A final line feed leaves inicio at the size and ends the loop,
      // so it yields no extra empty line, while "\n\n" does yield one, which is refused.
      inicio = fim + 1;
      const std::string problema = leitor.LeLinha(linha, numero);
      if (!problema.empty()) {
        erro = std::string(nome_arquivo) + ":" + std::to_string(numero) + ": " + problema;
        return ERROR_INVALID_DATA;
      }
      if (linha.substr(0, 1) == "D") leitor.MarcaDados(numero);
    }
    saida = std::move(d);
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    erro = std::string(nome_arquivo) + ": memória insuficiente para ler o relatório";
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

int32_t CarregaDescricaoRelatorio(const std::string& caminho, DescricaoRelatorio& saida,
                                  std::string& erro) {
  saida = DescricaoRelatorio{};
  erro.clear();
  struct stat info {};
  if (stat(caminho.c_str(), &info) != 0) {
    // Saved at once, because building the message may allocate and change errno.
    const int e = errno;
    if (e == EACCES) {
      erro = caminho + ": sem permissão para ler o relatório";
      return ERROR_ACCESS_DENIED;
    }
    erro = caminho + ": relatório não encontrado";
    return ERROR_FILE_NOT_FOUND;
  }
  // stat follows links, so a link to a regular file passes. Directories must stop here, since
  // Linux lets them be opened for reading.
  if (!S_ISREG(info.st_mode)) {
    erro = caminho + ": não é um arquivo de relatório";
    return ERROR_READ_FAULT;
  }
  try {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) {
      erro = caminho + ": sem permissão para ler o relatório";
      return ERROR_ACCESS_DENIED;
    }
    // The extra parentheses around the first iterator are needed: without them this would declare
    // a function, not a string.
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)),
                            std::istreambuf_iterator<char>());
    if (arquivo.bad()) {
      erro = caminho + ": falha ao ler o relatório";
      return ERROR_READ_FAULT;
    }
    return LeDescricaoRelatorio(bytes, caminho, saida, erro);
  } catch (const std::bad_alloc&) {
    erro = caminho + ": memória insuficiente para ler o relatório";
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace lintor
