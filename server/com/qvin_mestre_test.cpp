/*
 * Drives the class object and the QVIN_Mestre objects it makes through their interface pointers,
 * as a client would. The fixture puts a company directory and its registry entry in a temporary
 * home, then creates one object whose routes are a recorder instead of the standard ones. A test
 * usually calls Inicializa with the company name first, then the method under test. What happened
 * is read from the recorded calls, the module's lock count, the reference counts or files in the
 * company directory.
 */
#include "server/com/qvin_mestre.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/files/file_codes.h"
#include "platform/text/cp1252.h"
#include "server/com/modulo_lavro.h"
#include "server/core/rotas_test_util.h"
#include "tests/support/temp_home.h"

namespace {

using qv::testing::RotasGravadas;

// An aggregating object: counts its own references and holds the inner
// unknown of the aggregated QVIN_Mestre.
class Externo final : public IUnknown {
 public:
  // Only IUnknown is answered here, which makes this object the identity of the whole aggregate.
  // Other ids go to interno, so interno must be set before such a query.
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return interno->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the object lives on the test's stack.
  ULONG Release() override { return --refs; }

  // Starts at 1 for the test's own reference, so one interface handed out makes it 2.
  std::atomic<ULONG> refs{1};
  // Holds a reference that no destructor gives back; the test releases it by hand.
  IUnknown* interno = nullptr;
};

// Member order matters: fabrica_ keeps a reference to rotas_, and mestre_ comes last so that it is
// released first, while the routes it uses still exist.
class QVIN_MestreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash lets tests append a file name directly. The blank and the ç make a wrong
    // text conversion visible.
    dir_ = home_.dir() + "/empresa \xC3\xA7/";  // UTF-8 on disk
    std::filesystem::create_directories(dir_);
    // The key name is AÇÃO in UTF-8, the same company that tests pass to Inicializa as UTF-16. Its
    // value IN is the directory PegaCaminho is expected to return.
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\A\xC3\x87\xC3\x83O]\n"
                "\"IN\"=\"" +
                    dir_ + "\"\n");
    // A fatal failure in SetUp makes gtest skip the test body, so tests can use mestre_ without
    // checking for null.
    ASSERT_EQ(fabrica_.CreateInstance(nullptr, IID_IQVIN_Mestre, mestre_.ReceiveVoid()), S_OK);
  }

  qv::testing::TempHome home_;
  std::string dir_;
  RotasGravadas rotas_;
  CQVIN_MestreClassFactory fabrica_{rotas_};
  ComPtr<IQVIN_Mestre> mestre_;
};

TEST_F(QVIN_MestreTest, ClassObjectAnswersItsInterfacesOnly) {
  ComPtr<IUnknown> u;
  ComPtr<IClassFactory> f;
  EXPECT_EQ(fabrica_.QueryInterface(IID_IUnknown, u.ReceiveVoid()), S_OK);
  EXPECT_EQ(fabrica_.QueryInterface(IID_IClassFactory, f.ReceiveVoid()), S_OK);
  EXPECT_EQ(fabrica_.QueryInterface(IID_IQVIN_Mestre, u.ReceiveVoid()), E_NOINTERFACE);
  // u still held the class object from the first query; null here shows that a refused query
  // leaves no stale pointer.
  EXPECT_EQ(u.get(), nullptr);
}

TEST_F(QVIN_MestreTest, EveryObjectAndLockServerHoldsTheModule) {
  // Locks are compared with this starting value because mestre_ already holds one.
  const int32_t antes = Modulo().GetLockCount();
  {
    ComPtr<IQVIN_Mestre> outro;
    ASSERT_EQ(fabrica_.CreateInstance(nullptr, IID_IQVIN_Mestre, outro.ReceiveVoid()), S_OK);
    EXPECT_NE(outro.get(), mestre_.get());  // one object per request
    EXPECT_EQ(Modulo().GetLockCount(), antes + 1);
  }
  EXPECT_EQ(Modulo().GetLockCount(), antes);

  ComPtr<IUnknown> nada;
  EXPECT_EQ(fabrica_.CreateInstance(nullptr, IID_IClassFactory, nada.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_EQ(nada.get(), nullptr);
  EXPECT_EQ(Modulo().GetLockCount(), antes);  // the refused object is gone again

  // Each LockServer(1) needs its LockServer(0), as the module's count is shared by the tests of
  // this process.
  EXPECT_EQ(fabrica_.LockServer(1), S_OK);
  EXPECT_EQ(Modulo().GetLockCount(), antes + 1);
  EXPECT_EQ(fabrica_.LockServer(0), S_OK);
  EXPECT_EQ(Modulo().GetLockCount(), antes);
}

// COM's identity rule: asking for IUnknown through any interface of an object must give the same
// pointer, here u1 and, by way of m, u2.
TEST_F(QVIN_MestreTest, InterfacesOfOneObject) {
  ComPtr<IUnknown> u1, u2;
  ASSERT_EQ(mestre_->QueryInterface(IID_IUnknown, u1.ReceiveVoid()), S_OK);
  ComPtr<IQVIN_Mestre> m;
  ASSERT_EQ(u1->QueryInterface(IID_IQVIN_Mestre, m.ReceiveVoid()), S_OK);
  ASSERT_EQ(m->QueryInterface(IID_IUnknown, u2.ReceiveVoid()), S_OK);
  EXPECT_EQ(u1.get(), u2.get());
  EXPECT_EQ(m.get(), mestre_.get());
  ComPtr<IUnknown> nada;
  EXPECT_EQ(mestre_->QueryInterface(IID_IClassFactory, nada.ReceiveVoid()), E_NOINTERFACE);
}

TEST_F(QVIN_MestreTest, Aggregation) {
  Externo externo;
  ComPtr<IUnknown> recusado;
  // With an outer object only IUnknown may be requested, so asking for IQVIN_Mestre directly is
  // refused.
  EXPECT_EQ(fabrica_.CreateInstance(&externo, IID_IQVIN_Mestre, recusado.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);

  // This returns the non-delegating unknown, whose count is its own, so externo.refs stays at 1.
  ASSERT_EQ(
      fabrica_.CreateInstance(&externo, IID_IUnknown, reinterpret_cast<void**>(&externo.interno)),
      S_OK);
  void* p = nullptr;
  // externo passes the query to interno, but the interface found adds its reference to the outer
  // object: 1 becomes 2.
  ASSERT_EQ(externo.QueryInterface(IID_IQVIN_Mestre, &p), S_OK);
  auto* agregado = static_cast<IQVIN_Mestre*>(p);
  // The aggregated interface counts on the outer object and answers for it.
  EXPECT_EQ(externo.refs, 2u);
  void* u = nullptr;
  // The query is delegated to externo, which returns itself and counts one more: 2 becomes 3.
  ASSERT_EQ(agregado->QueryInterface(IID_IUnknown, &u), S_OK);
  EXPECT_EQ(u, static_cast<IUnknown*>(&externo));
  EXPECT_EQ(externo.refs, 3u);
  CComBSTR caminho;
  EXPECT_EQ(agregado->PegaCaminho(caminho.Receive()), S_OK);
  // Gives back the reference behind u, and the next line the one behind agregado: 3, 2, 1. The
  // inner unknown must go last, since agregado points into the object it keeps alive.
  externo.Release();
  agregado->Release();
  EXPECT_EQ(externo.refs, 1u);
  externo.interno->Release();  // destroys the aggregated object
}

TEST_F(QVIN_MestreTest, TextsCrossAsCodePage1252) {
  CComBSTR empresa(u"AÇÃO");
  ASSERT_EQ(mestre_->Inicializa(empresa, 7, 99, 87), S_OK);
  CComBSTR caminho;
  ASSERT_EQ(mestre_->PegaCaminho(caminho.Receive()), S_OK);
  // dir_ is UTF-8, so it is converted before comparing: ç is the bytes C3 A7 there but the single
  // byte E7 in code page 1252.
  EXPECT_EQ(caminho.ToCp1252(), qv::text::Utf8ToCp1252(dir_));

  EXPECT_EQ(mestre_->GeraLeiaute(CComBSTR(u"EF"), 1885, 1886, CComBSTR(u"relatório.rel"), 1), S_OK);
  ASSERT_EQ(rotas_.chamadas.size(), 1u);
  EXPECT_EQ(rotas_.chamadas[0].rota, "LeiauteEscritaFiscal");
  EXPECT_EQ(rotas_.chamadas[0].relatorio, "relat\xF3rio.rel");
  EXPECT_EQ(rotas_.chamadas[0].diretorio_empresa, qv::text::Utf8ToCp1252(dir_));
}

TEST_F(QVIN_MestreTest, MethodsReachTheirRoutes) {
  // The recorder's routes answer with this value, so a method that returns it has reached a route
  // and passed its result through.
  rotas_.resultado = QVARQ_FILENOTFOUND;
  ASSERT_EQ(mestre_->Inicializa(CComBSTR(u"AÇÃO"), 1, 1, 68), S_OK);
  BSTR d = nullptr;
  BSTR a = nullptr;
  EXPECT_EQ(mestre_->GeraArquivos(CComBSTR(u"CN"), 1885, 1886, &d, &a, 1), QVARQ_FILENOTFOUND);
  EXPECT_EQ(mestre_->GeraArquivos86(3, CComBSTR(u"ES"), 1885, 1886, &d, &a, 1), QVARQ_FILENOTFOUND);
  EXPECT_EQ(mestre_->GeraArquivos86(3, CComBSTR(u"FN"), 1885, 1886, &d, &a, 1), QVARQ_FILENOTFOUND);
  // S_OK instead of the recorder's result shows that no route ran. That is why six calls leave
  // only five records.
  EXPECT_EQ(mestre_->GeraArquivos(nullptr, 1885, 1886, &d, &a, 1), S_OK);  // null module
  EXPECT_EQ(mestre_->GeraAcompanhamento(CComBSTR(u"CN"), 1, 2, CComBSTR(u"a.rel"), 1),
            QVARQ_FILENOTFOUND);
  EXPECT_EQ(mestre_->GeraDump(CComBSTR(u"FN"), 1, 2, nullptr, 0), QVARQ_FILENOTFOUND);
  ASSERT_EQ(rotas_.chamadas.size(), 5u);
  EXPECT_EQ(rotas_.chamadas[0].rota, "ContabilidadeIN68");
  // The caller passed 1 for bArquivoUnico, yet this route is expected to receive 0.
  EXPECT_EQ(rotas_.chamadas[0].arquivo_unico, 0);
  EXPECT_EQ(rotas_.chamadas[1].rota, "Estoque");
  EXPECT_EQ(rotas_.chamadas[1].filial, 3);
  EXPECT_EQ(rotas_.chamadas[2].rota, "FinanceiroIN68");
  EXPECT_EQ(rotas_.chamadas[3].rota, "Acompanhamento");
  EXPECT_EQ(rotas_.chamadas[3].relatorio, "a.rel");
  EXPECT_EQ(rotas_.chamadas[4].rota, "Dump");
  // A null file name reaches the route as an empty text.
  EXPECT_EQ(rotas_.chamadas[4].relatorio, "");
  // Still null after both the failed calls and the null module, so these raw BSTRs need no
  // freeing.
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(a, nullptr);
}

TEST_F(QVIN_MestreTest, PropertiesRoundTrip) {
  ASSERT_EQ(mestre_->Inicializa(CComBSTR(u"AÇÃO"), 1, 1, 68), S_OK);
  _REG_IN_MESTREPS lido{};
  // InMestre.dat does not exist yet.
  EXPECT_EQ(mestre_->Le(&lido), QVARQ_FILENOTFOUND);

  // The unnamed stream closes at the end of this statement, so the zero bytes are on disk before
  // GravaPropriedade opens the file.
  std::ofstream(dir_ + "InMestre.dat", std::ios::binary) << std::string(312, '\0');
  _REG_PROPRIEDADEPS p{};
  // Texts inside the structures are code page 1252 already (E3 is ã); only BSTRs are converted.
  std::strcpy(p.cNomeResponsavel, "Jo\xE3o");
  std::strcpy(p.cMeioFisico, "DVD");
  ASSERT_EQ(mestre_->GravaPropriedade(&p), S_OK);
  ASSERT_EQ(mestre_->Le(&lido), S_OK);
  EXPECT_STREQ(lido.cNomeResponsavel, "Jo\xE3o");
  EXPECT_STREQ(lido.cMeioFisico, "DVD");
}

TEST_F(QVIN_MestreTest, FindsTheGeneratedFiles) {
  std::ofstream(dir_ + "CNLC0115.DAT") << "x";
  ASSERT_EQ(mestre_->Inicializa(CComBSTR(u"AÇÃO"), 1, 1, 68), S_OK);
  CComBSTR diretorio, nomes;
  EXPECT_EQ(mestre_->BuscaNomeArquivos(diretorio.Receive(), nomes.Receive()), S_OK);
  EXPECT_EQ(diretorio.ToCp1252(), qv::text::Utf8ToCp1252(dir_));
  // Even a single name is followed by a carriage return.
  EXPECT_EQ(nomes.ToCp1252(), "CNLC0115.DAT\r");
}

}  // namespace
