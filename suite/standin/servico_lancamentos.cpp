// The entries service over the company's database: the table lancamentos,
// read inside the service's read transaction. ContaLancamentos reads the keys
// of its period's entries (the index on date and key alone; on PostgreSQL as
// arrays of kLoteChaves keys) and keeps them in
// the order it lists them, and PreparaMes does the same for a month that the
// kept period does not cover. Until EncerraMes (or the next such read) the
// records and complements of those entries are read in windows of kJanela
// entries in that order, from one query over the period that steps on from
// window to window (on PostgreSQL a cursor fetched a window at a time), so
// that reading the period in its order reads each row once and the memory
// held is the period's keys plus one window, whatever the month's size. The
// transaction's snapshot makes the window's records the ones a query by key
// would give; a key not kept is read by key, and a read in order that lands
// elsewhere than where the query stands starts the query again there.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "suite/accounting_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/chaves_do_periodo.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kPorChave[] =
    "SELECT numero, posicao_complemento, data, valor, debito, credito, historico "
    "FROM lancamentos WHERE chave = ?1";
constexpr char kPorPeriodo[] =
    "SELECT chave FROM lancamentos WHERE data BETWEEN ?1 AND ?2 ORDER BY data, chave";
// The keys come from PostgreSQL this many at a time (the LIMIT below).
constexpr uint32_t kLoteChaves = 16384;
// On PostgreSQL the keys of kPorPeriodo come as arrays of up to kLoteChaves
// keys, each the keys after (day ?1, key ?3) up to day ?2 with the day of
// its last key: the aggregate takes the rows as the sorted subquery gives
// them (nothing at the outer level, no join or grouping, reorders them), and
// the server sends one value a batch instead of a message a key.
constexpr char kPorPeriodoEmVetor[] =
    "SELECT array_agg(chave), max(data) FROM (SELECT data, chave FROM lancamentos "
    "WHERE (data, chave) > (?1, ?3) AND data <= ?2 ORDER BY data, chave LIMIT 16384) AS lote";
static_assert(kLoteChaves == 16384);
// The entries from (day ?1, key ?3) on, up to day ?2, in the order of
// kPorPeriodo: a range of the index lancamentos_por_data, read a window at a
// time.
// kFluxoComComplemento adds the complement: a period's windows are read
// without it (the IN86 generation never asks the service for one) until a
// complement of the period is asked for.
constexpr char kFluxoSql[] =
    "SELECT numero, posicao_complemento, data, valor, debito, credito, historico, chave "
    "FROM lancamentos WHERE (data, chave) >= (?1, ?3) AND data <= ?2 ORDER BY data, chave";
constexpr char kFluxoComComplemento[] =
    "SELECT numero, posicao_complemento, data, valor, debito, credito, historico, chave, "
    "complemento FROM lancamentos WHERE (data, chave) >= (?1, ?3) AND data <= ?2 "
    "ORDER BY data, chave";
// The entries a window holds: its records (and complements, once asked for)
// are what the service holds besides the period's keys.
constexpr uint32_t kJanela = 4096;
constexpr char kComplemento[] = "SELECT complemento FROM lancamentos WHERE chave = ?1";

// The day of the last ISO date read: the entries of a period come in date
// order, so most rows repeat the date of the row before.
class CDiaLido {
 public:
  uint16_t Dia(std::string_view iso) {
    if (iso.size() != sizeof iso_ || std::memcmp(iso.data(), iso_, sizeof iso_) != 0) {
      dia_ = DiaDeIso(iso);
      if (iso.size() == sizeof iso_) {
        std::memcpy(iso_, iso.data(), sizeof iso_);
      } else {
        std::memset(iso_, 0, sizeof iso_);  // no ISO date matches it
      }
    }
    return dia_;
  }

 private:
  char iso_[10] = {};  // "YYYY-MM-DD" of dia_; zeros before the first read
  uint16_t dia_ = DiaDeIso("");
};

// Columns 0 to 6 of kPorChave (or kFluxoSql) into the record of `chave`.
void LeColunas(CComando& c, uint32_t chave, CDiaLido& dias, _REG_LANCAMENTOPS* registro) {
  std::memset(registro, 0, sizeof *registro);
  registro->lNumero = static_cast<int32_t>(c.Inteiro(0));
  registro->lPosComplemento = static_cast<int32_t>(c.Inteiro(1));
  registro->lChave = chave;
  registro->iData = dias.Dia(c.Texto(2));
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
    if (SUCCEEDED(hr)) {
      hr = nova->banco.banco().Postgres()
               ? PreparaComando(nova->banco, nova->por_periodo_em_vetor, kPorPeriodoEmVetor)
               : PreparaComando(nova->banco, nova->por_periodo, kPorPeriodo);
    }
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->complemento, kComplemento);
    if (SUCCEEDED(hr)) hr = PreparaEmLotes(nova->banco, nova->fluxo, kFluxoSql, kJanela);
    if (SUCCEEDED(hr)) {
      hr = PreparaEmLotes(nova->banco, nova->fluxo_com_complemento, kFluxoComComplemento, kJanela);
    }
    if (FAILED(hr)) return hr;
    Esquece();
    lista_.clear();
    sessao_ = std::move(nova);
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
    (void)Guarda(periodo.primeiro_dia, periodo.ultimo_dia);
    return S_OK;
  }

  HRESULT ContaLancamentos(uint16_t dia_inicial, uint16_t dia_final,
                           uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    lista_.clear();
    if (HRESULT hr = Guarda(dia_inicial, dia_final); FAILED(hr)) return hr;
    lista_na_guarda_ = true;
    *quantidade = static_cast<uint32_t>(chaves_.size());
    return S_OK;
  }

  HRESULT ListaLancamentos(uint32_t quantidade, uint32_t* chaves) override {
    if (quantidade > 0 && chaves == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    const std::vector<uint32_t>& lista = lista_na_guarda_ ? chaves_ : lista_;
    for (uint32_t i = 0; i < quantidade; ++i) chaves[i] = i < lista.size() ? lista[i] : 0;
    return S_OK;
  }

  HRESULT LeComplemento(BSTR* complemento, uint16_t, uint32_t chave) override {
    if (complemento == nullptr) return E_POINTER;
    *complemento = nullptr;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::u16string texto;
    if (const size_t i = ComplementoGuardado(chave); i != kNenhum) {
      texto = qv::text::Utf8ToUtf16(std::string_view(textos_).substr(
          inicio_texto_[i], inicio_texto_[i + 1] - inicio_texto_[i]));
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
    if (const size_t i = Guardado(chave); i != kNenhum) {
      *registro = registros_[i];
      return S_OK;
    }
    CComando& c = sessao_->por_chave;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    LeColunas(c, chave, dias_, registro);
    return S_OK;
  }

 private:
  // Reads the keys of the entries of [dia_inicial, dia_final] in one query
  // and keeps them, in date and key order. QVDB_E_BANCO, with nothing kept,
  // when the query fails.
  HRESULT Guarda(uint16_t dia_inicial, uint16_t dia_final) {
    Esquece();
    const bool lidas = sessao_->banco.banco().Postgres() ? GuardaEmVetores(dia_inicial, dia_final)
                                                         : GuardaEmLinhas(dia_inicial, dia_final);
    if (!lidas) {
      Esquece();
      return QVDB_E_BANCO;
    }
    chaves_.shrink_to_fit();
    guardado_ = true;
    inicio_guardado_ = dia_inicial;
    fim_guardado_ = dia_final;
    return S_OK;
  }

  // The position of `chave` in a window that holds its complement, or
  // kNenhum for a complement to read by key. The first complement asked for
  // in a period's window read without them has the period's later windows
  // read with them, and this one read again so (the transaction's snapshot
  // gives the same rows).
  size_t ComplementoGuardado(uint32_t chave) {
    const size_t i = Guardado(chave);
    if (i == kNenhum || com_complementos_) return i;
    const size_t posicao = inicio_janela_ + i;
    com_complementos_ = true;
    FechaFluxo();
    if (!LeJanela(inicio_janela_)) return kNenhum;
    if (posicao < inicio_janela_ || posicao >= inicio_janela_ + registros_.size()) return kNenhum;
    return posicao - inicio_janela_;
  }

  CComando& Fluxo() { return com_complementos_ ? sessao_->fluxo_com_complemento : sessao_->fluxo; }

  // The period's keys into chaves_, a row each (SQLite).
  bool GuardaEmLinhas(uint16_t dia_inicial, uint16_t dia_final) {
    CComando& c = sessao_->por_periodo;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(dia_inicial)) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK) {
      return false;
    }
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) chaves_.push_back(static_cast<uint32_t>(c.Inteiro(0)));
    c.Reinicia();
    return rc == SQLITE_DONE;
  }

  // The period's keys into chaves_, an array of kLoteChaves at a time
  // (PostgreSQL), each batch from the day and key the one before ended on;
  // a short batch is the last. Keys are at least 1: the first batch starts
  // after key 0 of the first day.
  bool GuardaEmVetores(uint16_t dia_inicial, uint16_t dia_final) {
    CComando& c = sessao_->por_periodo_em_vetor;
    std::string dia = IsoDeDia(dia_inicial);
    uint32_t chave = 0;
    if (c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK) return false;
    for (;;) {
      c.Reinicia();
      if (c.LigaTexto(1, dia) != SQLITE_OK || c.LigaInteiro(3, chave) != SQLITE_OK) return false;
      const size_t antes = chaves_.size();
      if (c.Passo() != SQLITE_ROW || !c.Inteiros(0, chaves_)) {
        c.Reinicia();
        return false;
      }
      const size_t lidas = chaves_.size() - antes;
      if (lidas < kLoteChaves) break;
      dia.assign(c.Texto(1));
      chave = chaves_.back();
    }
    c.Reinicia();  // lets go of the last batch
    return true;
  }

  // Starts the period's query at the kept entry of position `inicio`: at
  // the period's first day for the first entry, else at the day a query by
  // key gives for it. False, with no query running, when that fails.
  bool AbreFluxo(size_t inicio) {
    FechaFluxo();
    std::string dia = IsoDeDia(inicio_guardado_);
    uint32_t chave = 0;
    if (inicio > 0) {
      CComando& c = sessao_->por_chave;
      c.Reinicia();
      if (c.LigaInteiro(1, chaves_[inicio]) != SQLITE_OK || c.Passo() != SQLITE_ROW) return false;
      dia.assign(c.Texto(2));
      chave = chaves_[inicio];
    }
    CComando& f = Fluxo();
    if (f.LigaTexto(1, dia) != SQLITE_OK || f.LigaTexto(2, IsoDeDia(fim_guardado_)) != SQLITE_OK ||
        f.LigaInteiro(3, chave) != SQLITE_OK) {
      return false;
    }
    proximo_do_fluxo_ = inicio;
    return true;
  }

  void FechaFluxo() {
    if (sessao_) {
      sessao_->fluxo.Reinicia();
      sessao_->fluxo_com_complemento.Reinicia();
    }
    proximo_do_fluxo_ = kNenhum;
  }

  // Reads into the window the records (and the complements, once asked for
  // in the period) of the kept entries
  // from position `inicio` on, at most kJanela of them, from the period's
  // query where it stands (started again there when it stands elsewhere).
  // False, with an empty window, when the query fails; the window stops at
  // the first row that is not the kept entry of its position, and the query
  // is then started again at the next window.
  bool LeJanela(size_t inicio) {
    EsqueceJanela();
    if (proximo_do_fluxo_ != inicio && !AbreFluxo(inicio)) return false;
    CComando& c = Fluxo();
    const size_t fim = std::min(chaves_.size(), inicio + kJanela);
    int rc = SQLITE_ROW;
    size_t i = inicio;
    while (i < fim && (rc = c.Passo()) == SQLITE_ROW) {
      const uint32_t chave = static_cast<uint32_t>(c.Inteiro(7));
      if (chaves_[i] != chave) break;
      LeColunas(c, chave, dias_, &registros_.emplace_back());
      if (com_complementos_) {
        textos_ += c.Texto(8);
        inicio_texto_.push_back(textos_.size());
      }
      ++i;
    }
    if (i < fim) FechaFluxo();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      EsqueceJanela();
      return false;
    }
    if (i == fim) proximo_do_fluxo_ = i;
    inicio_janela_ = inicio;
    return true;
  }

  void EsqueceJanela() {
    registros_.clear();
    textos_.clear();
    inicio_texto_.assign(1, 0);
    inicio_janela_ = 0;
  }

  // Lets go of the kept period; the list of the last ContaLancamentos stays.
  void Esquece() {
    if (lista_na_guarda_) lista_ = std::move(chaves_);
    lista_na_guarda_ = false;
    chaves_.clear();
    chaves_.shrink_to_fit();
    procura_.Esquece();
    FechaFluxo();
    EsqueceJanela();
    guardado_ = false;
    com_complementos_ = false;
  }

  // No position: the one CProcuraDeChaves answers for a key not kept.
  static constexpr size_t kNenhum = CProcuraDeChaves::kNenhuma;

  // The position of `chave` in the window, or kNenhum for a key to read by
  // key. The generators read the keys in the order they were listed, each
  // once or twice in a row (the entry, then its complement): a read in that
  // order of the next position past the window reads the next window from
  // there. Any other read (CProcuraDeChaves) is answered from the window
  // when the window holds it and by key otherwise, so that reads out of
  // order do not read a window each.
  size_t Guardado(uint32_t chave) {
    const auto [i, em_ordem] = procura_.Procura(chaves_, chave);
    if (i == kNenhum) return kNenhum;
    if (i < inicio_janela_ || i >= inicio_janela_ + registros_.size()) {
      if (!em_ordem || !LeJanela(i) || registros_.empty()) return kNenhum;
    }
    return i - inicio_janela_;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando por_chave;
    CComando por_periodo;           // prepared on SQLite only
    CComando por_periodo_em_vetor;  // prepared on PostgreSQL only
    CComando complemento;
    CComando fluxo;
    CComando fluxo_com_complemento;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  // The keys of the last ContaLancamentos: chaves_ while they are the kept
  // period (lista_na_guarda_), lista_ once another period is kept or none.
  std::vector<uint32_t> lista_;
  bool lista_na_guarda_ = false;
  // The keys of the entries of the period last read (ContaLancamentos or
  // PreparaMes), in the order of the query, until EncerraMes; guardado_
  // says whether they are all of [inicio_guardado_, fim_guardado_]. A key
  // appears once (the table's primary key).
  std::vector<uint32_t> chaves_;
  // The window: the records of the kept entries from position inicio_janela_
  // on, and, when com_complementos_, their complements (UTF-8) one after the
  // other: the complement of registros_[i] runs from inicio_texto_[i] to
  // inicio_texto_[i + 1].
  std::vector<_REG_LANCAMENTOPS> registros_;
  std::string textos_;
  std::vector<size_t> inicio_texto_ = {0};
  size_t inicio_janela_ = 0;
  // Where Guardado finds a key among the kept entries.
  CProcuraDeChaves procura_;
  // The position of the kept entry the period's query gives at its next
  // step; kNenhum when it is not running.
  size_t proximo_do_fluxo_ = kNenhum;
  CDiaLido dias_;
  bool guardado_ = false;
  // A complement of the kept period was asked for: its windows are read
  // with their complements (kFluxoComComplemento).
  bool com_complementos_ = false;
  uint16_t inicio_guardado_ = 0;
  uint16_t fim_guardado_ = 0;
};

}  // namespace

HRESULT CriaServicoLancamentos(const IID& iid, void** objeto) {
  return CriaObjeto<CLancamentos>(iid, objeto);
}

}  // namespace qv::suite
