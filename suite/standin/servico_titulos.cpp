// The bills service over the company's database: the tables titulos and
// baixas. A period query lists positions (month, sequence) in that order;
// bills and settlements are then read by position.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "suite/financial_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// Abre prepares four statements against the company's database in one session, and the other calls
// run on them. ConsultaPeriodo keeps a list of positions that LePosicoes copies out; LeTitulos and
// LeTitulo then read the bill at a given position through Le. ContaBaixas and LeBaixas share the
// dates kept by DefineFiltroBaixas, so a count and the read after it agree only while the filter
// stays the same. Each statement is reset before its parameters are bound and again once its rows
// are read.
constexpr char kConsulta[] =
    "SELECT mes, sequencia FROM titulos WHERE emissao BETWEEN ?1 AND ?2 "
    "AND (?3 = '' OR tipo = ?3) ORDER BY mes, sequencia";
// Le reads these columns by index, from chave at 0 to complemento at 9, so a change of order here
// needs the same change there.
constexpr char kTitulo[] =
    "SELECT chave, tipo, participante, tipo_documento, documento, emissao, vencimento, valor, "
    "historico, complemento FROM titulos WHERE mes = ?1 AND sequencia = ?2";
// The aggregates give one row even when no bill matches, so COUNT(t.chave) is what tells a missing
// bill (0) from a bill without settlements (1, through the LEFT JOIN). With settlements on 31
// December and 10 January and a filter for January, the row is 1, 2, 2: one inside the filter, two
// in all, bill found.
constexpr char kContaBaixas[] =
    "SELECT COALESCE(SUM(b.data BETWEEN ?3 AND ?4), 0), COUNT(b.numero), COUNT(t.chave) "
    "FROM titulos t LEFT JOIN baixas b ON b.titulo = t.chave WHERE t.mes = ?1 AND t.sequencia = ?2";
// The thirteen amounts from principal to outras_deducoes sit at columns 3 to 15, and LeBaixas
// copies them by position into cyValores.
constexpr char kBaixas[] =
    "SELECT b.numero, b.data, t.participante, b.principal, b.saldo, b.desconto, b.juros, b.multa, "
    "b.correcao, b.abatimento, b.devolucao, b.despesas, b.acrescimos, b.irrf, b.retencoes, "
    "b.outras_deducoes FROM titulos t JOIN baixas b ON b.titulo = t.chave "
    "WHERE t.mes = ?1 AND t.sequencia = ?2 AND b.data BETWEEN ?3 AND ?4 ORDER BY b.data, b.numero";

// The dates a filter lets through when none was set.
constexpr char kAntesDeTudo[] = "0000-00-00";
// Dates are compared as ISO text, so a bound of nines sorts after every four-digit year and the
// BETWEEN of the queries needs no special case for an unset filter.
constexpr char kDepoisDeTudo[] = "9999-99-99";


// LF -> CR LF, the line ends the callers of the suite expect.
std::u16string LinhasComCR(std::string_view utf8) {
  std::string texto;
  texto.reserve(utf8.size());
  for (char c : utf8) {
    // Working byte by byte is sound in UTF-8, where the LF byte is never part of a longer
    // character.
    if (c == '\n') texto += '\r';
    texto += c;
  }
  return qv::text::Utf8ToUtf16(texto);
}

class CTitulos final : public CServico<IQVFN_RecPag> {
 public:
  CTitulos() : CServico(IID_IQVFN_RecPag) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    // The new session is built aside and takes the place of the old one only when every statement
    // is ready; a failed Abre leaves an earlier session, its positions and its filter in use.
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->consulta, kConsulta);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->titulo, kTitulo);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->conta_baixas, kContaBaixas);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->baixas, kBaixas);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    // Positions and filter dates belong to the company that was open before, so both go back to
    // their initial state with the new session.
    posicoes_.clear();
    filtro_inicio_ = kAntesDeTudo;
    filtro_fim_ = kDepoisDeTudo;
    return S_OK;
  }

  HRESULT ConsultaPeriodo(BSTR selecao, uint16_t dia_inicial, uint16_t dia_final, int32_t opcao1,
                          int32_t opcao2, BSTR situacao, int32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::string tipo = qv::com::BstrToCp1252(selecao);
    // An empty type makes the query's ?3 = '' true, which lets through both kinds of bill; an
    // empty selection has the same effect.
    if (tipo == kSelecaoTodos) tipo.clear();
    if ((!tipo.empty() && tipo != "R" && tipo != "P") || opcao1 != 0 || opcao2 != 0 ||
        qv::com::BstrToCp1252(situacao) != kSituacaoLancadaTexto) {
      return E_INVALIDARG;
    }
    CComando& c = sessao_->consulta;
    c.Reinicia();
    if (c.LigaTexto(1, IsoDeDia(dia_inicial)) != SQLITE_OK ||
        c.LigaTexto(2, IsoDeDia(dia_final)) != SQLITE_OK || c.LigaTexto(3, tipo) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    // Rows are gathered in a local list, so an error halfway leaves the positions of the previous
    // query untouched.
    std::vector<tagREG_POSRECPAGPS> lidas;
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      tagREG_POSRECPAGPS p{};
      p.iMes = static_cast<uint16_t>(c.Inteiro(0));
      p.lSequencia = static_cast<int32_t>(c.Inteiro(1));
      lidas.push_back(p);
    }
    c.Reinicia();
    if (rc != SQLITE_DONE) return QVDB_E_BANCO;
    // Bill keys are 32-bit; a company with more than 2^31 bills is not in sight.
    posicoes_ = std::move(lidas);
    *quantidade = static_cast<int32_t>(posicoes_.size());
    return S_OK;
  }

  HRESULT Prepara() override { return sessao_ ? S_OK : QVDB_E_NAO_ABERTO; }

  HRESULT LePosicoes(int32_t quantidade, tagREG_POSRECPAGPS* posicoes) override {
    if (quantidade < 0) return E_INVALIDARG;
    if (quantidade > 0 && posicoes == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    const size_t n = static_cast<size_t>(quantidade);
    if (n > 0) std::memset(posicoes, 0, sizeof(tagREG_POSRECPAGPS) * n);
    // Slots beyond the stored positions stay zero and the call still succeeds: with 3 asked for
    // and 2 stored, the third is a zero record.
    for (size_t i = 0; i < n && i < posicoes_.size(); ++i) posicoes[i] = posicoes_[i];
    return S_OK;
  }

  HRESULT LeTitulos(int32_t quantidade, const tagREG_POSRECPAGPS* posicoes,
                    tagREG_RECPAGPS* titulos) override {
    if (quantidade < 0) return E_INVALIDARG;
    if (quantidade > 0 && (posicoes == nullptr || titulos == nullptr)) return E_POINTER;
    const size_t n = static_cast<size_t>(quantidade);
    if (n > 0) std::memset(titulos, 0, sizeof(tagREG_RECPAGPS) * n);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    // A missing bill leaves its record zero and the loop goes on, so the caller gets the other
    // records together with the not-found result. Any other failure ends the loop at once, with
    // the later records still zero.
    HRESULT resultado = S_OK;
    for (size_t i = 0; i < n; ++i) {
      const HRESULT hr = Le(posicoes[i].iMes, posicoes[i].lSequencia, titulos[i], nullptr);
      if (hr == QVDB_E_NAO_ENCONTRADO) {
        resultado = hr;
      } else if (FAILED(hr)) {
        return hr;
      }
    }
    return resultado;
  }

  HRESULT LeTitulo(int32_t sequencia, uint16_t mes, tagREG_RECPAGPS* titulo,
                   BSTR* complemento) override {
    if (complemento != nullptr) *complemento = nullptr;
    if (titulo == nullptr || complemento == nullptr) return E_POINTER;
    // The record is cleared before the session is checked, so a call on a closed service also
    // leaves it zero.
    std::memset(titulo, 0, sizeof *titulo);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    return Le(mes, sequencia, *titulo, complemento);
  }

  HRESULT DefineFiltroBaixas(_REG_FILTROBAIXAPS filtro) override {
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    // A refused status returns before the dates are touched, so the earlier filter stays in force.
    if (filtro.cSituacao != kSituacaoLancada) return E_INVALIDARG;
    filtro_inicio_ = IsoDeDia(filtro.iDiaInicial);
    filtro_fim_ = IsoDeDia(filtro.iDiaFinal);
    return S_OK;
  }

  HRESULT ContaBaixas(uint16_t mes, int32_t sequencia, uint16_t* quantidade,
                      uint16_t* total) override {
    if (quantidade != nullptr) *quantidade = 0;
    if (total != nullptr) *total = 0;
    if (quantidade == nullptr || total == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->conta_baixas;
    if (HRESULT hr = Liga(c, mes, sequencia); FAILED(hr)) return hr;
    const int rc = c.Passo();
    HRESULT hr = QVDB_E_BANCO;
    // Column 2 counts the bill itself; zero means there is no such position.
    if (rc == SQLITE_ROW && c.Inteiro(2) == 0) {
      hr = QVDB_E_NAO_ENCONTRADO;
    } else if (rc == SQLITE_ROW) {
      // A bill has at most 65535 settlements (numero is 16-bit).
      *quantidade = static_cast<uint16_t>(c.Inteiro(0));
      *total = static_cast<uint16_t>(c.Inteiro(1));
      hr = S_OK;
    }
    c.Reinicia();
    return hr;
  }

  HRESULT LeBaixas(uint16_t mes, int32_t sequencia, uint16_t quantidade,
                   _REG_BAIXAPS* baixas) override {
    if (quantidade > 0 && baixas == nullptr) return E_POINTER;
    if (quantidade > 0) std::memset(baixas, 0, sizeof(_REG_BAIXAPS) * quantidade);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->baixas;
    if (HRESULT hr = Liga(c, mes, sequencia); FAILED(hr)) return hr;
    // With a quantity of 0 the loop never steps the statement, and this starting value makes the
    // call succeed.
    int rc = SQLITE_DONE;
    for (uint16_t i = 0; i < quantidade && (rc = c.Passo()) == SQLITE_ROW; ++i) {
      _REG_BAIXAPS& b = baixas[i];
      b.iMes = mes;
      b.lSequencia = sequencia;
      b.iNumero = static_cast<uint16_t>(c.Inteiro(0));
      b.iData = DiaDeIso(c.Texto(1));
      b.iParticipante = static_cast<uint16_t>(c.Inteiro(2));
      for (int k = 0; k < kValoresBaixa; ++k) b.cyValores[k] = c.Inteiro(3 + k);
    }
    c.Reinicia();
    // SQLITE_ROW here means the caller's array was full before the settlements ran out, which is
    // not an error; SQLITE_DONE means they ran out first and the remaining records are zero.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
  }

 private:
  // Binds (mes, sequencia) and the filter's dates to a settlement statement.
  HRESULT Liga(CComando& c, uint16_t mes, int32_t sequencia) {
    // SQLite refuses to bind to a statement that is still between rows, so the reset comes first.
    c.Reinicia();
    if (c.LigaInteiro(1, mes) != SQLITE_OK || c.LigaInteiro(2, sequencia) != SQLITE_OK ||
        c.LigaTexto(3, filtro_inicio_) != SQLITE_OK || c.LigaTexto(4, filtro_fim_) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    return S_OK;
  }

  // Fills `t` (already zero) from the bill at (mes, sequencia); the
  // complement too when asked for.
  HRESULT Le(uint16_t mes, int32_t sequencia, tagREG_RECPAGPS& t, BSTR* complemento) {
    CComando& c = sessao_->titulo;
    c.Reinicia();
    if (c.LigaInteiro(1, mes) != SQLITE_OK || c.LigaInteiro(2, sequencia) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    const int rc = c.Passo();
    // A first step without a row means no bill at this position; any result other than a row or
    // the end is a database error.
    HRESULT hr = rc == SQLITE_DONE ? QVDB_E_NAO_ENCONTRADO : QVDB_E_BANCO;
    if (rc == SQLITE_ROW) {
      t.lChave = static_cast<uint32_t>(c.Inteiro(0));
      t.iMes = mes;
      t.lSequencia = sequencia;
      const std::string_view tipo = c.Texto(1);
      t.cTipo = tipo.empty() ? '\0' : tipo[0];
      t.lParticipante = static_cast<uint32_t>(c.Inteiro(2));
      t.iTipoDocumento = static_cast<uint16_t>(c.Inteiro(3));
      CopiaTexto(t.cDocumento, c.Texto(4));
      t.iDataEntrada = DiaDeIso(c.Texto(5));
      t.iDataVencimento = DiaDeIso(c.Texto(6));
      t.cyValor = c.Inteiro(7);
      t.iHistorico = static_cast<uint16_t>(c.Inteiro(8));  // NULL reads as 0
      hr = S_OK;
      if (complemento != nullptr) {
        const std::u16string texto = LinhasComCR(c.Texto(9));
        *complemento = SysAllocStringLen(texto.data(), static_cast<uint32_t>(texto.size()));
        if (*complemento == nullptr) hr = E_OUTOFMEMORY;
      }
      // When the complement cannot be allocated the record is cleared again, so a failed read
      // never hands back a half answer.
      if (FAILED(hr)) std::memset(&t, 0, sizeof t);
    }
    // SQLite's column text lasts only until the next step or reset, so the reset waits until the
    // texts have been used.
    c.Reinicia();
    return hr;
  }

  // Members are destroyed in reverse order, so the statements go before the database they were
  // prepared on.
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando consulta;
    CComando titulo;
    CComando conta_baixas;
    CComando baixas;
  };
  std::unique_ptr<Sessao> sessao_;            // non-null iff the service is open
  std::vector<tagREG_POSRECPAGPS> posicoes_;  // the positions of the last period query
  std::string filtro_inicio_ = kAntesDeTudo;  // the settlement filter's first and last dates
  std::string filtro_fim_ = kDepoisDeTudo;
};

}  // namespace

HRESULT CriaServicoTitulos(const IID& iid, void** objeto) {
  return CriaObjeto<CTitulos>(iid, objeto);
}

}  // namespace qv::suite
