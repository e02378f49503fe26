/*
 * Turns the text lines of a layout block into field positions that readers can cut records by.
 * LeiauteDoArquivo picks the block by module, version and file name, and hands its title and lines
 * to LeLeiaute. That splits each line at the bars, reads picture and start column, and requires
 * the fields to follow each other without gaps or overlaps. The layout is good for use only when
 * the result is true; after a refusal it may hold the fields read so far.
 */
#include "server/validacao/leiaute_campos.h"

#include <charconv>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/leiautes.h"
#include "server/generators/taxbook/in_px_escrita_fiscal.h"

namespace qv::validacao {
namespace {

constexpr std::string_view kFinalDeLinha = "Final de Linha";

std::string_view Apara(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  return texto;
}

std::vector<std::string_view> Partes(std::string_view linha) {
  std::vector<std::string_view> partes;
  size_t inicio = 0;
  while (true) {
    const size_t barra = linha.find('|', inicio);
    // For the last part barra is npos, and the huge count that results is cut by substr to the end
    // of the line.
    partes.push_back(Apara(linha.substr(inicio, barra - inicio)));
    if (barra == std::string_view::npos) break;
    inicio = barra + 1;
  }
  return partes;
}

bool Numero(std::string_view texto, size_t& valor) {
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be a number: "08" gives 8, while "8a", an empty text or a value too big
  // for size_t is refused.
  return erro == std::errc() && fim == texto.data() + texto.size();
}

// "Picture 9(08)" / "PictureX(06)": the kind and the width.
bool LePicture(std::string_view texto, bool& numerico, size_t& tamanho) {
  if (texto.substr(0, 7) != "Picture") return false;
  texto = Apara(texto.substr(7));
  if (texto.size() < 4 || (texto[0] != '9' && texto[0] != 'X') || texto[1] != '(' ||
      texto.back() != ')') {
    return false;
  }
  numerico = texto[0] == '9';
  // In "9(08)" the digits start at 2 and take 5 - 3 = 2 characters, giving 8. A width of 0 is
  // refused.
  return Numero(texto.substr(2, texto.size() - 3), tamanho) && tamanho > 0;
}

}  // namespace

size_t Leiaute::Indice(std::string_view nome_utf8, size_t n) const {
  for (size_t i = 0; i < campos.size(); ++i) {
    // n goes down only on a field whose name matches, so n = 1 passes over the first match and
    // returns the second.
    if (campos[i].nome_utf8 == nome_utf8 && n-- == 0) return i;
  }
  return std::string_view::npos;
}

bool LeLeiaute(std::string_view titulo, const std::vector<std::string>& linhas, Leiaute& leiaute,
               std::string& erro) {
  leiaute = Leiaute{};
  leiaute.titulo = Apara(titulo);
  size_t proximo = 0;
  for (const std::string& linha : linhas) {
    const std::vector<std::string_view> partes = Partes(linha);
    Campo campo;
    size_t inicio = 0;
    if (partes.size() != 5 || partes[0] != "D" ||
        !LePicture(partes[3], campo.numerico, campo.tamanho) || !Numero(partes[4], inicio) ||
        inicio == 0) {
      erro = "linha do leiaute ilegível: " + qv::text::Cp1252ToUtf8(linha);
      return false;
    }
    campo.nome = partes[2];
    campo.nome_utf8 = qv::text::Cp1252ToUtf8(campo.nome);
    campo.inicio = inicio - 1;
    // If the field before starts at 0 and is 8 wide, proximo is 8 and this one must say column 9.
    // Any other column would make the readers cut the records wrongly.
    if (campo.inicio != proximo) {
      erro = "o campo " + campo.nome_utf8 + " começa na coluna " + std::to_string(inicio) +
             ", o anterior termina na " + std::to_string(proximo);
      return false;
    }
    // Compared by its beginning, as the name goes on with the kind of line end. It closes the
    // block and isn't stored as a field.
    if (campo.nome_utf8.substr(0, kFinalDeLinha.size()) == kFinalDeLinha) {
      leiaute.tamanho_linha = campo.inicio;
      return true;
    }
    proximo = campo.inicio + campo.tamanho;
    leiaute.campos.push_back(std::move(campo));
  }
  // The tax-book blocks end with their last field: the line end follows it.
  leiaute.tamanho_linha = proximo;
  if (leiaute.campos.empty()) erro = "o leiaute não tem campos";
  return !leiaute.campos.empty();
}

bool LeiauteDoArquivo(CBaseINMestre& base, std::string_view modulo, std::string_view nome,
                      Leiaute& leiaute, std::string& erro) {
  const bool in86 = base.VersaoIN() != kVersaoIN68;
  const qv::leiaute::Bloco* bloco = nullptr;
  if (modulo == "CN") {
    bloco =
        in86 ? qv::leiaute::BlocoContabilidade86(nome) : qv::leiaute::BlocoContabilidade68(nome);
  } else if (modulo == "FN") {
    bloco = in86 ? qv::leiaute::BlocoFinanceiro86(nome) : qv::leiaute::BlocoFinanceiro68(nome);
  } else if (modulo == "ES") {
    bloco = qv::leiaute::BlocoEstoque(nome);
  } else if (modulo == "PT") {
    bloco = qv::leiaute::BlocoPatrimonial(nome);
  } else if (modulo == "EF") {
    const CINPXEscritaFiscal escrita(base);
    for (const CINPXEscritaFiscal::BlocoLeiaute& b : escrita.Blocos()) {
      if (qv::text::EqualsNoCaseCp1252(b.arquivo, nome)) {
        std::vector<std::string> linhas;
        // These blocks are held in UTF-8, while LeLeiaute reads code page 1252.
        for (const std::string& l : b.linhas) linhas.push_back(qv::text::Utf8ToCp1252(l));
        return LeLeiaute(qv::text::Utf8ToCp1252(b.titulo), linhas, leiaute, erro);
      }
    }
    return false;
  }
  if (bloco == nullptr) return false;
  return LeLeiaute(bloco->titulo, bloco->linhas, leiaute, erro);
}

}  // namespace qv::validacao
