// Call cancellation: a call served by a local server in another thread of
// this process sees the caller's cancel through CoTestCancel, asked during
// the call or before it; a call that finished is not disturbed by a late
// cancel; and a call served in the calling thread sees it too.
#include "platform/com/call_cancel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/com/local_server.h"
#include "platform/com/local_server_wire.h"
#include "platform/com/marshal.h"
#include "platform/com/testdata/counter.h"
#include "platform/com/testdata/raw_client.h"
#include "tests/support/temp_home.h"

namespace qv::com {
namespace {

using namespace std::chrono_literals;
using namespace qv::com::test_support;

inline constexpr CLSID kClsidEspera = MakeGuid("{5A1E0011-2222-4333-8444-555566667777}");
inline constexpr IID kIidEspera = MakeGuid("{5A1E0012-2222-4333-8444-555566667777}");

// Waits, asking CoTestCancel every few milliseconds, until the call is
// cancelled or `limite_ms` passed; answers RPC_E_CALL_CANCELED or S_OK and
// how many times it asked.
class IEspera : public IUnknown {
 public:
  virtual HRESULT Espera(int32_t limite_ms, int32_t* perguntas) = 0;  // slot 3

 protected:
  ~IEspera() = default;
};

class Esperador final : public IEspera {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown || iid == kIidEspera) {
      *object = static_cast<IEspera*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Espera(int32_t limite_ms, int32_t* perguntas) override {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(limite_ms);
    *perguntas = 0;
    for (;;) {
      ++*perguntas;
      if (CoTestCancel() == RPC_E_CALL_CANCELED) return RPC_E_CALL_CANCELED;
      if (std::chrono::steady_clock::now() >= fim) return S_OK;
      std::this_thread::sleep_for(2ms);
    }
  }

 private:
  ~Esperador() = default;
  std::atomic<ULONG> refs_ = 0;
};

class FabricaEspera final : public IClassFactory {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = static_cast<IClassFactory*>(this);
    return iid == IID_IUnknown || iid == IID_IClassFactory ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** object) override {
    auto* espera = new Esperador;
    espera->AddRef();
    const HRESULT hr = espera->QueryInterface(iid, object);
    espera->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

FabricaEspera fabrica_espera;

class EsperaProxy final : public ProxyBase<IEspera> {
 public:
  explicit EsperaProxy(RemoteObject&& remote) : ProxyBase(std::move(remote), kIidEspera) {}
  HRESULT Espera(int32_t limite_ms, int32_t* perguntas) override {
    MarshalWriter args;
    args.PutI32(limite_ms);
    return remote().Invoke(3, args, [&](MarshalReader& outs) { return outs.GetI32(*perguntas); });
  }
};

bool DespachaEspera(void* object, uint32_t slot, MarshalReader& args, MarshalWriter& outs,
                    HRESULT& result) {
  int32_t limite = 0;
  if (slot != 3 || !args.GetI32(limite) || !args.Done()) return false;
  int32_t perguntas = 0;
  result = static_cast<IEspera*>(object)->Espera(limite, &perguntas);
  outs.PutI32(perguntas);
  return true;
}

class CancelamentoDeChamada : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        RegisterInterfaceMarshaler(kIidEspera, &MakeProxy<EsperaProxy, IEspera>, &DespachaEspera),
        S_OK);
    RegistraLocalServer32(kClsidEspera, "\"/nonexistent/servidor\"");
    ASSERT_EQ(CoRegisterClassObject(kClsidEspera, &fabrica_espera, CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    loop_ = std::thread([] { (void)RunMessageLoop(); });
    ASSERT_EQ(ActivateLocalServer(kClsidEspera, kIidEspera, espera_.ReceiveVoid()), S_OK);
  }
  void TearDown() override {
    espera_.Reset();
    PostQuitMessage(0);
    loop_.join();
    EXPECT_EQ(CoRevokeClassObject(cookie_), S_OK);
    CoUninitialize();
  }

  qv::testing::TempHome home_;
  DWORD cookie_ = 0;
  std::thread loop_;
  ComPtr<IEspera> espera_;
};

TEST_F(CancelamentoDeChamada, ACancelDuringTheCallReachesTheServer) {
  std::atomic<DWORD> chamador = 0;
  HRESULT resultado = E_FAIL;
  int32_t perguntas = 0;
  std::thread fio([&] {
    ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
    chamador = GetCurrentThreadId();
    resultado = espera_->Espera(20000, &perguntas);
    EXPECT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  });
  ASSERT_TRUE(WaitFor([&] { return chamador != 0; }));
  std::this_thread::sleep_for(50ms);  // the call is served meanwhile
  const auto pedido = std::chrono::steady_clock::now();
  EXPECT_EQ(CoCancelCall(chamador, 0), S_OK);
  fio.join();
  EXPECT_EQ(resultado, RPC_E_CALL_CANCELED);
  EXPECT_GT(perguntas, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - pedido, 10s);

  // The connection serves the next call as before, not cancelled.
  EXPECT_EQ(espera_->Espera(30, &perguntas), S_OK);
  EXPECT_GT(perguntas, 1);
}

TEST_F(CancelamentoDeChamada, ACancelAskedBeforeTheCallGoesWithItAndEndsWithTheDisabling) {
  ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
  ASSERT_EQ(CoCancelCall(GetCurrentThreadId(), 0), S_OK);
  int32_t perguntas = 0;
  EXPECT_EQ(espera_->Espera(20000, &perguntas), RPC_E_CALL_CANCELED);
  EXPECT_EQ(perguntas, 1);  // the request was there at the first question
  // Seen by a call served in this thread as well, until disabled.
  EXPECT_EQ(CoTestCancel(), RPC_E_CALL_CANCELED);
  ASSERT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  EXPECT_EQ(CoTestCancel(), RPC_S_CALLPENDING);
  EXPECT_EQ(espera_->Espera(30, &perguntas), S_OK);
}

TEST_F(CancelamentoDeChamada, ALateCancelIsDroppedAndTheConnectionServesOn) {
  // A cancel that arrives after its call was answered is read between
  // requests: no reply, the connection stays and serves the next request.
  qv::testing::RawClient client(home_.dir() + "/run/" + GuidToString(kClsidEspera) + ".sock");
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.SendBytes(std::vector<uint8_t>(
      detail::kCancelFrame, detail::kCancelFrame + detail::kCancelFrameBytes)));
  EXPECT_NE(client.Create(kClsidEspera, kIidEspera), 0u);
}

TEST_F(CancelamentoDeChamada, OnlyAThreadThatEnabledCancellationCanBeCancelled) {
  EXPECT_EQ(CoCancelCall(GetCurrentThreadId(), 0), CO_E_CANCEL_DISABLED);
  EXPECT_EQ(CoDisableCallCancellation(nullptr), CO_E_CANCEL_DISABLED);
  EXPECT_EQ(CoTestCancel(), RPC_S_CALLPENDING);
  // Enablings nest: the cancel holds until the last disabling.
  ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
  ASSERT_EQ(CoEnableCallCancellation(nullptr), S_OK);
  ASSERT_EQ(CoCancelCall(GetCurrentThreadId(), 0), S_OK);
  ASSERT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  EXPECT_EQ(CoTestCancel(), RPC_E_CALL_CANCELED);
  ASSERT_EQ(CoDisableCallCancellation(nullptr), S_OK);
  EXPECT_EQ(CoTestCancel(), RPC_S_CALLPENDING);
  int32_t perguntas = 0;
  EXPECT_EQ(espera_->Espera(30, &perguntas), S_OK);
  EXPECT_GT(perguntas, 1);
}

}  // namespace
}  // namespace qv::com
