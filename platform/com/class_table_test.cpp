/*
 * Exercises registration, lookup, creation and revocation in the class table with a small counted
 * object and a factory that can be told to fail. The factories live on the test's stack and expose
 * their reference count, while the created objects delete themselves and count how many are alive.
 * Together the two counters show whether the table and the creation functions give back the
 * references they take. The table is shared by the whole process, so each test revokes its
 * registrations and removes its activator before it ends.
 */
#include "platform/com/class_table.h"

#include <atomic>

#include <gtest/gtest.h>

namespace {

constexpr CLSID kClsid = qv::com::MakeGuid("{0A1B2C3D-0000-4000-8000-000000000001}");
constexpr IID kIidThing = qv::com::MakeGuid("{0A1B2C3D-0000-4000-8000-000000000002}");

// Tag follows the three IUnknown methods, which fill slots 0 to 2.
class IThing : public IUnknown {
 public:
  virtual int Tag() = 0;  // slot 3

 protected:
  // Protected and not virtual: an object cannot be deleted through the interface, and the method
  // table gets no extra slots.
  ~IThing() = default;
};

class Thing final : public IThing {
 public:
  // The reference count starts at zero, so the first holder has to call AddRef.
  explicit Thing(int tag) : tag_(tag) { ++alive; }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == kIidThing) {
      *object = static_cast<IThing*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  int Tag() override { return tag_; }
  static inline std::atomic<int> alive = 0;

 private:
  // Private, so that Release is the one way to destroy a Thing and a stack instance does not
  // compile.
  ~Thing() { --alive; }
  std::atomic<ULONG> refs_ = 0;
  int tag_;
};

// A class object that makes Things with its tag, or fails with `failure`.
class Factory final : public IClassFactory {
 public:
  Factory(int tag, HRESULT failure) : tag_(tag), failure_(failure) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Reaching zero does not delete, because the test owns the factory as a local variable. It must
  // therefore revoke the factory before leaving scope, or the table would keep a dangling pointer.
  ULONG Release() override { return --refs; }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (FAILED(failure_)) return failure_;
    // The local pointer holds the Thing during the query. On success the count goes from 1 to 2
    // and back to 1, which belongs to the caller; on failure it drops to 0 and the Thing is
    // destroyed.
    ComPtr<IThing> thing(new Thing(tag_));
    return thing->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  std::atomic<ULONG> refs = 0;

 private:
  int tag_;
  HRESULT failure_;
};

TEST(ClassTable, CreatesFromTheNewestRegistrationAndRestoresTheEarlierOnRevoke) {
  Factory real(1, S_OK);
  Factory failing(2, HR_RPC_S_SERVER_UNAVAILABLE);
  DWORD real_cookie = 0;
  DWORD failing_cookie = 0;
  ASSERT_EQ(
      CoRegisterClassObject(kClsid, &real, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &real_cookie),
      S_OK);
  {
    ComPtr<IThing> thing;
    ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, kIidThing, thing.ReceiveVoid()), S_OK);
    EXPECT_EQ(thing->Tag(), 1);
  }
  ASSERT_EQ(CoRegisterClassObject(kClsid, &failing, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                  &failing_cookie),
            S_OK);
  // A non-null start value shows that the failing call itself clears the output.
  void* out = reinterpret_cast<void*>(1);
  // Both factories match, but the newer one's error comes back at once with no retry on the older
  // one.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_SERVER, kIidThing, &out),
            HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_EQ(out, nullptr);

  EXPECT_EQ(CoRevokeClassObject(failing_cookie), S_OK);
  // Zero means that both the table's reference and those taken during the failed creation were
  // returned.
  EXPECT_EQ(failing.refs, 0u);
  {
    ComPtr<IThing> thing;
    ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, kIidThing, thing.ReceiveVoid()), S_OK);
    EXPECT_EQ(thing->Tag(), 1);
  }
  EXPECT_EQ(CoRevokeClassObject(real_cookie), S_OK);
  // The cookie was removed by the first revoke, so the second finds nothing and must not release
  // the factory again.
  EXPECT_EQ(CoRevokeClassObject(real_cookie), E_INVALIDARG);
  EXPECT_EQ(real.refs, 0u);
  EXPECT_EQ(Thing::alive, 0);
}

TEST(ClassTable, RefusalsAndMisses) {
  Factory real(1, S_OK);
  DWORD cookie = 0;
  // This context also makes the registration listen for other processes, so the assertion needs
  // that to succeed too.
  ASSERT_EQ(CoRegisterClassObject(kClsid, &real, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  void* out = nullptr;
  // Registered for another context only.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIidThing, &out),
            REGDB_E_CLASSNOTREG);
  // The factory merely serves as a non-null outer object. The class is in the table, so the
  // refusal comes from Factory::CreateInstance and not from the activator branch.
  EXPECT_EQ(
      CoCreateInstance(kClsid, static_cast<IClassFactory*>(&real), CLSCTX_ALL, kIidThing, &out),
      CLASS_E_NOAGGREGATION);
  // A Thing is created here and then refuses the interface, so it must be destroyed again; the
  // count at the end of the test checks that.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, kIidThing, nullptr), E_POINTER);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, kIidThing, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Thing::alive, 0);
}

TEST(ClassTable, UnknownClassGoesToTheLocalActivatorWhenTheContextAllowsIt) {
  int asked = 0;
  // The lambda refers to asked and kClsid, and asked is a local, so the activator must be removed
  // before this test returns.
  qv::com::SetLocalActivator([&](const CLSID& clsid, const IID&, void** object) {
    EXPECT_EQ(clsid, kClsid);
    ++asked;
    *object = nullptr;
    return CO_E_SERVER_EXEC_FAILURE;
  });
  void* out = nullptr;
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, kIidThing, &out),
            CO_E_SERVER_EXEC_FAILURE);
  // The in-process context has no local or remote server bit, so the activator is skipped and the
  // count stays at 1.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIidThing, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(asked, 1);
  qv::com::SetLocalActivator({});
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, kIidThing, &out),
            REGDB_E_CLASSNOTREG);
}

TEST(ClassTable, CreateInstanceExFillsEveryRequestedInterface) {
  Factory real(7, S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kClsid, &real, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  // Thing supports the first interface and refuses the second, which gives a partial result.
  MULTI_QI qi[2] = {{&kIidThing, nullptr, S_OK}, {&IID_IClassFactory, nullptr, S_OK}};
  COSERVERINFO server;
  // The overall result is a failure, yet the first entry still holds a usable object.
  EXPECT_EQ(CoCreateInstanceEx(kClsid, nullptr, CLSCTX_ALL, &server, 2, qi), E_NOINTERFACE);
  ASSERT_NE(qi[0].pItf, nullptr);
  EXPECT_EQ(qi[0].hr, S_OK);
  EXPECT_EQ(qi[1].hr, E_NOINTERFACE);
  EXPECT_EQ(qi[1].pItf, nullptr);
  EXPECT_EQ(
      CoSetProxyBlanket(qi[0].pItf, RPC_C_AUTHN_NONE, RPC_C_AUTHZ_NONE, nullptr,
                        RPC_C_AUTHN_LEVEL_NONE, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
      S_OK);
  // This is the last reference to the Thing; without the call, the alive count would stay at 1.
  qi[0].pItf->Release();
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // The same array is used again, so this also checks that the stale result in the first entry is
  // overwritten.
  EXPECT_EQ(CoCreateInstanceEx(kClsid, nullptr, CLSCTX_ALL, &server, 1, qi), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(qi[0].hr, REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Thing::alive, 0);
}

}  // namespace
