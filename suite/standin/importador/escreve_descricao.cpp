/*
 * Streams a description out as JSON: the company object first, then the four accounting lists.
 * Only one element at a time becomes a JSON object, so memory does not grow with the number of
 * entries. Secao writes the framing of a list and a lambda for each section turns a record into
 * its object, leaving out fields that are empty or zero. Amounts and day numbers go through
 * ValorDescricao and DataIso.
 */
#include "suite/standin/importador/escreve_descricao.h"

#include <nlohmann/json.hpp>
#include <string>

#include "common/data/dates.h"

namespace qv::suite::importador {

namespace {

using Objeto = nlohmann::ordered_json;

// A list section: "[", one element a line, "]".
template <class Lista, class Elemento>
void Secao(std::ostream& saida, const char* nome, const Lista& lista, const Elemento& elemento) {
  // The leading comma means a section can only follow another member, here the company object.
  saida << ",\n \"" << nome << "\": [";
  bool primeiro = true;
  for (const auto& item : lista) {
    saida << (primeiro ? "\n  " : ",\n  ") << elemento(item).dump();
    primeiro = false;
  }
  // An empty list closes on the same line, as "[]".
  saida << (primeiro ? "]" : "\n ]");
}

}  // namespace

std::string DataIso(uint16_t dia) {
  uint16_t d = 0, m = 0, a = 0;
  NumeroParaDia(dia, &d, &m, &a);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04u-%02u-%02u", unsigned{a}, unsigned{m}, unsigned{d});
  return texto;
}

std::string ValorDescricao(int64_t valor) {
  const bool negativo = valor < 0;
  // Negating in unsigned arithmetic also holds for the lowest int64_t, which has no positive
  // counterpart.
  const uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  // -12345000 gives 1234 and a remainder of 5000, so ".5000" is trimmed to "-1234.5". The sign is
  // written apart so that -5000 still gives "-0.5".
  std::string texto = (negativo ? "-" : "") + std::to_string(v / 10000);
  if (const unsigned casas = static_cast<unsigned>(v % 10000); casas != 0) {
    char fracao[8];
    std::snprintf(fracao, sizeof fracao, ".%04u", casas);
    // The trimming ends at a digit because casas is not zero; whole amounts get no point at all.
    std::string_view f(fracao);
    while (f.back() == '0') f.remove_suffix(1);
    texto += f;
  }
  return texto;
}

bool EscreveDescricao(const DescricaoEmpresa& d, std::ostream& saida) {
  const EmpresaLida& e = d.empresa;
  // ordered_json keeps the keys in the order they are added here.
  Objeto empresa = {{"codigo", e.codigo}, {"nome", e.nome}};
  if (!e.local.empty()) empresa["local"] = e.local;
  if (!e.cnpj.empty()) empresa["cnpj"] = e.cnpj;
  if (!e.inscricao_estadual.empty()) empresa["inscricao_estadual"] = e.inscricao_estadual;
  empresa["periodo"] = {{"inicio", e.inicio.iso}, {"fim", e.fim.iso}};
  empresa["numera_lancamentos"] = e.numera_lancamentos;
  empresa["modulos"] = e.modulos;
  saida << "{\n \"empresa\": " << empresa.dump();
  Secao(saida, "contas", d.contas, [](const ContaLida& c) {
    Objeto o = {{"chave", c.chave}, {"codigo", c.codigo}};
    if (!c.classificacao.empty()) o["classificacao"] = c.classificacao;
    o["nome"] = c.nome;
    o["tipo"] = c.tipo;
    if (c.pai != 0) o["pai"] = c.pai;
    if (!c.cnpj.empty()) o["cnpj"] = c.cnpj;
    return o;
  });
  Secao(saida, "historicos", d.historicos, [](const HistoricoLido& h) {
    return Objeto{{"codigo", h.codigo}, {"texto", h.texto}};
  });
  Secao(saida, "saldos_iniciais", d.saldos_iniciais, [](const SaldoLido& s) {
    return Objeto{{"conta", s.conta}, {"valor", ValorDescricao(s.valor)}};
  });
  Secao(saida, "lancamentos", d.lancamentos, [](const LancamentoLido& l) {
    Objeto o = {{"chave", l.chave}};
    // The number is written only when it differs from the key.
    if (l.numero != static_cast<int64_t>(l.chave)) o["numero"] = l.numero;
    o["data"] = DataIso(l.dia);
    if (l.debito != 0) o["debito"] = l.debito;
    if (l.credito != 0) o["credito"] = l.credito;
    o["valor"] = ValorDescricao(l.valor);
    if (l.historico != 0) o["historico"] = l.historico;
    if (l.tamanho_complemento != 0) o["complemento"] = std::string(l.Complemento());
    return o;
  });
  saida << "\n}\n";
  // A failed stream stays failed, so this one check covers the writes above.
  return static_cast<bool>(saida);
}

}  // namespace qv::suite::importador
