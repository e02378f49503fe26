// Every call of the products and stock services against the small company
// of estoque_test_util.h, each record field read at its byte offset; the slots
// the generator calls them by.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/inventory_services.h"
#include "suite/standin/estoque_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

// All fixed dates of these tests are in 2025, so day and month are enough.
uint16_t Dia(uint16_t dia, uint16_t mes) {
  return DiaParaNumero(dia, mes, 2025);
}

// Each helper creates and opens a new service, so a test can hold several side by side, each with
// its own lists and kept movements.
class ServicosEstoqueTest : public EstoqueTeste {
 protected:
  ComPtr<IQVES_Produto> AbreProdutos() {
    auto produtos = Cria<IQVES_Produto>(CLSID_QVES_Produto, IID_IQVES_Produto);
    // A failed opening is reported without stopping the test, since a fatal assertion cannot be
    // used in a function that returns a value.
    EXPECT_EQ(produtos->Abre(empresa_, 1, 1, 0), S_OK);
    return produtos;
  }
  ComPtr<IQVES_Estoque> AbreEstoque() {
    auto estoque = Cria<IQVES_Estoque>(CLSID_QVES_Estoque, IID_IQVES_Estoque);
    EXPECT_EQ(estoque->Abre(empresa_, 1, 1, kAberturaEstoque), S_OK);
    return estoque;
  }

  CComBSTR empresa_{u"Peq_1"};
};

TEST_F(ServicosEstoqueTest, ProductsAreListedInDescriptionOrderAndReadByKey) {
  auto produtos = AbreProdutos();
  CComBSTR filtro(u"AX");
  uint32_t n = 0;
  ASSERT_EQ(produtos->ContaProdutos(filtro, 0, &n), S_OK);
  ASSERT_EQ(n, 3u);
  uint32_t chaves[5] = {1, 1, 1, 1, 1};
  ASSERT_EQ(produtos->ListaProdutos(5, chaves), S_OK);
  // The keys follow the descriptions and are not sorted by number: 7, 2, 5. The two places beyond
  // the count are set to 0, over the 1 they held.
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 5), (std::vector<uint32_t>{7, 2, 5, 0, 0}));

  _REG_PRODUTOPS p;
  std::memset(&p, 0xAB, sizeof p);
  ASSERT_EQ(produtos->LeProduto(2, 1, &p), S_OK);
  EXPECT_EQ(Em<uint32_t>(&p, 0), 2u);
  // The literal is split after \xFA because a hex escape takes in every hex digit that follows;
  // the c and a of "car" would become part of it.
  EXPECT_EQ(TextoEm(&p, 80, 46),
            "A\xE7\xFA"
            "car Cristal Saco 50 kg");  // code page 1252
  EXPECT_EQ(TextoEm(&p, 232, 21), "000002");
  EXPECT_EQ(TextoEm(&p, 356, 4), "SC");
  EXPECT_EQ(Em<uint8_t>(&p, 390), 1);
  EXPECT_EQ(Em<uint8_t>(&p, 4), 0);  // reserved bytes are zero, not left as they were
  EXPECT_EQ(Em<uint8_t>(&p, 399), 0);

  // Texts that fill their fields keep their terminator.
  ASSERT_EQ(produtos->LeProduto(5, 1, &p), S_OK);
  EXPECT_EQ(TextoEm(&p, 80, 46), "Feij\xE3o Carioca Tipo 1 Granel Saca 60 kg N\xBA 01");
  // The description has 45 characters, which take bytes 80 to 124, so the terminator falls on the
  // field's last byte. The 20 characters at 232 do the same in their field of 21.
  EXPECT_EQ(Em<char>(&p, 80 + 45), '\0');
  EXPECT_EQ(TextoEm(&p, 232, 21), "FEIJAO-CARIOCA-TIPO1");
  EXPECT_EQ(Em<char>(&p, 232 + 20), '\0');
  EXPECT_EQ(Em<uint8_t>(&p, 390), 0);

  ASSERT_EQ(produtos->LeProduto(7, 1, &p), S_OK);
  EXPECT_EQ(TextoEm(&p, 356, 4), "PCT");
  // "PCT" takes bytes 356 to 358 and leaves 359 for the terminator.
  EXPECT_EQ(Em<char>(&p, 359), '\0');

  EXPECT_EQ(produtos->LeProduto(99, 1, &p), QVDB_E_NAO_ENCONTRADO);
  // The record held product 7 before this call, so the zero shows that a miss clears it and leaves
  // no stale product behind.
  EXPECT_EQ(Em<uint32_t>(&p, 0), 0u);
  CComBSTR outro(u"X");
  // Of the two filters tried, "AX" is served and "X" is refused as an argument, not answered with
  // an empty list.
  EXPECT_EQ(produtos->ContaProdutos(outro, 0, &n), E_INVALIDARG);
}

TEST_F(ServicosEstoqueTest, ProductKeysWithoutAQueryAreEveryProduct) {
  auto produtos = AbreProdutos();
  uint32_t chaves[2] = {0, 0};
  // No ContaProdutos comes first here, so the service must build the list by itself. Two places
  // receive the first two keys of the description order, 7 and 2.
  ASSERT_EQ(produtos->ListaProdutos(2, chaves), S_OK);
  EXPECT_EQ(chaves[0], 7u);
  EXPECT_EQ(chaves[1], 2u);
}

TEST_F(ServicosEstoqueTest, MovementsAreListedByDaysInDateThenKeyOrder) {
  auto estoque = AbreEstoque();
  uint32_t n = 0;
  ASSERT_EQ(estoque->ContaMovimentos(Dia(1, 1), Dia(31, 1), &n), S_OK);
  ASSERT_EQ(n, 3u);
  uint32_t chaves[5] = {1, 1, 1, 1, 1};
  ASSERT_EQ(estoque->ListaMovimentos(5, 0, chaves), S_OK);
  // Movement 31 is of 2 January and comes first; 29 and 30 share 15 January and are ordered by
  // key.
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 5), (std::vector<uint32_t>{31, 29, 30, 0, 0}));
  // The second argument is how many keys to skip: after 1 of the three, 29 and 30 remain and the
  // last place is zeroed.
  ASSERT_EQ(estoque->ListaMovimentos(3, 1, chaves), S_OK);
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 3), (std::vector<uint32_t>{29, 30, 0}));
  // Skipping more than the list holds is no error; the places are just filled with 0. A negative
  // skip is refused.
  ASSERT_EQ(estoque->ListaMovimentos(2, 7, chaves), S_OK);
  EXPECT_EQ(std::vector<uint32_t>(chaves, chaves + 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(estoque->ListaMovimentos(1, -1, chaves), E_INVALIDARG);

  // The days bound the list on both sides.
  ASSERT_EQ(estoque->ContaMovimentos(Dia(15, 1), Dia(15, 1), &n), S_OK);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(estoque->ContaMovimentos(Dia(1, 2), Dia(28, 2), &n), S_OK);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(estoque->ContaMovimentos(Dia(1, 3), Dia(31, 3), &n), S_OK);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(estoque->ListaMovimentos(2, 0, chaves), S_OK);
  EXPECT_EQ(chaves[0], 0u);  // the empty list of March, not January's
}

TEST_F(ServicosEstoqueTest, AMovementCarriesEveryFieldAtItsOffset) {
  auto estoque = AbreEstoque();
  _REG_MOVESTOQUEPS m;
  std::memset(&m, 0xAB, sizeof m);
  ASSERT_EQ(estoque->LeMovimento(30, &m), S_OK);
  EXPECT_EQ(Em<uint32_t>(&m, 0), 30u);
  // Offset 122 is the product's key: 7 for this movement and 2 for movement 31.
  EXPECT_EQ(Em<uint32_t>(&m, 122), 7u);
  EXPECT_EQ(TextoEm(&m, 182, 13), "NF-000123");
  // The quantity is a 64-bit integer with four decimals: 12.345 times 10000 is 123450.
  EXPECT_EQ(Em<int64_t>(&m, 198), 123450);     // 12.345
  EXPECT_EQ(Em<int64_t>(&m, 206), 123450000);  // unit cost 1.2345, times 10000
  EXPECT_EQ(Em<uint16_t>(&m, 358), 0);
  EXPECT_EQ(Em<uint16_t>(&m, 364), 55);
  EXPECT_EQ(Em<uint16_t>(&m, 368), Dia(15, 1));
  EXPECT_EQ(Em<uint8_t>(&m, 394), 6);
  EXPECT_EQ(Em<uint8_t>(&m, 4), 0);  // reserved bytes are zero
  EXPECT_EQ(Em<uint8_t>(&m, 399), 0);

  ASSERT_EQ(estoque->LeMovimento(31, &m), S_OK);
  EXPECT_EQ(Em<uint32_t>(&m, 122), 2u);
  EXPECT_EQ(TextoEm(&m, 182, 13), "123456789012");  // fills its field
  // Twelve characters take bytes 182 to 193, so the terminator is at 194, the last byte of the
  // field.
  EXPECT_EQ(Em<char>(&m, 182 + 12), '\0');
  EXPECT_EQ(Em<int64_t>(&m, 198), 20000);
  // With four decimals 100000 is a cost of 10; kEscalaCusto takes it to the finer scale the record
  // uses for costs.
  EXPECT_EQ(Em<int64_t>(&m, 206), 100000 * kEscalaCusto);
  EXPECT_EQ(Em<uint16_t>(&m, 358), 3);
  EXPECT_EQ(Em<uint16_t>(&m, 364), 1);
  EXPECT_EQ(Em<uint16_t>(&m, 368), Dia(2, 1));
  EXPECT_EQ(Em<uint8_t>(&m, 394), 7);

  ASSERT_EQ(estoque->LeMovimento(29, &m), S_OK);
  // The record still held the number of movement 31, so the empty text must have been written by
  // this read.
  EXPECT_EQ(TextoEm(&m, 182, 13), "");  // no document number

  EXPECT_EQ(estoque->LeMovimento(99, &m), QVDB_E_NAO_ENCONTRADO);
  // As with products, a miss zeroes the record: the product key of movement 29 is gone.
  EXPECT_EQ(Em<uint32_t>(&m, 122), 0u);
}

// Every key of the company read by `servico` gives the answer and the bytes
// of `por_chave`, a service that has kept no period.
void ComparaComAConsultaPorChave(IQVES_Estoque& servico, IQVES_Estoque& por_chave,
                                 const std::vector<uint32_t>& chaves) {
  // Failures are compared as well: a key that is missing or overflows must give the same code and
  // the same bytes from both services.
  for (const uint32_t chave : chaves) {
    _REG_MOVESTOQUEPS esperado, lido;
    // The two records start with different fills, so a byte that a service leaves unwritten
    // differs between them and fails the comparison. With equal fills such a gap would go
    // unnoticed.
    std::memset(&esperado, 0xAB, sizeof esperado);
    std::memset(&lido, 0xCD, sizeof lido);
    EXPECT_EQ(servico.LeMovimento(chave, &lido), por_chave.LeMovimento(chave, &esperado))
        << "key " << chave;
    EXPECT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << "key " << chave;
  }
}

TEST_F(ServicosEstoqueTest, MovementsKeptFromAPeriodAreThoseOfTheQueryByKey) {
  // Three services keep the roles apart. lista counts the whole range to get the keys, por_chave
  // never counts and so serves as the reference, and servico is the one under test.
  auto lista = AbreEstoque();
  auto por_chave = AbreEstoque();
  auto servico = AbreEstoque();
  uint32_t n = 0;
  ASSERT_EQ(lista->ContaMovimentos(0, UINT16_MAX, &n), S_OK);
  // January has three movements; more than that ensures that some keys lie outside its period and
  // have to be read by key.
  ASSERT_GT(n, 3u);
  std::vector<uint32_t> chaves(n);
  ASSERT_EQ(lista->ListaMovimentos(n, 0, chaves.data()), S_OK);
  chaves.push_back(99);  // no movement has it
  // The first comparison is made before servico has counted anything, so a difference here has
  // nothing to do with kept movements.
  ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves);
  // January keeps three, February one (the others are read by key), the
  // whole range all of them, March none.
  for (const auto& [inicio, fim] :
       {std::pair{Dia(1, 1), Dia(31, 1)}, std::pair{Dia(1, 2), Dia(28, 2)},
        std::pair<uint16_t, uint16_t>{0, UINT16_MAX}, std::pair{Dia(1, 3), Dia(31, 3)}}) {
    SCOPED_TRACE(inicio);
    // The same service counts one period after another, so movements kept from the previous period
    // must not spoil the answers for the next.
    ASSERT_EQ(servico->ContaMovimentos(inicio, fim, &n), S_OK);
    ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), chaves);
  }
}

// The orders a reader may read a period's listed keys in: as listed, each
// twice in a row, backwards, in jumps each followed by a run in order, and
// in order with a look back past the window every 1000 reads.
std::vector<std::pair<const char*, std::vector<uint32_t>>> OrdensDeLeitura(
    const std::vector<uint32_t>& listadas) {
  // Each order comes with a name for the test's trace. Short lists give short or empty orders,
  // which the comparison runs through without harm.
  std::vector<std::pair<const char*, std::vector<uint32_t>>> ordens;
  ordens.emplace_back("in order", listadas);
  std::vector<uint32_t> duas_vezes;
  for (const uint32_t chave : listadas) duas_vezes.insert(duas_vezes.end(), {chave, chave});
  ordens.emplace_back("each twice", std::move(duas_vezes));
  ordens.emplace_back("backwards", std::vector<uint32_t>(listadas.rbegin(), listadas.rend()));
  std::vector<uint32_t> saltos;
  // The starts go forwards and backwards: with 9000 keys the runs cover 5000 to 8999, 10 to 4209,
  // 8990 to 8999 and 3000 to 7199. A start past the end of a shorter list adds nothing.
  for (const size_t inicio : {size_t{5000}, size_t{10}, size_t{8990}, size_t{3000}}) {
    // A run of up to 4200 keys is longer than a window of 4096, so a full one has to pass into
    // another window.
    for (size_t i = inicio; i < std::min(listadas.size(), inicio + 4200); ++i) {
      saltos.push_back(listadas[i]);
    }
  }
  ordens.emplace_back("in jumps", std::move(saltos));
  std::vector<uint32_t> olhando_atras;
  for (size_t i = 0; i < listadas.size(); ++i) {
    olhando_atras.push_back(listadas[i]);
    // The look back goes 4500 keys, more than a window. It first happens at index 4999, which is
    // followed by index 499; a list of 4097 keys gets none.
    if (i % 1000 == 999 && i >= 4500) olhando_atras.push_back(listadas[i - 4500]);
  }
  ordens.emplace_back("looking back", std::move(olhando_atras));
  return ordens;
}

// The stock service reads a period's movements in windows of 4096: whatever
// the size of the month against the window, however the days fall across
// the windows' edges and in whatever order the keys are read, each read
// answers what a read by key answers, byte for byte.
TEST_F(ServicosEstoqueTest, MovementsReadInWindowsAreThoseOfTheQueryByKey) {
  // The sizes sit around the window of 4096: none, one, exactly a window, one more, and enough for
  // a third window. The last case puts a failing read in the second window.
  struct Caso {
    const char* nome;
    int movimentos;  // in March 2025
    int dias;        // spread over its first days
    int sem_custo;   // the movement whose cost is edited past the record, or -1
  } casos[] = {
      {"an empty month", 0, 1, -1},
      {"one movement", 1, 1, -1},
      {"exactly one window", 4096, 3, -1},
      {"one past a window, all on one day", 4097, 1, -1},
      {"windows beginning inside days, keys out of the days' order", 9000, 4, -1},
      // Movement 999, the 4501st listed (day 2 follows the 2500 of day 1).
      {"a cost past the record in the second window", 5000, 2, 999},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case starts again from the plain stock company, so the movements of one case do not add
    // up with those of the next.
    nlohmann::json descricao = EmpresaComEstoque();
    nlohmann::json& movimentos = descricao["movimentos"];
    for (int i = 0; i < caso.movimentos; ++i) {
      char data[32];
      // Neighbouring movements fall on different days: with 4 days, i = 0, 1, 2, 3 gives days 1,
      // 2, 3, 4, and i = 4 is day 1 again. Each day has 2250 of the 9000, so the second window
      // begins within day 2.
      std::snprintf(data, sizeof data, "2025-03-%02d", 1 + (i * 5) % caso.dias);
      // Keys fall as i rises, so key order is the reverse of the order of insertion. The lowest,
      // 100000 - 7 * 8999 = 37007, stays clear of the company's own small keys and of the unused
      // 99.
      movimentos.push_back({{"chave", 100000 - 7 * i},
                            {"data", data},
                            {"filial", i % 3},
                            {"produto", i % 2 == 0 ? 7 : 5},
                            {"tipo", 1 + i % 14},
                            {"tipo_documento", 55},
                            {"documento", "NF-" + std::to_string(i)},
                            {"quantidade", std::to_string(i) + ".125"},
                            {"custo_unitario", std::to_string(i % 97) + ".5"}});
    }
    OpcoesImportacao substitui;
    // The company is already there from the set-up or the previous case, so the import has to
    // replace it.
    substitui.substituir = true;
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(descricao.dump(), substitui, mensagem, nullptr), S_OK)
        << mensagem;
    if (caso.sem_custo >= 0) {
      CBanco banco;
      // The edit goes straight to the database and has to be done before the services below are
      // opened, as a service reads the company as it was at its opening.
      ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
      // The key follows the formula of the import: movement 999 has key 100000 - 6993 = 93007.
      const std::string sql =
          "UPDATE movimentos_estoque SET custo_unitario = 922337203685478 "
          "WHERE chave = " +
          std::to_string(100000 - 7 * caso.sem_custo);
      ASSERT_EQ(banco.Executa(sql.c_str()), SQLITE_OK) << banco.Erro();
    }

    // por_chave must not count a period anywhere in this loop, or it would no longer be an
    // independent reference for reading by key.
    auto por_chave = AbreEstoque();
    auto lista = AbreEstoque();
    // The 99 shows that the empty month writes its 0.
    uint32_t n = 99;
    ASSERT_EQ(lista->ContaMovimentos(Dia(1, 3), Dia(31, 3), &n), S_OK);
    ASSERT_EQ(n, static_cast<uint32_t>(caso.movimentos));
    std::vector<uint32_t> chaves(n);
    // An empty vector may have a null data(), and there is nothing to list in that case.
    if (n > 0) {
      ASSERT_EQ(lista->ListaMovimentos(n, 0, chaves.data()), S_OK);
    }
    // Listed in day, then key order (movement i on day 1 + 5i mod days).
    std::vector<std::pair<int, uint32_t>> ordem;
    for (const uint32_t chave : chaves) {
      // This reverses the key formula to find the movement's day again: key 93007 gives 6993 / 7 =
      // 999.
      const int i = (100000 - static_cast<int>(chave)) / 7;
      // Pairs compare by day and then by key, which is the order the list must have, so is_sorted
      // can check it directly.
      ordem.emplace_back((i * 5) % caso.dias, chave);
    }
    EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));
    // January's and February's movements, kept by no count of March, after
    // the month's own.
    std::vector<uint32_t> e_outras = chaves;
    e_outras.insert(e_outras.end(), {29, 30, 31, 40, 99});

    for (const auto& [nome, sequencia] : OrdensDeLeitura(chaves)) {
      SCOPED_TRACE(nome);
      // Every order gets a new service, so no window loaded during one order can help or hide an
      // error in the next.
      auto servico = AbreEstoque();
      ASSERT_EQ(servico->ContaMovimentos(Dia(1, 3), Dia(31, 3), &n), S_OK);
      ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), sequencia);
      // The second pass goes over the month again from its start, after the windows have been
      // moved about, and then asks for keys outside the period.
      ComparaComAConsultaPorChave(*servico.get(), *por_chave.get(), e_outras);
    }
    if (caso.sem_custo >= 0) {
      const uint32_t chave = static_cast<uint32_t>(100000 - 7 * caso.sem_custo);
      // Day 1 has the 2500 even movements. On day 2 the odd ones run from 4999 down, so 999 comes
      // after 2000 others, at index 4500. That is past the first window, which ends at 4095.
      EXPECT_GT(std::find(chaves.begin(), chaves.end(), chave) - chaves.begin(), 4096);
      _REG_MOVESTOQUEPS m;
      // The reference must itself overflow here; otherwise the comparisons above would have
      // matched two ordinary reads and proved nothing about the failure.
      EXPECT_EQ(por_chave->LeMovimento(chave, &m), DISP_E_OVERFLOW);
    }
  }
}

TEST_F(ServicosEstoqueTest, AnInventoryIsTheEntriesOfOneDayAndBranch) {
  auto estoque = AbreEstoque();
  uint32_t n = 0;
  // The arguments that vary in this test are the branch, the day and the product, with 0 for all
  // products. The count also selects the entries that LeInventario returns.
  ASSERT_EQ(estoque->ContaInventario(0, 0, Dia(31, 1), 0, 1, &n), S_OK);
  ASSERT_EQ(n, 2u);
  _REG_INVENTARIOPS entradas[3];
  std::memset(entradas, 0xAB, sizeof entradas);
  ASSERT_EQ(estoque->LeInventario(3, entradas), S_OK);
  EXPECT_EQ(Em<uint32_t>(&entradas[0], 0), 5u);
  // Offset 10 is the unit cost, 3.5 before scaling, and 58 the quantity with four decimals:
  // 1000000 is 100.
  EXPECT_EQ(Em<int64_t>(&entradas[0], 10), 35000 * kEscalaCusto);
  EXPECT_EQ(Em<int64_t>(&entradas[0], 58), 1000000);
  EXPECT_EQ(Em<uint16_t>(&entradas[0], 4), 0);
  EXPECT_EQ(Em<uint16_t>(&entradas[0], 6), Dia(31, 1));
  EXPECT_EQ(Em<uint8_t>(&entradas[0], 309), 0);
  EXPECT_EQ(Em<uint32_t>(&entradas[1], 0), 7u);
  // Product 7 has a quantity of 0 and is listed all the same, so an entry is not dropped for being
  // empty.
  EXPECT_EQ(Em<int64_t>(&entradas[1], 58), 0);
  EXPECT_EQ(Em<uint32_t>(&entradas[2], 0), 0u);  // beyond the list: zero
  EXPECT_EQ(Em<int64_t>(&entradas[2], 58), 0);

  ASSERT_EQ(estoque->ContaInventario(3, 0, Dia(31, 1), 0, 1, &n), S_OK);
  ASSERT_EQ(n, 1u);
  ASSERT_EQ(estoque->LeInventario(1, entradas), S_OK);
  EXPECT_EQ(Em<uint32_t>(&entradas[0], 0), 2u);
  EXPECT_EQ(Em<uint16_t>(&entradas[0], 4), 3);
  EXPECT_EQ(Em<int64_t>(&entradas[0], 10), 987654 * kEscalaCusto);
  // 72500 with four decimals is a quantity of 7.25.
  EXPECT_EQ(Em<int64_t>(&entradas[0], 58), 72500);

  // One product only; a day without inventory; a branch without one.
  ASSERT_EQ(estoque->ContaInventario(0, 0, Dia(31, 1), 7, 1, &n), S_OK);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(estoque->ContaInventario(0, 0, Dia(31, 12), 0, 1, &n), S_OK);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(estoque->ContaInventario(0, 0, Dia(30, 1), 0, 1, &n), S_OK);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(estoque->ContaInventario(2, 0, Dia(31, 1), 0, 1, &n), S_OK);
  EXPECT_EQ(n, 0u);
  // The empty count replaced the list of the earlier ones, so the read zeroes the record that
  // still held product 2.
  ASSERT_EQ(estoque->LeInventario(1, entradas), S_OK);
  EXPECT_EQ(Em<uint32_t>(&entradas[0], 0), 0u);

  // The second argument must be 0 and the last 1 here; any change to either in these two calls is
  // refused.
  EXPECT_EQ(estoque->ContaInventario(0, 1, Dia(31, 1), 0, 1, &n), E_INVALIDARG);
  EXPECT_EQ(estoque->ContaInventario(0, 0, Dia(31, 1), 0, 0, &n), E_INVALIDARG);
}

TEST_F(ServicosEstoqueTest, CallsBeforeTheOpeningAndBadArguments) {
  auto produtos = Cria<IQVES_Produto>(CLSID_QVES_Produto, IID_IQVES_Produto);
  auto estoque = Cria<IQVES_Estoque>(CLSID_QVES_Estoque, IID_IQVES_Estoque);
  CComBSTR filtro(u"AX");
  // The 5 shows that the count is reset even when the service has not been opened.
  uint32_t n = 5, chave = 0;
  _REG_PRODUTOPS p;
  _REG_MOVESTOQUEPS m;
  _REG_INVENTARIOPS v;
  EXPECT_EQ(produtos->ContaProdutos(filtro, 0, &n), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(produtos->ListaProdutos(1, &chave), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(produtos->LeProduto(7, 1, &p), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(estoque->ContaMovimentos(1, 2, &n), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(estoque->ListaMovimentos(1, 0, &chave), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(estoque->LeMovimento(30, &m), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(estoque->ContaInventario(0, 0, 1, 0, 1, &n), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(estoque->LeInventario(1, &v), QVDB_E_NAO_ABERTO);

  CComBSTR nenhuma(u"NENHUMA");
  EXPECT_EQ(produtos->Abre(nenhuma, 1, 1, 0), QVDB_E_EMPRESA);
  EXPECT_EQ(estoque->Abre(nenhuma, 1, 1, kAberturaEstoque), QVDB_E_EMPRESA);
  // The stock service needs its opening constant, whereas the products service below is opened
  // with 0.
  EXPECT_EQ(estoque->Abre(empresa_, 1, 1, 0), E_INVALIDARG);
  // These are the same objects whose openings were refused above, so a failed opening does not bar
  // a later good one.
  ASSERT_EQ(produtos->Abre(empresa_, 1, 1, 0), S_OK);
  ASSERT_EQ(estoque->Abre(empresa_, 1, 1, kAberturaEstoque), S_OK);

  EXPECT_EQ(produtos->ContaProdutos(filtro, 0, nullptr), E_POINTER);
  EXPECT_EQ(produtos->ListaProdutos(1, nullptr), E_POINTER);
  // A null list is accepted when no keys are asked for, since nothing would be written to it.
  EXPECT_EQ(produtos->ListaProdutos(0, nullptr), S_OK);
  EXPECT_EQ(produtos->LeProduto(7, 1, nullptr), E_POINTER);
  EXPECT_EQ(estoque->ContaMovimentos(1, 2, nullptr), E_POINTER);
  EXPECT_EQ(estoque->ListaMovimentos(1, 0, nullptr), E_POINTER);
  EXPECT_EQ(estoque->LeMovimento(30, nullptr), E_POINTER);
  EXPECT_EQ(estoque->ContaInventario(0, 0, 1, 0, 1, nullptr), E_POINTER);
  EXPECT_EQ(estoque->LeInventario(1, nullptr), E_POINTER);
}

TEST_F(ServicosEstoqueTest, AServiceReadsTheCompanyAsItWasWhenOpened) {
  auto estoque = AbreEstoque();
  {
    // The inner block ends the direct connection before the services are asked again.
    CBanco banco;
    ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
    ASSERT_EQ(banco.Executa("DELETE FROM movimentos_estoque WHERE chave = 30"), SQLITE_OK)
        << banco.Erro();
  }
  uint32_t n = 0;
  // The count is made after the deletion and still finds three, so the opening fixes what a
  // service sees and not its first query. A service opened afterwards finds two.
  ASSERT_EQ(estoque->ContaMovimentos(Dia(1, 1), Dia(31, 1), &n), S_OK);
  EXPECT_EQ(n, 3u);
  auto depois = AbreEstoque();
  ASSERT_EQ(depois->ContaMovimentos(Dia(1, 1), Dia(31, 1), &n), S_OK);
  EXPECT_EQ(n, 2u);
}

TEST_F(ServicosEstoqueTest, ACostEditedBeyondTheRecordIsAnOverflowNotAWrongValue) {
  {
    CBanco banco;
    ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
    // Scaled by 10000 this cost is 9223372036854780000, just above the largest signed 64-bit
    // value, 9223372036854775807. It is the smallest stored cost that no longer fits.
    ASSERT_EQ(banco.Executa("UPDATE movimentos_estoque SET custo_unitario = 922337203685478 "
                            "WHERE chave = 30; UPDATE inventario SET custo_unitario = "
                            "922337203685478 WHERE produto = 7"),
              SQLITE_OK)
        << banco.Erro();
  }
  auto estoque = AbreEstoque();
  _REG_MOVESTOQUEPS m;
  EXPECT_EQ(estoque->LeMovimento(30, &m), DISP_E_OVERFLOW);
  // The cost is left at 0 and not at a wrapped value that could pass for a real one.
  EXPECT_EQ(Em<int64_t>(&m, 206), 0);
  // One bad movement does not affect the others: 31 is read normally from the same service.
  EXPECT_EQ(estoque->LeMovimento(31, &m), S_OK);
  uint32_t n = 9;
  // Counted with its period, it is still an overflow, read by key.
  ASSERT_EQ(estoque->ContaMovimentos(Dia(1, 1), Dia(31, 1), &n), S_OK);
  EXPECT_EQ(n, 3u);
  std::memset(&m, 0xAB, sizeof m);
  EXPECT_EQ(estoque->LeMovimento(30, &m), DISP_E_OVERFLOW);
  EXPECT_EQ(Em<int64_t>(&m, 206), 0);
  // The whole record is cleared on overflow, key included, over the 0xAB it was filled with.
  EXPECT_EQ(Em<uint32_t>(&m, 0), 0u);
  EXPECT_EQ(estoque->LeMovimento(31, &m), S_OK);
  // The inventory differs from the movements: its count already fails when an entry overflows, and
  // n goes from 3 to 0.
  EXPECT_EQ(estoque->ContaInventario(0, 0, Dia(31, 1), 0, 1, &n), DISP_E_OVERFLOW);
  EXPECT_EQ(n, 0u);
}

// A company described without inventory sections has none, and says so.
class ServicosSemEstoqueTest : public EmpresaTeste {};

TEST_F(ServicosSemEstoqueTest, ACompanyWithoutInventoryListsNothing) {
  CComBSTR empresa(u"Peq_1"), filtro(u"AX");
  auto produtos = Cria<IQVES_Produto>(CLSID_QVES_Produto, IID_IQVES_Produto);
  auto estoque = Cria<IQVES_Estoque>(CLSID_QVES_Estoque, IID_IQVES_Estoque);
  ASSERT_EQ(produtos->Abre(empresa, 1, 1, 0), S_OK);
  ASSERT_EQ(estoque->Abre(empresa, 1, 1, kAberturaEstoque), S_OK);
  // The 9 makes the first count of 0 a written answer. A company without products or stock is
  // opened and queried like another and gives S_OK with nothing in it.
  uint32_t n = 9;
  EXPECT_EQ(produtos->ContaProdutos(filtro, 0, &n), S_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(estoque->ContaMovimentos(0, UINT16_MAX, &n), S_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(estoque->ContaInventario(0, 0, Dia(31, 12), 0, 1, &n), S_OK);
  EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace qv::suite::teste
