// The entries service over the company's database: the table lancamentos,
// read inside the service's read transaction. ContaLancamentos reads the
// entries of its period whole, in one query, and keeps them by key, and
// PreparaMes does the same for a month that the kept period does not cover;
// until EncerraMes (or the next such read) an entry or its complement read by
// key costs no query. The transaction's snapshot makes the kept records the ones a query
// by key would give; a key not kept is read by key.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "suite/accounting_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kPorChave[] =
    "SELECT numero, posicao_complemento, data, valor, debito, credito, historico "
    "FROM lancamentos WHERE chave = ?1";
constexpr char kPorPeriodo[] =
    "SELECT numero, posicao_complemento, data, valor, debito, credito, historico, chave, "
    "complemento FROM lancamentos WHERE data BETWEEN ?1 AND ?2 ORDER BY data, chave";
constexpr char kComplemento[] = "SELECT complemento FROM lancamentos WHERE chave = ?1";

// Columns 0 to 6 of kPorChave (or kPorPeriodo) into the record of `chave`.
void LeColunas(CComando& c, uint32_t chave, _REG_LANCAMENTOPS* registro) {
  std::memset(registro, 0, sizeof *registro);
  registro->lNumero = static_cast<int32_t>(c.Inteiro(0));
  registro->lPosComplemento = static_cast<int32_t>(c.Inteiro(1));
  registro->lChave = chave;
  registro->iData = DiaDeIso(c.Texto(2));
  registro->iMes = MesDoDia(registro->iData);
  registro->cyValor = c.Inteiro(3);
  registro->lContaDebito = static_cast<uint32_t>(c.Inteiro(4));  // NULL reads as 0
  registro->lContaCredito = static_cast<uint32_t>(c.Inteiro(5));
  registro->iHistorico = static_cast<uint16_t>(c.Inteiro(6));
}

class CLancamentos final : public CServico<IQVCN_Lancamento> {
 public:
  CLancamentos() : CServico(IID_IQVCN_Lancamento) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->por_chave, kPorChave);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->por_periodo, kPorPeriodo);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->complemento, kComplemento);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    lista_.clear();
    Esquece();
    return S_OK;
  }

  HRESULT EncerraMes() override {
    Esquece();
    return sessao_ ? S_OK : QVDB_E_NAO_ABERTO;
  }

  // A month whose query fails keeps nothing: its entries are read by key.
  HRESULT PreparaMes(uint16_t mes) override {
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    const MesDoPeriodo periodo = *MesesDoPeriodo(mes, mes).begin();
    if (guardado_ && periodo.primeiro_dia >= inicio_guardado_ &&
        periodo.ultimo_dia <= fim_guardado_) {
      return S_OK;
    }
    (void)Guarda(periodo.primeiro_dia, periodo.ultimo_dia, nullptr);
    return S_OK;
  }

  HRESULT ContaLancamentos(uint16_t dia_inicial, uint16_t dia_final,
                           uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    lista_.clear();
    if (HRESULT hr = Guarda(dia_inicial, dia_final, &lista_); FAILED(hr)) {
      lista_.clear();
      return hr;
    }
    *quantidade = static_cast<uint32_t>(lista_.size());
    return S_OK;
  }

  HRESULT ListaLancamentos(uint32_t quantidade, uint32_t* chaves) override {
    if (quantidade > 0 && chaves == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    for (uint32_t i = 0; i < quantidade; ++i) chaves[i] = i < lista_.size() ? lista_[i] : 0;
    return S_OK;
  }

  HRESULT LeComplemento(BSTR* complemento, uint16_t, uint32_t chave) override {
    if (complemento == nullptr) return E_POINTER;
    *complemento = nullptr;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::u16string texto;
    if (const auto guardado = complementos_.find(chave); guardado != complementos_.end()) {
      texto = qv::text::Utf8ToUtf16(guardado->second);
    } else {
      CComando& c = sessao_->complemento;
      c.Reinicia();
      if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
      const int rc = c.Passo();
      if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
      if (rc != SQLITE_ROW) return QVDB_E_BANCO;
      texto = qv::text::Utf8ToUtf16(c.Texto(0));
    }
    *complemento = SysAllocStringLen(texto.data(), static_cast<uint32_t>(texto.size()));
    return *complemento != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT LeLancamentoMes(uint32_t chave, uint16_t, _REG_LANCAMENTOPS* registro) override {
    return LeLancamento(chave, registro);
  }

  HRESULT LeLancamento(uint32_t chave, _REG_LANCAMENTOPS* registro) override {
    if (registro == nullptr) return E_POINTER;
    std::memset(registro, 0, sizeof *registro);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (const auto lido = guardados_.find(chave); lido != guardados_.end()) {
      *registro = lido->second;
      return S_OK;
    }
    CComando& c = sessao_->por_chave;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    LeColunas(c, chave, registro);
    return S_OK;
  }

 private:
  // Reads the entries of [dia_inicial, dia_final] in one query and keeps them
  // by key (their keys, in date and key order, into `chaves` when given).
  // QVDB_E_BANCO, with nothing kept, when the query fails.
  HRESULT Guarda(uint16_t dia_inicial, uint16_t dia_final, std::vector<uint32_t>* chaves) {
    Esquece();
    CComando& c = sessao_->por_periodo;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(dia_inicial)) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      const uint32_t chave = static_cast<uint32_t>(c.Inteiro(7));
      LeColunas(c, chave, &guardados_[chave]);
      complementos_[chave] = c.Texto(8);
      if (chaves != nullptr) chaves->push_back(chave);
    }
    if (rc != SQLITE_DONE) {
      Esquece();
      return QVDB_E_BANCO;
    }
    guardado_ = true;
    inicio_guardado_ = dia_inicial;
    fim_guardado_ = dia_final;
    return S_OK;
  }

  void Esquece() {
    guardados_.clear();
    complementos_.clear();
    guardado_ = false;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando por_chave;
    CComando por_periodo;
    CComando complemento;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  std::vector<uint32_t> lista_;     // the keys of the last ContaLancamentos
  // The entries of the period last read whole (ContaLancamentos or
  // PreparaMes), by key, until EncerraMes; guardado_ says whether they are
  // all of [inicio_guardado_, fim_guardado_].
  std::unordered_map<uint32_t, _REG_LANCAMENTOPS> guardados_;
  std::unordered_map<uint32_t, std::string> complementos_;  // their complements (UTF-8)
  bool guardado_ = false;
  uint16_t inicio_guardado_ = 0;
  uint16_t fim_guardado_ = 0;
};

}  // namespace

HRESULT CriaServicoLancamentos(const IID& iid, void** objeto) {
  return CriaObjeto<CLancamentos>(iid, objeto);
}

}  // namespace qv::suite
