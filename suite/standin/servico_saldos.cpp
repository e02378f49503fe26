// The balances service over the company's database: for a range of days,
// every account that is not a title account, in chart order, with its
// balance before the range (opening balance plus earlier entries) and the
// range's debits and credits.
#include <cstring>
#include <memory>

#include "suite/accounting_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// ?1 first day, ?2 last day (ISO texts). The sums use the covering indexes
// on (debito, data, valor) and (credito, data, valor).
constexpr char kSaldos[] = R"sql(
SELECT c.chave,
       COALESCE(s.valor, 0),
       (SELECT COALESCE(SUM(valor), 0) FROM lancamentos WHERE debito = c.chave AND data < ?1),
       (SELECT COALESCE(SUM(valor), 0) FROM lancamentos WHERE credito = c.chave AND data < ?1),
       (SELECT COALESCE(SUM(valor), 0) FROM lancamentos
         WHERE debito = c.chave AND data BETWEEN ?1 AND ?2),
       (SELECT COALESCE(SUM(valor), 0) FROM lancamentos
         WHERE credito = c.chave AND data BETWEEN ?1 AND ?2),
       EXISTS (SELECT 1 FROM lancamentos WHERE debito = c.chave AND data BETWEEN ?1 AND ?2)
         OR EXISTS (SELECT 1 FROM lancamentos WHERE credito = c.chave AND data BETWEEN ?1 AND ?2)
FROM contas AS c LEFT JOIN saldos_iniciais AS s ON s.conta = c.chave
WHERE c.tipo <> 'T'
ORDER BY c.ordem
)sql";

class CSaldos final : public CServico<IQVCN_Saldo> {
 public:
  CSaldos() : CServico(IID_IQVCN_Saldo) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->saldos, kSaldos);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    return S_OK;
  }

  HRESULT LeSaldos(uint16_t dia_inicial, uint16_t dia_final, uint32_t capacidade,
                   uint32_t* quantidade, REG_SALDO_IN68_PS* saldos, int32_t) override {
    if (quantidade == nullptr || (capacidade > 0 && saldos == nullptr)) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->saldos;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(dia_inicial)) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    uint32_t n = 0;
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      int64_t abertura = 0;
      if (__builtin_add_overflow(c.Inteiro(1), c.Inteiro(2), &abertura) ||
          __builtin_sub_overflow(abertura, c.Inteiro(3), &abertura)) {
        return DISP_E_OVERFLOW;
      }
      if (abertura == 0 && c.Inteiro(6) == 0) continue;
      if (n == capacidade) {
        *quantidade = n;
        return S_FALSE;
      }
      REG_SALDO_IN68_PS& saldo = saldos[n++];
      std::memset(&saldo, 0, sizeof saldo);
      saldo.lConta = static_cast<uint32_t>(c.Inteiro(0));
      saldo.cySaldoAnterior = abertura;
      saldo.cyDebitos = c.Inteiro(4);
      saldo.cyCreditos = c.Inteiro(5);
    }
    if (rc == SQLITE_DONE) {
      *quantidade = n;
      return S_OK;
    }
    // The statement is sound, so a plain SQLITE_ERROR while it runs is SUM()
    // stopping with "integer overflow": a total that leaves 64 bits.
    if (sqlite3_errcode(sessao_->banco.banco().get()) == SQLITE_ERROR) return DISP_E_OVERFLOW;
    return QVDB_E_BANCO;
  }

 private:
  struct Sessao {
    CBancoEmpresa banco;  // before the statement that uses it
    CComando saldos;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
};

}  // namespace

HRESULT CriaServicoSaldos(const IID& iid, void** objeto) {
  return CriaObjeto<CSaldos>(iid, objeto);
}

}  // namespace qv::suite
