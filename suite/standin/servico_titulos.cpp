// The bills service over the company's database: the tables titulos and
// baixas. A period query lists positions (month, sequence) in that order;
// bills and settlements are then read by position. The positions are kept as
// runs of consecutive sequences of a month (the import numbers a month's
// bills 1, 2, 3 ...), so that a period of millions of bills keeps a few runs
// a month, not 6 bytes a bill.
#include <algorithm>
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

constexpr char kConsulta[] =
    "SELECT mes, sequencia FROM titulos WHERE emissao BETWEEN ?1 AND ?2 "
    "AND (?3 = '' OR tipo = ?3) ORDER BY mes, sequencia";
constexpr char kTitulo[] =
    "SELECT chave, tipo, participante, tipo_documento, documento, emissao, vencimento, valor, "
    "historico, complemento FROM titulos WHERE mes = ?1 AND sequencia = ?2";
// Every settlement of the bill at a position, the bill's row alone (NULL
// settlement columns) when it has none, no row when no bill is there.
constexpr char kBaixas[] =
    "SELECT b.numero, b.data, t.participante, b.principal, b.saldo, b.desconto, b.juros, b.multa, "
    "b.correcao, b.abatimento, b.devolucao, b.despesas, b.acrescimos, b.irrf, b.retencoes, "
    "b.outras_deducoes FROM titulos t LEFT JOIN baixas b ON b.titulo = t.chave "
    "WHERE t.mes = ?1 AND t.sequencia = ?2 ORDER BY b.data, b.numero";
// The same for a bill whose key and participant the last bill read gave.
constexpr char kBaixasDoTitulo[] =
    "SELECT numero, data, ?2, principal, saldo, desconto, juros, multa, correcao, abatimento, "
    "devolucao, despesas, acrescimos, irrf, retencoes, outras_deducoes FROM baixas "
    "WHERE titulo = ?1 ORDER BY data, numero";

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

// Positions (month, sequence) in the order received, as runs of consecutive
// sequences of one month.
class CPosicoes {
 public:
  void Acrescenta(uint16_t mes, int32_t sequencia) {
    if (!corridas_.empty()) {
      Corrida& ultima = corridas_.back();
      if (ultima.mes == mes && static_cast<int64_t>(sequencia) - ultima.primeira ==
                                   static_cast<int64_t>(ultima.quantas)) {
        ++ultima.quantas;
        ++quantidade_;
        return;
      }
    }
    corridas_.push_back({mes, sequencia, 1});
    ++quantidade_;
  }

  size_t Quantidade() const { return quantidade_; }

  // The first `n` positions into `destino` (the rest of it left alone).
  void Copia(size_t n, tagREG_POSRECPAGPS* destino) const {
    size_t i = 0;
    for (const Corrida& c : corridas_) {
      for (uint32_t k = 0; k < c.quantas && i < n; ++k, ++i) {
        destino[i].iMes = c.mes;
        destino[i].lSequencia = static_cast<int32_t>(c.primeira + static_cast<int64_t>(k));
      }
      if (i == n) break;
    }
  }

 private:
  struct Corrida {
    uint16_t mes;
    int32_t primeira;
    uint32_t quantas;
  };
  std::vector<Corrida> corridas_;
  size_t quantidade_ = 0;
};

class CTitulos final : public CServico<IQVFN_RecPag> {
 public:
  CTitulos() : CServico(IID_IQVFN_RecPag) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->consulta, kConsulta);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->titulo, kTitulo);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->baixas, kBaixas);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->baixas_do_titulo, kBaixasDoTitulo);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    posicoes_ = CPosicoes{};
    lidas_ = BaixasLidas{};
    ultimo_ = UltimoTitulo{};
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
    CPosicoes lidas;
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      lidas.Acrescenta(static_cast<uint16_t>(c.Inteiro(0)), static_cast<int32_t>(c.Inteiro(1)));
    }
    c.Reinicia();
    if (rc != SQLITE_DONE) return QVDB_E_BANCO;
    // Bill keys are 32-bit; a company with more than 2^31 bills is not in sight.
    posicoes_ = std::move(lidas);
    *quantidade = static_cast<int32_t>(posicoes_.Quantidade());
    return S_OK;
  }

  HRESULT Prepara() override { return sessao_ ? S_OK : QVDB_E_NAO_ABERTO; }

  HRESULT LePosicoes(int32_t quantidade, tagREG_POSRECPAGPS* posicoes) override {
    if (quantidade < 0) return E_INVALIDARG;
    if (quantidade > 0 && posicoes == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    const size_t n = static_cast<size_t>(quantidade);
    if (n > 0) std::memset(posicoes, 0, sizeof(tagREG_POSRECPAGPS) * n);
    posicoes_.Copia(n, posicoes);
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
    if (HRESULT hr = LeDoBanco(mes, sequencia); FAILED(hr)) return hr;
    if (!lidas_.existe) return QVDB_E_NAO_ENCONTRADO;
    // A bill has at most 65535 settlements (numero is 16-bit).
    *quantidade = static_cast<uint16_t>(lidas_.filtradas.size());
    *total = lidas_.total;
    return S_OK;
  }

  HRESULT LeBaixas(uint16_t mes, int32_t sequencia, uint16_t quantidade,
                   _REG_BAIXAPS* baixas) override {
    if (quantidade > 0 && baixas == nullptr) return E_POINTER;
    if (quantidade > 0) std::memset(baixas, 0, sizeof(_REG_BAIXAPS) * quantidade);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (HRESULT hr = LeDoBanco(mes, sequencia); FAILED(hr)) return hr;
    const size_t n = std::min<size_t>(quantidade, lidas_.filtradas.size());
    std::copy_n(lidas_.filtradas.begin(), n, baixas);
    return S_OK;
  }

 private:
  // The settlements of the bill at (mes, sequencia) that the filter lets
  // through, read once for the count and the read that follows it.
  struct BaixasLidas {
    bool valida = false;  // the fields below are those of this key and filter
    uint16_t mes = 0;
    int32_t sequencia = 0;
    std::string inicio, fim;
    bool existe = false;  // a bill is at the position
    uint16_t total = 0;   // its settlements, filtered or not
    std::vector<_REG_BAIXAPS> filtradas;
  };

  HRESULT LeDoBanco(uint16_t mes, int32_t sequencia) {
    if (lidas_.valida && lidas_.mes == mes && lidas_.sequencia == sequencia &&
        lidas_.inicio == filtro_inicio_ && lidas_.fim == filtro_fim_) {
      return S_OK;
    }
    lidas_.valida = false;
    lidas_.existe = false;
    lidas_.total = 0;
    lidas_.filtradas.clear();
    // A reader that read the bill just before asks for its settlements by
    // the bill's key, a cheaper search than by its position.
    const bool pelo_titulo = ultimo_.mes == mes && ultimo_.sequencia == sequencia;
    CComando& c = pelo_titulo ? sessao_->baixas_do_titulo : sessao_->baixas;
    c.Reinicia();
    if (pelo_titulo
            ? c.LigaInteiro(1, ultimo_.chave) != SQLITE_OK ||
                  c.LigaInteiro(2, ultimo_.participante) != SQLITE_OK
            : c.LigaInteiro(1, mes) != SQLITE_OK || c.LigaInteiro(2, sequencia) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    lidas_.existe = pelo_titulo;
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      lidas_.existe = true;
      if (c.Nulo(0)) continue;  // the bill has no settlement
      ++lidas_.total;
      const std::string_view data = c.Texto(1);
      if (data < filtro_inicio_ || data > filtro_fim_) continue;
      _REG_BAIXAPS b{};
      b.iMes = mes;
      b.lSequencia = sequencia;
      b.iNumero = static_cast<uint16_t>(c.Inteiro(0));
      b.iData = DiaDeIso(data);
      b.iParticipante = static_cast<uint16_t>(c.Inteiro(2));
      for (int k = 0; k < kValoresBaixa; ++k) b.cyValores[k] = c.Inteiro(3 + k);
      lidas_.filtradas.push_back(b);
    }
    c.Reinicia();
    if (rc != SQLITE_DONE) return QVDB_E_BANCO;
    lidas_.valida = true;
    lidas_.mes = mes;
    lidas_.sequencia = sequencia;
    lidas_.inicio = filtro_inicio_;
    lidas_.fim = filtro_fim_;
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
    HRESULT hr = rc == SQLITE_DONE ? QVDB_E_NAO_ENCONTRADO : QVDB_E_BANCO;
    if (rc == SQLITE_ROW) {
      t.lChave = static_cast<uint32_t>(c.Inteiro(0));
      ultimo_ = {mes, sequencia, c.Inteiro(0), c.Inteiro(2)};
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
      if (FAILED(hr)) std::memset(&t, 0, sizeof t);
    }
    c.Reinicia();
    return hr;
  }

  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando consulta;
    CComando titulo;
    CComando baixas;
    CComando baixas_do_titulo;
  };
  std::unique_ptr<Sessao> sessao_;            // non-null iff the service is open
  CPosicoes posicoes_;                        // the positions of the last period query
  std::string filtro_inicio_ = kAntesDeTudo;  // the settlement filter's first and last dates
  std::string filtro_fim_ = kDepoisDeTudo;
  BaixasLidas lidas_;  // the last bill's settlements; reset when the service opens
  // The position, key and participant of the last bill read (mes 0: none).
  struct UltimoTitulo {
    uint16_t mes = 0;
    int32_t sequencia = 0;
    int64_t chave = 0;
    int64_t participante = 0;
  };
  UltimoTitulo ultimo_;
};

}  // namespace

HRESULT CriaServicoTitulos(const IID& iid, void** objeto) {
  return CriaObjeto<CTitulos>(iid, objeto);
}

}  // namespace qv::suite
