// The bills service against the company of financeiro_test_util.h, each record
// field read at its byte offset; the demo company read back through the
// financial services; and the slot of every operation the callers use.
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/chart_services.h"
#include "suite/financial_services.h"
#include "suite/standin/financeiro_test_util.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

// A null BSTR becomes the visible text "<null>", so a comparison can tell it from an empty string;
// the length comes from SysStringLen, so an embedded NUL would not cut the text short.
std::u16string Texto(BSTR b) {
  return b == nullptr ? u"<null>" : std::u16string(b, SysStringLen(b));
}

// Each test starts with titulos_ already open on Peq_1. Consulta goes through that member, so a
// test that wants another service object behind it assigns the object to titulos_ first.
class ServicosFinanceiroTest : public FinanceiroTeste {
 protected:
  void SetUp() override {
    FinanceiroTeste::SetUp();
    titulos_ = Cria<IQVFN_RecPag>(CLSID_QVFN_RecPag, IID_IQVFN_RecPag);
    ASSERT_TRUE(titulos_);
    ASSERT_EQ(titulos_->Abre(empresa_, 1, 1), S_OK);
  }
  // The positions of a period query.
  std::vector<std::pair<uint16_t, int32_t>> Consulta(const char16_t* selecao, uint16_t primeiro,
                                                     uint16_t ultimo) {
    CComBSTR sel{selecao}, l{u"L"};
    int32_t n = -1;
    EXPECT_EQ(titulos_->ConsultaPeriodo(sel, primeiro, ultimo, 0, 0, l, &n), S_OK);
    EXPECT_EQ(titulos_->Prepara(), S_OK);
    // One entry more than the query counted: the read asks for n + 1, and the surplus entry must
    // come back zero. The 0xAB fill makes an entry the service wrote as zero differ from one it
    // left alone.
    std::vector<tagREG_POSRECPAGPS> p(static_cast<size_t>(n) + 1);
    std::memset(p.data(), 0xAB, p.size() * sizeof p[0]);
    EXPECT_EQ(titulos_->LePosicoes(n + 1, p.data()), S_OK);
    EXPECT_EQ(p.back().iMes, 0);  // beyond the list: zero
    std::vector<std::pair<uint16_t, int32_t>> posicoes;
    for (int32_t i = 0; i < n; ++i) {
      const uint16_t mes = p[i].iMes;  // copied: the packed fields bind to no reference
      const int32_t sequencia = p[i].lSequencia;
      posicoes.emplace_back(mes, sequencia);
    }
    return posicoes;
  }

  CComBSTR empresa_{u"Peq_1"};
  ComPtr<IQVFN_RecPag> titulos_;
  // Month numbers as the records hold them in iMes; DiaDoMes and UltimoDiaDoMes turn them into the
  // day numbers that bound a query.
  const uint16_t janeiro_ = MesParaNumero(1, 2025);
  const uint16_t fevereiro_ = MesParaNumero(2, 2025);
};

TEST_F(ServicosFinanceiroTest, APeriodQueryListsPositionsInOrder) {
  const uint16_t j = janeiro_, f = fevereiro_;
  using Posicoes = std::vector<std::pair<uint16_t, int32_t>>;
  // Bill 101 (5 Jan) first, then 99 and 100 of 20 Jan by key.
  EXPECT_EQ(Consulta(u"", DiaDoMes(1, j), UltimoDiaDoMes(j)), (Posicoes{{j, 1}, {j, 2}, {j, 3}}));
  // Sequences start again at 1 in February, so a position is the pair of month and sequence, not
  // the sequence alone. T lists four bills: the three of R and the one of P in the next two
  // checks.
  EXPECT_EQ(Consulta(u"T", 0, UltimoDiaDoMes(f)), (Posicoes{{j, 1}, {j, 2}, {j, 3}, {f, 1}}));
  EXPECT_EQ(Consulta(u"R", 0, UltimoDiaDoMes(f)), (Posicoes{{j, 2}, {j, 3}, {f, 1}}));
  EXPECT_EQ(Consulta(u"P", 0, UltimoDiaDoMes(f)), (Posicoes{{j, 1}}));
  // The last January bills are dated the 20th, so 21 to 31 January is empty. Consulta still reads
  // one position here, the surplus one, and expects it zero.
  EXPECT_EQ(Consulta(u"", DiaParaNumero(21, 1, 2025), DiaParaNumero(31, 1, 2025)), Posicoes{});
  // The largest day number, past every date of the range, takes every bill.
  EXPECT_EQ(Consulta(u"T", 0, 65535).size(), 4u);
}

// The service keeps a period's positions as runs of consecutive sequences of
// a month: positions that break a run anywhere (a gap, the largest sequence,
// a month change, a run that ends at the largest sequence) read back as the
// query listed them, and a read of fewer positions than the period's writes
// those first ones and nothing past them.
TEST_F(ServicosFinanceiroTest, PositionsReadBackAsListedWhereverTheirRunsBreak) {
  const uint16_t j = janeiro_, f = fevereiro_;
  using Posicoes = std::vector<std::pair<uint16_t, int32_t>>;
  // The sequences of bills 101, 99 and 100 (January) and 102 (February).
  struct Caso {
    const char* nome;
    int64_t sequencias[4];
    // Listed by month and then sequence, not by date: in the last case bill 101, the earliest by
    // date, takes sequence 3 and its position moves behind those of 99 and 100.
    Posicoes esperadas;
  } casos[] = {
      {"as imported", {1, 2, 3, 1}, {{j, 1}, {j, 2}, {j, 3}, {f, 1}}},
      {"a gap", {1, 2, 9, 1}, {{j, 1}, {j, 2}, {j, 9}, {f, 1}}},
      {"the largest sequences, one run",
       {1, 2147483646, 2147483647, 1},
       {{j, 1}, {j, 2147483646}, {j, 2147483647}, {f, 1}}},
      {"a run on into the next month", {1, 2, 3, 4}, {{j, 1}, {j, 2}, {j, 3}, {f, 4}}},
      {"out of the bills' order", {3, 1, 2, 1}, {{j, 1}, {j, 2}, {j, 3}, {f, 1}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    {
      // The block ends the life of banco before the new service below opens the same company.
      CBanco banco;
      ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
      // Out of the way first: (month, sequence) is unique at every row.
      std::string sql = "UPDATE titulos SET sequencia = sequencia + 1000000000";
      // Same order as the columns of sequencias, so index i pairs a bill with its new number. In
      // the last case bill 101 takes 3, which bill 100 held as imported; the shift has already
      // moved that one to 1000000003, so the two do not collide halfway.
      const int chaves[] = {101, 99, 100, 102};
      for (int i = 0; i < 4; ++i) {
        sql += "; UPDATE titulos SET sequencia = " + std::to_string(caso.sequencias[i]) +
               " WHERE chave = " + std::to_string(chaves[i]);
      }
      ASSERT_EQ(banco.Executa(sql.c_str()), SQLITE_OK) << banco.Erro();
    }
    // A service opened after the edit. The one from SetUp was opened before it, so the test does
    // not rely on that one seeing the changed sequences; Consulta reaches the new one through
    // titulos_.
    auto titulos = Cria<IQVFN_RecPag>(CLSID_QVFN_RecPag, IID_IQVFN_RecPag);
    ASSERT_EQ(titulos->Abre(empresa_, 1, 1), S_OK);
    titulos_ = titulos;
    EXPECT_EQ(Consulta(u"T", 0, UltimoDiaDoMes(f)), caso.esperadas);
    // Each k is below the four positions the query found, 0 included. The buffer has five entries,
    // so a write past the k requested would show up in the fill.
    for (int32_t k = 0; k <= 3; ++k) {
      std::vector<tagREG_POSRECPAGPS> p(5);
      std::memset(p.data(), 0xAB, p.size() * sizeof p[0]);
      ASSERT_EQ(titulos->LePosicoes(k, p.data()), S_OK);
      for (int32_t i = 0; i < 5; ++i) {
        const uint16_t mes = p[i].iMes;
        const int32_t sequencia = p[i].lSequencia;
        if (i < k) {
          EXPECT_EQ(std::make_pair(mes, sequencia), caso.esperadas[i]) << k << " " << i;
        } else {
          // Two untouched fill bytes read as one 16-bit month. This differs from a read that asks
          // for more than the list holds, where Consulta expects the surplus entry to be zeroed.
          EXPECT_EQ(mes, 0xABAB) << k << " " << i;  // left alone
        }
      }
    }
  }
}

TEST_F(ServicosFinanceiroTest, APeriodQueryRefusesWhatItDoesNotServe) {
  struct Caso {
    const char* o_que;
    const char16_t* selecao;
    int32_t opcao1, opcao2;
    const char16_t* situacao;
  };
  // Each row changes one argument of a query that is otherwise served, so the refusal can only
  // come from that argument. R and P are accepted singly, but not joined as RP.
  const Caso casos[] = {
      {"selection X", u"X", 0, 0, u"L"},   {"selection RP", u"RP", 0, 0, u"L"},
      {"situation A", u"", 0, 0, u"A"},    {"situation empty", u"", 0, 0, u""},
      {"first option 1", u"", 1, 0, u"L"}, {"second option 1", u"", 0, 1, u"L"},
  };
  for (const Caso& c : casos) {
    CComBSTR selecao{c.selecao}, situacao{c.situacao};
    // Starts at 7 so that the zero checked below must have been written by the refused call.
    int32_t n = 7;
    EXPECT_EQ(titulos_->ConsultaPeriodo(selecao, 0, 65535, c.opcao1, c.opcao2, situacao, &n),
              E_INVALIDARG)
        << c.o_que;
    EXPECT_EQ(n, 0) << c.o_que;
  }
}

TEST_F(ServicosFinanceiroTest, BillsAreReadByPositionEveryFieldAtItsOffset) {
  ASSERT_EQ(Consulta(u"", DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_)).size(), 3u);
  // Asked for as 3, 1, 2, out of list order: the records must follow the request, so lidos[0] is
  // bill 100 and not the first bill of the month.
  tagREG_POSRECPAGPS posicoes[3] = {{janeiro_, 3}, {janeiro_, 1}, {janeiro_, 2}};
  tagREG_RECPAGPS lidos[3];
  std::memset(lidos, 0xAB, sizeof lidos);
  ASSERT_EQ(titulos_->LeTitulos(3, posicoes, lidos), S_OK);

  const tagREG_RECPAGPS* t = &lidos[0];  // bill 100
  EXPECT_EQ(Em<uint32_t>(t, 0), 100u);
  EXPECT_EQ(Em<uint16_t>(t, 4), janeiro_);
  EXPECT_EQ(Em<int32_t>(t, 6), 3);
  // Amounts are integers in ten-thousandths: 12345678 stands for 1234.5678.
  EXPECT_EQ(Em<int64_t>(t, 12), 12345678);
  EXPECT_EQ(Em<uint32_t>(t, 266), 7u);
  EXPECT_EQ(Em<uint16_t>(t, 336), DiaParaNumero(20, 1, 2025));
  EXPECT_EQ(Em<uint16_t>(t, 338), DiaParaNumero(20, 2, 2025));
  EXPECT_EQ(Em<uint16_t>(t, 352), 7);
  EXPECT_EQ(Em<uint16_t>(t, 370), 1);
  EXPECT_EQ(TextoEm(t, 386, 13), "NF-000123");
  EXPECT_EQ(Em<char>(t, 497), 'R');
  EXPECT_EQ(Em<uint8_t>(t, 20), 0);  // reserved bytes are zero
  EXPECT_EQ(Em<uint8_t>(t, 675), 0);

  t = &lidos[1];  // bill 101: payable, no history, no complement
  EXPECT_EQ(Em<uint32_t>(t, 0), 101u);
  EXPECT_EQ(Em<int64_t>(t, 12), 5000000);
  EXPECT_EQ(Em<uint32_t>(t, 266), 8u);
  EXPECT_EQ(Em<uint16_t>(t, 352), 0);
  EXPECT_EQ(Em<uint16_t>(t, 370), 2);
  EXPECT_EQ(TextoEm(t, 386, 13), "DUP-9");
  EXPECT_EQ(Em<char>(t, 497), 'P');

  t = &lidos[2];  // bill 99: a negative amount, no document number
  EXPECT_EQ(Em<uint32_t>(t, 0), 99u);
  EXPECT_EQ(Em<int64_t>(t, 12), -30000);
  EXPECT_EQ(TextoEm(t, 386, 13), "");
}

TEST_F(ServicosFinanceiroTest, ABillComesWithItsComplement) {
  tagREG_RECPAGPS t;
  BSTR complemento = nullptr;
  // LeTitulo takes the sequence before the month, the reverse of ContaBaixas, LeBaixas and the
  // position record. Both are integers, so swapped arguments would still compile.
  ASSERT_EQ(titulos_->LeTitulo(3, janeiro_, &t, &complemento), S_OK);
  EXPECT_EQ(t.lChave, 100u);
  EXPECT_EQ(Texto(complemento), u"Pedido 55\r\nEntrega parcial");
  // The caller owns the returned string. It is freed before the variable is used again, since the
  // next call stores a new pointer over it.
  SysFreeString(complemento);

  ASSERT_EQ(titulos_->LeTitulo(1, fevereiro_, &t, &complemento), S_OK);
  EXPECT_EQ(t.lChave, 102u);
  EXPECT_EQ(Texto(complemento), u"");  // empty, not null
  SysFreeString(complemento);
}

TEST_F(ServicosFinanceiroTest, APositionThatNamesNoBill) {
  tagREG_RECPAGPS t;
  std::memset(&t, 0xAB, sizeof t);
  // A non-null start value that is no real BSTR: the null expected below shows that the failing
  // call clears its output, and there is then nothing to free.
  BSTR complemento = reinterpret_cast<BSTR>(&t);
  EXPECT_EQ(titulos_->LeTitulo(4, janeiro_, &t, &complemento), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(complemento, nullptr);
  EXPECT_EQ(Em<uint32_t>(&t, 0), 0u);

  // In a batch the others are still filled.
  tagREG_POSRECPAGPS posicoes[2] = {{janeiro_, 9}, {fevereiro_, 1}};
  tagREG_RECPAGPS lidos[2];
  std::memset(lidos, 0xAB, sizeof lidos);
  // One missing position sets the result of the whole batch, yet its own record is zeroed and the
  // next one is read as usual. A caller can find the missing one by its zero key.
  EXPECT_EQ(titulos_->LeTitulos(2, posicoes, lidos), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(Em<uint32_t>(&lidos[0], 0), 0u);
  EXPECT_EQ(Em<int64_t>(&lidos[0], 12), 0);
  EXPECT_EQ(Em<uint32_t>(&lidos[1], 0), 102u);

  uint16_t n = 9, total = 9;
  EXPECT_EQ(titulos_->ContaBaixas(janeiro_, 9, &n, &total), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(total, 0);
}

TEST_F(ServicosFinanceiroTest, SettlementsInDateOrderWithTheirSlots) {
  uint16_t n = 0, total = 0;
  // n counts the settlements the filter lets through and total those the bill has; with no filter
  // the two agree.
  ASSERT_EQ(titulos_->ContaBaixas(janeiro_, 3, &n, &total), S_OK);  // bill 100, no filter
  ASSERT_EQ(n, 2);
  EXPECT_EQ(total, 2);
  _REG_BAIXAPS b[3];
  std::memset(b, 0xAB, sizeof b);
  ASSERT_EQ(titulos_->LeBaixas(janeiro_, 3, 3, b), S_OK);

  // 10 Feb: number 1, principal 200, balance 1034.5678.
  EXPECT_EQ(Em<uint16_t>(&b[0], 0), janeiro_);
  EXPECT_EQ(Em<int32_t>(&b[0], 2), 3);
  EXPECT_EQ(Em<uint16_t>(&b[0], 6), 1);
  EXPECT_EQ(Em<uint16_t>(&b[0], 14), 7);
  EXPECT_EQ(Em<uint16_t>(&b[0], 36), DiaParaNumero(10, 2, 2025));
  EXPECT_EQ(Em<int64_t>(&b[0], 38), 2000000);
  // The bill's 1234.5678 less the principal of 200 leaves 1034.5678.
  EXPECT_EQ(Em<int64_t>(&b[0], 46), 10345678);
  // Thirteen 8-byte amounts follow one another from offset 38, slot k at 38 + 8 * (k - 1): slot 3
  // at 54, slot 13 at 134, ending just before byte 142, which is checked below.
  for (int k = 3; k <= 13; ++k) EXPECT_EQ(Em<int64_t>(&b[0], 38 + 8 * (k - 1)), 0) << k;

  // 20 Feb: number 2, every slot where it belongs.
  const int64_t esperados[13] = {10000000, 345678, 10000, 125000, 0, 0, 0, 0, 0, 0, 20000, 0, 0};
  EXPECT_EQ(Em<uint16_t>(&b[1], 6), 2);
  EXPECT_EQ(Em<uint16_t>(&b[1], 36), DiaParaNumero(20, 2, 2025));
  for (int k = 1; k <= 13; ++k) {
    // The principal of 1000 takes the balance from 1034.5678 to 34.5678; slot 3, the discount,
    // does not lower it.
    EXPECT_EQ(Em<int64_t>(&b[1], 38 + 8 * (k - 1)), esperados[k - 1]) << "slot " << k;
  }
  EXPECT_EQ(Em<uint8_t>(&b[1], 142), 0);
  EXPECT_EQ(Em<uint16_t>(&b[2], 14), 0);  // beyond the settlements: zero

  // A write-off: principal 0, the whole amount as discount.
  ASSERT_EQ(titulos_->ContaBaixas(fevereiro_, 1, &n, &total), S_OK);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(titulos_->LeBaixas(fevereiro_, 1, 1, b), S_OK);
  EXPECT_EQ(Em<int64_t>(&b[0], 38), 0);
  // With no principal the balance stays at the whole 80.10, the same figure as the discount in the
  // next slot.
  EXPECT_EQ(Em<int64_t>(&b[0], 46), 801000);
  EXPECT_EQ(Em<int64_t>(&b[0], 54), 801000);
  EXPECT_EQ(Em<uint16_t>(&b[0], 14), 9);
}

TEST_F(ServicosFinanceiroTest, TheSettlementFilterSelectsByDate) {
  _REG_FILTROBAIXAPS filtro{};
  filtro.iDiaInicial = DiaParaNumero(15, 2, 2025);
  filtro.iDiaFinal = DiaParaNumero(28, 2, 2025);
  filtro.cSituacao = 'L';
  ASSERT_EQ(titulos_->DefineFiltroBaixas(filtro), S_OK);
  ASSERT_EQ(titulos_->Prepara(), S_OK);
  uint16_t n = 0, total = 0;
  ASSERT_EQ(titulos_->ContaBaixas(janeiro_, 3, &n, &total), S_OK);
  // The settlement of 10 February falls before the range and only that of the 20th passes; total
  // still counts both.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(total, 2);
  _REG_BAIXAPS b[2];
  ASSERT_EQ(titulos_->LeBaixas(janeiro_, 3, 2, b), S_OK);
  // The settlement keeps its own number 2 although it is the first one read; filtering does not
  // renumber.
  EXPECT_EQ(b[0].iNumero, 2);
  EXPECT_EQ(b[1].iNumero, 0);
  ASSERT_EQ(titulos_->ContaBaixas(janeiro_, 1, &n, &total), S_OK);  // bill 101: 31 Jan
  EXPECT_EQ(n, 0);
  EXPECT_EQ(total, 1);

  // Another situation is refused and the filter stays.
  filtro.cSituacao = 'X';
  // A first day of 0 would let the settlement of 10 February in as well. The count staying at 1
  // below shows that no part of the refused filter was taken over.
  filtro.iDiaInicial = 0;
  EXPECT_EQ(titulos_->DefineFiltroBaixas(filtro), E_INVALIDARG);
  ASSERT_EQ(titulos_->ContaBaixas(janeiro_, 3, &n, &total), S_OK);
  EXPECT_EQ(n, 1);
}

TEST_F(ServicosFinanceiroTest, EveryCallNeedsAnOpenService) {
  auto fechado = Cria<IQVFN_RecPag>(CLSID_QVFN_RecPag, IID_IQVFN_RecPag);
  CComBSTR vazio{u""}, l{u"L"};
  int32_t n = 0;
  uint16_t c = 0, t = 0;
  tagREG_POSRECPAGPS p{};
  tagREG_RECPAGPS r;
  _REG_BAIXAPS b;
  BSTR complemento = nullptr;
  // The arguments are of the kind an open service accepts, so the missing Abre is the reason for
  // each refusal.
  EXPECT_EQ(fechado->ConsultaPeriodo(vazio, 0, 65535, 0, 0, l, &n), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->Prepara(), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->LePosicoes(1, &p), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->LeTitulos(1, &p, &r), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->LeTitulo(1, janeiro_, &r, &complemento), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->DefineFiltroBaixas(_REG_FILTROBAIXAPS{}), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->ContaBaixas(janeiro_, 1, &c, &t), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(fechado->LeBaixas(janeiro_, 1, 1, &b), QVDB_E_NAO_ABERTO);
  CComBSTR outra{u"NAO_EXISTE"};
  EXPECT_EQ(fechado->Abre(outra, 1, 1), QVDB_E_EMPRESA);
  // Argument checks need the open service: on a closed one the result would be the not-open error
  // instead.
  EXPECT_EQ(titulos_->LePosicoes(-1, &p), E_INVALIDARG);
  EXPECT_EQ(titulos_->LeTitulo(1, janeiro_, nullptr, &complemento), E_POINTER);
}

// The demo company (scripts/make_demo.py) imports, and every bill and
// settlement of it comes back through the services with a participant and a
// document type that the register and the lookup know.
TEST(DemoFinanceiroTest, TheDemoCompanyReadsBackThroughTheServices) {
  // This test has no fixture, so it prepares its own home, imports the company and registers the
  // services, in that order, before it creates any service.
  qv::testing::TempHome home;
  std::ifstream arquivo(QV_TEST_DATA_DIR "/demo/DEMO.json");
  ASSERT_TRUE(arquivo) << "python3 scripts/make_demo.py writes it";
  std::stringstream texto;
  texto << arquivo.rdbuf();
  const nlohmann::json demo = nlohmann::json::parse(texto.str());
  std::string mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(texto.str(), {}, mensagem), S_OK) << mensagem;
  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  {
    // The inner block releases the service pointers and strings before RevogaServicosSuite runs at
    // the end.
    CComBSTR empresa{u"DEMO"}, todos{u"T"}, l{u"L"};
    auto titulos = Cria<IQVFN_RecPag>(CLSID_QVFN_RecPag, IID_IQVFN_RecPag);
    auto cfrt = Cria<IQVDF_CFRT>(CLSID_QVDF_CFRT, IID_IQVDF_CFRT);
    auto consulta =
        Cria<IQVDF_ConsultaDocumento>(CLSID_QVDF_ConsultaDocumento, IID_IQVDF_ConsultaDocumento);
    _REG_ABRECONSULTADOCPS abertura{};
    std::strcpy(abertura.cEmpresa, "DEMO");
    ASSERT_EQ(titulos->Abre(empresa, 1, 1), S_OK);
    ASSERT_EQ(cfrt->Abre(empresa, 1, 1), S_OK);
    ASSERT_EQ(consulta->Abre(abertura), S_OK);

    int32_t n = 0;
    ASSERT_EQ(titulos->ConsultaPeriodo(todos, 0, 65535, 0, 0, l, &n), S_OK);
    ASSERT_EQ(static_cast<size_t>(n), demo["titulos"].size());
    // A floor on the demo data itself: the size check above would also pass for a file with hardly
    // any bills.
    EXPECT_GE(n, 200);
    std::vector<tagREG_POSRECPAGPS> posicoes(static_cast<size_t>(n));
    ASSERT_EQ(titulos->LePosicoes(n, posicoes.data()), S_OK);
    size_t baixas = 0;
    std::set<char> tipos;
    for (const tagREG_POSRECPAGPS& p : posicoes) {
      tagREG_RECPAGPS t;
      BSTR complemento = nullptr;
      ASSERT_EQ(titulos->LeTitulo(p.lSequencia, p.iMes, &t, &complemento), S_OK);
      SysFreeString(complemento);
      tipos.insert(t.cTipo);
      _REG_CFRTPS participante;
      // Copied: the packed fields bind to no reference or pointer.
      const uint32_t titulo = t.lChave, participante_chave = t.lParticipante;
      EXPECT_EQ(cfrt->LeRegistros(1, &participante_chave, &participante), S_OK) << titulo;
      _REG_CONSULTADOCUMENTOPS documento;
      EXPECT_EQ(consulta->LeDocumento(t.iTipoDocumento, &documento, 0), S_OK) << titulo;
      uint16_t k = 0, total = 0;
      ASSERT_EQ(titulos->ContaBaixas(p.iMes, p.lSequencia, &k, &total), S_OK);
      // No filter is set, so k covers all settlements of the bill.
      baixas += k;
    }
    // Summed over the bills, the counts must match the source file, so a settlement lost on import
    // or counted under two bills would show here.
    EXPECT_EQ(baixas, demo["baixas"].size());
    EXPECT_EQ(tipos, (std::set<char>{'P', 'R'}));
    for (const char16_t* categoria : {u"C", u"F"}) {
      CComBSTR c{categoria}, x{u"X"};
      // n is reused: from here on it holds the number of register entries in the category, no
      // longer the number of bills.
      ASSERT_EQ(cfrt->ContaCategoria(c, x, &n), S_OK);
      EXPECT_GE(n, 5);
    }
  }
  RevogaServicosSuite();
}

}  // namespace
}  // namespace qv::suite::teste
