/*
 * Drives CriaInstancia against a class object registered in this process that fails a chosen
 * number of times, then checks the result, the number of creation calls and the event log entries.
 * The fixture registers the factory, shortens the pause between attempts and undoes both
 * afterwards. Entry counts are exact, so each test that reads the log relies on it starting empty.
 * The remaining tests cover the registry lookup of the server name and the ping, whose outcome
 * depends on the machine having that program.
 */
#include "common/env/activation.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

using qv::eventlog::Kind;

namespace {

// The log and registry tests spell this GUID out again as text, so a change here must be made
// there too.
constexpr CLSID kServico = qv::com::MakeGuid("{5E4B1C2A-7D3E-4F10-9A2B-0C1D2E3F4A5B}");
constexpr IID kIidServico = qv::com::MakeGuid("{5E4B1C2A-7D3E-4F10-9A2B-0C1D2E3F4A5C}");

// The object handed over on success. It answers to IID_IUnknown and kIidServico, and its private
// destructor leaves Release as the way to end it.
class Servico final : public IUnknown {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IUnknown && iid != kIidServico) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ~Servico() = default;
  // Starts at 0, so a new object has no owner until the first AddRef; a Release before that would
  // wrap the unsigned count and skip the delete.
  std::atomic<ULONG> refs_ = 0;
};

// Fails the way a starting server does: `falhas` times with `erro`, then
// creates the service.
class FabricaQueDemora final : public IClassFactory {
 public:
  FabricaQueDemora(int falhas, HRESULT erro) : falhas_(falhas), erro_(erro) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // Does not delete at 0: the fixture's unique_ptr owns the factory.
  ULONG Release() override { return --refs_; }
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** object) override {
    ++chamadas;
    // The call is counted first, so falhas = 3 fails calls 1 to 3 and creates on call 4, while
    // falhas = 0 creates at once.
    if (chamadas <= falhas_) return erro_;
    ComPtr<IUnknown> servico(new Servico);
    return servico->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  int chamadas = 0;

 private:
  std::atomic<ULONG> refs_ = 0;
  int falhas_;
  HRESULT erro_;
};

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override { DefineIntervaloTentativasParaTeste(std::chrono::milliseconds(1)); }
  void TearDown() override {
    if (cookie_ != 0) {
      // Registration was given a raw pointer to the factory, so it is revoked here, before the
      // fixture's members are destroyed.
      EXPECT_EQ(CoRevokeClassObject(cookie_), S_OK);
    }
    // The interval is a process-wide variable; without this the 1 ms would carry over into later
    // tests.
    DefineIntervaloTentativasParaTeste(std::chrono::milliseconds(500));
  }
  // Registers the class object under the service's CLSID until TearDown.
  FabricaQueDemora& Registra(int falhas, HRESULT erro) {
    // Call this once per test: a second call would destroy a factory that is still registered and
    // overwrite the cookie needed to revoke it.
    fabrica_ = std::make_unique<FabricaQueDemora>(falhas, erro);
    EXPECT_EQ(CoRegisterClassObject(kServico, fabrica_.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    return *fabrica_;
  }
  HRESULT Cria(ComPtr<IUnknown>& servico) {
    return CriaInstancia(kServico, nullptr, CLSCTX_ALL, kIidServico, servico.ReceiveVoid(),
                         kCriaReportaEventos | kCriaRepete);
  }
  std::vector<qv::eventlog::Entry> Log() {
    std::vector<qv::eventlog::Entry> entries;
    // EXPECT, not ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(qv::eventlog::ReadAll(entries), 0);
    return entries;
  }

  qv::testing::TempHome home_;
  std::unique_ptr<FabricaQueDemora> fabrica_;
  DWORD cookie_ = 0;
};

TEST_F(ActivationTest, ALocalClassIsCreatedAtOnceAndNothingIsLogged) {
  FabricaQueDemora& fabrica = Registra(0, S_OK);
  ComPtr<IUnknown> servico;
  EXPECT_EQ(Cria(servico), S_OK);
  EXPECT_TRUE(servico);
  EXPECT_EQ(fabrica.chamadas, 1);
  EXPECT_TRUE(Log().empty());
}

// Attempts count from 0. Attempts 0 and 1 fail, and the second failure writes the warning and the
// ping result; attempt 2 fails silently; attempt 3 succeeds and, being at least 2, adds the
// late-success warning. Hence four calls, three entries and "na vez 3".
TEST_F(ActivationTest, AServerAnsweringAtTheFourthAttemptLeavesThreeEntries) {
  FabricaQueDemora& fabrica = Registra(3, HR_RPC_S_SERVER_UNAVAILABLE);
  ComPtr<IUnknown> servico;
  EXPECT_EQ(Cria(servico), S_OK);
  EXPECT_TRUE(servico);
  EXPECT_EQ(fabrica.chamadas, 4);

  const auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  const struct {
    Kind kind;
    HRESULT hr;
    const char* texto;
  } esperados[] = {
      {Kind::Warning, HR_RPC_S_SERVER_UNAVAILABLE,
       "\n\nA primeira tentativa de instanciar o servidor falhou"},
      {Kind::Error, HR_RPC_S_SERVER_UNAVAILABLE, "Falta informar o IP"},  // no RemoteServerName
      {Kind::Warning, S_OK, "Instancia estabelecida com sucesso na vez 3"},
  };
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].source, "Corvena") << "entry " << i;
    EXPECT_EQ(log[i].kind, esperados[i].kind) << "entry " << i;
    EXPECT_EQ(log[i].category, 0) << "entry " << i;
    EXPECT_EQ(log[i].event_id, static_cast<uint32_t>(esperados[i].hr)) << "entry " << i;
    ASSERT_EQ(log[i].strings.size(), 2u) << "entry " << i;
    EXPECT_EQ(log[i].strings[0], esperados[i].texto) << "entry " << i;
  }
  // The system text is in code page 1252, hence the byte escapes. A hex escape takes in every hex
  // digit that follows, which works here because "o", the space and "v" are not hex digits.
  EXPECT_EQ(log[0].strings[1],
            "\nHR: 0x800706BA (O servidor RPC n\xE3o est\xE1 dispon\xEDvel.)\nCLSID: "
            "{5E4B1C2A-7D3E-4F10-9A2B-0C1D2E3F4A5B}\nPrograma: " +
                qv::platform::ExecutablePath() + "\n");
}

// 1000 failures outlast the 500 attempts, so the loop runs out. The first two entries come from
// the second failure, the third from giving up.
TEST_F(ActivationTest, AnUnavailableServerIsTriedFiveHundredTimes) {
  FabricaQueDemora& fabrica = Registra(1000, HR_RPC_S_SERVER_UNAVAILABLE);
  ComPtr<IUnknown> servico;
  EXPECT_EQ(Cria(servico), HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_FALSE(servico);
  EXPECT_EQ(fabrica.chamadas, 500);
  const auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].kind, Kind::Error);
  EXPECT_EQ(log[2].strings[0], "\n\nErro instanciando servidor");
}

// E_OUTOFMEMORY leaves the loop on the first attempt despite the retry flag, so just the final
// error is logged.
TEST_F(ActivationTest, OtherFailuresEndAtOnce) {
  FabricaQueDemora& fabrica = Registra(1000, E_OUTOFMEMORY);
  ComPtr<IUnknown> servico;
  EXPECT_EQ(Cria(servico), E_OUTOFMEMORY);
  EXPECT_EQ(fabrica.chamadas, 1);
  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, Kind::Error);
  EXPECT_EQ(log[0].event_id, static_cast<uint32_t>(E_OUTOFMEMORY));
  EXPECT_EQ(log[0].strings[0], "\n\nErro instanciando servidor");
}

TEST_F(ActivationTest, WithoutTheFlagsThereIsNoRetryAndNoFailureEntry) {
  FabricaQueDemora& fabrica = Registra(1000, HR_RPC_S_SERVER_UNAVAILABLE);
  ComPtr<IUnknown> servico;
  EXPECT_EQ(CriaInstancia(kServico, nullptr, CLSCTX_ALL, kIidServico, servico.ReceiveVoid(), 0),
            HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_EQ(fabrica.chamadas, 1);
  EXPECT_TRUE(Log().empty());
}

// Nothing is registered, so cookie_ stays 0 and TearDown has nothing to revoke.
TEST_F(ActivationTest, AnUnregisteredClassIsNotRetried) {
  ComPtr<IUnknown> servico;
  EXPECT_EQ(Cria(servico), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(ActivationTest, RemoteServerNameComesThroughTheAppId) {
  EXPECT_EQ(NomeServidorRemoto(kServico), "");
  ASSERT_EQ(qv::registry::Update([](qv::registry::Tree& tree) {
              using qv::registry::Root;
              // The lookup takes two steps, CLSID to AppID and AppID to RemoteServerName, so both
              // values are needed; a failed first write is returned to the assertion.
              if (auto s = tree.SetString(Root::ClassesRoot,
                                          "CLSID\\{5E4B1C2A-7D3E-4F10-9A2B-0C1D2E3F4A5B}", "AppID",
                                          "{AAAAAAAA-0000-0000-0000-000000000001}");
                  s != ERROR_SUCCESS) {
                return s;
              }
              return tree.SetString(Root::ClassesRoot,
                                    "AppID\\{AAAAAAAA-0000-0000-0000-000000000001}",
                                    "RemoteServerName", "servidor-dados");
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(NomeServidorRemoto(kServico), "servidor-dados");
}

TEST(PingServidor, AnEmptyNameAsksForTheAddress) {
  std::string saida;
  EXPECT_EQ(PingServidor("", saida), S_OK);
  EXPECT_EQ(saida, "Falta informar o IP");
}

TEST(PingServidor, RunsTheSystemPingOrSaysItIsMissing) {
  std::string saida;
  const HRESULT hr = PingServidor("127.0.0.1", saida);
  if (qv::platform::FindProgram("ping")) {
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(saida.find("127.0.0.1"), std::string::npos) << saida;
  } else {
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(saida.find("ping"), std::string::npos) << saida;
  }
}

// As an option, -f would ask ping to flood; the "--" that PingServidor puts before the name makes
// it a host name.
TEST(PingServidor, ANameThatLooksLikeAnOptionIsOnlyAName) {
  if (!qv::platform::FindProgram("ping")) GTEST_SKIP() << "no ping on this machine";
  std::string saida;
  EXPECT_EQ(PingServidor("-f", saida), S_OK);
  EXPECT_EQ(saida.find("flood"), std::string::npos) << saida;
  EXPECT_FALSE(saida.empty());
}

}  // namespace
