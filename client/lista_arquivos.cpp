/*
 * Turns the carriage-return-separated file lists into names and descriptions, and finds the text
 * to show for each name. Both splitters consume their view through Proximo; names and descriptions
 * are then paired by index, which RemoveRepetidos preserves.
 */
#include "client/lista_arquivos.h"

#include <set>

#include "platform/text/cp1252.h"

namespace velin68 {
namespace {

// The next piece up to a carriage return, removed with it.
std::string Proximo(std::string_view& texto) {
  // Without a carriage return the rest is the last piece: "A\rB" gives "A", then "B". A closing
  // carriage return adds no empty piece.
  const size_t fim = texto.find('\r');
  std::string peca(texto.substr(0, fim));
  texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
  return peca;
}

struct Regra {
  const char* texto;
  bool prefixo;               // the name begins with it, or is it
  const char* identificacao;  // UTF-8
};

// Names are in capitals because Identificacao raises the file name before comparing; the first
// match wins.
constexpr Regra kRegras[] = {
    {"CNLC", true, "Lançamentos"},
    {"CNSM", true, "Saldos"},
    {"TBPLANO.DAT", false, "Plano de Contas"},
    {"TBHIST.DAT", false, "Históricos"},
    {"FNCF", true, "Lançamentos Financeiro"},
    {"TBCATEGO.DAT", false, "Categoria PJ/PF"},
    {"TBTIPDOC.DAT", false, "Tipo de Documento"},
    {"ESINVEST.DAT", false, "Inventario de Estoque"},
    {"ESPRODUT.DAT", false, "Produtos"},
    {"ESCT", true, "Controle de Estoque"},
    {"FNPLANO.DAT", false, "Plano de Contas"},
    {"FNPESSOA.DAT", false, "C F R T"},
    {"FNFI", true, "Titulos/Baixas"},
};

}  // namespace

ListaArquivos DivideLista(std::string_view lista) {
  ListaArquivos resultado;
  while (!lista.empty()) resultado.nomes.push_back(Proximo(lista));
  return resultado;
}

ListaArquivos DivideListaComDescricoes(std::string_view lista) {
  ListaArquivos resultado;
  while (!lista.empty()) {
    resultado.nomes.push_back(Proximo(lista));
    // A last name without a description gets an empty one, so both vectors stay the same length.
    resultado.descricoes.push_back(Proximo(lista));
  }
  return resultado;
}

std::string Identificacao(const ListaArquivos& lista, size_t indice) {
  if (indice >= lista.nomes.size()) return {};
  // "cnlc0125.dat" becomes "CNLC0125.DAT" and matches the CNLC prefix, giving "Lançamentos". The
  // table takes precedence over the list's own description, which is CP1252 and needs converting.
  const std::string nome = qv::text::ToUpperCp1252(lista.nomes[indice]);
  for (const Regra& r : kRegras) {
    if (r.prefixo ? nome.starts_with(r.texto) : nome == r.texto) return r.identificacao;
  }
  if (indice < lista.descricoes.size()) return qv::text::Cp1252ToUtf8(lista.descricoes[indice]);
  return {};
}

void RemoveRepetidos(ListaArquivos& lista) {
  std::set<std::string> vistos;
  ListaArquivos unica;
  for (size_t i = 0; i < lista.nomes.size(); ++i) {
    // The first occurrence stays, comparing case as written. Empty names are all kept. The set
    // holds its own copy, so moving the name out below is harmless.
    if (!lista.nomes[i].empty() && !vistos.insert(lista.nomes[i]).second) continue;
    unica.nomes.push_back(std::move(lista.nomes[i]));
    if (i < lista.descricoes.size()) unica.descricoes.push_back(std::move(lista.descricoes[i]));
  }
  lista = std::move(unica);
}

}  // namespace velin68
