// The participant reader CQVCFRTDados over the fixture company: its retry
// policy while the participant or chart service is unavailable (with the
// pause shortened), the release of the services after a final failure, the
// key batches of a category, and the participant data it joins from the
// chart and the register.
#include <atomic>

#include "server/generators/accounting/servicos_desviados.h"
#include "server/generators/financial/financeiro_test_util.h"
#include "suite/suite_results.h"

namespace qv::financeiro::teste {
namespace {

using qv::contabilidade::teste::CObjetoTeste;
using qv::contabilidade::teste::Desvio;
using qv::contabilidade::teste::ServicoDesviado;

// What the participant service double does and counts.
struct Roteiro {
  int slot = 0;   // the slot that answers `falha` ...
  int vezes = 0;  // ... this many times, then the stand-in's answer
  HRESULT falha = HR_RPC_S_SERVER_UNAVAILABLE;
  std::atomic<int> chamadas{0};  // calls of `slot`
  std::atomic<int> criados{0};   // services created
  std::atomic<int> lotes{0};     // LeChaves calls
};

class CParticipantesRoteirizados final : public CObjetoTeste<IQVDF_CFRT> {
 public:
  CParticipantesRoteirizados(ComPtr<IQVDF_CFRT> real, Roteiro& roteiro)
      : CObjetoTeste(IID_IQVDF_CFRT, std::move(real), Desvio{}), roteiro_(roteiro) {}
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    return Responde(3, [&] { return real_->Abre(empresa, usuario, sessao); });
  }
  HRESULT ContaCategoria(BSTR categoria, BSTR selecao, int32_t* n) override {
    return Responde(4, [&] { return real_->ContaCategoria(categoria, selecao, n); });
  }
  HRESULT LeChaves(int32_t n, uint32_t* chaves) override {
    ++roteiro_.lotes;
    return Responde(5, [&] { return real_->LeChaves(n, chaves); });
  }
  HRESULT LeRegistros(int32_t n, const uint32_t* chaves, _REG_CFRTPS* registros) override {
    return Responde(22, [&] { return real_->LeRegistros(n, chaves, registros); });
  }

 private:
  template <class Real>
  HRESULT Responde(int slot, Real real) {
    if (slot == roteiro_.slot && roteiro_.chamadas++ < roteiro_.vezes) return roteiro_.falha;
    return real();
  }
  Roteiro& roteiro_;
};

class CFabricaRoteirizada final : public IClassFactory {
 public:
  CFabricaRoteirizada(ComPtr<IClassFactory> real, Roteiro& roteiro)
      : real_(std::move(real)), roteiro_(roteiro) {}
  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    *objeto = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *objeto = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++referencias_; }
  ULONG Release() override {
    const ULONG restam = --referencias_;
    if (restam == 0) delete this;
    return restam;
  }
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** objeto) override {
    ComPtr<IQVDF_CFRT> real;
    if (HRESULT hr = real_->CreateInstance(nullptr, IID_IQVDF_CFRT, real.ReceiveVoid());
        FAILED(hr)) {
      return hr;
    }
    ++roteiro_.criados;
    auto* servico = new CParticipantesRoteirizados(std::move(real), roteiro_);
    const HRESULT hr = servico->QueryInterface(iid, objeto);
    servico->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~CFabricaRoteirizada() = default;
  ComPtr<IClassFactory> real_;
  Roteiro& roteiro_;
  std::atomic<ULONG> referencias_{1};
};

class CFRTDadosTest : public FinanceiroTeste {
 protected:
  // The participant service answers through the double until the test ends.
  void Roteiriza() {
    ComPtr<IClassFactory> real;
    ASSERT_EQ(CoGetClassObject(CLSID_QVDF_CFRT, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               real.ReceiveVoid()),
              S_OK);
    auto* fabrica = new CFabricaRoteirizada(std::move(real), roteiro_);
    ASSERT_EQ(CoRegisterClassObject(CLSID_QVDF_CFRT, fabrica, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    fabrica->Release();
  }
  void TearDown() override {
    if (cookie_ != 0) (void)CoRevokeClassObject(cookie_);
    FinanceiroTeste::TearDown();
  }
  HRESULT Inicializa() { return leitor_.Inicializa(kEmpresa, 1, 7); }

  Roteiro roteiro_;
  DWORD cookie_ = 0;
  CQVCFRTDados leitor_;
};

// The category count of C (participants 7 and 9) under a service that is
// unavailable a number of times: retried up to 400 attempts; any other
// failure is not retried.
TEST_F(CFRTDadosTest, RetriesWhileTheServerIsUnavailable) {
  struct Caso {
    int vezes;
    HRESULT falha;
    HRESULT resultado;
    int chamadas;
  };
  const Caso casos[] = {
      {0, HR_RPC_S_SERVER_UNAVAILABLE, S_OK, 1},
      {1, HR_RPC_S_SERVER_UNAVAILABLE, S_OK, 2},
      {399, HR_RPC_S_SERVER_UNAVAILABLE, S_OK, 400},
      {400, HR_RPC_S_SERVER_UNAVAILABLE, HR_RPC_S_SERVER_UNAVAILABLE, 400},
      {1000, HR_RPC_S_SERVER_UNAVAILABLE, HR_RPC_S_SERVER_UNAVAILABLE, 400},
      {1, E_FAIL, E_FAIL, 1},
      {1, QVDB_E_NAO_ENCONTRADO, QVDB_E_NAO_ENCONTRADO, 1},
  };
  Roteiriza();
  for (const Caso& caso : casos) {
    SCOPED_TRACE("vezes " + std::to_string(caso.vezes) + ", falha " +
                 std::to_string(static_cast<uint32_t>(caso.falha)));
    ASSERT_EQ(Inicializa(), S_OK);
    roteiro_.slot = 4;
    roteiro_.vezes = caso.vezes;
    roteiro_.falha = caso.falha;
    roteiro_.chamadas = 0;
    int32_t n = -1;
    EXPECT_EQ(leitor_.ContaCategoria('c', 'X', &n), caso.resultado);
    EXPECT_EQ(roteiro_.chamadas, caso.chamadas);
    if (caso.resultado == S_OK) {
      EXPECT_EQ(n, 2);
    }
    roteiro_.slot = 0;
  }
}

// After a final failure the reader holds no service: the next call fails
// at once without reaching one, and Inicializa creates both again.
TEST_F(CFRTDadosTest, AFinalFailureReleasesTheServicesUntilTheNextInicializa) {
  Roteiriza();
  ASSERT_EQ(Inicializa(), S_OK);
  EXPECT_EQ(roteiro_.criados, 1);
  roteiro_.slot = 22;
  roteiro_.vezes = 400;
  DadosParticipante dados;
  CQVCFRTDados::Limpa(dados);
  dados.lChave = 7;
  EXPECT_EQ(leitor_.Le(dados, 0), HR_RPC_S_SERVER_UNAVAILABLE);
  int32_t n = 0;
  EXPECT_EQ(leitor_.ContaCategoria('C', 'X', &n), E_UNEXPECTED);
  EXPECT_EQ(roteiro_.chamadas, 400);

  ASSERT_EQ(Inicializa(), S_OK);
  EXPECT_EQ(roteiro_.criados, 2);
  EXPECT_EQ(leitor_.Le(dados, 0), S_OK);
  EXPECT_STREQ(dados.cCodigo, "1121");
}

// The chart service is retried the same way: an account read that stays
// unavailable ends with that status.
TEST_F(CFRTDadosTest, TheChartServiceIsRetriedToo) {
  ServicoDesviado plano(CLSID_QVDF_Plano,
                        Desvio{.slot = 4, .falha = HR_RPC_S_SERVER_UNAVAILABLE, .chave = 8});
  ASSERT_EQ(plano.resultado(), S_OK);
  ASSERT_EQ(Inicializa(), S_OK);
  DadosParticipante dados;
  CQVCFRTDados::Limpa(dados);
  dados.lChave = 8;
  EXPECT_EQ(leitor_.Le(dados, 0), HR_RPC_S_SERVER_UNAVAILABLE);
}

// Category F holds 8 and 9: by batches of 1 each key costs a fetch, by
// batches of 2 one fetch serves both; the last key says 'N', and so does
// every call after it. Another category starts over.
TEST_F(CFRTDadosTest, KeysComeInBatchesAndTheLastSaysN) {
  struct Caso {
    int32_t lote;
    int lotes;
  };
  Roteiriza();
  for (const Caso caso : {Caso{1, 2}, Caso{2, 1}, Caso{5, 1}}) {
    SCOPED_TRACE("lote " + std::to_string(caso.lote));
    ASSERT_EQ(Inicializa(), S_OK);
    roteiro_.lotes = 0;
    uint32_t chave = 0;
    char mais = '?';
    ASSERT_EQ(leitor_.ProximaChave('F', 'X', caso.lote, &chave, &mais), S_OK);
    EXPECT_EQ(chave, 8u);
    EXPECT_EQ(mais, 'S');
    ASSERT_EQ(leitor_.ProximaChave('F', 'X', caso.lote, &chave, &mais), S_OK);
    EXPECT_EQ(chave, 9u);
    EXPECT_EQ(mais, 'N');
    ASSERT_EQ(leitor_.ProximaChave('F', 'X', caso.lote, &chave, &mais), S_OK);
    EXPECT_EQ(chave, 0u);
    EXPECT_EQ(mais, 'N');
    EXPECT_EQ(roteiro_.lotes, caso.lotes);
    ASSERT_EQ(leitor_.ProximaChave('T', 'X', 1, &chave, &mais), S_OK);
    EXPECT_EQ(chave, 10u);
    EXPECT_EQ(mais, 'N');
  }
}

// Participant 7: the account gives the name, code and CNPJ/CPF; the
// register the kind, registrations, CEI and address. Participant 9 has no
// CNPJ of its own: its account's is answered.
TEST_F(CFRTDadosTest, ReadJoinsTheAccountAndTheRegisterEntry) {
  ASSERT_EQ(Inicializa(), S_OK);
  DadosParticipante dados;
  CQVCFRTDados::Limpa(dados);
  dados.lChave = 7;
  ASSERT_EQ(leitor_.Le(dados, 0), S_OK);
  EXPECT_STREQ(dados.cCodigo, "1121");
  EXPECT_STREQ(dados.cCNPJ, "123.456.789-01");
  EXPECT_EQ(dados.cTipoPessoa, 'F');
  EXPECT_STREQ(dados.cCEI, "123456789012");
  EXPECT_STREQ(dados.cLogradouro, "Rua A");
  EXPECT_EQ(dados.lNumero, 10);
  EXPECT_STREQ(dados.cComplemento, "Sala 2");
  EXPECT_STREQ(dados.cUF, "SP");
  EXPECT_STREQ(dados.cCEP, "01310-100");

  CQVCFRTDados::Limpa(dados);
  dados.lChave = 9;
  ASSERT_EQ(leitor_.Le(dados, 0), S_OK);
  EXPECT_STREQ(dados.cCNPJ, "98.765.432/0001-10");
  EXPECT_EQ(dados.cTipoPessoa, 'J');
}

}  // namespace
}  // namespace qv::financeiro::teste
