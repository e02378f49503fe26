// The balances service over the company's database: for a range of days,
// every account that is not a title account, in chart order, with its
// balance before the range (opening balance plus earlier entries) and the
// range's debits and credits.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "suite/accounting_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// The accounts that can have a balance, in chart order, with their opening
// balances.
constexpr char kContas[] = R"sql(
SELECT c.chave, COALESCE(s.valor, 0)
FROM contas AS c LEFT JOIN saldos_iniciais AS s ON s.conta = c.chave
WHERE c.tipo <> 'T'
ORDER BY c.ordem
)sql";
// The entries from ?1 up to, not including, ?2 (ISO texts), by the index on
// (data, chave).
constexpr char kAntes[] =
    "SELECT debito, credito, valor FROM lancamentos WHERE data >= ?1 AND data < ?2";
// The entries from ?1 to ?2, both included.
constexpr char kPeriodo[] =
    "SELECT debito, credito, valor FROM lancamentos WHERE data BETWEEN ?1 AND ?2";
// On PostgreSQL the server adds them up: the same rows, as one row per
// account and side (GROUPING SETS gives the debit totals with credito NULL
// and the credit totals with debito NULL), each total a bigint or, beyond
// 64 bits, NULL with the fourth column true. A month's rows then never cross
// the connection (they cost the server's sending and libpq's reading of
// every row, and a client holding them).
std::string TotaisPg(std::string_view condicao) {
  return "SELECT debito, credito, CASE WHEN fora THEN NULL ELSE total::bigint END, fora FROM ("
         "SELECT debito, credito, SUM(valor) AS total, SUM(valor) NOT BETWEEN "
         "-9223372036854775808 AND 9223372036854775807 AS fora FROM lancamentos WHERE " +
         std::string(condicao) + " GROUP BY GROUPING SETS ((debito), (credito))) AS t";
}

// The generators ask for the months of a period one after the other. The
// service reads inside one snapshot, so the totals of the entries before one
// month's first day are carried to the next month instead of being summed
// again from the first entry: a run over the months reads each entry about
// twice, whatever the number of months.
class CSaldos final : public CServico<IQVCN_Saldo> {
 public:
  CSaldos() : CServico(IID_IQVCN_Saldo) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->contas_sql, kContas);
    if (SUCCEEDED(hr)) {
      nova->totais = nova->banco.banco().Postgres();
      hr = PreparaComando(nova->banco, nova->antes_sql,
                          nova->totais ? TotaisPg("data >= ?1 AND data < ?2") : kAntes);
    }
    if (SUCCEEDED(hr)) {
      hr = PreparaComando(nova->banco, nova->periodo_sql,
                          nova->totais ? TotaisPg("data BETWEEN ?1 AND ?2") : kPeriodo);
    }
    if (SUCCEEDED(hr)) hr = nova->CarregaContas();
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    return S_OK;
  }

  HRESULT LeSaldos(uint16_t dia_inicial, uint16_t dia_final, uint32_t capacidade,
                   uint32_t* quantidade, REG_SALDO_IN68_PS* saldos, int32_t) override {
    if (quantidade == nullptr || (capacidade > 0 && saldos == nullptr)) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    Sessao& s = *sessao_;
    const std::string inicio = IsoDeDia(dia_inicial);
    if (HRESULT hr = s.AvancaCorte(inicio); FAILED(hr)) return hr;
    if (HRESULT hr = s.SomaPeriodo(inicio, dia_final); FAILED(hr)) return hr;
    uint32_t n = 0;
    for (const Conta& conta : s.contas) {
      int64_t abertura = 0;
      if (__builtin_add_overflow(conta.inicial, conta.antes.debitos, &abertura) ||
          __builtin_sub_overflow(abertura, conta.antes.creditos, &abertura)) {
        return DISP_E_OVERFLOW;
      }
      if (abertura == 0 && !conta.movimentada) continue;
      if (n == capacidade) {
        *quantidade = n;
        return S_FALSE;
      }
      REG_SALDO_IN68_PS& saldo = saldos[n++];
      std::memset(&saldo, 0, sizeof saldo);
      saldo.lConta = conta.chave;
      saldo.cySaldoAnterior = abertura;
      saldo.cyDebitos = conta.periodo.debitos;
      saldo.cyCreditos = conta.periodo.creditos;
    }
    *quantidade = n;
    return S_OK;
  }

 private:
  struct Totais {
    int64_t debitos = 0, creditos = 0;
  };
  struct Conta {
    uint32_t chave = 0;
    int64_t inicial = 0;       // opening balance of the company's books
    Totais antes;              // entries before the cut (Sessao::corte)
    Totais periodo;            // entries of the last range asked for
    bool movimentada = false;  // some entry of that range names the account
  };

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando contas_sql, antes_sql, periodo_sql;
    bool totais = false;        // antes_sql and periodo_sql give totals (PostgreSQL), not rows
    std::vector<Conta> contas;  // in chart order
    std::unordered_map<uint32_t, size_t> indice;  // account key -> position in contas
    // Conta::antes holds the entries dated before this ISO day; "" before
    // every date (nothing summed yet).
    std::string corte;
    // The range of Conta::periodo, as the first day and the day after the
    // last (ISO); empty when the totals cannot be carried on.
    std::string periodo_de, periodo_seguinte;

    HRESULT CarregaContas() {
      int rc;
      while ((rc = contas_sql.Passo()) == SQLITE_ROW) {
        Conta conta;
        conta.chave = static_cast<uint32_t>(contas_sql.Inteiro(0));
        conta.inicial = contas_sql.Inteiro(1);
        indice.emplace(conta.chave, contas.size());
        contas.push_back(conta);
      }
      contas_sql.Reinicia();
      return rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
    }

    // Back to nothing summed before any day.
    void EsqueceAntes() {
      for (Conta& conta : contas) conta.antes = {};
      corte.clear();
    }

    // Brings Conta::antes to the entries before `inicio`; a day before the
    // cut starts over from the first entry.
    HRESULT AvancaCorte(const std::string& inicio) {
      if (inicio < corte) EsqueceAntes();
      if (inicio == corte) return S_OK;
      // The month after the last one asked for: its entries are the ones
      // summed for that month.
      if (!periodo_de.empty() && corte == periodo_de && inicio == periodo_seguinte) {
        for (Conta& conta : contas) {
          if (__builtin_add_overflow(conta.antes.debitos, conta.periodo.debitos,
                                     &conta.antes.debitos) ||
              __builtin_add_overflow(conta.antes.creditos, conta.periodo.creditos,
                                     &conta.antes.creditos)) {
            EsqueceAntes();
            return DISP_E_OVERFLOW;
          }
        }
        corte = inicio;
        return S_OK;
      }
      HRESULT hr = Liga(antes_sql, corte, inicio);
      if (SUCCEEDED(hr)) hr = Soma(antes_sql, &Conta::antes, false);
      if (FAILED(hr)) {
        EsqueceAntes();  // part of the range may be summed
        return hr;
      }
      corte = inicio;
      return S_OK;
    }

    HRESULT SomaPeriodo(const std::string& inicio, uint16_t dia_final) {
      for (Conta& conta : contas) {
        conta.periodo = {};
        conta.movimentada = false;
      }
      periodo_de.clear();
      periodo_seguinte.clear();
      const std::string fim = IsoDeDia(dia_final);
      HRESULT hr = Liga(periodo_sql, inicio, fim);
      if (SUCCEEDED(hr)) hr = Soma(periodo_sql, &Conta::periodo, true);
      if (SUCCEEDED(hr) && inicio <= fim && dia_final < UINT16_MAX) {
        periodo_de = inicio;
        periodo_seguinte = IsoDeDia(static_cast<uint16_t>(dia_final + 1));
      }
      return hr;
    }

    static HRESULT Liga(CComando& c, const std::string& de, const std::string& ate) {
      c.Reinicia();
      return c.LigaTexto(1, de) == SQLITE_OK && c.LigaTexto(2, ate) == SQLITE_OK ? S_OK
                                                                                 : QVDB_E_BANCO;
    }

    // Adds the entries (or the totals) of the bound statement into the
    // totals `onde` of their accounts; DISP_E_OVERFLOW when a total leaves
    // 64 bits.
    HRESULT Soma(CComando& c, Totais Conta::*onde, bool marca) {
      int rc;
      while ((rc = c.Passo()) == SQLITE_ROW) {
        if (totais && c.Inteiro(3) != 0) {
          c.Reinicia();
          return DISP_E_OVERFLOW;
        }
        const int64_t valor = c.Inteiro(2);
        for (int lado = 0; lado < 2; ++lado) {
          if (c.Nulo(lado)) continue;
          const auto it = indice.find(static_cast<uint32_t>(c.Inteiro(lado)));
          if (it == indice.end()) continue;  // a title account: no balance
          Conta& conta = contas[it->second];
          int64_t& total = lado == 0 ? (conta.*onde).debitos : (conta.*onde).creditos;
          if (__builtin_add_overflow(total, valor, &total)) {
            c.Reinicia();
            return DISP_E_OVERFLOW;
          }
          if (marca) conta.movimentada = true;
        }
      }
      c.Reinicia();
      return rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
    }
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
};

}  // namespace

HRESULT CriaServicoSaldos(const IID& iid, void** objeto) {
  return CriaObjeto<CSaldos>(iid, objeto);
}

}  // namespace qv::suite
