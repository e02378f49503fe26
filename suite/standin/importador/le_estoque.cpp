// The inventory sections: produtos, movimentos and inventario, and the
// references from movements and inventory entries to products and from
// movements to the document types of the financial sections.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "suite/records_inventory.h"
#include "suite/standin/importador/indice_chaves.h"
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

namespace {

// Where each key was first seen, to name both places of a repeated key.
template <class K>
using Vistos = std::map<K, std::string>;

// The stock files hold a quantity in thousandths of a unit, a unit cost in
// ten-thousandths and a total cost in cents, each in 17 digits. The largest
// quantity, in ten-thousandths, whose thousandths fit; the largest total
// cost is the currency's (its cents fit the field).
constexpr int64_t kMaxQuantidade = 999'999'999'999'999'990;  // 99999999999999.999
constexpr int64_t kMaxCustoTotal = INT64_MAX;                // 922337203685477.5807
// The largest unit cost whose cost value (times kEscalaCusto) fits a record.
constexpr int64_t kMaxCustoUnitario = INT64_MAX / kEscalaCusto;

// Ten-thousandths as the description writes an amount ("12.5", "-0.25").
std::string Decimal(int64_t valor) {
  const uint64_t magnitude =
      valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  std::string texto = (valor < 0 ? "-" : "") + std::to_string(magnitude / 10000);
  const uint64_t fracao = magnitude % 10000;
  if (fracao != 0) {
    std::string casas = std::to_string(fracao + 10000).substr(1);
    while (casas.back() == '0') casas.pop_back();
    texto += "." + casas;
  }
  return texto;
}

class CEstoque {
 public:
  CEstoque(CLeitorJson& leitor, DescricaoEmpresa& d) : leitor_(leitor), e_(d.estoque) {
    for (const TipoDocumentoLido& t : d.financeiro.tipos_documento) tipos_.insert(t.codigo);
  }

  bool Produtos(const Json& lista) {
    Vistos<std::string> codigos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista[i];
      const std::string c = Caminho("$.produtos", i);
      ProdutoLido p;
      int64_t chave = 0, natureza = 0;
      if (!leitor_.Objeto(no, c, {"chave", "codigo", "descricao", "unidade", "natureza_estoque"}) ||
          !leitor_.Inteiro(no, c, "chave", kObrigatorio, 1, UINT32_MAX, chave) ||
          !Unica(produtos_, chave, Caminho(c, "chave"), leitor_,
                 [&] { return "chave " + std::to_string(chave) + " repetida"; }) ||
          !leitor_.Texto(no, c, "codigo", kObrigatorio, NaoVazioAte(kMaxCodigoProduto), p.codigo) ||
          !Unica(codigos, p.codigo, Caminho(c, "codigo"), leitor_,
                 [&] { return "código \"" + p.codigo + "\" repetido"; }) ||
          !leitor_.Texto(no, c, "descricao", kObrigatorio, NaoVazioAte(kMaxDescricaoProduto),
                         p.descricao) ||
          !leitor_.Texto(no, c, "unidade", kObrigatorio, NaoVazioAte(kMaxUnidadeProduto),
                         p.unidade) ||
          !leitor_.Inteiro(no, c, "natureza_estoque", kOpcional, 0, 1, natureza)) {
        return false;
      }
      p.chave = static_cast<uint32_t>(chave);
      p.natureza_estoque = static_cast<uint8_t>(natureza);
      e_.produtos.push_back(std::move(p));
    }
    return true;
  }

  bool Movimentos(const CElementos& lista) {
    CIndiceChaves chaves;  // key -> index of its movement
    chaves.Reserva(lista.size());
    const auto onde_chave = [](size_t i) { return Caminho(Caminho("$.movimentos", i), "chave"); };
    e_.movimentos.reserve(lista.size());
    Json espaco;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista.Em(i, espaco);
      const std::string c = Caminho("$.movimentos", i);
      MovimentoEstoqueLido m;
      std::string iso;
      int64_t chave = 0, filial = 0, produto = 0, tipo = 0, tipo_documento = 0;
      if (!leitor_.Objeto(no, c,
                          {"chave", "data", "filial", "produto", "tipo", "tipo_documento",
                           "documento", "quantidade", "custo_unitario"}) ||
          !leitor_.Inteiro(no, c, "chave", kObrigatorio, 1, UINT32_MAX, chave) ||
          !UnicaNo(Posta(chaves.Poe(static_cast<uint32_t>(chave), static_cast<uint32_t>(i))), i,
                   onde_chave, leitor_,
                   [&] { return "chave " + std::to_string(chave) + " repetida"; }) ||
          !leitor_.Data(no, c, "data", kObrigatorio, m.dia, iso) ||
          !leitor_.Inteiro(no, c, "filial", kOpcional, 0, UINT16_MAX, filial) ||
          !Produto(no, c, produto) ||
          !leitor_.Inteiro(no, c, "tipo", kObrigatorio, kTipoMovimentoMinimo, kTipoMovimentoMaximo,
                           tipo) ||
          !TipoDocumento(no, c, tipo_documento) ||
          !leitor_.Texto(no, c, "documento", kOpcional, Ate(kMaxDocumentoMovimento), m.documento) ||
          !Quantidades(no, c, m.quantidade, m.custo_unitario)) {
        return false;
      }
      m.chave = static_cast<uint32_t>(chave);
      m.filial = static_cast<uint16_t>(filial);
      m.produto = static_cast<uint32_t>(produto);
      m.tipo = static_cast<uint8_t>(tipo);
      m.tipo_documento = static_cast<uint16_t>(tipo_documento);
      e_.movimentos.push_back(std::move(m));
    }
    return true;
  }

  bool Inventario(const CElementos& lista) {
    // (day, branch, product) -> index of its entry
    std::map<std::tuple<uint16_t, int64_t, int64_t>, size_t> posicoes;
    const auto onde_produto = [](size_t i) {
      return Caminho(Caminho("$.inventario", i), "produto");
    };
    Json espaco;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Json& no = lista.Em(i, espaco);
      const std::string c = Caminho("$.inventario", i);
      InventarioLido v;
      uint16_t dia = 0;
      int64_t filial = 0, produto = 0;
      if (!leitor_.Objeto(no, c, {"data", "filial", "produto", "quantidade", "custo_unitario"}) ||
          !leitor_.Data(no, c, "data", kObrigatorio, dia, v.data) ||
          !leitor_.Inteiro(no, c, "filial", kOpcional, 0, UINT16_MAX, filial) ||
          !Produto(no, c, produto) ||
          !UnicaNo(Posta(posicoes.emplace(std::make_tuple(dia, filial, produto), i)), i,
                   onde_produto, leitor_,
                   [&] {
                     return "produto " + std::to_string(produto) + " repetido no inventário de " +
                            v.data + " da filial " + std::to_string(filial);
                   }) ||
          !Quantidades(no, c, v.quantidade, v.custo_unitario)) {
        return false;
      }
      v.filial = static_cast<uint16_t>(filial);
      v.produto = static_cast<uint32_t>(produto);
      e_.inventario.push_back(std::move(v));
    }
    return true;
  }

 private:
  // The field "produto": the key of a product read before.
  bool Produto(const Json& no, const std::string& c, int64_t& produto) {
    if (!leitor_.Inteiro(no, c, "produto", kObrigatorio, 1, UINT32_MAX, produto)) return false;
    if (produtos_.contains(produto)) return true;
    return leitor_.Recusa(Caminho(c, "produto"),
                          "não existe produto com a chave " + std::to_string(produto));
  }

  // The field "tipo_documento": the code of a document type of the
  // financial sections (the stock generator looks every movement's up).
  bool TipoDocumento(const Json& no, const std::string& c, int64_t& tipo) {
    if (!leitor_.Inteiro(no, c, "tipo_documento", kObrigatorio, 0, UINT16_MAX, tipo)) {
      return false;
    }
    if (tipos_.contains(tipo)) return true;
    return leitor_.Recusa(Caminho(c, "tipo_documento"),
                          "não existe tipo de documento com o código " + std::to_string(tipo) +
                              " em $.tipos_documento");
  }

  // The fields "quantidade" and "custo_unitario": not negative (the stock
  // files carry no sign; a movement's kind says whether it enters or
  // leaves), each within its field (a quantity at most three decimals), and
  // their product, the total cost, within the total-cost field.
  bool Quantidades(const Json& no, const std::string& c, int64_t& quantidade, int64_t& custo) {
    if (!leitor_.Valor(no, c, "quantidade", kObrigatorio, quantidade) ||
        !Faixa(Caminho(c, "quantidade"), "quantidade", "negativa", quantidade, kMaxQuantidade,
               "nos campos de 17 dígitos dos arquivos de estoque") ||
        !TresCasas(Caminho(c, "quantidade"), quantidade) ||
        !leitor_.Valor(no, c, "custo_unitario", kObrigatorio, custo) ||
        !Faixa(Caminho(c, "custo_unitario"), "custo unitário", "negativo", custo, kMaxCustoUnitario,
               "no valor de custo dos registros de estoque")) {
      return false;
    }
    // The currency product rounds to the nearer ten-thousandth.
    const __int128 total = (static_cast<__int128>(quantidade) * custo + 5000) / 10000;
    if (total > kMaxCustoTotal) {
      return leitor_.Recusa(c, "custo total (quantidade × custo unitário) excede " +
                                   Decimal(kMaxCustoTotal) +
                                   ", o maior valor monetário, que o campo de custo total dos "
                                   "arquivos de estoque leva em centavos");
    }
    return true;
  }

  bool TresCasas(const std::string& onde, int64_t quantidade) {
    if (quantidade % 10 == 0) return true;
    return leitor_.Recusa(onde, "quantidade " + Decimal(quantidade) +
                                    " tem quatro casas decimais; o campo de quantidade dos "
                                    "arquivos de estoque leva três");
  }

  bool Faixa(const std::string& onde, const char* nome, const char* negativo, int64_t valor,
             int64_t maximo, const char* onde_cabe) {
    if (valor < 0) {
      return leitor_.Recusa(onde, std::string(nome) + " " + Decimal(valor) + " " + negativo +
                                      "; os arquivos de estoque não levam sinal");
    }
    if (valor > maximo) {
      return leitor_.Recusa(onde, std::string(nome) + " " + Decimal(valor) + " excede " +
                                      Decimal(maximo) + ", o maior que cabe " + onde_cabe);
    }
    return true;
  }

  CLeitorJson& leitor_;
  EstoqueLido& e_;
  Vistos<int64_t> produtos_;           // product keys read
  std::unordered_set<int64_t> tipos_;  // the document-type codes of the financial sections
};

}  // namespace

bool LeEstoque(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
               SecoesGuardadas* guardadas) {
  CEstoque estoque(leitor, descricao);
  const Json* produtos = Secao(raiz, "produtos", leitor);
  if (leitor.Falhou() || (produtos != nullptr && !estoque.Produtos(*produtos))) return false;
  return LeLista(raiz, "movimentos", leitor, guardadas,
                 [&](const CElementos& lista) { return estoque.Movimentos(lista); }) &&
         LeLista(raiz, "inventario", leitor, guardadas,
                 [&](const CElementos& lista) { return estoque.Inventario(lista); });
}

}  // namespace qv::suite::importador
