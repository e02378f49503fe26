// Reading a whole company description into a DescricaoEmpresa, section by
// section, with every check of docs/data-format.md: types, ranges, text
// rules, unique keys, references between sections. Stops at the first
// refusal, which the CLeitorJson keeps. Internal to the importer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "suite/standin/importador/leitor_json.h"
#include "suite/standin/importador/modelo.h"

namespace qv::suite::importador {

// Reads the entries of $.lancamentos one element at a time into
// `descricao.lancamentos`, with every check that needs no other section
// (fields, unique keys, sides, sign); LeContabil then checks their accounts
// and histories. After the first refusal the later elements are skipped;
// the refusal is given out by LeContabil in its place among the others.
// Feeds a SecaoEmFluxo, so that the whole section is never held as a tree:
// an element of plain fields is checked from its values, any other (and any
// element that the quick checks do not pass, so that a refusal is always
// worded by the same code) from its small tree.
class CLancamentosEmFluxo {
 public:
  explicit CLancamentosEmFluxo(DescricaoEmpresa& destino);

  // The section's fields, in the order Plano reads them.
  static const std::vector<std::string_view>& Campos();
  void Elemento(const Json& no);
  void Plano(const ElementoPlano& elemento);
  // The refusal of the element after the last one in the list, if any.
  const CLeitorJson& Leitor() const { return leitor_; }
  const std::vector<LancamentoLido>& Lidos() const { return destino_; }

 private:
  // The keys read, in a table of open addressing (0 marks a free slot: a
  // key is at least 1), grown to stay at most half full.
  class CChaves {
   public:
    bool Contem(uint32_t chave) const;
    void Poe(uint32_t chave);

   private:
    size_t Lugar(uint32_t chave) const;
    std::vector<uint32_t> tabela_ = std::vector<uint32_t>(1024);
    int desloca_ = 64 - 10;  // the top bits of the hash index the table
    size_t n_ = 0;
  };

  void Guarda(LancamentoLido& l, std::string_view complemento);

  std::vector<LancamentoLido>& destino_;
  CTextos& textos_;
  CLeitorJson leitor_;
  CChaves chaves_;
  size_t indice_ = 0;            // of the next element
  std::string cp1252_, motivo_;  // room reused by the checks of the texts
};

// The bulk sections besides the entries, whose elements the parse holds in
// compact form (CListaGuardada) instead of the tree, for their readers to
// take in the section's place: every check and refusal stays where it was.
// A section is in `listas` when the parse met it as a list of the root.
struct SecoesGuardadas {
  static constexpr std::string_view kNomes[] = {"titulos",    "baixas",         "movimentos",
                                                "inventario", "escrita_fiscal", "patrimonio"};
  std::map<std::string, CListaGuardada, std::less<>> listas;
};

// A list section of the root, element by element: from the tree, or held by
// the parse.
class CElementos {
 public:
  explicit CElementos(const Json& lista) : lista_(&lista) {}
  explicit CElementos(CListaGuardada& guardada) : guardada_(&guardada) {}
  size_t size() const { return lista_ != nullptr ? lista_->size() : guardada_->Tamanho(); }
  // Element `i`, taken once each in order; a held one is made in `espaco`.
  const Json& Em(size_t i, Json& espaco) const {
    if (lista_ != nullptr) return (*lista_)[i];
    espaco = guardada_->Toma(i);
    return espaco;
  }

 private:
  const Json* lista_ = nullptr;
  CListaGuardada* guardada_ = nullptr;
};

// With `fluxo`, the entries were read by it while the text was parsed; with
// `guardadas`, the elements of those sections were held by it.
bool LeDescricao(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                 const CLancamentosEmFluxo* fluxo = nullptr, SecoesGuardadas* guardadas = nullptr);

// The sections, in the order LeDescricao reads them.
bool LeEmpresa(const Json& no, CLeitorJson& leitor, EmpresaLida& empresa);
bool LePropriedades(const Json& no, CLeitorJson& leitor, PropriedadesLidas& propriedades);
bool LeUsuarios(const Json& no, CLeitorJson& leitor, std::vector<UsuarioLido>& usuarios);
// contas, historicos, saldos_iniciais and lancamentos of the root object
// (each optional), checked against each other.
bool LeContabil(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                const CLancamentosEmFluxo* fluxo);
// participantes, tipos_documento, titulos and baixas (le_financeiro.cpp).
bool LeFinanceiro(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                  SecoesGuardadas* guardadas);
// produtos, movimentos and inventario (le_estoque.cpp).
bool LeEstoque(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
               SecoesGuardadas* guardadas);
// escrita_fiscal and patrimonio (le_px.cpp).
bool LePX(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
          SecoesGuardadas* guardadas);
// A list section of the root: null when absent, or when it is not a list
// (the refusal is then kept by the reader).
const Json* Secao(const Json& raiz, const char* nome, CLeitorJson& leitor);
// The same for a section the parse may have held: its elements, or nothing
// (absent, or refused: see leitor.Falhou()).
std::optional<CElementos> Elementos(const Json& raiz, const char* nome, CLeitorJson& leitor,
                                    SecoesGuardadas* guardadas);
// Drops the held elements of a section once it is read.
void Libera(SecoesGuardadas* guardadas, std::string_view nome);
// Reads the list section `nome`, when present, with `le(const CElementos&)`
// (false after its refusal), then drops its held elements.
template <class Le>
bool LeLista(const Json& raiz, const char* nome, CLeitorJson& leitor, SecoesGuardadas* guardadas,
             const Le& le) {
  const std::optional<CElementos> lista = Elementos(raiz, nome, leitor, guardadas);
  if (leitor.Falhou() || (lista && !le(*lista))) return false;
  Libera(guardadas, nome);
  return true;
}

// The key of element `indice`, `posta` as the map of keys to the index of
// the element where each was first seen answered putting it (that index,
// and whether the key is new): a key seen before is refused at
// `onde(indice)`, the JSON path of the key of element `indice`, as Unica
// does. The paths are made only for a refusal.
// What putting a key into a CIndiceChaves or a map's emplace answered, as
// UnicaNo takes it.
inline std::pair<size_t, bool> Posta(std::pair<uint32_t*, bool> posta) {
  return {*posta.first, posta.second};
}
template <class Iterador>
std::pair<size_t, bool> Posta(std::pair<Iterador, bool> posta) {
  return {posta.first->second, posta.second};
}
template <class Onde, class Texto>
bool UnicaNo(std::pair<size_t, bool> posta, size_t indice, const Onde& onde, CLeitorJson& leitor,
             Texto&& repetido) {
  if (posta.second) return true;
  return leitor.Recusa(onde(indice),
                       std::string(repetido()) + " (já em " + onde(posta.first) + ")");
}

// Records where `chave` was first seen (`onde`, a JSON path) in `vistos`, a
// map from keys to paths; a key seen before is refused at `onde` with the
// text `repetido()` gives ("chave 5 repetida"), followed by the place where
// it was first seen. The text is made only for a refusal.
template <class Mapa, class Chave, class Texto>
bool Unica(Mapa& vistos, const Chave& chave, const std::string& onde, CLeitorJson& leitor,
           Texto&& repetido) {
  const auto [it, nova] = vistos.emplace(chave, onde);
  if (nova) return true;
  return leitor.Recusa(onde, std::string(repetido()) + " (já em " + it->second + ")");
}

// The text fields of the properties: name, file (false InMestre.dat, true
// InMestreCpl.dat), offset and width in that file.
struct CampoPropriedade {
  const char* nome;
  bool complementar;
  size_t posicao;
  size_t largura;
};
inline constexpr CampoPropriedade kCamposTexto[12] = {
    {"cNomeResponsavel", false, 9, 40},      {"cCPFResponsavel", false, 49, 20},
    {"cTelefoneResponsavel", false, 69, 20}, {"cFaxResponsavel", false, 89, 20},
    {"cNomeAnalista", false, 109, 40},       {"cTelefoneAnalista", false, 149, 20},
    {"cFaxAnalista", false, 169, 20},        {"cEquipamento", false, 189, 40},
    {"cSistemaOperacional", false, 229, 20}, {"cEmailResponsavel", true, 0, 50},
    {"cEmailAnalista", true, 50, 50},        {"cMeioFisico", true, 100, 20},
};
inline constexpr size_t kTamanhoInMestre = 312;
inline constexpr size_t kTamanhoInMestreCpl = 120;

}  // namespace qv::suite::importador
