// The bills and stock services over dates across the change from 2026 to
// 2027: periods, filters and record dates on both sides of it, and the
// 16-bit day numbers at the edges of the range as bounds.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/data/dates.h"
#include "suite/financial_services.h"
#include "suite/inventory_services.h"
#include "suite/standin/estoque_test_util.h"
#include "suite/standin/financeiro_test_util.h"

namespace qv::suite::teste {
namespace {

// The small company with its financial and inventory sections, every date
// moved to November 2026 - February 2027.
//
// Bills by emission: 101 (31 Dec 2026, sequence 2 after 100 of 20 Dec) and
// 102 (1 Jan 2027); 100 has settlements on 31 Dec 2026 (number 1) and
// 10 Jan 2027 (number 2). Movements: 53 (30 Nov 2026), 50 (31 Dec 2026), 51
// (1 Jan 2027), 52 (28 Feb 2027). Inventories on 31 Dec 2026 and 31 Jan 2027.
nlohmann::json EmpresaDaVirada() {
  using nlohmann::json;
  // The financial company is the base; the sections assigned below replace its own, and whatever
  // is not touched stays as it was.
  json d = EmpresaFinanceira();
  d["empresa"]["periodo"] = {{"inicio", "2026-01-01"}, {"fim", "2027-12-31"}};
  // Only CN and FN are named, and SetUp still expects the stock service to open on this company.
  d["empresa"]["modulos"] = {"CN", "FN"};
  // The loop runs over the entries and not over this array, so the base company must have no more
  // than five of them. Adding an entry there calls for another date here.
  const char* datas_lancamentos[] = {"2026-12-15", "2026-12-31", "2027-01-01", "2027-01-15",
                                     "2027-02-28"};
  for (size_t i = 0; i < d["lancamentos"].size(); ++i)
    d["lancamentos"][i]["data"] = datas_lancamentos[i];
  // Bill 100 is the first of December 2026 and 101 the second; 102 starts again at 1 in January
  // 2027. The position tests expect these month and sequence pairs.
  d["titulos"] = json::array({
      {{"chave", 100},
       {"tipo", "R"},
       {"participante", 7},
       {"tipo_documento", 1},
       {"documento", "NF-000123"},
       {"emissao", "2026-12-20"},
       {"vencimento", "2027-01-20"},
       {"valor", "300"}},
      {{"chave", 101},
       {"tipo", "P"},
       {"participante", 8},
       {"tipo_documento", 2},
       {"emissao", "2026-12-31"},
       {"vencimento", "2027-01-31"},
       {"valor", "500"}},
      {{"chave", 102},
       {"tipo", "R"},
       {"participante", 9},
       {"tipo_documento", 10},
       {"emissao", "2027-01-01"},
       {"vencimento", "2027-02-28"},
       {"valor", "80.10"}},
  });
  // Bill 100's settlements are given with the later date first, so their numbers 1 and 2 can only
  // come out right if they follow the dates. Together they make up its value: 200 + 100 = 300.
  d["baixas"] = json::array({
      {{"titulo", 100}, {"data", "2027-01-10"}, {"principal", "200"}},
      {{"titulo", 100}, {"data", "2026-12-31"}, {"principal", "100"}},
      {{"titulo", 102}, {"data", "2027-02-28"}, {"principal", "80.10"}},
  });
  json estoque = json::parse(kSecoesEstoque);
  d["tipos_documento"].push_back(estoque["tipos_documento"][0]);  // 55; 1 is there already
  d["produtos"] = estoque["produtos"];
  // Key 53 has the earliest date, so a list in date order begins with it while a list in key order
  // would end with it.
  d["movimentos"] = json::array({
      {{"chave", 50},
       {"data", "2026-12-31"},
       {"produto", 7},
       {"tipo", 6},
       {"tipo_documento", 55},
       {"quantidade", "1"},
       {"custo_unitario", "1"}},
      {{"chave", 51},
       {"data", "2027-01-01"},
       {"produto", 7},
       {"tipo", 6},
       {"tipo_documento", 55},
       {"quantidade", "2"},
       {"custo_unitario", "1"}},
      {{"chave", 52},
       {"data", "2027-02-28"},
       {"produto", 2},
       {"tipo", 7},
       {"tipo_documento", 1},
       {"quantidade", "3"},
       {"custo_unitario", "1"}},
      {{"chave", 53},
       {"data", "2026-11-30"},
       {"produto", 5},
       {"tipo", 2},
       {"tipo_documento", 55},
       {"quantidade", "4"},
       {"custo_unitario", "1"}},
  });
  // The two dates have different numbers of entries, one and two, so a count taken from the wrong
  // day shows.
  d["inventario"] = json::array({
      {{"data", "2026-12-31"}, {"produto", 7}, {"quantidade", "10"}, {"custo_unitario", "1"}},
      {{"data", "2027-01-31"}, {"produto", 7}, {"quantidade", "12"}, {"custo_unitario", "1"}},
      {{"data", "2027-01-31"}, {"produto", 2}, {"quantidade", "5"}, {"custo_unitario", "1"}},
  });
  return d;
}

// The fixture derives from EmpresaTeste and supplies its own description, and opens the bills and
// the stock service on that company for each test.
class ServicosNaViradaTest : public EmpresaTeste {
 protected:
  std::string Descricao() const override { return EmpresaDaVirada().dump(); }

  void SetUp() override {
    EmpresaTeste::SetUp();
    titulos_ = Cria<IQVFN_RecPag>(CLSID_QVFN_RecPag, IID_IQVFN_RecPag);
    ASSERT_TRUE(titulos_);
    ASSERT_EQ(titulos_->Abre(empresa_, 1, 1), S_OK);
    estoque_ = Cria<IQVES_Estoque>(CLSID_QVES_Estoque, IID_IQVES_Estoque);
    ASSERT_TRUE(estoque_);
    // The stock service is opened with kAberturaEstoque; it refuses a 0 in that place with
    // E_INVALIDARG.
    ASSERT_EQ(estoque_->Abre(empresa_, 1, 1, kAberturaEstoque), S_OK);
  }

  // The positions of the bills issued from `primeiro` to `ultimo`.
  std::vector<std::pair<uint16_t, int32_t>> Posicoes(uint16_t primeiro, uint16_t ultimo) {
    CComBSTR todos{u"T"}, l{u"L"};
    // A count left at -1 would show that the query wrote nothing, where 0 would look like an empty
    // period.
    int32_t n = -1;
    EXPECT_EQ(titulos_->ConsultaPeriodo(todos, primeiro, ultimo, 0, 0, l, &n), S_OK);
    // The calls go in a fixed order: the query sets the period and gives the count, Prepara
    // follows, and then the positions are read.
    EXPECT_EQ(titulos_->Prepara(), S_OK);
    // A negative count is taken as 0 before the cast, which would otherwise turn it into a huge
    // size. The extra record keeps data() usable when the period is empty.
    std::vector<tagREG_POSRECPAGPS> p(static_cast<size_t>(n > 0 ? n : 0) + 1);
    EXPECT_EQ(titulos_->LePosicoes(n, p.data()), S_OK);
    std::vector<std::pair<uint16_t, int32_t>> posicoes;
    for (int32_t i = 0; i < n; ++i) {
      // emplace_back takes its arguments by reference; the local copies give it ordinary aligned
      // values however the record is packed.
      const uint16_t mes = p[i].iMes;
      const int32_t sequencia = p[i].lSequencia;
      posicoes.emplace_back(mes, sequencia);
    }
    return posicoes;
  }

  // The numbers of bill 100's settlements that a filter lets through.
  std::vector<uint16_t> BaixasFiltradas(uint16_t primeiro, uint16_t ultimo) {
    // The fields not set below stay zero. Each call defines a whole new filter, so the one from
    // the previous call does not narrow the next.
    _REG_FILTROBAIXAPS filtro{};
    filtro.iDiaInicial = primeiro;
    filtro.iDiaFinal = ultimo;
    filtro.cSituacao = 'L';
    EXPECT_EQ(titulos_->DefineFiltroBaixas(filtro), S_OK);
    // As with the period query, Prepara comes after the filter and before the counting.
    EXPECT_EQ(titulos_->Prepara(), S_OK);
    // n counts the settlements the filter lets through and total those the bill has, so total
    // stays 2 even when n is 0.
    uint16_t n = 0, total = 0;
    EXPECT_EQ(titulos_->ContaBaixas(dezembro_, 1, &n, &total), S_OK);
    EXPECT_EQ(total, 2);
    // Room for three is offered and at most two come back; the loop below takes the first n and
    // ignores the rest.
    _REG_BAIXAPS b[3] = {};
    EXPECT_EQ(titulos_->LeBaixas(dezembro_, 1, 3, b), S_OK);
    std::vector<uint16_t> numeros;
    for (uint16_t i = 0; i < n; ++i) numeros.push_back(b[i].iNumero);
    return numeros;
  }

  // The keys of the movements from `primeiro` to `ultimo`.
  std::vector<uint32_t> Movimentos(uint16_t primeiro, uint16_t ultimo) {
    uint32_t n = 0;
    EXPECT_EQ(estoque_->ContaMovimentos(primeiro, ultimo, &n), S_OK);
    // One place more than the count keeps data() valid for an empty period. That place is dropped
    // again before the keys are returned.
    std::vector<uint32_t> chaves(n + 1, 1);
    EXPECT_EQ(estoque_->ListaMovimentos(n + 1, 0, chaves.data()), S_OK);
    chaves.pop_back();
    return chaves;
  }

  CComBSTR empresa_{u"Peq_1"};
  ComPtr<IQVFN_RecPag> titulos_;
  ComPtr<IQVES_Estoque> estoque_;
  // Months are single running numbers, so December 2026 and January 2027 are neighbours and no
  // separate year is needed in a position.
  const uint16_t dezembro_ = MesParaNumero(12, 2026);
  const uint16_t janeiro_ = MesParaNumero(1, 2027);
};

TEST_F(ServicosNaViradaTest, BillPositionsCarryTheMonthsOnBothSidesOfTheYear) {
  using Lista = std::vector<std::pair<uint16_t, int32_t>>;
  // The other expectations rest on the two months being consecutive, so the test stops here if the
  // numbering jumps at the new year.
  ASSERT_EQ(janeiro_, dezembro_ + 1);
  // The period takes in 20 Dec, 31 Dec and 1 Jan. The sequence goes 1, 2 and back to 1 because it
  // counts within a month.
  EXPECT_EQ(Posicoes(DiaParaNumero(1, 12, 2026), DiaParaNumero(31, 1, 2027)),
            (Lista{{dezembro_, 1}, {dezembro_, 2}, {janeiro_, 1}}));
  EXPECT_EQ(Posicoes(DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_)), (Lista{{janeiro_, 1}}));
  EXPECT_EQ(Posicoes(DiaDoMes(1, dezembro_), UltimoDiaDoMes(dezembro_)),
            (Lista{{dezembro_, 1}, {dezembro_, 2}}));
  // The edges of the 16-bit day numbers bound a period after every date.
  EXPECT_EQ(Posicoes(0, 0xFFFF).size(), 3u);
  // The first and last day of the valid years are tried as bounds too, since they are the extremes
  // DiaParaNumero is given here.
  EXPECT_EQ(
      Posicoes(DiaParaNumero(1, 1, kPrimeiroAnoValido), DiaParaNumero(31, 12, kUltimoAnoValido))
          .size(),
      3u);
}

TEST_F(ServicosNaViradaTest, BillRecordsCarryTheirDatesOf2027) {
  // A position is a month and a sequence, so these two ask for bills 101 and 102 without naming
  // their keys.
  tagREG_POSRECPAGPS posicoes[2] = {{dezembro_, 2}, {janeiro_, 1}};
  tagREG_RECPAGPS lidos[2];
  std::memset(lidos, 0xAB, sizeof lidos);
  ASSERT_EQ(titulos_->LeTitulos(2, posicoes, lidos), S_OK);
  EXPECT_EQ(Em<uint32_t>(&lidos[0], 0), 101u);
  // Offset 336 holds the day of emission and 338 the due day. Bill 101 has them on different sides
  // of the new year.
  EXPECT_EQ(Em<uint16_t>(&lidos[0], 336), DiaParaNumero(31, 12, 2026));
  EXPECT_EQ(Em<uint16_t>(&lidos[0], 338), DiaParaNumero(31, 1, 2027));
  EXPECT_EQ(Em<uint32_t>(&lidos[1], 0), 102u);
  EXPECT_EQ(Em<uint16_t>(&lidos[1], 4), janeiro_);
  EXPECT_EQ(Em<uint16_t>(&lidos[1], 336), DiaParaNumero(1, 1, 2027));
  EXPECT_EQ(Em<uint16_t>(&lidos[1], 338), DiaParaNumero(28, 2, 2027));
}

TEST_F(ServicosNaViradaTest, SettlementsAreNumberedAndFilteredAcrossTheYear) {
  _REG_BAIXAPS b[2];
  uint16_t n = 0, total = 0;
  // No filter has been defined on this service yet, so n equals the total of 2.
  ASSERT_EQ(titulos_->ContaBaixas(dezembro_, 1, &n, &total), S_OK);
  ASSERT_EQ(n, 2);
  ASSERT_EQ(titulos_->LeBaixas(dezembro_, 1, 2, b), S_OK);
  EXPECT_EQ(b[0].iNumero, 1);  // 31 Dec 2026 before 10 Jan 2027
  EXPECT_EQ(b[0].iData, DiaParaNumero(31, 12, 2026));
  EXPECT_EQ(b[1].iNumero, 2);
  EXPECT_EQ(b[1].iData, DiaParaNumero(10, 1, 2027));

  using Numeros = std::vector<uint16_t>;
  EXPECT_EQ(BaixasFiltradas(DiaParaNumero(25, 12, 2026), DiaParaNumero(15, 1, 2027)),
            (Numeros{1, 2}));
  // The settlement of 10 January keeps its number 2 though it is the only one let through: numbers
  // belong to the bill and not to the filtered list.
  EXPECT_EQ(BaixasFiltradas(DiaParaNumero(1, 1, 2027), DiaParaNumero(31, 1, 2027)), Numeros{2});
  EXPECT_EQ(BaixasFiltradas(DiaParaNumero(1, 12, 2026), DiaParaNumero(31, 12, 2026)), Numeros{1});
  EXPECT_EQ(BaixasFiltradas(0, 0xFFFF), (Numeros{1, 2}));
  // The period begins one day after the last settlement, so the filter leaves nothing, and the
  // calls still answer S_OK.
  EXPECT_EQ(BaixasFiltradas(DiaParaNumero(11, 1, 2027), 0xFFFF), Numeros{});
}

TEST_F(ServicosNaViradaTest, MovementsAndInventoriesByDaysAcrossTheYear) {
  using Chaves = std::vector<uint32_t>;
  // Movement 53 of 30 November misses the period by one day, and 52 of 28 February comes after it.
  EXPECT_EQ(Movimentos(DiaParaNumero(1, 12, 2026), DiaParaNumero(31, 1, 2027)), (Chaves{50, 51}));
  // Both bounds are included: a period whose first and last day are the same still finds the
  // movement of that day.
  EXPECT_EQ(Movimentos(DiaParaNumero(31, 12, 2026), DiaParaNumero(31, 12, 2026)), Chaves{50});
  EXPECT_EQ(Movimentos(DiaParaNumero(1, 1, 2027), DiaParaNumero(28, 2, 2027)), (Chaves{51, 52}));
  // The order is by date: 53 of 30 November comes before 50 of 31 December.
  EXPECT_EQ(Movimentos(0, 0xFFFF), (Chaves{53, 50, 51, 52}));

  _REG_MOVESTOQUEPS m;
  ASSERT_EQ(estoque_->LeMovimento(51, &m), S_OK);
  // Offset 368 of a movement holds its day number.
  EXPECT_EQ(Em<uint16_t>(&m, 368), DiaParaNumero(1, 1, 2027));
  ASSERT_EQ(estoque_->LeMovimento(52, &m), S_OK);
  EXPECT_EQ(Em<uint16_t>(&m, 368), DiaParaNumero(28, 2, 2027));

  // 1 January 2027 lies between the two inventories and has no entries: an inventory belongs to
  // its exact day and is not carried forward to later ones.
  const struct {
    uint16_t dia;
    uint32_t entradas;
  } inventarios[] = {
      {DiaParaNumero(31, 12, 2026), 1},
      {DiaParaNumero(31, 1, 2027), 2},
      {DiaParaNumero(1, 1, 2027), 0},
      {DiaParaNumero(31, 12, 1999), 0},
  };
  for (const auto& c : inventarios) {
    // The 9 makes a count of 0 something the service must have written.
    uint32_t n = 9;
    // The first argument is the branch and the fourth the product, where 0 stands for all
    // products.
    ASSERT_EQ(estoque_->ContaInventario(0, 0, c.dia, 0, 1, &n), S_OK) << FormataDia(c.dia, true);
    EXPECT_EQ(n, c.entradas) << FormataDia(c.dia, true);
  }
}

}  // namespace
}  // namespace qv::suite::teste
