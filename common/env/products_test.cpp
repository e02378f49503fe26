/*
 * Pins the product table as callers see it: the rows behind the named constants, the round trip
 * from row to code and back, and empty answers outside the table.
 */
#include "common/env/products.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

TEST(ProdutoLinha, FindsTheRowsThisSystemUsesWhateverTheCase) {
  const struct {
    const char* codigo;
    int linha;
  } casos[] = {
      {"DF", 1},  {"CN", 2}, {"FN", 4},  {"EF", 6},  {"CP", 15}, {"IN", 18},
      {"in", 18}, {"Cn", 2}, {"NF", 23}, {"XX", -1}, {"", -1},   {"INX", -1},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ProdutoLinha(c.codigo), c.linha) << "code " << c.codigo;
  }
}

TEST(ProdutoTabela, HasTwentySevenRowsWithDistinctCodesAndNames) {
  std::set<std::string> codigos;
  std::set<std::string> nomes;
  for (int linha = 1; linha <= kProdutoLinhas; ++linha) {
    EXPECT_EQ(ProdutoCodigo(linha).size(), 2u) << "row " << linha;
    EXPECT_FALSE(ProdutoNome(linha).empty()) << "row " << linha;
    // The search returns the first match, so a repeated code would give the earlier row here and
    // fail for the later one.
    EXPECT_EQ(ProdutoLinha(ProdutoCodigo(linha)), linha) << "row " << linha;
    codigos.insert(ProdutoCodigo(linha));
    nomes.insert(ProdutoNome(linha));
  }
  EXPECT_EQ(codigos.size(), 27u);
  EXPECT_EQ(nomes.size(), 27u);
}

TEST(ProdutoTabela, RowsOutsideTheTableAreEmpty) {
  // Rows 0 and 28 lie just outside either end; -1 is what ProdutoLinha returns for an unknown
  // code, so its result can be passed on unchecked.
  for (int linha : {-1, 0, 28, 1000}) {
    EXPECT_EQ(ProdutoCodigo(linha), "") << "row " << linha;
    EXPECT_EQ(ProdutoNome(linha), "") << "row " << linha;
  }
}
