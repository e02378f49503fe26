// The connections against fake services registered under the real CLSIDs:
// what they send to the service when they open it, and that a failing
// creation or opening reaches the caller.
#include "suite/tamblo/conexoes.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/class_table.h"
#include "suite/suite_results.h"

namespace {

// What the fakes saw, for the test to inspect.
struct Visto {
  // The record is kept whole, so a test can check where each value sits in its bytes.
  _REG_ABREPLANOPS abertura{};
  std::string empresa;  // code page 1252, from the BSTR
  uint16_t usuario = 0;
  int32_t sessao = 0;
  int aberturas = 0;
  uint32_t chave_lida = 0;
  // What Abre answers. A test that wants a failed opening sets it before the service is opened.
  HRESULT resposta_abre = S_OK;
};
// Shared by the fakes of both services, so `aberturas` counts the openings of either; SetUp clears
// it before each test.
Visto visto;

// Reference counting for the fakes. The count starts at zero, so whoever makes one must take a
// reference (QueryInterface or AddRef) before anything calls Release.
template <class I>
class CFalso : public I {
 public:
  // The IID is not checked: whatever is asked for, the answer is the one interface I.
  HRESULT QueryInterface(const IID&, void** objeto) override {
    *objeto = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first, because refs_ no longer exists after `delete this`.
    const ULONG restam = --refs_;
    if (restam == 0) delete this;
    return restam;
  }
  // Virtual because Release deletes through this base: the derived fake's destructor must run too.
  virtual ~CFalso() = default;

 private:
  ULONG refs_ = 0;
};

class CPlanoFalso final : public CFalso<IQVDF_Plano> {
 public:
  HRESULT Abre(_REG_ABREPLANOPS abertura) override {
    // Recorded before answering, so a refused opening is seen and counted as well.
    visto.abertura = abertura;
    ++visto.aberturas;
    return visto.resposta_abre;
  }
  HRESULT LeConta(uint32_t chave, _RegContaPS* conta) override {
    visto.chave_lida = chave;
    conta->lChave = chave;
    return S_OK;
  }
  HRESULT PreparaContas() override { return S_OK; }
  HRESULT PreparaIndice() override { return S_OK; }
  HRESULT QuantidadeContas(uint32_t*) override { return S_OK; }
  HRESULT ContaIndice(BSTR, int32_t, uint32_t*) override { return S_OK; }
  HRESULT LeIndice(uint32_t, _REGCON_INDEXPS*) override { return S_OK; }
};

class CHistoricoFalso final : public CFalso<IQVCN_Historico> {
 public:
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    // Copied into a std::string, so the test can compare it after the call has ended and its BSTR
    // is gone.
    visto.empresa = qv::com::BstrToCp1252(empresa);
    visto.usuario = usuario;
    visto.sessao = sessao;
    ++visto.aberturas;
    return visto.resposta_abre;
  }
  HRESULT LeHistorico(int32_t codigo, _REG_HISTORICOPS* h) override {
    h->iCodigo = static_cast<uint16_t>(codigo);
    return S_OK;
  }
  HRESULT ListaCodigos(int32_t, int32_t, int32_t, int32_t*, uint16_t*) override { return S_OK; }
  HRESULT ContaHistoricos(uint16_t*) override { return S_OK; }
};

// Makes a T, or fails with `falha` when it is set.
template <class T>
class CFabricaFalsa final : public CFalso<IClassFactory> {
 public:
  explicit CFabricaFalsa(HRESULT falha) : falha_(falha) {}
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** objeto) override {
    // Fails before anything is allocated; `objeto` is left untouched.
    if (FAILED(falha_)) return falha_;
    // The new object has count 0; QueryInterface raises it to 1, and that reference belongs to the
    // caller.
    return (new T)->QueryInterface(iid, objeto);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  HRESULT falha_;
};

class ConexoesTest : public ::testing::Test {
 protected:
  void SetUp() override { visto = Visto{}; }
  void TearDown() override {
    // Registrations outlive the fixture object, so each is revoked here; otherwise a later test in
    // the process would still find the fake.
    for (DWORD cookie : cookies_) ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  }
  template <class T>
  void Registra(const CLSID& clsid, HRESULT falha = S_OK) {
    auto* fabrica = new CFabricaFalsa<T>(falha);
    // Holds the factory through the registration; the Release below gives this reference up and
    // leaves the factory to the class table.
    fabrica->AddRef();
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets one registration serve repeated creations, which a test that
    // initialises its connection twice needs.
    ASSERT_EQ(
        CoRegisterClassObject(clsid, fabrica, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    fabrica->Release();
    cookies_.push_back(cookie);
  }
  std::vector<DWORD> cookies_;
};

TEST_F(ConexoesTest, PlanoOpensItsServiceWithTheChartRecord) {
  Registra<CPlanoFalso>(CLSID_QVDF_Plano);
  CConexaoPlano plano;
  ASSERT_EQ(plano.Inicializa("UMA-EMPRESA-DE-NOME-MUITO-LONGO", 7, -42, 'C', '0', '0'), S_OK);
  EXPECT_EQ(plano.GetInterface(), nullptr);
  ASSERT_EQ(plano.CriaServidor(), S_OK);
  EXPECT_NE(plano.GetInterface(), nullptr);
  // The second call finds the service open and must not open it again, hence the count of 1.
  ASSERT_EQ(plano.CriaServidor(), S_OK);
  EXPECT_EQ(visto.aberturas, 1);

  // Checked by offset: 24 bytes of company code, the user at 24, the session at 26, the selector
  // at 30. The session is not aligned to 4 bytes, so memcpy reads it.
  unsigned char bytes[sizeof(_REG_ABREPLANOPS)];
  std::memcpy(bytes, &visto.abertura, sizeof bytes);
  // The code is cut to 23 characters and terminated inside its 24 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "UMA-EMPRESA-DE-NOME-MUI");
  uint16_t usuario = 0;
  int32_t sessao = 0;
  std::memcpy(&usuario, bytes + 24, 2);
  std::memcpy(&sessao, bytes + 26, 4);
  EXPECT_EQ(usuario, 7);
  EXPECT_EQ(sessao, -42);
  EXPECT_EQ(bytes[30], 'C');
  // A zero byte, not the character '0' given for both flags: the flags do not reach this place.
  EXPECT_EQ(bytes[31], 0);
}

TEST_F(ConexoesTest, LeCreatesTheServiceOnFirstUse) {
  Registra<CPlanoFalso>(CLSID_QVDF_Plano);
  CConexaoPlano plano;
  ASSERT_EQ(plano.Inicializa("DEMO", 1, 1, 'C', '0', '0'), S_OK);
  _RegContaPS conta{};
  // CriaServidor was not called: Le has to create and open the service itself.
  ASSERT_EQ(plano.Le(12, &conta), S_OK);
  EXPECT_EQ(visto.chave_lida, 12u);
  EXPECT_EQ(uint32_t{conta.lChave}, 12u);
  EXPECT_NE(plano.GetInterface(), nullptr);
}

TEST_F(ConexoesTest, FailuresOfCreationAndOpeningReachTheCaller) {
  // The top bit is set, so FAILED holds and the factory refuses.
  const HRESULT kFalha = MakeHResult(0x80049999u);
  Registra<CPlanoFalso>(CLSID_QVDF_Plano, kFalha);
  CConexaoPlano plano;
  ASSERT_EQ(plano.Inicializa("DEMO", 1, 1, 'C', '0', '0'), S_OK);
  EXPECT_EQ(plano.CriaServidor(), kFalha);
  _RegContaPS conta{};
  // Le tries the creation again and returns its failure instead of reading.
  EXPECT_EQ(plano.Le(1, &conta), kFalha);
  EXPECT_EQ(plano.GetInterface(), nullptr);

  Registra<CHistoricoFalso>(CLSID_QVCN_Historico);
  // Here creation succeeds and Abre refuses, so the connection must drop the object it already
  // made: GetInterface stays null.
  visto.resposta_abre = QVDB_E_EMPRESA;
  CConexaoHistorico historico;
  ASSERT_EQ(historico.Inicializa("DEMO", 1, 1), S_OK);
  EXPECT_EQ(historico.CriaServidor(), QVDB_E_EMPRESA);
  EXPECT_EQ(historico.GetInterface(), nullptr);
}

TEST_F(ConexoesTest, HistoricoOpensWithTheSessionValues) {
  Registra<CHistoricoFalso>(CLSID_QVCN_Historico);
  CConexaoHistorico historico;
  // The escape \xC3 ends before the O, which is no hexadecimal digit, so the text is four bytes.
  ASSERT_EQ(historico.Inicializa("A\xC7\xC3O", 3, 99), S_OK);  // "AÇÃO" in code page 1252
  _REG_HISTORICOPS h{};
  ASSERT_EQ(historico.Le(5, &h), S_OK);
  EXPECT_EQ(uint16_t{h.iCodigo}, 5);
  EXPECT_EQ(visto.empresa, "A\xC7\xC3O");
  EXPECT_EQ(visto.usuario, 3);
  EXPECT_EQ(visto.sessao, 99);

  // A new Inicializa lets the service go; the next read opens it again.
  ASSERT_EQ(historico.Inicializa("OUTRA", 4, 100), S_OK);
  EXPECT_EQ(historico.GetInterface(), nullptr);
  ASSERT_EQ(historico.Le(5, &h), S_OK);
  EXPECT_EQ(visto.empresa, "OUTRA");
  // One opening for each Inicializa that was followed by a read.
  EXPECT_EQ(visto.aberturas, 2);
}

// Registers nothing, and relies on the other tests having revoked their fakes.
TEST_F(ConexoesTest, ServicesWithoutAStandInAreNotRegistered) {
  CConexaoCFRT cfrt;
  ASSERT_EQ(cfrt.Inicializa("DEMO", 1, 1), S_OK);
  EXPECT_EQ(cfrt.CriaServidor(), REGDB_E_CLASSNOTREG);
  CConexaoTipoDocumento documentos;
  ASSERT_EQ(documentos.Inicializa("DEMO", 1, 1), S_OK);
  _REG_DOCUMENTOPS documento{};
  // The inherited Le reports the failed creation, just as CriaServidor does above.
  EXPECT_EQ(documentos.Le(1, &documento), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(documentos.GetInterface(), nullptr);
}

}  // namespace
