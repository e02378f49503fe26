// The user-rights service and the session service over the company's
// database: the tables usuarios and direitos (read through the service's
// read transaction) and sessoes (written, one statement a call, through a
// connection of the session service's own, since the read connections of
// the services are query-only).
#include <cstring>
#include <memory>
#include <string>

#include "suite/session_services.h"
#include "suite/standin/banco_empresa.h"
#include "suite/standin/esquema.h"
#include "suite/standin/servicos.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

constexpr char kUsuario[] = "SELECT nome FROM usuarios WHERE numero = ?1";
// Rights above the bound ?3 are left out of the map that CarregaDireitos fills; kTemDireito has no
// such bound, so TemDireito can still answer for them.
constexpr char kDireitos[] =
    "SELECT direito FROM direitos WHERE usuario = ?1 AND sistema = ?2 AND direito <= ?3";
constexpr char kTemDireito[] =
    "SELECT 1 FROM direitos WHERE usuario = ?1 AND sistema = ?2 AND direito = ?3";

// Selecting the user from usuarios makes an unknown number insert nothing and return no row, which
// is how AbreSessao detects it without a separate query.
constexpr char kAbreSessao[] =
    "INSERT INTO sessoes (usuario) SELECT numero FROM usuarios WHERE numero = ?1 RETURNING numero";
// The test on aberta keeps a session that is already closed out of the changed-row count that
// EncerraSessao relies on.
constexpr char kEncerraSessao[] = "UPDATE sessoes SET aberta = 0 WHERE numero = ?1 AND aberta = 1";
constexpr char kSessao[] = "SELECT aberta FROM sessoes WHERE numero = ?1";

// The key's system: two upper-case letters, then the NUL.
bool SistemaDaChave(const _REG_CHAVEDIREITOPS& chave, std::string& sistema) {
  const char* s = chave.cSistema;
  const auto letra = [](char c) { return c >= 'A' && c <= 'Z'; };
  // The tests run left to right and stop at the first mismatch: "EF" passes, while "E", "Ef" and
  // "EFD" are refused and leave sistema untouched.
  if (!letra(s[0]) || !letra(s[1]) || s[2] != '\0') return false;
  sistema.assign(s, 2);
  return true;
}

// Abre prepares the three statements once and the other methods reuse them, each resetting its
// statement before binding new values. Output records are cleared before the open check, so a call
// on a closed service leaves zeros and not old data.
class CDireitos final : public CServico<IQVDF_Direitos> {
 public:
  CDireitos() : CServico(IID_IQVDF_Direitos) {}

  HRESULT Abre(_REG_ABREDIREITOSPS abertura) override {
    // The length is bounded by the field size because a completely filled field may hold no NUL.
    const std::string empresa(abertura.cEmpresa,
                              strnlen(abertura.cEmpresa, sizeof abertura.cEmpresa));
    // The new session is built aside and replaces sessao_ only when every step worked, so a failed
    // Abre leaves an earlier open session in use.
    auto nova = std::make_unique<Sessao>();
    HRESULT hr = nova->banco.Abre(empresa);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->usuario, kUsuario);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->direitos, kDireitos);
    if (SUCCEEDED(hr)) hr = PreparaComando(nova->banco, nova->tem, kTemDireito);
    if (FAILED(hr)) return hr;
    sessao_ = std::move(nova);
    return S_OK;
  }

  HRESULT LeUsuario(uint16_t usuario, _REG_USUARIOPS* registro, int32_t) override {
    if (registro == nullptr) return E_POINTER;
    std::memset(registro, 0, sizeof *registro);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::string nome;
    if (HRESULT hr = NomeDoUsuario(usuario, nome); FAILED(hr)) return hr;
    registro->iUsuario = usuario;
    CopiaTexto(registro->cNome, nome);
    return S_OK;
  }

  HRESULT CarregaDireitos(_REG_CHAVEDIREITOPS chave, _REG_DIREITOSPS* trabalho) override {
    if (trabalho != nullptr) std::memset(trabalho, 0, sizeof *trabalho);
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::string sistema;
    if (!SistemaDaChave(chave, sistema)) return E_INVALIDARG;
    std::string nome;
    // The name itself is not used; the lookup separates an unknown user, which fails, from a known
    // user without rights, who gets S_OK and an empty map.
    if (HRESULT hr = NomeDoUsuario(chave.iUsuario, nome); FAILED(hr)) return hr;
    // A null trabalho is accepted and turns the call into a check of the key and the user.
    if (trabalho == nullptr) return S_OK;
    trabalho->iUsuario = chave.iUsuario;
    std::memcpy(trabalho->cSistema, sistema.data(), 2);
    CComando& c = sessao_->direitos;
    c.Reinicia();
    if (c.LigaInteiro(1, chave.iUsuario) != SQLITE_OK || c.LigaTexto(2, sistema) != SQLITE_OK ||
        c.LigaInteiro(3, kMaxDireitoMapa) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    int rc;
    while ((rc = c.Passo()) == SQLITE_ROW) {
      const int64_t n = c.Inteiro(0) - 1;  // rights are 1 and up
      // Right n is bit n - 1, counted from the lowest bit of byte 0: right 1 sets 0x01 in byte 0,
      // and right 10 gives n = 9, which sets 0x02 in byte 1.
      trabalho->mapa[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    }
    if (rc == SQLITE_DONE) return S_OK;
    // A partly read map would look like a user with fewer rights, so it is wiped; the user and
    // system already written stay.
    std::memset(trabalho->mapa, 0, sizeof trabalho->mapa);
    return QVDB_E_BANCO;
  }

  HRESULT TemDireito(_REG_CHAVEDIREITOPS chave, int32_t direito, int32_t* tem) override {
    if (tem == nullptr) return E_POINTER;
    *tem = 0;
    if (!sessao_) return QVDB_E_NAO_ABERTO;
    std::string sistema;
    if (!SistemaDaChave(chave, sistema)) return E_INVALIDARG;
    CComando& c = sessao_->tem;
    c.Reinicia();
    if (c.LigaInteiro(1, chave.iUsuario) != SQLITE_OK || c.LigaTexto(2, sistema) != SQLITE_OK ||
        c.LigaInteiro(3, direito) != SQLITE_OK) {
      return QVDB_E_BANCO;
    }
    // The user is not looked up here, so an unknown user gives S_OK with *tem at 0, unlike in
    // CarregaDireitos.
    const int rc = c.Passo();
    if (rc == SQLITE_ROW) *tem = 1;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
  }

 private:
  // Needs an open session, which its callers check first. Finding no row gives
  // QVDB_E_NAO_ENCONTRADO, kept apart from a database failure, and nome changes only on success.
  HRESULT NomeDoUsuario(uint16_t usuario, std::string& nome) {
    CComando& c = sessao_->usuario;
    c.Reinicia();
    if (c.LigaInteiro(1, usuario) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    nome = c.Texto(0);
    return S_OK;
  }

  // Members are destroyed in reverse order, so the statements go while their connection still
  // exists.
  struct Sessao {
    CBancoEmpresa banco;  // before the statements that use it
    CComando usuario;
    CComando direitos;
    CComando tem;
  };
  std::unique_ptr<Sessao> sessao_;  // non-null iff the service is open
};

// An open session lives in the table and not in this object: AbreSessao gives out its number, and
// another object opened on the same company can close it with EncerraSessao.
class CSessoes final : public CServico<IQVDF_Sessao> {
 public:
  CSessoes() : CServico(IID_IQVDF_Sessao) {}

  HRESULT Abre(BSTR empresa) override {
    auto nova = std::make_unique<Conexao>();
    if (HRESULT hr = nova->banco.AbreEscrita(qv::com::BstrToCp1252(empresa)); FAILED(hr)) {
      return hr;
    }
    // A failure to prepare is reported as QVDB_E_BANCO whatever its code was, whereas CDireitos
    // passes the original code on.
    if (FAILED(PreparaComando(nova->banco, nova->abre, kAbreSessao)) ||
        FAILED(PreparaComando(nova->banco, nova->encerra, kEncerraSessao)) ||
        FAILED(PreparaComando(nova->banco, nova->sessao, kSessao))) {
      return QVDB_E_BANCO;
    }
    conexao_ = std::move(nova);
    return S_OK;
  }

  HRESULT AbreSessao(uint16_t usuario, int32_t* sessao) override {
    if (sessao == nullptr) return E_POINTER;
    *sessao = 0;
    if (!conexao_) return QVDB_E_NAO_ABERTO;
    CComando& c = conexao_->abre;
    c.Reinicia();
    if (c.LigaInteiro(1, usuario) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = c.Passo();
    if (rc == SQLITE_DONE) return QVDB_E_NAO_ENCONTRADO;
    if (rc != SQLITE_ROW) return QVDB_E_BANCO;
    // The table's CHECK keeps the number within a session number.
    *sessao = static_cast<int32_t>(c.Inteiro(0));
    // The statement ends (and its row is written) with its last step.
    return c.Passo() == SQLITE_DONE ? S_OK : QVDB_E_BANCO;
  }

  HRESULT EncerraSessao(int32_t sessao) override {
    if (!conexao_) return QVDB_E_NAO_ABERTO;
    CComando& c = conexao_->encerra;
    c.Reinicia();
    if (c.LigaInteiro(1, sessao) != SQLITE_OK || c.Passo() != SQLITE_DONE) return QVDB_E_BANCO;
    // One changed row means this call closed the session. With none, the second query only asks
    // whether the number exists: closing session 7 twice gives S_OK and then S_FALSE, while an
    // unknown number gives QVDB_E_NAO_ENCONTRADO. S_FALSE is a success code, so a caller that
    // tests only FAILED does not notice the repeated close.
    if (c.Alteradas() == 1) return S_OK;
    CComando& s = conexao_->sessao;
    s.Reinicia();
    if (s.LigaInteiro(1, sessao) != SQLITE_OK) return QVDB_E_BANCO;
    const int rc = s.Passo();
    if (rc == SQLITE_ROW) return S_FALSE;
    return rc == SQLITE_DONE ? QVDB_E_NAO_ENCONTRADO : QVDB_E_BANCO;
  }

 private:
  struct Conexao {
    CBancoEmpresa banco;  // read-write; before the statements that use it
    CComando abre;
    CComando encerra;
    CComando sessao;
  };
  std::unique_ptr<Conexao> conexao_;  // non-null iff the service is open
};

}  // namespace

// The object comes back without a database; until its Abre succeeds, calls that need one return
// QVDB_E_NAO_ABERTO.
HRESULT CriaServicoDireitos(const IID& iid, void** objeto) {
  return CriaObjeto<CDireitos>(iid, objeto);
}

HRESULT CriaServicoSessoes(const IID& iid, void** objeto) {
  return CriaObjeto<CSessoes>(iid, objeto);
}

}  // namespace qv::suite
