// The failures of the services and of the files: each ends the run with the
// stated result, keeps what was written before it and leaves the
// out-parameters as they were.
#include <filesystem>

#include "common/files/file_codes.h"
#include "server/generators/accounting/contabil_test_util.h"
#include "server/generators/accounting/servicos_desviados.h"
#include "suite/suite_results.h"

namespace qv::contabilidade::teste {
namespace {

// The code expected when a parent account cannot be read: E_FAIL with the file facility bits
// added. The other cases expect the service's own code unchanged. CarregaPlano ignores the status
// of its account reads, so this failure shows only later, while the chart file is being written.
const HRESULT kFalhaPai =
    static_cast<HRESULT>(static_cast<uint32_t>(E_FAIL) | kFileCodeFacilityBits);

// One failure to provoke and what must remain after it. `linhas` 0 and -1 differ: 0 expects a file
// without lines, -1 expects no file at all.
struct CasoFalha {
  const char* caso;
  uint16_t versao;
  const CLSID* clsid;  // the service that fails
  Desvio desvio;
  HRESULT esperado;
  const char* arquivo;  // a file of the run
  int linhas;           // the lines it keeps; -1: it must not exist
};

// A case either makes creation fail (`cria`) or makes one method fail (`slot`, with `chave`
// limiting it to one key). Slot numbers belong to each interface: 4 opens the balances service but
// reads an account in the chart service. Failures while opening services or loading the chart come
// before the first file, hence -1. The history service fails later, at TBHist.dat, because
// AbreServicosContabeis ignores the result of that connection's Inicializa.
const CasoFalha kCasos[] = {
    {"IN68: the entries service cannot be created",
     68,
     &CLSID_QVCN_Lancamento,
     {.cria = CO_E_SERVER_EXEC_FAILURE},
     CO_E_SERVER_EXEC_FAILURE,
     "CNLC0125.dat",
     -1},
    {"IN68: the entries service does not open",
     68,
     &CLSID_QVCN_Lancamento,
     {.slot = 8, .falha = QVDB_E_EMPRESA},
     QVDB_E_EMPRESA,
     "CNLC0125.dat",
     -1},
    {"IN68: the balances service cannot be created",
     68,
     &CLSID_QVCN_Saldo,
     {.cria = REGDB_E_CLASSNOTREG},
     REGDB_E_CLASSNOTREG,
     "CNLC0125.dat",
     -1},
    {"IN68: the balances service does not open",
     68,
     &CLSID_QVCN_Saldo,
     {.slot = 4, .falha = QVDB_E_BANCO},
     QVDB_E_BANCO,
     "CNLC0125.dat",
     -1},
    {"IN68: the chart service cannot be created",
     68,
     &CLSID_QVDF_Plano,
     {.cria = CO_E_SERVER_EXEC_FAILURE},
     CO_E_SERVER_EXEC_FAILURE,
     "CNLC0125.dat",
     -1},
    {"IN68: entry 12 cannot be read",
     68,
     &CLSID_QVCN_Lancamento,
     {.slot = 52, .falha = QVDB_E_NAO_ENCONTRADO, .chave = 12},
     QVDB_E_NAO_ENCONTRADO,
     "CNLC0125.dat",
     3},
    {"IN68: the complement of entry 10 cannot be read",
     68,
     &CLSID_QVCN_Lancamento,
     {.slot = 46, .falha = E_OUTOFMEMORY, .chave = 10},
     E_OUTOFMEMORY,
     "CNLC0125.dat",
     1},
    {"IN68: the history service cannot be created",
     68,
     &CLSID_QVCN_Historico,
     {.cria = CO_E_SERVER_EXEC_FAILURE},
     CO_E_SERVER_EXEC_FAILURE,
     "TBHist.dat",
     0},

    {"IN86: the entries service cannot be created",
     86,
     &CLSID_QVCN_Lancamento,
     {.cria = CO_E_SERVER_EXEC_FAILURE},
     CO_E_SERVER_EXEC_FAILURE,
     "CNCO0125.txt",
     -1},
    {"IN86: the entries service does not open",
     86,
     &CLSID_QVCN_Lancamento,
     {.slot = 8, .falha = QVDB_E_EMPRESA},
     QVDB_E_EMPRESA,
     "CNCO0125.txt",
     -1},
    {"IN86: the balances service cannot be created",
     86,
     &CLSID_QVCN_Saldo,
     {.cria = REGDB_E_CLASSNOTREG},
     REGDB_E_CLASSNOTREG,
     "CNCO0125.txt",
     -1},
    {"IN86: the balances service does not open",
     86,
     &CLSID_QVCN_Saldo,
     {.slot = 4, .falha = QVDB_E_BANCO},
     QVDB_E_BANCO,
     "CNCO0125.txt",
     -1},
    {"IN86: the company-period service cannot be created",
     86,
     &CLSID_QVDF_PeriodoEmpresa,
     {.cria = E_FAIL},
     E_FAIL,
     "CNCO0125.txt",
     -1},
    {"IN86: the company-period service does not open",
     86,
     &CLSID_QVDF_PeriodoEmpresa,
     {.slot = 21, .falha = QVDB_E_EMPRESA},
     QVDB_E_EMPRESA,
     "CNCO0125.txt",
     -1},
    {"IN86: the numbering flag cannot be read",
     86,
     &CLSID_QVDF_PeriodoEmpresa,
     {.slot = 15, .falha = QVDB_E_NAO_ABERTO},
     QVDB_E_NAO_ABERTO,
     "CNCO0125.txt",
     -1},
    {"IN86: the chart service cannot be created",
     86,
     &CLSID_QVDF_Plano,
     {.cria = CO_E_SERVER_EXEC_FAILURE},
     CO_E_SERVER_EXEC_FAILURE,
     "CNCO0125.txt",
     -1},
    {"IN86: entry 14 cannot be read",
     86,
     &CLSID_QVCN_Lancamento,
     {.slot = 54, .falha = QVDB_E_NAO_ENCONTRADO, .chave = 14},
     QVDB_E_NAO_ENCONTRADO,
     "CNCO0125.txt",
     4},
    // Account 2 is the parent of accounts 3 and 4; the chart lists 9, 1 and
    // 2 before them.
    {"IN86: a parent account cannot be read",
     86,
     &CLSID_QVDF_Plano,
     {.slot = 4, .falha = E_FAIL, .chave = 2},
     kFalhaPai,
     "CNPlano.txt",
     3},
};

class FalhaTest : public ContabilTeste {
 protected:
  // Runs January and February 2025 with a new generator on each call. It passes the prefilled
  // BSTRs of `saidas` instead of the fixture's own outs, so that a write to them can be detected.
  // Any version other than 68 takes the IN86 path.
  HRESULT Gera(uint16_t versao, SaidasIntactas& saidas) {
    CINContabilidade contabilidade(base_, relogio_);
    if (versao == 68) {
      return contabilidade.GeraArquivos("CN", kJan2025, kFev2025, &saidas.diretorio,
                                        &saidas.arquivos);
    }
    return contabilidade.GeraArquivos86("CN", kJan2025, kFev2025, &saidas.diretorio,
                                        &saidas.arquivos, 0);
  }
};

TEST_F(FalhaTest, EachFailureEndsTheRunWithItsResult) {
  for (const CasoFalha& c : kCasos) {
    // All cases share one fixture and one loop, so the trace is what tells which case a failed
    // check belongs to.
    SCOPED_TRACE(c.caso);
    // Each case starts from a company directory without generated files.
    for (const auto& entrada : fs::directory_iterator(importada_.diretorio + "IN/")) {
      const std::string nome = entrada.path().filename().string();
      // Without this, a file left by an earlier case would break the cases that expect none. Only
      // names starting with CN or TB go; other files in the directory stay.
      if (nome.starts_with("CN") || nome.starts_with("TB")) fs::remove(entrada.path());
    }
    Sessao(c.versao);
    // Must exist before Gera, because the run creates its services itself through
    // CoCreateInstance. It lives for one pass of the loop, so each case has its own deviation.
    ServicoDesviado servico(*c.clsid, c.desvio);
    ASSERT_EQ(servico.resultado(), S_OK);
    SaidasIntactas saidas;
    EXPECT_EQ(Gera(c.versao, saidas), c.esperado);
    // Compares pointers, not text: even a new BSTR with the same content would count as a change.
    EXPECT_TRUE(saidas.Intactas());
    if (c.linhas < 0) {
      EXPECT_FALSE(Existe(c.arquivo)) << c.arquivo;
    } else {
      // The count shows how far the run got: when entry 12 cannot be read, the three lines written
      // before it must still be in CNLC0125.dat.
      EXPECT_EQ(Linhas(Gerado(c.arquivo)).size(), static_cast<size_t>(c.linhas)) << c.arquivo;
    }
  }
}

// A balance file that cannot be created (a directory holds its name): the
// entry files written before it stay whole.
TEST_F(FalhaTest, AnOutputFileThatCannotBeCreatedEndsTheRun) {
  Sessao(68);
  // Takes the name of January's balance file, so opening it for writing fails although the
  // directory itself can be written to.
  fs::create_directory(Diretorio() + "CNSM0125.dat");
  SaidasIntactas saidas;
  EXPECT_EQ(Gera(68, saidas), QVARQ_ACCESSDENIED);
  EXPECT_TRUE(saidas.Intactas());
  // February's entry file is already complete with its 6 lines, because the entry files of both
  // months are written before the first balance file.
  EXPECT_EQ(Linhas(Gerado("CNLC0225.dat")).size(), 6u);
  // The run ends at January's balances, so February's balance file is never started.
  EXPECT_FALSE(Existe("CNSM0225.dat"));
}

}  // namespace
}  // namespace qv::contabilidade::teste
