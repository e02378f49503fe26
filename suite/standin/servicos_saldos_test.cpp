// The balances service against the small company of empresa_test_util.h, and a
// failing class object registered over a stand-in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/accounting_services.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

struct Saldo {
  uint32_t conta;
  int64_t anterior, debitos, creditos;
  bool operator==(const Saldo&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Saldo& s) {
  return os << "{" << s.conta << ", " << s.anterior << ", " << s.debitos << ", " << s.creditos
            << "}";
}

class SaldosTest : public EmpresaTeste {
 protected:
  void SetUp() override {
    EmpresaTeste::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_QVCN_Saldo, nullptr, CLSCTX_SERVER, IID_IQVCN_Saldo,
                               saldos_.ReceiveVoid()),
              S_OK);
    CComBSTR empresa(u"Peq_1");
    ASSERT_EQ(saldos_->Abre(empresa, 1, 1, 0), S_OK);
  }

  // The balances of month `mes` of 2025, each record read at its offsets.
  std::vector<Saldo> DoMes(uint16_t mes, uint32_t capacidade = 10, HRESULT esperado = S_OK) {
    const uint16_t m = MesParaNumero(mes, 2025);
    std::vector<REG_SALDO_IN68_PS> registros(capacidade);
    uint32_t n = 99;
    EXPECT_EQ(
        saldos_->LeSaldos(DiaDoMes(1, m), UltimoDiaDoMes(m), capacidade, &n, registros.data(), 0),
        esperado);
    std::vector<Saldo> lidos;
    for (uint32_t i = 0; i < n && i < capacidade; ++i) {
      const void* r = &registros[i];
      lidos.push_back(
          {Em<uint32_t>(r, 0), Em<int64_t>(r, 4), Em<int64_t>(r, 12), Em<int64_t>(r, 20)});
      EXPECT_EQ(Em<int64_t>(r, 28), 0);
    }
    return lidos;
  }

  ComPtr<IQVCN_Saldo> saldos_;
};

TEST_F(SaldosTest, OneRecordPerAccountWithABalanceOrMovementInChartOrder) {
  // The title account 3 never appears; 6 has neither balance nor entry.
  EXPECT_EQ(DoMes(1), (std::vector<Saldo>{{1, 10005000, 1501234, 100000},
                                          {2, -2000000, 100000, 0},
                                          {4, 0, 0, 1501234},
                                          {5, 0, 200000, 0}}));
  // February: the balances carry January's entries; 2 has a credit.
  EXPECT_EQ(
      DoMes(2),
      (std::vector<Saldo>{
          {1, 11406234, 0, 0}, {2, -1900000, 0, 55000}, {4, -1501234, 0, 0}, {5, 200000, 0, 0}}));
  // March: an entry of amount 0 is movement, so account 6 is listed.
  EXPECT_EQ(DoMes(3), (std::vector<Saldo>{{1, 11406234, 0, 0},
                                          {2, -1955000, 0, 0},
                                          {4, -1501234, 0, 0},
                                          {5, 200000, 0, 0},
                                          {6, 0, 0, 0}}));
}

// The totals before a month are carried from one call to the next: asking
// again, backwards or skipping months must give what a first call gives.
TEST_F(SaldosTest, MonthsInAnyOrderGiveTheSameBalances) {
  const std::vector<Saldo> janeiro = DoMes(1), fevereiro = DoMes(2), marco = DoMes(3);
  EXPECT_EQ(DoMes(3), marco);
  EXPECT_EQ(DoMes(1), janeiro);
  EXPECT_EQ(DoMes(3), marco);
  EXPECT_EQ(DoMes(2), fevereiro);
  EXPECT_EQ(DoMes(2), fevereiro);
  // A range of several months: January's opening, the quarter's movement.
  std::vector<REG_SALDO_IN68_PS> registros(10);
  uint32_t n = 0;
  ASSERT_EQ(saldos_->LeSaldos(DiaDoMes(1, MesParaNumero(1, 2025)),
                              UltimoDiaDoMes(MesParaNumero(3, 2025)), 10, &n, registros.data(), 0),
            S_OK);
  ASSERT_EQ(n, 5u);
  // Copies of the packed fields: a reference to one would be misaligned.
  const int64_t anterior = registros[0].cySaldoAnterior, debitos = registros[0].cyDebitos,
                creditos = registros[1].cyCreditos;
  const uint32_t ultima = registros[4].lConta;
  EXPECT_EQ(anterior, 10005000);
  EXPECT_EQ(debitos, 1501234);
  EXPECT_EQ(creditos, 55000);
  EXPECT_EQ(ultima, 6u);
}

TEST_F(SaldosTest, AShortArrayGetsTheFirstRecords) {
  EXPECT_EQ(DoMes(1, 2, S_FALSE),
            (std::vector<Saldo>{{1, 10005000, 1501234, 100000}, {2, -2000000, 100000, 0}}));
  uint32_t n = 7;
  EXPECT_EQ(saldos_->LeSaldos(1, 2, 0, &n, nullptr, 0), S_FALSE);
  EXPECT_EQ(n, 0u);
}

TEST_F(SaldosTest, TotalsBeyondACurrencyValueAreAnOverflow) {
  {
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    ASSERT_EQ(escrita.Executa("UPDATE saldos_iniciais SET valor = 9223372036854775000 "
                              "WHERE conta = 1"),
              SQLITE_OK);
  }
  CComBSTR empresa(u"Peq_1");
  ASSERT_EQ(saldos_->Abre(empresa, 1, 1, 0), S_OK);  // a new snapshot
  EXPECT_EQ(DoMes(2, 10, DISP_E_OVERFLOW), std::vector<Saldo>{});
  // The same when January's totals are carried into February.
  EXPECT_EQ(DoMes(1).size(), 4u);
  EXPECT_EQ(DoMes(2, 10, DISP_E_OVERFLOW), std::vector<Saldo>{});
}

// A month of many entries, on one side or both, on a title account, of
// amount 0, at both ends of the month and just outside it: each account's
// totals are those of its rows, and a total of the month beyond 64 bits is
// an overflow.
TEST_F(SaldosTest, AMonthWithManyEntriesGivesTheTotalsOfItsRows) {
  struct Lancamento {
    const char* data;
    const char* debito;
    const char* credito;
    int64_t valor;
  };
  std::vector<Lancamento> abril;
  for (int i = 0; i < 40; ++i) {
    const char* contas[] = {"1", "2", "4", "3", "NULL"};
    const char* debito = contas[i % 4];
    const char* credito = i % 7 == 0 ? "NULL" : contas[(i + 2) % 4];
    abril.push_back({i % 2 == 0 ? "2025-04-01" : "2025-04-30", debito, credito, 1000 * i + 7});
  }
  abril.push_back({"2025-04-15", "6", "NULL", 0});  // movement, no amount
  abril.push_back({"2025-05-01", "5", "1", 999});   // after the month
  abril.push_back({"2025-03-31", "5", "1", 333});   // before it: in March's closing
  {
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    uint32_t chave = 100;
    for (const Lancamento& l : abril) {
      const std::string sql =
          "INSERT INTO lancamentos (chave, numero, data, debito, credito, valor, "
          "posicao_complemento) VALUES (" +
          std::to_string(chave++) + ", 0, '" + l.data + "', " + l.debito + ", " + l.credito + ", " +
          std::to_string(l.valor) + ", 0)";
      ASSERT_EQ(escrita.Executa(sql.c_str()), SQLITE_OK) << sql;
    }
  }
  CComBSTR empresa(u"Peq_1");
  ASSERT_EQ(saldos_->Abre(empresa, 1, 1, 0), S_OK);  // a new snapshot

  // The expected April: March's closing balances (a month of few entries,
  // summed row by row) and the rows of April added here.
  std::vector<Saldo> esperado;
  for (const Saldo& s : DoMes(3)) {
    esperado.push_back({s.conta, s.anterior + s.debitos - s.creditos, 0, 0});
  }
  esperado.push_back({6, 0, 0, 0});  // listed by its entry of amount 0
  for (Saldo& s : esperado) {
    const std::string conta = std::to_string(s.conta);
    for (const Lancamento& l : abril) {
      if (std::string(l.data).substr(0, 7) != "2025-04") continue;
      if (conta == l.debito) s.debitos += l.valor;
      if (conta == l.credito) s.creditos += l.valor;
    }
  }
  // DoMes(3) listed 6 already (its entry of March): once is enough.
  std::erase_if(esperado, [n = 0](const Saldo& s) mutable { return s.conta == 6 && n++ == 1; });
  const std::vector<Saldo> obtido = DoMes(4);
  EXPECT_EQ(obtido, esperado);
  // Asked again out of order, through the totals summed before April.
  EXPECT_EQ(DoMes(1).size(), 4u);
  EXPECT_EQ(DoMes(4), obtido);

  {
    CBanco escrita;
    ASSERT_EQ(AbreBancoDaEmpresa(escrita), SQLITE_OK);
    ASSERT_EQ(escrita.Executa("UPDATE lancamentos SET valor = 4611686018427387904 "
                              "WHERE chave IN (100, 104)"),
              SQLITE_OK);
  }
  ASSERT_EQ(saldos_->Abre(empresa, 1, 1, 0), S_OK);
  EXPECT_EQ(DoMes(4, 10, DISP_E_OVERFLOW), std::vector<Saldo>{});
}

TEST_F(SaldosTest, AFailingClassObjectOverTheStandInIsSeenByTheCaller) {
  const HRESULT kFalha = MakeHResult(0x80040268u);
  struct Falha final : IClassFactory {
    explicit Falha(HRESULT hr) : hr_(hr) {}
    HRESULT QueryInterface(const IID&, void** o) override {
      *o = this;
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, const IID&, void** o) override {
      *o = nullptr;
      return hr_;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    HRESULT hr_;
  } falha(kFalha);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_QVCN_Saldo, &falha, CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  ComPtr<IQVCN_Saldo> outro;
  EXPECT_EQ(CoCreateInstance(CLSID_QVCN_Saldo, nullptr, CLSCTX_SERVER, IID_IQVCN_Saldo,
                             outro.ReceiveVoid()),
            kFalha);
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_QVCN_Saldo, nullptr, CLSCTX_SERVER, IID_IQVCN_Saldo,
                             outro.ReceiveVoid()),
            S_OK);
}

}  // namespace
}  // namespace qv::suite::teste
