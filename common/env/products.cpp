/*
 * Keeps the constant product table and answers lookups from code to row and from row to code or
 * name. A row is the entry's position counted from 1, so the order of the entries is part of the
 * interface: "IN" is the eighteenth entry and kProdutoIN68 is 18. Moving or inserting an entry
 * shifts the rows behind the named constants.
 */
#include "common/env/products.h"

#include <array>

#include "platform/text/cp1252.h"

namespace {

// Names are plain ASCII: they are registry key names that people type.
constexpr std::array<Produto, kProdutoLinhas> kProdutos = {{
    {"DF", "Velora Base", 100, 2004},
    {"CN", "Velora Contabilidade", 101, 2004},
    {"FP", "Velora Folha de Pagamento", 102, 2004},
    {"FN", "Velora Financeiro", 103, 2004},
    {"ES", "Velora Estoque", 104, 2004},
    {"EF", "Velora Escrita Fiscal", 105, 2004},
    {"FT", "Velora Faturamento", 106, 2004},
    {"CM", "Velora Compras", 107, 2004},
    {"VD", "Velora Vendas", 108, 2004},
    {"PV", "Velora Ponto de Venda", 109, 2005},
    {"CR", "Velora Cobranca", 110, 2005},
    {"CU", "Velora Custos", 111, 2005},
    {"OR", "Velora Orcamento", 112, 2005},
    {"LA", "Velora Lalur", 113, 2005},
    {"CP", "Velora Patrimonio", 114, 2005},
    {"RH", "Velora Recursos Humanos", 115, 2005},
    {"PE", "Velora Ponto Eletronico", 116, 2006},
    {"IN", "Velora IN68", 117, 2001},
    {"GE", "Velora Gestor", 118, 2006},
    {"CT", "Velora Contratos", 119, 2006},
    {"PR", "Velora Producao", 120, 2006},
    {"TR", "Velora Transportes", 121, 2007},
    {"NF", "Velora Nota Fiscal Eletronica", 122, 2008},
    {"SP", "Velora SPED", 123, 2008},
    {"BI", "Velora Indicadores", 124, 2008},
    {"CX", "Velora Caixa", 125, 2009},
    {"AG", "Velora Agenda", 126, 2009},
}};

// Turns a row counted from 1 into an index counted from 0: row 18 reads kProdutos[17]. Rows such
// as -1, the answer for an unknown code, give nullptr.
const Produto* Linha(int linha) {
  if (linha < 1 || linha > kProdutoLinhas) return nullptr;
  return &kProdutos[static_cast<size_t>(linha - 1)];
}

}  // namespace

int ProdutoLinha(std::string_view codigo) {
  for (int linha = 1; linha <= kProdutoLinhas; ++linha) {
    // Linha is not checked for null because the loop stays within 1 to kProdutoLinhas. The table
    // must fill all of those rows, since std::array would pad a shorter list with null codes.
    if (qv::text::EqualsNoCaseCp1252(codigo, Linha(linha)->codigo)) return linha;
  }
  return -1;
}

std::string ProdutoCodigo(int linha) {
  const Produto* p = Linha(linha);
  return p != nullptr ? p->codigo : "";
}

std::string ProdutoNome(int linha) {
  const Produto* p = Linha(linha);
  return p != nullptr ? p->nome : "";
}
