/*
 * Exercises the two list splitters, the duplicate removal and the name lookup on in-memory
 * strings, with no server or files. Three of the tests loop over a local table of inputs and
 * expected results; a failed EXPECT prints the input and the loop goes on to the next row. The
 * duplicate test runs RemoveRepetidos on the output of both splitters, since it must cope with
 * lists that have descriptions and lists that have none.
 */
#include "client/lista_arquivos.h"

#include <gtest/gtest.h>

namespace velin68 {
namespace {

using Nomes = std::vector<std::string>;

TEST(ListaArquivos, SplitsAtCarriageReturns) {
  const struct {
    const char* lista;
    Nomes nomes;
  } casos[] = {
      {"", {}},
      {"A.DAT\r", {"A.DAT"}},
      {"A.DAT\rB.DAT\r", {"A.DAT", "B.DAT"}},
      {"A.DAT\rB.DAT", {"A.DAT", "B.DAT"}},  // a last name without its CR
      {"A.DAT\r\rB.DAT\r", {"A.DAT", "", "B.DAT"}},
      {"\r", {""}},
  };
  for (const auto& c : casos) {
    const ListaArquivos l = DivideLista(c.lista);
    EXPECT_EQ(l.nomes, c.nomes) << c.lista;
    EXPECT_TRUE(l.descricoes.empty()) << c.lista;
  }
}

// Pieces alternate between name and description, so an odd count leaves the last name alone:
// "A\rDa\rB" has three pieces, and B gets an empty description that keeps both vectors the same
// length.
TEST(ListaArquivos, TaxBookListsCarryADescriptionPerName) {
  const struct {
    const char* lista;
    Nomes nomes;
    Nomes descricoes;
  } casos[] = {
      {"", {}, {}},
      {"EFT009.TXT\rTabela CFOP\r", {"EFT009.TXT"}, {"Tabela CFOP"}},
      {"A\rDa\rB\rDb\r", {"A", "B"}, {"Da", "Db"}},
      {"A\rDa", {"A"}, {"Da"}},  // a last description without its CR
      {"A\rDa\rB", {"A", "B"}, {"Da", ""}},
      {"A\r", {"A"}, {""}},
  };
  for (const auto& c : casos) {
    const ListaArquivos l = DivideListaComDescricoes(c.lista);
    EXPECT_EQ(l.nomes, c.nomes) << c.lista;
    EXPECT_EQ(l.descricoes, c.descricoes) << c.lista;
  }
}

// TBPLANOPX.DAT and TBPLANO.DAT.BAK begin like TBPLANO.DAT yet expect an empty text, so matching
// only the beginning of a name would fail here.
TEST(ListaArquivos, IdentificationByNameThenDescription) {
  const struct {
    const char* nome;
    const char* identificacao;
  } casos[] = {
      {"CNLC0125.DAT", "Lançamentos"},
      {"cnlc0125.dat", "Lançamentos"},
      {"CNSM1225.dat", "Saldos"},
      {"TBPlano.dat", "Plano de Contas"},
      {"TBPLANOPX.DAT", ""},
      {"FNPLANO.DAT", "Plano de Contas"},
      {"TBHist.dat", "Históricos"},
      {"FNCF0125.DAT", "Lançamentos Financeiro"},
      {"TBCATEGO.DAT", "Categoria PJ/PF"},
      {"TBTIPDOC.DAT", "Tipo de Documento"},
      {"ESINVEST.DAT", "Inventario de Estoque"},
      {"ESPRODUT.DAT", "Produtos"},
      {"ESCT0125.DAT", "Controle de Estoque"},
      {"FNPESSOA.DAT", "C F R T"},
      {"FNFI0125.DAT", "Titulos/Baixas"},
      {"CPSAL68.DAT", ""},
      {"TBPLANO.DAT.BAK", ""},
  };
  for (const auto& c : casos) {
    const ListaArquivos l = DivideLista(std::string(c.nome) + "\r");
    EXPECT_EQ(Identificacao(l, 0), c.identificacao) << c.nome;
  }
  // A tax-book file shows its description; a known name keeps its own text.
  const ListaArquivos ef = DivideListaComDescricoes("EFT009.TXT\rTabela CFOP\rCNLC0125.DAT\rX\r");
  EXPECT_EQ(Identificacao(ef, 0), "Tabela CFOP");
  EXPECT_EQ(Identificacao(ef, 1), "Lançamentos");
  // The list has two names, so index 2 is past its end and must give an empty text.
  EXPECT_EQ(Identificacao(ef, 2), "");
}

TEST(ListaArquivos, ANameListedTwiceIsShownOnce) {
  // Seven pairs go in: the second TBHist.dat (quatro) and the second TBPlano.dat (cinco) are
  // dropped, both empty pairs stay, and five remain.
  ListaArquivos lista = DivideListaComDescricoes(
      "CNLC0125.DAT\rum\rTBHist.dat\rdois\rTBPlano.dat\rtrês\rTBHist.dat\rquatro\r\r\r"
      "TBPlano.dat\rcinco\r\r\r");
  RemoveRepetidos(lista);
  EXPECT_EQ(lista.nomes,
            (std::vector<std::string>{"CNLC0125.DAT", "TBHist.dat", "TBPlano.dat", "", ""}));
  EXPECT_EQ(lista.descricoes, (std::vector<std::string>{"um", "dois", "três", "", ""}));
  ListaArquivos sem_descricoes = DivideLista("A.DAT\rB.DAT\rA.DAT\r");
  RemoveRepetidos(sem_descricoes);
  EXPECT_EQ(sem_descricoes.nomes, (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_TRUE(sem_descricoes.descricoes.empty());
}

}  // namespace
}  // namespace velin68
