// The stock service over the company's database: the tables
// movimentos_estoque (listed by range of days in the order (data, chave),
// read by key) and inventario (the entries of one day and branch, in the
// order of its column ordem). ContaMovimentos reads the keys and days of its
// period's movements in one query and keeps them in the order it lists them
// until the next ContaMovimentos; the records of those movements are read in
// windows of kJanela movements in that order, one query a window, so that
// reading the period in its order costs a query per window and the memory
// held is the period's keys and days (6 bytes a movement) plus one window,
// whatever the month's size. The read transaction's snapshot makes the
// window's records the ones a query by key would give; a key not kept
// (outside the period), one read out of the listed order that the window
// does not hold, or a cost that does not fit the record is read by key.
#include <cstring>
#include <memory>
#include <vector>

#include "suite/inventory_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/chaves_do_periodo.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kMovimento[] =
    "SELECT data, filial, produto, tipo, tipo_documento, documento, quantidade, custo_unitario "
    "FROM movimentos_estoque WHERE chave = ?1";
constexpr char kPorPeriodo[] =
    "SELECT chave, data FROM movimentos_estoque WHERE data BETWEEN ?1 AND ?2 ORDER BY data, chave";
// The movements from (day ?1, key ?3) on, up to day ?2, in the order of
// kPorPeriodo: a range of the index movimentos_estoque_por_data.
constexpr char kJanelaSql[] =
    "SELECT data, filial, produto, tipo, tipo_documento, documento, quantidade, custo_unitario, "
    "chave FROM movimentos_estoque WHERE (data, chave) >= (?1, ?3) AND data <= ?2 "
    "ORDER BY data, chave LIMIT ?4";
// The movements a window holds (400 bytes of record each).
constexpr uint32_t kJanela = 4096;
constexpr char kInventario[] =
    "SELECT produto, quantidade, custo_unitario FROM inventario "
    "WHERE filial = ?1 AND data = ?2 AND (?3 = 0 OR produto = ?3) ORDER BY ordem";

// The cost value of a record for a unit cost of the database; false when it
// does not fit (a database edited by hand: the importer lets none in).
bool ValorDeCusto(int64_t custo_unitario, int64_t& valor) {
  return !__builtin_mul_overflow(custo_unitario, kEscalaCusto, &valor);
}

// Columns 0 to 7 of kMovimento (or kPorPeriodo) into the record of `chave`:
// false, with the record left zero, when the cost does not fit.
bool LeColunas(CComando& c, uint32_t chave, _REG_MOVESTOQUEPS* movimento) {
  std::memset(movimento, 0, sizeof *movimento);
  int64_t custo = 0;  // a packed field takes no reference
  if (!ValorDeCusto(c.Inteiro(7), custo)) return false;
  movimento->lChave = chave;
  movimento->iData = DiaDeIso(c.Texto(0));
  movimento->iFilial = static_cast<uint16_t>(c.Inteiro(1));
  movimento->lProduto = static_cast<uint32_t>(c.Inteiro(2));
  movimento->cTipo = static_cast<uint8_t>(c.Inteiro(3));
  movimento->iTipoDocumento = static_cast<uint16_t>(c.Inteiro(4));
  CopiaTexto(movimento->cDocumento, c.Texto(5));
  movimento->cyQuantidade = c.Inteiro(6);
  movimento->cyCusto = custo;
  return true;
}

class CEstoque final : public CServico<IQVES_Estoque> {
 public:
  CEstoque() : CServico(IID_IQVES_Estoque) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t, int32_t opcao) override {
    if (opcao != kAberturaEstoque) return E_INVALIDARG;
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->movimento, kMovimento);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->por_periodo, kPorPeriodo);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->inventario, kInventario);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->janela, kJanelaSql);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    Esquece();
    inventario_.clear();
    return S_OK;
  }

  HRESULT ContaMovimentos(uint16_t dia_inicial, uint16_t dia_final, uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    Esquece();
    CComando& c = sessao_->por_periodo;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(dia_inicial)) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      periodo_.Acrescenta(static_cast<uint32_t>(c.Inteiro(0)), DiaDeIso(c.Texto(1)));
    }
    c.Reinicia();  // frees the rows a PostgreSQL run holds
    if (rc != SQLITE_DONE) {
      Esquece();
      return QVDB_E_BANCO;
    }
    fim_periodo_ = dia_final;
    *quantidade = static_cast<uint32_t>(periodo_.Tamanho());
    return S_OK;
  }

  HRESULT ListaMovimentos(uint32_t quantidade, int32_t inicio, uint32_t* chaves) override {
    if (quantidade > 0 && chaves == nullptr) return E_POINTER;
    if (inicio < 0) return E_INVALIDARG;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    const size_t primeiro = static_cast<size_t>(inicio);
    for (uint32_t i = 0; i < quantidade; ++i) {
      const size_t posicao = primeiro + i;
      chaves[i] = posicao < periodo_.Tamanho() ? periodo_.Chave(posicao) : 0;
    }
    return S_OK;
  }

  HRESULT LeMovimento(uint32_t chave, _REG_MOVESTOQUEPS* movimento) override {
    if (movimento == nullptr) return E_POINTER;
    std::memset(movimento, 0, sizeof *movimento);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (const size_t i = NaJanela(chave); i != CChavesDoPeriodo::kNenhuma && validos_[i]) {
      *movimento = janela_[i];
      return S_OK;
    }
    CComando& c = sessao_->movimento;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    return LeColunas(c, chave, movimento) ? S_OK : DISP_E_OVERFLOW;
  }

  HRESULT ContaInventario(uint16_t filial, int32_t selecao, uint16_t dia, uint32_t produto,
                          int32_t ordem, uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (selecao != 0 || ordem != 1) return E_INVALIDARG;
    inventario_.clear();
    CComando& c = sessao_->inventario;
    c.Reinicia();
    if (c.LigaInteiro(1, filial) != SQLITE_OK || c.LigaTexto(2, IsoDeDia(dia)) != SQLITE_OK ||
        c.LigaInteiro(3, produto) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      EntradaInventario entrada;
      entrada.produto = static_cast<uint32_t>(c.Inteiro(0));
      entrada.quantidade = c.Inteiro(1);
      if (!ValorDeCusto(c.Inteiro(2), entrada.custo)) {
        c.Reinicia();
        inventario_.clear();
        return DISP_E_OVERFLOW;
      }
      inventario_.push_back(entrada);
    }
    c.Reinicia();  // frees the rows a PostgreSQL run holds
    if (rc != SQLITE_DONE) {
      inventario_.clear();
      return QVDB_E_BANCO;
    }
    filial_inventario_ = filial;
    dia_inventario_ = dia;
    *quantidade = static_cast<uint32_t>(inventario_.size());
    return S_OK;
  }

  HRESULT LeInventario(uint32_t quantidade, _REG_INVENTARIOPS* entradas) override {
    if (quantidade > 0 && entradas == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    for (uint32_t i = 0; i < quantidade; ++i) {
      std::memset(&entradas[i], 0, sizeof entradas[i]);
      if (i < inventario_.size()) {
        entradas[i].lProduto = inventario_[i].produto;
        entradas[i].iFilial = filial_inventario_;
        entradas[i].iData = dia_inventario_;
        entradas[i].cyQuantidade = inventario_[i].quantidade;
        entradas[i].cyCusto = inventario_[i].custo;
      }
    }
    return S_OK;
  }

 private:
  // The place in the window of the kept movement `chave`, reading the next
  // window for a read in the listed order past the window; kNenhuma for a
  // key to read by key.
  size_t NaJanela(uint32_t chave) {
    const CChavesDoPeriodo::Leitura l = periodo_.Procura(chave);
    if (l.posicao == CChavesDoPeriodo::kNenhuma) return CChavesDoPeriodo::kNenhuma;
    if (l.posicao < inicio_janela_ || l.posicao >= inicio_janela_ + janela_.size()) {
      if (!l.em_ordem || !LeJanela(l.posicao) || janela_.empty()) {
        return CChavesDoPeriodo::kNenhuma;
      }
    }
    return l.posicao - inicio_janela_;
  }

  // Reads into the window the records of the kept movements from position
  // `inicio` on, at most kJanela of them. False, with an empty window, when
  // the query fails; the window stops at the first row that is not the kept
  // movement of its position.
  bool LeJanela(size_t inicio) {
    EsqueceJanela();
    CComando& c = sessao_->janela;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(periodo_.Dia(inicio))) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(fim_periodo_)) != SQLITE_OK ||
        c.LigaInteiro(3, periodo_.Chave(inicio)) != SQLITE_OK ||
        c.LigaInteiro(4, kJanela) != SQLITE_OK) {
      return false;
    }
    int rc;
    size_t i = inicio;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      const uint32_t chave = static_cast<uint32_t>(c.Inteiro(8));
      if (i >= periodo_.Tamanho() || periodo_.Chave(i) != chave) break;
      validos_.push_back(LeColunas(c, chave, &janela_.emplace_back()));
      ++i;
    }
    c.Reinicia();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      EsqueceJanela();
      return false;
    }
    inicio_janela_ = inicio;
    return true;
  }

  void EsqueceJanela() {
    janela_.clear();
    validos_.clear();
    inicio_janela_ = 0;
  }

  void Esquece() {
    periodo_.Esquece();
    EsqueceJanela();
    fim_periodo_ = 0;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando movimento;
    CComando por_periodo;
    CComando inventario;
    CComando janela;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  // The keys and days of the movements of the last ContaMovimentos, in its
  // order, and the last day of its period.
  CChavesDoPeriodo periodo_;
  uint16_t fim_periodo_ = 0;
  // The window: the records of the kept movements from position
  // inicio_janela_ on; validos_[i] is false where the cost did not fit the
  // record (read by key, which says so).
  std::vector<_REG_MOVESTOQUEPS> janela_;
  std::vector<bool> validos_;
  size_t inicio_janela_ = 0;
  // The entries of the last ContaInventario, of its branch and day: what
  // their records hold besides zeros (20 bytes of the record's 310).
  struct EntradaInventario {
    uint32_t produto = 0;
    int64_t quantidade = 0;
    int64_t custo = 0;
  };
  std::vector<EntradaInventario> inventario_;
  uint16_t filial_inventario_ = 0;
  uint16_t dia_inventario_ = 0;
};

}  // namespace

HRESULT CriaServicoEstoque(const IID& iid, void** objeto) {
  return CriaObjeto<CEstoque>(iid, objeto);
}

}  // namespace qv::suite
