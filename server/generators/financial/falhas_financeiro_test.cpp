// What the financial generator answers when a service or a file fails, with
// the out-parameters left as they were; and which lists the participants
// file with the CEI reaches.
#include <gmock/gmock.h>

#include "common/files/file_codes.h"
#include "platform/eventlog/eventlog.h"
#include "server/generators/accounting/servicos_desviados.h"
#include "server/generators/financial/financeiro_test_util.h"
#include "suite/financial_services.h"
#include "suite/suite_ids.h"

namespace qv::financeiro::teste {
namespace {

using qv::contabilidade::teste::CFabricaDesviada;
using qv::contabilidade::teste::CObjetoTeste;
using qv::contabilidade::teste::Desvio;
using qv::contabilidade::teste::ServicoDesviado;

// The bills service with one slot failing (for the bill of one sequence
// number when `chave` is set).
class CTitulosDesviados final : public CObjetoTeste<IQVFN_RecPag> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    return Falha(3) ? desvio_.falha : real_->Abre(empresa, usuario, sessao);
  }
  HRESULT ConsultaPeriodo(BSTR selecao, uint16_t inicial, uint16_t final, int32_t opcao1,
                          int32_t opcao2, BSTR situacao, int32_t* quantidade) override {
    if (Falha(4)) return desvio_.falha;
    return real_->ConsultaPeriodo(selecao, inicial, final, opcao1, opcao2, situacao, quantidade);
  }
  HRESULT Prepara() override { return real_->Prepara(); }
  HRESULT LePosicoes(int32_t quantidade, tagREG_POSRECPAGPS* posicoes) override {
    return Falha(6) ? desvio_.falha : real_->LePosicoes(quantidade, posicoes);
  }
  HRESULT LeTitulos(int32_t quantidade, const tagREG_POSRECPAGPS* posicoes,
                    tagREG_RECPAGPS* titulos) override {
    return real_->LeTitulos(quantidade, posicoes, titulos);
  }
  HRESULT LeTitulo(int32_t sequencia, uint16_t mes, tagREG_RECPAGPS* titulo,
                   BSTR* complemento) override {
    if (Falha(8, static_cast<uint32_t>(sequencia))) return desvio_.falha;
    return real_->LeTitulo(sequencia, mes, titulo, complemento);
  }
  HRESULT DefineFiltroBaixas(_REG_FILTROBAIXAPS filtro) override {
    return real_->DefineFiltroBaixas(filtro);
  }
  HRESULT ContaBaixas(uint16_t mes, int32_t sequencia, uint16_t* quantidade,
                      uint16_t* total) override {
    if (Falha(10, static_cast<uint32_t>(sequencia))) return desvio_.falha;
    return real_->ContaBaixas(mes, sequencia, quantidade, total);
  }
  HRESULT LeBaixas(uint16_t mes, int32_t sequencia, uint16_t quantidade,
                   _REG_BAIXAPS* baixas) override {
    if (Falha(11, static_cast<uint32_t>(sequencia))) return desvio_.falha;
    return real_->LeBaixas(mes, sequencia, quantidade, baixas);
  }
};

// Registers CTitulosDesviados under the bills service's CLSID while it lives.
class TitulosDesviados {
 public:
  explicit TitulosDesviados(const Desvio& desvio) {
    ComPtr<IClassFactory> real;
    resultado_ = CoGetClassObject(CLSID_QVFN_RecPag, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_IClassFactory, real.ReceiveVoid());
    if (FAILED(resultado_)) return;
    IClassFactory* fabrica = new CFabricaDesviada<CTitulosDesviados, IQVFN_RecPag>(
        std::move(real), IID_IQVFN_RecPag, desvio);
    resultado_ = CoRegisterClassObject(CLSID_QVFN_RecPag, fabrica, CLSCTX_INPROC_SERVER,
                                       REGCLS_MULTIPLEUSE, &cookie_);
    fabrica->Release();
  }
  ~TitulosDesviados() {
    if (SUCCEEDED(resultado_)) (void)CoRevokeClassObject(cookie_);
  }
  TitulosDesviados(const TitulosDesviados&) = delete;
  TitulosDesviados& operator=(const TitulosDesviados&) = delete;
  HRESULT resultado() const { return resultado_; }

 private:
  HRESULT resultado_ = E_FAIL;
  DWORD cookie_ = 0;
};

class FalhasTest : public FinanceiroTeste {
 protected:
  HRESULT GeraComSaidas(SaidasIntactas& saidas) {
    CINFinanceiro financeiro(base_);
    if (base_.VersaoIN() == kVersaoIN68) {
      return financeiro.GeraArquivos("FN", kJan2025, kFev2025, &saidas.diretorio, &saidas.arquivos);
    }
    return financeiro.GeraArquivos86("FN", kJan2025, kFev2025, &saidas.diretorio, &saidas.arquivos);
  }
};

// A service that cannot be created: IN68 hands its status through, IN86
// answers the fixed code of the service (the participant register's through
// the reader).
TEST_F(FalhasTest, AServiceThatCannotBeCreated) {
  struct Caso {
    uint16_t versao;
    CLSID clsid;
    HRESULT resultado;
  };
  const Caso casos[] = {
      {68, CLSID_QVFN_RecPag, CO_E_SERVER_EXEC_FAILURE},
      {68, CLSID_QVDF_Documento, CO_E_SERVER_EXEC_FAILURE},
      {86, CLSID_QVDF_Plano, QVFN_E_CRIA_PLANO},
      {86, CLSID_QVFN_RecPag, QVFN_E_CRIA_TITULOS},
      {86, CLSID_QVDF_ConsultaDocumento, QVFN_E_CRIA_CONSULTA_DOCUMENTO},
      {86, CLSID_QVCN_Historico, QVFN_E_CRIA_HISTORICO},
      {86, CLSID_QVDF_CFRT, QVFN_E_PARTICIPANTES},
      {87, CLSID_QVDF_CFRT, QVFN_E_PARTICIPANTES},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.versao) + " " +
                 std::to_string(static_cast<uint32_t>(caso.resultado)));
    Sessao(caso.versao);
    ServicoDesviado servico(caso.clsid, Desvio{.cria = CO_E_SERVER_EXEC_FAILURE});
    ASSERT_EQ(servico.resultado(), S_OK);
    SaidasIntactas saidas;
    EXPECT_EQ(GeraComSaidas(saidas), caso.resultado);
    EXPECT_TRUE(saidas.Intactas());
  }
}

// The four services of the IN86 path are created plainly: a server that is
// unavailable is not waited for and nothing goes to the event log; the run
// answers the service's fixed code at once.
TEST_F(FalhasTest, TheIN86ServicesAreNotRetriedNorLogged) {
  struct Caso {
    CLSID clsid;
    HRESULT resultado;
  };
  const Caso casos[] = {
      {CLSID_QVDF_Plano, QVFN_E_CRIA_PLANO},
      {CLSID_QVFN_RecPag, QVFN_E_CRIA_TITULOS},
      {CLSID_QVDF_ConsultaDocumento, QVFN_E_CRIA_CONSULTA_DOCUMENTO},
      {CLSID_QVCN_Historico, QVFN_E_CRIA_HISTORICO},
  };
  Sessao(86);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(static_cast<uint32_t>(caso.resultado)));
    std::vector<qv::eventlog::Entry> antes, depois;
    ASSERT_EQ(qv::eventlog::ReadAll(antes), ERROR_SUCCESS);
    ServicoDesviado servico(caso.clsid, Desvio{.cria = HR_RPC_S_SERVER_UNAVAILABLE});
    ASSERT_EQ(servico.resultado(), S_OK);
    SaidasIntactas saidas;
    EXPECT_EQ(GeraComSaidas(saidas), caso.resultado);
    EXPECT_TRUE(saidas.Intactas());
    ASSERT_EQ(qv::eventlog::ReadAll(depois), ERROR_SUCCESS);
    EXPECT_EQ(depois.size(), antes.size());
  }
}

// A period whose first month is after its last still asks the bills
// service: its failure ends the run, its bills write no line.
TEST_F(FalhasTest, AnEmptyPeriodStillAsksTheBills) {
  Sessao(86);
  {
    TitulosDesviados titulos(Desvio{.slot = 4, .falha = E_FAIL});
    ASSERT_EQ(titulos.resultado(), S_OK);
    SaidasIntactas saidas;
    CINFinanceiro financeiro(base_);
    EXPECT_EQ(
        financeiro.GeraArquivos86("FN", kMar2025, kJan2025, &saidas.diretorio, &saidas.arquivos),
        E_FAIL);
    EXPECT_TRUE(saidas.Intactas());
  }
  ASSERT_EQ(Gera86(kMar2025, kJan2025), S_OK);
  EXPECT_EQ(Lista(), "FNPlano.dat\rFNPessoa.dat\r");
}

// The bills service's open and reads: the open answers the fixed code, the
// reads their own status unchanged (a positive one too).
TEST_F(FalhasTest, TheBillsServiceFails) {
  struct Caso {
    int slot;
    HRESULT falha;
    uint32_t sequencia;  // 0: every bill
    HRESULT resultado;
  };
  const Caso casos[] = {
      {3, E_FAIL, 0, QVFN_E_ABRE_TITULOS},
      {4, E_FAIL, 0, E_FAIL},
      {4, S_FALSE, 0, S_FALSE},
      {6, E_ACCESSDENIED, 0, E_ACCESSDENIED},
      {8, E_FAIL, 2, E_FAIL},
      {10, E_FAIL, 1, E_FAIL},
      {11, E_FAIL, 1, E_FAIL},
  };
  Sessao(86);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.slot);
    TitulosDesviados titulos(
        Desvio{.slot = caso.slot, .falha = caso.falha, .chave = caso.sequencia});
    ASSERT_EQ(titulos.resultado(), S_OK);
    SaidasIntactas saidas;
    EXPECT_EQ(GeraComSaidas(saidas), caso.resultado);
    EXPECT_TRUE(saidas.Intactas());
  }
}

// The chart service's opening and an account read that fail.
TEST_F(FalhasTest, TheChartFails) {
  Sessao(86);
  {
    ServicoDesviado plano(CLSID_QVDF_Plano, Desvio{.slot = 3, .falha = E_FAIL});
    SaidasIntactas saidas;
    EXPECT_EQ(GeraComSaidas(saidas), QVFN_E_ABRE_PLANO);
    EXPECT_TRUE(saidas.Intactas());
  }
  {
    ServicoDesviado plano(CLSID_QVDF_Plano, Desvio{.slot = 4, .falha = E_FAIL, .chave = 5});
    SaidasIntactas saidas;
    EXPECT_EQ(GeraComSaidas(saidas), static_cast<HRESULT>(0x80004005u | 0x80040000u));
    EXPECT_TRUE(saidas.Intactas());
    // The FNFI files of the period exist already.
    EXPECT_TRUE(Existe("FNFI0125.dat"));
  }
}

// A file that cannot be created (a directory holds its name): IN68 answers
// the record file's code, IN86 the code with the bits 0x80040000.
TEST_F(FalhasTest, AFileThatCannotBeCreated) {
  struct Caso {
    uint16_t versao;
    const char* nome;
    bool com_bits;
  };
  for (const Caso caso : {Caso{68, "FNCF0225.dat", false}, Caso{68, "TBTipDoc.dat", false},
                          Caso{86, "FNFI0225.dat", true}, Caso{86, "FNPlano.dat", true},
                          Caso{86, "FNPessoa.dat", true}, Caso{87, "FNCFRT.dat", true}}) {
    SCOPED_TRACE(caso.nome);
    Sessao(caso.versao);
    fs::remove_all(Diretorio() + caso.nome);  // a file that an earlier case wrote whole
    fs::create_directories(Diretorio() + caso.nome);
    SaidasIntactas saidas;
    const HRESULT hr = GeraComSaidas(saidas);
    EXPECT_NE(hr, S_OK);
    EXPECT_EQ((static_cast<uint32_t>(hr) & 0x80040000u) == 0x80040000u, caso.com_bits) << hr;
    EXPECT_TRUE(saidas.Intactas());
    fs::remove(Diretorio() + caso.nome);
  }
}

// Discovery for FN version 86 also searches FNCFRT.*, so the receipt, dump
// and layout of a version 87 session find the file with the CEI. In version
// 68 the mask FNCF*.* would also take a leftover FNCFRT.dat and describe it
// as an FNCF file: the IN68 lists leave it out.
TEST_F(FalhasTest, TheParticipantsFileWithTheCEIInTheLists) {
  Sessao(87);
  ASSERT_EQ(Gera86(kJan2025, kJan2025), S_OK);
  ASSERT_EQ(base_.MontaListaArquivos("FN", kJan2025, kJan2025, 0), 1);
  EXPECT_THAT(base_.ArquivosGerados(),
              ::testing::ElementsAre("FNPLANO.DAT", "FNCFRT.DAT", "FNFI0125.DAT"));

  Sessao(68);
  ASSERT_EQ(Gera68(kJan2025, kJan2025), S_OK);
  ASSERT_EQ(base_.MontaListaArquivos("FN", kJan2025, kJan2025, 0), 1);
  EXPECT_THAT(base_.ArquivosGerados(), ::testing::Not(::testing::Contains("FNCFRT.DAT")));
  EXPECT_THAT(base_.ArquivosGerados(), ::testing::Contains("FNCF0125.DAT"));
}

}  // namespace
}  // namespace qv::financeiro::teste

namespace qv::financeiro::teste {
namespace {

// Every position the bills service gives names the month of the bill's
// entry date, and its sequence fits the seven digits of the archive number:
// a bill line always lands in a file the run created.
TEST_F(FinanceiroTeste, EachPositionIsTheMonthOfTheEntryDate) {
  ComPtr<IQVFN_RecPag> titulos;
  ASSERT_EQ(CoCreateInstance(CLSID_QVFN_RecPag, nullptr, CLSCTX_SERVER, IID_IQVFN_RecPag,
                             titulos.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(titulos->Abre(CComBSTR(u"FINAN_1"), 1, 7), S_OK);
  int32_t n = 0;
  ASSERT_EQ(titulos->ConsultaPeriodo(CComBSTR(u"T"), 0, UltimoDiaDoMes(MesParaNumero(12, 2025)), 0,
                                     0, CComBSTR(u"L"), &n),
            S_OK);
  ASSERT_EQ(n, 7);
  std::vector<tagREG_POSRECPAGPS> posicoes(n);
  ASSERT_EQ(titulos->LePosicoes(n, posicoes.data()), S_OK);
  for (const tagREG_POSRECPAGPS& p : posicoes) {
    tagREG_RECPAGPS titulo{};
    CComBSTR complemento;
    ASSERT_EQ(titulos->LeTitulo(p.lSequencia, p.iMes, &titulo, complemento.Receive()), S_OK);
    const uint16_t mes = p.iMes;  // copies of the packed fields
    const int32_t sequencia = p.lSequencia;
    const uint32_t chave = titulo.lChave;
    EXPECT_EQ(mes, MesDoDia(titulo.iDataEntrada)) << chave;
    EXPECT_GE(sequencia, 1);
    EXPECT_LE(sequencia, kMaxSequenciaTitulo);
  }
}

}  // namespace
}  // namespace qv::financeiro::teste
