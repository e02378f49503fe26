// The suite's product table: 27 products, each with a two-letter code, a
// name (also the name of its registry key under SOFTWARE\Corvena), a product
// number and a year.
//
//   ProdutoLinha("in") == 18; ProdutoCodigo(18) == "IN"; ProdutoNome(99) == ""
//
// Row 23 has no directories of its own: the lookups of registry_paths.h use
// row 1 in its place. Pure functions over a constant table; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kProdutoBase = 1;         // "DF": locates the report viewer
inline constexpr int kProdutoContabil = 2;     // "CN"
inline constexpr int kProdutoFinanceiro = 4;   // "FN"
inline constexpr int kProdutoFiscal = 6;       // "EF"
inline constexpr int kProdutoPatrimonio = 15;  // "CP"
inline constexpr int kProdutoIN68 = 18;        // "IN": this system
inline constexpr int kProdutoNFe = 23;         // uses row 1's directories, under "NFe"
inline constexpr int kProdutoLinhas = 27;

struct Produto {
  const char* codigo;
  const char* nome;
  int32_t numero;
  int32_t ano;
};

// The row of a product code, compared without regard to case; -1 when no row
// has the code.
int ProdutoLinha(std::string_view codigo);
// Code and name of a row; empty for a row outside 1 to 27.
std::string ProdutoCodigo(int linha);
std::string ProdutoNome(int linha);
