// CINEstoque over the fixture company: the files of both entry points
// (branch 0, and branch 2 as GeraArquivos86 passes it) against the golden
// files, the list, the months without movements or inventory, and the
// failures of the services and the files.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data/dates.h"
#include "common/files/file_codes.h"
#include "server/generators/accounting/servicos_desviados.h"
#include "server/generators/inventory/estoque_test_util.h"
#include "suite/financial_services.h"
#include "suite/inventory_services.h"
#include "suite/suite_results.h"

namespace qv::estoque::teste {
namespace {

namespace fs = std::filesystem;
using qv::contabilidade::teste::CFabricaDesviada;
using qv::contabilidade::teste::CObjetoTeste;
using qv::contabilidade::teste::Desvio;
using qv::contabilidade::teste::SaidasIntactas;

// The three months from January to March differ on purpose in the cases below. For branch 0,
// January has movements and inventory, February has movements and no inventory, and March has
// inventory and no movements, so one run meets each combination.
const uint16_t kJan2025 = MesParaNumero(1, 2025);
const uint16_t kMar2025 = MesParaNumero(3, 2025);

// Removes the inventory files an earlier case left in the directory.
void ApagaArquivosES(const std::string& diretorio) {
  // The paths are collected first and removed afterwards, because whether an open
  // directory_iterator notices entries deleted during its walk is unspecified.
  std::vector<fs::path> arquivos;
  for (const auto& entrada : fs::directory_iterator(diretorio)) {
    // With start position 0, rfind can match nowhere but at the first character, so this is a
    // case-sensitive prefix test: "ESCT0125.dat" matches and "leiaute_es.rel" does not.
    if (entrada.path().filename().string().rfind("ES", 0) == 0) arquivos.push_back(entrada.path());
  }
  // fs::remove also deletes an empty directory, so a directory left under a name such as
  // ESCT0225.dat goes too.
  for (const fs::path& arquivo : arquivos) fs::remove(arquivo);
}

struct CasoArquivos {
  const char* caso;
  uint16_t versao;
  uint16_t filial;
  const char* pasta;  // testdata/golden/<pasta>/
  // The order counts: the test joins these names in sequence and compares the result with the
  // whole list, in which the files of a month stand together, ESCT before ESIN.
  std::vector<std::string> listados;
  std::vector<std::string> vazios;  // on disk, empty and not listed
};

TEST_F(EstoqueTeste, FilesOfEachBranchMatchTheGoldenFiles) {
  const CasoArquivos casos[] = {
      {"GeraArquivos: branch 0",
       68,
       0,
       "es68",
       {"ESProdut.dat", "ESCT0125.dat", "ESIN0125.dat", "ESCT0225.dat", "ESIN0325.dat"},
       {"ESIN0225.dat"}},
      // February has movements of branch 0 only: its ESCT file is empty and
      // listed. March's inventory is of branch 0 only.
      {"GeraArquivos86: branch 2",
       86,
       2,
       "es86_filial2",
       {"ESProdut.dat", "ESCT0125.dat", "ESIN0125.dat", "ESCT0225.dat"},
       {"ESIN0225.dat", "ESIN0325.dat"}},
  };
  for (const CasoArquivos& c : casos) {
    SCOPED_TRACE(c.caso);
    Sessao(c.versao);
    // Without this, files of the previous case could satisfy the existence checks or break the
    // check that ESCT0325.dat is absent.
    ApagaArquivosES(Diretorio());
    ASSERT_EQ(Gera(c.filial, kJan2025, kMar2025), S_OK);
    std::string lista;
    for (const std::string& nome : c.listados) {
      // The last name is followed by a carriage return as well, so two names give
      // "ESProdut.dat\rESCT0125.dat\r".
      lista += nome + "\r";
      EXPECT_TRUE(IgualAoGolden(Diretorio() + nome, std::string(c.pasta) + "/" + nome));
    }
    EXPECT_EQ(Lista(), lista);
    EXPECT_EQ(diretorio_.ToCp1252(), Diretorio());
    for (const std::string& nome : c.vazios) {
      // This is an ASSERT because fs::file_size throws when the file is not there.
      ASSERT_TRUE(fs::exists(Diretorio() + nome)) << nome;
      EXPECT_EQ(fs::file_size(Diretorio() + nome), 0u) << nome;
    }
    // March has no movements: no ESCT file at all.
    EXPECT_FALSE(fs::exists(Diretorio() + "ESCT0325.dat"));
  }
}

TEST_F(EstoqueTeste, EveryLineHasItsLengthAndEndsInCrLf) {
  Sessao(68);
  ASSERT_EQ(Gera(0, kJan2025, kMar2025), S_OK);
  const std::pair<const char*, size_t> arquivos[] = {
      {"ESProdut.dat", 75}, {"ESCT0125.dat", 156}, {"ESIN0125.dat", 68}};
  for (const auto& [nome, tamanho] : arquivos) {
    const std::string texto = LeArquivo(Diretorio() + nome);
    // The size must be a whole number of records before the loop cuts the text at fixed offsets;
    // otherwise the last string_view would reach past the end of the text.
    ASSERT_EQ(texto.size() % tamanho, 0u) << nome;
    for (size_t i = 0; i < texto.size(); i += tamanho) {
      const std::string_view linha(texto.data() + i, tamanho);
      EXPECT_EQ(linha.substr(tamanho - 2), "\r\n") << nome << " line " << i / tamanho + 1;
      // The explicit length 3 keeps the NUL in the search set, since a plain literal would end
      // before it. A CR or LF inside the body would split the record. A NUL would be a byte on
      // which no field was placed, because lines start zero-filled; a movement of a kind with
      // neither "E" nor "S" would show up here, at position 120.
      EXPECT_EQ(linha.substr(0, tamanho - 2).find_first_of(std::string("\r\n\0", 3)),
                std::string_view::npos)
          << nome << " line " << i / tamanho + 1;
    }
  }
}

// --- Failures.

class CProdutosDesviados final : public CObjetoTeste<IQVES_Produto> {
 public:
  using CObjetoTeste::CObjetoTeste;
  // The number given to Falha identifies the method, starting at 3 because IUnknown's three
  // methods hold 0 to 2 in a COM interface. When Falha selects the call, the configured status is
  // returned without reaching the real service, so the out-parameters are not filled; otherwise
  // the call is forwarded unchanged.
  HRESULT Abre(BSTR e, uint16_t u, int32_t s, int32_t o) override {
    return Falha(3) ? desvio_.falha : real_->Abre(e, u, s, o);
  }
  HRESULT ContaProdutos(BSTR f, int32_t o, uint32_t* n) override {
    return Falha(4) ? desvio_.falha : real_->ContaProdutos(f, o, n);
  }
  HRESULT ListaProdutos(uint32_t n, uint32_t* c) override {
    return Falha(5) ? desvio_.falha : real_->ListaProdutos(n, c);
  }
  HRESULT LeProduto(uint32_t chave, int32_t o, _REG_PRODUTOPS* p) override {
    // Passing the key as well lets a case aim at a single record: .slot = 6 with .chave = 5 makes
    // the read of product 5 fail.
    return Falha(6, chave) ? desvio_.falha : real_->LeProduto(chave, o, p);
  }
};

// Slot numbers belong to one interface and must be read together with the case's CLSID: 4 is the
// movement count here, the product count in the products service and the document read in the
// lookup.
class CEstoqueDesviado final : public CObjetoTeste<IQVES_Estoque> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT Abre(BSTR e, uint16_t u, int32_t s, int32_t o) override {
    return Falha(3) ? desvio_.falha : real_->Abre(e, u, s, o);
  }
  HRESULT ContaMovimentos(uint16_t d1, uint16_t d2, uint32_t* n) override {
    return Falha(4) ? desvio_.falha : real_->ContaMovimentos(d1, d2, n);
  }
  HRESULT ListaMovimentos(uint32_t n, int32_t i, uint32_t* c) override {
    return Falha(5) ? desvio_.falha : real_->ListaMovimentos(n, i, c);
  }
  HRESULT LeMovimento(uint32_t chave, _REG_MOVESTOQUEPS* m) override {
    return Falha(6, chave) ? desvio_.falha : real_->LeMovimento(chave, m);
  }
  HRESULT ContaInventario(uint16_t f, int32_t s, uint16_t d, uint32_t p, int32_t o,
                          uint32_t* n) override {
    return Falha(7) ? desvio_.falha : real_->ContaInventario(f, s, d, p, o, n);
  }
  HRESULT LeInventario(uint32_t n, _REG_INVENTARIOPS* e) override {
    return Falha(8) ? desvio_.falha : real_->LeInventario(n, e);
  }
};

class CDocumentosDesviados final : public CObjetoTeste<IQVDF_ConsultaDocumento> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT Abre(_REG_ABRECONSULTADOCPS a) override {
    return Falha(3) ? desvio_.falha : real_->Abre(a);
  }
  HRESULT LeDocumento(int32_t codigo, _REG_CONSULTADOCUMENTOPS* d, int32_t o) override {
    // The signed document code is converted to the unsigned key type that Falha takes; 999 keeps
    // its value.
    return Falha(4, static_cast<uint32_t>(codigo)) ? desvio_.falha
                                                   : real_->LeDocumento(codigo, d, o);
  }
};

// Registers a wrapped (or refused) inventory service for the object's life.
class ServicoDesviado {
 public:
  // The real factory is fetched before the wrapper is registered under the same CLSID, since a
  // later lookup would find the wrapper itself. If the fetch fails, nothing is registered and
  // registrado() stays false, which the caller must check.
  ServicoDesviado(const CLSID& clsid, const Desvio& desvio) {
    ComPtr<IClassFactory> real;
    if (CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                         real.ReceiveVoid()) != S_OK) {
      return;
    }
    IClassFactory* fabrica = nullptr;
    if (clsid == CLSID_QVES_Produto) {
      fabrica = new CFabricaDesviada<CProdutosDesviados, IQVES_Produto>(std::move(real),
                                                                        IID_IQVES_Produto, desvio);
    } else if (clsid == CLSID_QVES_Estoque) {
      fabrica = new CFabricaDesviada<CEstoqueDesviado, IQVES_Estoque>(std::move(real),
                                                                      IID_IQVES_Estoque, desvio);
    } else {
      fabrica = new CFabricaDesviada<CDocumentosDesviados, IQVDF_ConsultaDocumento>(
          std::move(real), IID_IQVDF_ConsultaDocumento, desvio);
    }
    registrado_ = CoRegisterClassObject(clsid, fabrica, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie_) == S_OK;
    // This gives up the creator's reference. A successful registration holds its own until it is
    // revoked; after a failed one, this release lets the factory go.
    fabrica->Release();
  }
  ~ServicoDesviado() {
    // The cookie has a meaning only after a successful registration.
    if (registrado_) (void)CoRevokeClassObject(cookie_);
  }
  bool registrado() const { return registrado_; }

 private:
  bool registrado_ = false;
  DWORD cookie_ = 0;
};

struct CasoFalha {
  const char* caso;
  const CLSID* clsid;
  // Either cria is set, and the service cannot be created, or slot and falha are set, and one
  // method of a created service fails.
  Desvio desvio;
  HRESULT esperado;
  std::vector<std::string> existem;  // files of the run that must be on disk
  const char* ausente;               // a file the run must not have written
};

TEST_F(EstoqueTeste, FailuresEndTheRunWithTheirCodeAndKeepWhatWasWritten) {
  // The pair of present and absent files fixes the point where the run stops. A failing product
  // count comes before ESProdut.dat is created, while a failing product read leaves that file
  // behind. Likewise ESIN0125.dat already exists when the January inventory query fails, and
  // document type 999 stops the run during January's movements.
  const CasoFalha casos[] = {
      {"products service not created",
       &CLSID_QVES_Produto,
       {.cria = CO_E_SERVER_EXEC_FAILURE},
       QVES_E_CRIA_PRODUTOS,
       {},
       "ESProdut.dat"},
      {"stock service not created",
       &CLSID_QVES_Estoque,
       {.cria = REGDB_E_CLASSNOTREG},
       QVES_E_CRIA_ESTOQUE,
       {},
       "ESProdut.dat"},
      {"document-type lookup not created",
       &CLSID_QVDF_ConsultaDocumento,
       {.cria = REGDB_E_CLASSNOTREG},
       QVES_E_CRIA_DOCUMENTOS,
       {},
       "ESProdut.dat"},
      {"products service does not open",
       &CLSID_QVES_Produto,
       {.slot = 3, .falha = QVDB_E_EMPRESA},
       QVES_E_ABRE_PRODUTOS,
       {},
       "ESProdut.dat"},
      {"stock service does not open",
       &CLSID_QVES_Estoque,
       {.slot = 3, .falha = QVDB_E_BANCO},
       QVES_E_ABRE_ESTOQUE,
       {},
       "ESProdut.dat"},
      {"document-type lookup does not open",
       &CLSID_QVDF_ConsultaDocumento,
       {.slot = 3, .falha = QVDB_E_BANCO},
       QVES_E_ABRE_DOCUMENTOS,
       {},
       "ESProdut.dat"},
      {"product query fails",
       &CLSID_QVES_Produto,
       {.slot = 4, .falha = QVDB_E_BANCO},
       QVDB_E_BANCO,
       {},
       "ESProdut.dat"},
      {"a product read fails",
       &CLSID_QVES_Produto,
       {.slot = 6, .falha = E_FAIL, .chave = 5},
       E_FAIL,
       {"ESProdut.dat"},
       "ESCT0125.dat"},
      {"a movement read fails in February",
       &CLSID_QVES_Estoque,
       {.slot = 6, .falha = QVDB_E_NAO_ENCONTRADO, .chave = 41},
       QVDB_E_NAO_ENCONTRADO,
       {"ESProdut.dat", "ESCT0125.dat", "ESIN0125.dat", "ESCT0225.dat"},
       "ESIN0225.dat"},
      {"the inventory query fails",
       &CLSID_QVES_Estoque,
       {.slot = 7, .falha = QVDB_E_BANCO},
       QVDB_E_BANCO,
       {"ESProdut.dat", "ESCT0125.dat", "ESIN0125.dat"},
       "ESCT0225.dat"},
      {"a document type is not found",
       &CLSID_QVDF_ConsultaDocumento,
       {.slot = 4, .falha = QVDB_E_NAO_ENCONTRADO, .chave = 999},
       QVDB_E_NAO_ENCONTRADO,
       {"ESProdut.dat", "ESCT0125.dat"},
       "ESIN0125.dat"},
      // A positive status is not an error.
      {"a product read answers S_FALSE",
       &CLSID_QVES_Produto,
       {.slot = 6, .falha = S_FALSE},
       S_OK,
       {"ESProdut.dat", "ESIN0325.dat"},
       "ESCT0325.dat"},
  };
  Sessao(68);
  for (const CasoFalha& c : casos) {
    SCOPED_TRACE(c.caso);
    ApagaArquivosES(Diretorio());
    // Both holders live for one iteration, so the registration is revoked before the next case. If
    // it outlasted its case, the next one would wrap a wrapper and carry the earlier failure
    // along.
    std::unique_ptr<qv::contabilidade::teste::ServicoDesviado> recusa;
    std::unique_ptr<ServicoDesviado> desvio;
    if (c.desvio.cria != S_OK) {
      recusa = std::make_unique<qv::contabilidade::teste::ServicoDesviado>(*c.clsid, c.desvio);
      ASSERT_EQ(recusa->resultado(), S_OK);
    } else {
      desvio = std::make_unique<ServicoDesviado>(*c.clsid, c.desvio);
      ASSERT_TRUE(desvio->registrado());
    }
    // The out-parameters start with strings of their own, so a failed run that overwrote them can
    // be told from one that left them alone.
    SaidasIntactas saidas;
    CINEstoque estoque(base_, relogio_);
    EXPECT_EQ(
        estoque.GeraArquivos(0, "ES", kJan2025, kMar2025, &saidas.diretorio, &saidas.arquivos),
        c.esperado);
    if (c.esperado != S_OK) {
      EXPECT_TRUE(saidas.Intactas());
    } else {
      // A success replaced the caller's strings, which are the caller's to free.
      SysFreeString(saidas.diretorio_antes);
      SysFreeString(saidas.arquivos_antes);
    }
    // Existence is enough here: in the S_FALSE case the wrapper answers without filling the
    // product record, so the contents would not match a golden file.
    for (const std::string& nome : c.existem) EXPECT_TRUE(fs::exists(Diretorio() + nome)) << nome;
    EXPECT_FALSE(fs::exists(Diretorio() + c.ausente)) << c.ausente;
  }
}

// A file that cannot be created (a directory holds its name) ends the run
// with the record file's code and the file bits; the months before stay.
TEST_F(EstoqueTeste, AFileThatCannotBeCreatedEndsTheRunWithTheFileBits) {
  Sessao(68);
  fs::create_directory(Diretorio() + "ESCT0225.dat");
  SaidasIntactas saidas;
  CINEstoque estoque(base_, relogio_);
  const HRESULT hr =
      estoque.GeraArquivos(0, "ES", kJan2025, kMar2025, &saidas.diretorio, &saidas.arquivos);
  // The mask separates the two halves of the status: the high 16 bits must be the file bits and
  // the low 16 must carry some code, whichever it is.
  EXPECT_EQ(static_cast<uint32_t>(hr) & 0xFFFF0000u, kFileCodeFacilityBits) << std::hex << hr;
  EXPECT_NE(static_cast<uint32_t>(hr) & 0xFFFFu, 0u);
  EXPECT_TRUE(saidas.Intactas());
  // January was closed before February failed, so its file must be complete; March must never have
  // been started.
  EXPECT_TRUE(IgualAoGolden(Diretorio() + "ESIN0125.dat", "es68/ESIN0125.dat"));
  EXPECT_FALSE(fs::exists(Diretorio() + "ESIN0325.dat"));
}

TEST_F(EstoqueTeste, LayoutDescribesTheFilesOfThePeriod) {
  Sessao(68);
  // The report finds its files by name in the directory, so they have to be generated first.
  ASSERT_EQ(Gera(0, kJan2025, kMar2025), S_OK);
  CINEstoque estoque(base_, relogio_);
  ASSERT_EQ(estoque.GeraLeiaute("ES", kJan2025, kMar2025, "leiaute_es.rel"), S_OK);
  EXPECT_TRUE(IgualAoGolden(relatorios_ + "leiaute_es.rel", "leiaute/leiaute_es.rel"));
}

// A name of the list without a block (ESPR0125.DAT, found by the "ESPR*.*"
// mask and of January) writes nothing but keeps its place: the first block,
// February's movements, opens with "D\Arquivo: |". No product register here.
TEST_F(EstoqueTeste, LayoutCountsANameWithoutBlock) {
  Sessao(68);
  ApagaArquivosES(Diretorio());
  // The block is chosen by name alone, so the contents can be anything. ESPR0125.DAT does not
  // begin with "ESPRODUT" and has "PR" at position 3, neither "CT" nor "IN", so BlocoEstoque
  // returns null; ESCT0225.dat has "CT" there and gets the movements block.
  for (const char* nome : {"ESPR0125.DAT", "ESCT0225.dat"}) {
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the report looks for it.
    std::ofstream(Diretorio() + nome, std::ios::binary) << "x\r\n";
  }
  CINEstoque estoque(base_, relogio_);
  ASSERT_EQ(estoque.GeraLeiaute("ES", kJan2025, MesParaNumero(2, 2025), "leiaute_es_sem_bloco.rel"),
            S_OK);
  EXPECT_TRUE(
      IgualAoGolden(relatorios_ + "leiaute_es_sem_bloco.rel", "leiaute/leiaute_es_sem_bloco.rel"));
}

}  // namespace
}  // namespace qv::estoque::teste
