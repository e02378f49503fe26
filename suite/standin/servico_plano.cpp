// The chart-of-accounts service and the history service over the company's
// database: the tables contas and historicos, in the order of their column
// ordem (the order of the company's description).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "suite/chart_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

// A participant of the CFRT register is an account: the account answers
// the participant's CNPJ/CPF when it has none of its own.
constexpr char kConta[] =
    "SELECT c.pai, c.ordem, c.classificacao, c.nome, c.tipo, "
    "CASE WHEN c.cnpj <> '' THEN c.cnpj ELSE COALESCE(p.cnpj, '') END, c.codigo "
    "FROM contas c LEFT JOIN participantes p ON p.chave = c.chave WHERE c.chave = ?1";
constexpr char kIndice[] = "SELECT chave FROM contas ORDER BY ordem";
// One more than the highest key, not a row count: keys 1, 2 and 7 give 8. MAX over an empty table
// is NULL, which COALESCE turns into 0, so the answer is then 1.
constexpr char kProximaChave[] = "SELECT COALESCE(MAX(chave), 0) + 1 FROM contas";
constexpr char kHistorico[] = "SELECT texto FROM historicos WHERE codigo = ?1";
constexpr char kCodigos[] = "SELECT codigo FROM historicos ORDER BY ordem";

// Every call but Abre answers QVDB_E_NAO_ABERTO until an Abre has succeeded. Accounts are read one
// by one from the database, while the index is read whole into chaves_ and copied out from there.
class CPlano final : public CServico<IQVDF_Plano> {
 public:
  CPlano() : CServico(IID_IQVDF_Plano) {}

  // The new session is built beside the current one and takes its place only when the database is
  // open and all three statements are prepared. A failed Abre therefore leaves the earlier session
  // and its index in use.
  HRESULT Abre(_REG_ABREPLANOPS abertura) override {
    if (abertura.cPlano != kPlanoContabil) return E_INVALIDARG;
    // strnlen stops at the end of the field, so a code that fills cEmpresa without a final NUL is
    // still read within bounds.
    const std::string empresa(abertura.cEmpresa,
                              strnlen(abertura.cEmpresa, sizeof abertura.cEmpresa));
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->conta, kConta);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->indice, kIndice);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->proxima, kProximaChave);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    // The keys came from the session just replaced; with tem_lista_ false, LeIndice reads them
    // again from the new one.
    chaves_.clear();
    tem_lista_ = false;
    return S_OK;
  }

  HRESULT LeConta(uint32_t chave, _RegContaPS* conta) override {
    if (conta == nullptr) return E_POINTER;
    // Cleared ahead of the other checks, so a caller that gets an error or QVDB_E_NAO_ENCONTRADO
    // holds a zeroed record and not old data.
    std::memset(conta, 0, sizeof *conta);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->conta;
    c.Reinicia();
    if (c.LigaInteiro(1, chave) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    conta->lChave = chave;
    conta->lContaPai = static_cast<uint32_t>(c.Inteiro(0));  // NULL reads as 0
    conta->lOrdem = static_cast<uint32_t>(c.Inteiro(1));
    CopiaTexto(conta->cClassificacao, c.Texto(2));
    CopiaTexto(conta->cNome, c.Texto(3));
    const std::string_view tipo = c.Texto(4);
    conta->cTipo = tipo.empty() ? '\0' : tipo[0];
    CopiaTexto(conta->cCNPJ, c.Texto(5));
    CopiaTexto(conta->cCodigo, c.Texto(6));
    return S_OK;
  }

  // The statements are already prepared by Abre, so this call and the next only report whether the
  // service is open.
  HRESULT PreparaContas() override { return sessao_ ? S_OK : QVDB_E_NAO_ABERTO; }
  HRESULT PreparaIndice() override { return sessao_ ? S_OK : QVDB_E_NAO_ABERTO; }

  // Answers a bound above every key in the table, which exceeds the number of accounts when keys
  // have gaps.
  HRESULT QuantidadeContas(uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->proxima;
    c.Reinicia();
    if (c.Passo() != SQLITE_ROW) return QVDB_E_BANCO;
    *quantidade = static_cast<uint32_t>(c.Inteiro(0));
    return S_OK;
  }

  // Reads the index afresh on each successful call and keeps it, so a following LeIndice copies
  // the same keys that were counted here. The second parameter is ignored.
  HRESULT ContaIndice(BSTR filtro, int32_t, uint32_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    if (qv::com::BstrToCp1252(filtro) != "X") return E_INVALIDARG;
    if (HRESULT hr = LeColuna(sessao_->indice, chaves_); FAILED(hr)) return hr;
    tem_lista_ = true;
    *quantidade = static_cast<uint32_t>(chaves_.size());
    return S_OK;
  }

  HRESULT LeIndice(uint32_t quantidade, _REGCON_INDEXPS* indice) override {
    if (quantidade > 0 && indice == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    // LeIndice also works without a ContaIndice before it; once a list is held, it is reused and
    // not read again.
    if (!tem_lista_) {
      if (HRESULT hr = LeColuna(sessao_->indice, chaves_); FAILED(hr)) return hr;
      tem_lista_ = true;
    }
    if (quantidade > 0) std::memset(indice, 0, sizeof(_REGCON_INDEXPS) * quantidade);
    // Entries beyond the list stay zero and the result is still S_OK: asking for 5 with 3 keys
    // held fills 3 entries and leaves 2 zeroed.
    for (uint32_t i = 0; i < quantidade && i < chaves_.size(); ++i) {
      // Only the bits within the mask reach the caller; chaves_ keeps the whole key.
      indice[i].lChave = chaves_[i] & kMascaraChaveIndice;
    }
    return S_OK;
  }

 private:
  // Members are destroyed in reverse order of declaration, so the statements go before the
  // database they were prepared on.
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando conta;
    CComando indice;
    CComando proxima;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  std::vector<uint32_t> chaves_;    // the keys of the last index, in chart order
  bool tem_lista_ = false;          // chaves_ holds an index read since Abre
};

// The codes are held in memory from Abre on, so counting and listing don't touch the database and
// don't see later changes to the table. Texts are queried at each LeHistorico.
class CHistoricos final : public CServico<IQVCN_Historico> {
 public:
  CHistoricos() : CServico(IID_IQVCN_Historico) {}

  HRESULT Abre(BSTR empresa, uint16_t, int32_t) override {
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->historico, kHistorico);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->codigos, kCodigos);
    if (SUCCEEDED(hr)) hr = LeColuna(nova->codigos, codigos_);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    return S_OK;
  }

  HRESULT LeHistorico(int32_t codigo, _REG_HISTORICOPS* historico) override {
    if (historico == nullptr) return E_POINTER;
    std::memset(historico, 0, sizeof *historico);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    CComando& c = sessao_->historico;
    c.Reinicia();
    // The full 32-bit code is bound and narrowed only once a row is found, so 65537 is looked up
    // as itself and not as 1.
    if (c.LigaInteiro(1, codigo) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    historico->iCodigo = static_cast<uint16_t>(codigo);
    CopiaTexto(historico->cTexto, c.Texto(0));
    return S_OK;
  }

  // On entry quantidade is the room in codigos, on success the number written: with 3 codes held,
  // room for 10 gives 3 and room for 2 gives the first 2, both with S_OK. Zero or negative room
  // writes nothing and gives 0. On an error it keeps the caller's value.
  HRESULT ListaCodigos(int32_t inicio, int32_t ordem, int32_t filtro, int32_t* quantidade,
                       uint16_t* codigos) override {
    if (quantidade == nullptr) return E_POINTER;
    if (*quantidade > 0 && codigos == nullptr) return E_POINTER;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    // The one combination served is the whole list from its start, in the order of kCodigos.
    if (inicio != 0 || ordem != 1 || filtro != 0) return E_INVALIDARG;
    int32_t n = 0;
    for (; n < *quantidade && static_cast<size_t>(n) < codigos_.size(); ++n) {
      codigos[n] = static_cast<uint16_t>(codigos_[static_cast<size_t>(n)]);
    }
    *quantidade = n;
    return S_OK;
  }

  HRESULT ContaHistoricos(uint16_t* quantidade) override {
    if (quantidade == nullptr) return E_POINTER;
    *quantidade = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    // Codes are 1 to 65535, so the count fits.
    *quantidade = static_cast<uint16_t>(codigos_.size());
    return S_OK;
  }

 private:
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando historico;
    CComando codigos;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
  std::vector<uint32_t> codigos_;   // every history code in file order, read at Abre
};

}  // namespace

// The object starts without a session, so the caller must call Abre on it before reading.
HRESULT CriaServicoPlano(const IID& iid, void** objeto) {
  return CriaObjeto<CPlano>(iid, objeto);
}

HRESULT CriaServicoHistoricos(const IID& iid, void** objeto) {
  return CriaObjeto<CHistoricos>(iid, objeto);
}

}  // namespace qv::suite
