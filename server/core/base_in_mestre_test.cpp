/*
 * Exercises CBaseINMestre against a stand-alone registry and a recording set of routes, so no real
 * report writer runs. Each test normally calls Inicializa first, which settles the company
 * directory, version and variant flag that the later calls route by. The routes object notes the
 * arguments of a call in `chamadas` and answers with `resultado`, so a test sets the answer, calls
 * the object, then compares both the returned code and what reached the writer. Tables of cases
 * cover the routing; cases that must reach no writer expect an empty `chamadas`.
 */
#include "server/core/base_in_mestre.h"

#include <string>

#include <gtest/gtest.h>

#include "common/env/trava_empresa.h"
#include "common/files/file_codes.h"
#include "server/core/rotas_test_util.h"
#include "tests/support/temp_home.h"

namespace {

using qv::testing::ChamadaRota;
using qv::testing::RotasGravadas;

// EMP1 is stored without a final slash and EMP2 with one, yet both must come out with exactly one.
// The value on the Empresas key itself is a trap for the empty code, which would otherwise resolve
// to /empresas/raiz. EMP3 exists but has no "IN" value, which must count as having no directory.
constexpr char kRegistro[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas]\n"
    "\"IN\"=\"/empresas/raiz\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n"
    "\"IN\"=\"/dados/emp1\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP2]\n"
    "\"IN\"=\"/dados/emp2/\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP3]\n"
    "\"CN\"=\"/dados/emp3/cn\"\n"
    // Keys that a code holding a separator, or one too long, would reach.
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1\\OUTRA]\n"
    "\"IN\"=\"/dados/intrusa\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1/OUTRA]\n"
    "\"IN\"=\"/dados/intrusa\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\123456789012345678901234]\n"
    "\"IN\"=\"/dados/intrusa\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\12345678901234567890123]\n"
    "\"IN\"=\"/dados/longa\"\n";

// Member order matters: `base_` keeps a reference to `rotas_`, so `rotas_` is declared before it
// and destroyed after it.
class BaseINMestreTest : public ::testing::Test {
 protected:
  // `base_` is already constructed when this runs. That is early enough, because the company
  // directory is looked up in Inicializa and not in the constructor.
  void SetUp() override { home_.Write("registry.reg", kRegistro); }

  qv::testing::TempHome home_;
  RotasGravadas rotas_;
  CBaseINMestre base_{rotas_};
};

// Code 87 is split into version 86 plus the flag, while other codes are stored as given: 70 stays
// 70 even though the CN and FN routing has no writer for it.
TEST_F(BaseINMestreTest, VersionCodeAndVariantFlag) {
  const struct {
    uint16_t pedida;
    uint16_t versao;
    int32_t variante;
  } casos[] = {{68, 68, 0}, {86, 86, 0}, {87, 86, 1}, {70, 70, 0}, {0, 0, 0}};
  for (const auto& c : casos) {
    // After 87, so that each row also shows the flag being cleared.
    ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, kVersaoIN86Variante), S_OK);
    EXPECT_EQ(base_.Inicializa("EMP1", 3, 77, c.pedida), S_OK) << c.pedida;
    EXPECT_EQ(base_.VersaoIN(), c.versao) << c.pedida;
    EXPECT_EQ(base_.VarianteIN86(), c.variante) << c.pedida;
  }
}

TEST_F(BaseINMestreTest, FreshObjectIsVersion68WithoutDirectory) {
  EXPECT_EQ(base_.VersaoIN(), kVersaoIN68);
  EXPECT_EQ(base_.VarianteIN86(), 0);
  CComBSTR caminho;
  EXPECT_EQ(base_.PegaCaminho(caminho.Receive()), S_OK);
  // An empty directory must come back as an allocated string of length 0. A null BSTR is how
  // DevolveTexto recognises a failed allocation, so the two cases have to stay distinct.
  ASSERT_NE(caminho.get(), nullptr);
  EXPECT_EQ(caminho.Length(), 0u);
}

TEST_F(BaseINMestreTest, InicializaStoresTheSessionAndFindsTheDirectory) {
  EXPECT_EQ(base_.Inicializa("EMP1", 12, -5, 68), S_OK);
  EXPECT_EQ(base_.Sistema(), "IN");
  EXPECT_EQ(base_.Empresa(), "EMP1");
  EXPECT_EQ(base_.Usuario(), 12);
  EXPECT_EQ(base_.NumeroSessao(), -5);
  // The registry says /dados/emp1, and the slash is added by the lookup. The properties paths
  // below are built by plain concatenation, so without that slash they would become
  // /dados/emp1InMestre.dat.
  EXPECT_EQ(base_.Diretorio(), "/dados/emp1/");
  EXPECT_EQ(base_.Propriedades().Caminho(), "/dados/emp1/InMestre.dat");
  EXPECT_EQ(base_.Propriedades().CaminhoComplementar(), "/dados/emp1/InMestreCpl.dat");

  CComBSTR caminho;
  EXPECT_EQ(base_.PegaCaminho(caminho.Receive()), S_OK);
  EXPECT_EQ(caminho.ToCp1252(), "/dados/emp1/");
}

TEST_F(BaseINMestreTest, CompanyDirectoryOfEachCode) {
  // A code of 23 characters is accepted and one of 24 is refused. The refused codes have matching
  // entries in the registry text, such as the /dados/intrusa ones, so an empty directory proves
  // that the code was turned away before the lookup and not merely missing.
  const struct {
    const char* empresa;
    const char* diretorio;
  } casos[] = {
      {"EMP1", "/dados/emp1/"},
      {"emp2", "/dados/emp2/"},  // key names ignore case
      {"EMP3", ""},              // no "IN" value
      {"NENHUMA", ""},           // no key
      {"12345678901234567890123", "/dados/longa/"},
      // Codes that cannot name one company key read nothing at all.
      {"", ""},
      {"EMP1\\OUTRA", ""},
      {"EMP1/OUTRA", ""},
      {"123456789012345678901234", ""},
  };
  for (const auto& c : casos) {
    // A known company first: an unknown one must not keep its directory.
    ASSERT_EQ(base_.Inicializa("EMP2", 1, 1, 68), S_OK);
    EXPECT_EQ(base_.Inicializa(c.empresa, 1, 1, 68), S_OK) << c.empresa;
    EXPECT_EQ(base_.Diretorio(), c.diretorio) << c.empresa;
    EXPECT_EQ(base_.Empresa(), c.empresa);
    // With no directory the path is the bare file name, which would resolve against the process's
    // working directory. Le and GravaPropriedade therefore test for an empty directory before they
    // touch the properties object.
    EXPECT_EQ(base_.Propriedades().Caminho(), std::string(c.diretorio) + "InMestre.dat")
        << c.empresa;
  }
}

// --- Routing of GeraArquivos / GeraArquivos86.

struct CasoGeracao {
  uint16_t versao;  // given to Inicializa
  const char* modulo;
  uint16_t filial;   // 0 through GeraArquivos, otherwise GeraArquivos86
  const char* rota;  // "" when nothing may be called
  // These are the values the writer is expected to receive, with -1 for an argument its route does
  // not carry. FinanceiroIN86, for instance, is handed the variant flag but not the single-file
  // flag, so its rows read -1, then 0 or 1.
  int32_t arquivo_unico, variante, filial_entregue;
  HRESULT resposta;  // what the method returns when the writer answers 16055
};

TEST_F(BaseINMestreTest, GeraArquivosRoutesByModuleAndVersion) {
  const CasoGeracao casos[] = {
      {86, "CN", 0, "ContabilidadeIN86", 1, -1, -1, QVARQ_FILENOTFOUND},
      {87, "CN", 0, "ContabilidadeIN86", 1, -1, -1, QVARQ_FILENOTFOUND},
      {68, "CN", 0, "ContabilidadeIN68", 0, -1, -1, QVARQ_FILENOTFOUND},  // flag ignored
      {86, "CN", 3, "ContabilidadeIN86", 1, -1, -1, QVARQ_FILENOTFOUND},  // branch ignored
      {86, "FN", 0, "FinanceiroIN86", -1, 0, -1, QVARQ_FILENOTFOUND},
      {87, "FN", 0, "FinanceiroIN86", -1, 1, -1, QVARQ_FILENOTFOUND},
      {68, "FN", 0, "FinanceiroIN68", -1, -1, -1, QVARQ_FILENOTFOUND},
      {68, "EF", 0, "ListaEscritaFiscal", -1, 0, -1, S_OK},  // result discarded
      {87, "EF", 0, "ListaEscritaFiscal", -1, 1, -1, S_OK},
      {70, "EF", 0, "ListaEscritaFiscal", -1, 0, -1, S_OK},
      {68, "ES", 0, "Estoque", -1, -1, 0, QVARQ_FILENOTFOUND},  // the generator's result
      {86, "ES", 3, "Estoque", -1, -1, 3, QVARQ_FILENOTFOUND},
      {70, "ES", 3, "Estoque", -1, -1, 3, QVARQ_FILENOTFOUND},
      {68, "PT", 0, "", -1, -1, -1, S_OK},
      {86, "PT", 3, "", -1, -1, -1, S_OK},
      {68, "cn", 0, "", -1, -1, -1, S_OK},  // routing is case-sensitive
      {86, "Fn", 0, "", -1, -1, -1, S_OK},
      {70, "CN", 0, "", -1, -1, -1, S_OK},
      {70, "FN", 0, "", -1, -1, -1, S_OK},
      {68, "X", 0, "", -1, -1, -1, S_OK},
      {68, "", 0, "", -1, -1, -1, S_OK},
      {68, "CNX", 0, "", -1, -1, -1, S_OK},
  };
  // A positive file code is used because SUCCEEDED would accept it, so only an exact comparison
  // shows whether it was passed on. For "EF" it turns into S_OK, since that branch lets through
  // QVEF_E_INDICE_GRANDE alone.
  rotas_.resultado = QVARQ_FILENOTFOUND;
  for (const CasoGeracao& c : casos) {
    const std::string linha = std::string(c.modulo) + " v" + std::to_string(c.versao) + " filial " +
                              std::to_string(c.filial);
    ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, c.versao), S_OK);
    rotas_.chamadas.clear();
    // The outs hold strings of the caller: untouched unless a writer runs.
    CComBSTR diretorio(u"antes");
    CComBSTR arquivos(u"antes");
    // Plain copies of the pointers: the CComBSTR objects keep ownership, and comparing the
    // pointers afterwards shows whether an out was replaced, even by a string with equal text.
    BSTR d = diretorio.get();
    BSTR a = arquivos.get();
    // The first and last months differ so that swapped arguments would be noticed. The single-file
    // flag is always passed as 1, which makes the 0 expected for ContabilidadeIN68 a value set by
    // the routing.
    EXPECT_EQ(base_.GeraArquivos(c.filial, c.modulo, 1885, 1887, &d, &a, 1), c.resposta) << linha;
    EXPECT_EQ(d, diretorio.get()) << linha;
    EXPECT_EQ(a, arquivos.get()) << linha;
    if (*c.rota == '\0') {
      // The streamed text is evaluated only when the expectation fails, that is, when the list has
      // an element, so indexing it with 0 is valid.
      EXPECT_TRUE(rotas_.chamadas.empty()) << linha << ": " << rotas_.chamadas[0].rota;
      continue;
    }
    ASSERT_EQ(rotas_.chamadas.size(), 1u) << linha;
    const ChamadaRota& r = rotas_.chamadas[0];
    EXPECT_EQ(r.rota, c.rota) << linha;
    EXPECT_EQ(r.modulo, c.modulo) << linha;
    EXPECT_EQ(r.mes_inicial, 1885) << linha;
    EXPECT_EQ(r.mes_final, 1887) << linha;
    EXPECT_EQ(r.arquivo_unico, c.arquivo_unico) << linha;
    EXPECT_EQ(r.variante, c.variante) << linha;
    EXPECT_EQ(r.filial, c.filial_entregue) << linha;
    EXPECT_EQ(r.diretorio_empresa, "/dados/emp1/") << linha;
  }
}

// Complements the routing table, where the recorder leaves the outs alone: here it fills them, and
// the strings must arrive unchanged, including the carriage return that ends a file name.
TEST_F(BaseINMestreTest, GeneratorsFillTheOuts) {
  rotas_.preenche_saidas = true;
  ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, 86), S_OK);
  CComBSTR diretorio;
  CComBSTR arquivos;
  EXPECT_EQ(base_.GeraArquivos(0, "CN", 1885, 1885, diretorio.Receive(), arquivos.Receive(), 0),
            S_OK);
  EXPECT_EQ(diretorio.ToCp1252(), "/gerados/");
  EXPECT_EQ(arquivos.ToCp1252(), "CNLC0115.DAT\r");
}

TEST_F(BaseINMestreTest, NullOutsAreRefusedOnlyWhereAWriterWouldFillThem) {
  ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, 68), S_OK);
  BSTR d = nullptr;
  EXPECT_EQ(base_.GeraArquivos(0, "CN", 1, 2, nullptr, &d, 0), E_POINTER);
  EXPECT_EQ(base_.GeraArquivos(0, "ES", 1, 2, &d, nullptr, 0), E_POINTER);
  // The routing decision comes before the null check. "PT" has no generator, so the call ends with
  // S_OK before the outs are looked at, while "CN" and "ES" above refuse a null in either
  // position.
  EXPECT_EQ(base_.GeraArquivos(0, "PT", 1, 2, nullptr, nullptr, 0), S_OK);
  EXPECT_TRUE(rotas_.chamadas.empty());
  EXPECT_EQ(base_.BuscaNomeArquivos(nullptr, &d), E_POINTER);
  EXPECT_EQ(base_.PegaCaminho(nullptr), E_POINTER);
  EXPECT_EQ(base_.Le(nullptr), E_POINTER);
  EXPECT_EQ(base_.GravaPropriedade(nullptr), E_POINTER);
}

// --- Routing of GeraLeiaute, GeraAcompanhamento and GeraDump.

TEST_F(BaseINMestreTest, GeraLeiauteReturnsEveryLayoutWritersResult) {
  // Unlike GeraArquivos, this routing has a "PT" writer and hands back the "EF" result as it is.
  // LeiauteContabilidadeIN86 is the one layout route that takes the single-file flag, hence -1 in
  // the other rows.
  const struct {
    uint16_t versao;
    const char* modulo;
    const char* rota;  // "" when nothing may be called
    int32_t arquivo_unico;
  } casos[] = {
      {86, "CN", "LeiauteContabilidadeIN86", 1},
      {87, "CN", "LeiauteContabilidadeIN86", 1},
      {68, "CN", "LeiauteContabilidadeIN68", -1},
      {86, "FN", "LeiauteFinanceiroIN86", -1},
      {68, "FN", "LeiauteFinanceiroIN68", -1},
      {68, "EF", "LeiauteEscritaFiscal", -1},
      {86, "ES", "LeiauteEstoque", -1},
      {70, "ES", "LeiauteEstoque", -1},
      {86, "PT", "LeiautePatrimonial", -1},
      {70, "CN", "", -1},
      {70, "FN", "", -1},
      {68, "es", "", -1},
      {68, "XX", "", -1},
  };
  rotas_.resultado = E_NOTIMPL;
  for (const auto& c : casos) {
    const std::string linha = std::string(c.modulo) + " v" + std::to_string(c.versao);
    ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, c.versao), S_OK);
    rotas_.chamadas.clear();
    const HRESULT hr = base_.GeraLeiaute(c.modulo, 1885, 1886, "leiaute.rel", 1);
    if (*c.rota == '\0') {
      EXPECT_EQ(hr, S_OK) << linha;
      EXPECT_TRUE(rotas_.chamadas.empty()) << linha;
      continue;
    }
    EXPECT_EQ(hr, E_NOTIMPL) << linha;
    ASSERT_EQ(rotas_.chamadas.size(), 1u) << linha;
    EXPECT_EQ(rotas_.chamadas[0].rota, c.rota) << linha;
    EXPECT_EQ(rotas_.chamadas[0].relatorio, "leiaute.rel") << linha;
    EXPECT_EQ(rotas_.chamadas[0].arquivo_unico, c.arquivo_unico) << linha;
    EXPECT_EQ(rotas_.chamadas[0].mes_final, 1886) << linha;
  }
}

// These two methods do not examine the module code: lower-case "cn" and the unknown "ZZ", which
// GeraArquivos would ignore, must reach the writer unaltered, and its result must come back as it
// is.
TEST_F(BaseINMestreTest, ReceiptAndDumpTakeEveryModuleAsItCame) {
  rotas_.resultado = QVARQ_SHARINGVIOLATION;
  ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, 68), S_OK);
  EXPECT_EQ(base_.GeraAcompanhamento("cn", 1885, 1886, "acomp.rel", 1), QVARQ_SHARINGVIOLATION);
  EXPECT_EQ(base_.GeraDump("ZZ", 1890, 1891, "dump.rel", 0), QVARQ_SHARINGVIOLATION);
  ASSERT_EQ(rotas_.chamadas.size(), 2u);
  EXPECT_EQ(rotas_.chamadas[0].rota, "Acompanhamento");
  EXPECT_EQ(rotas_.chamadas[0].modulo, "cn");
  EXPECT_EQ(rotas_.chamadas[0].relatorio, "acomp.rel");
  EXPECT_EQ(rotas_.chamadas[0].arquivo_unico, 1);
  EXPECT_EQ(rotas_.chamadas[1].rota, "Dump");
  EXPECT_EQ(rotas_.chamadas[1].modulo, "ZZ");
  EXPECT_EQ(rotas_.chamadas[1].mes_inicial, 1890);
  EXPECT_EQ(rotas_.chamadas[1].arquivo_unico, 0);
}

// The program's own routes: a writer that is built ends with what it meets
// (here no suite service is registered, so its activation's result), one not
// built yet answers E_NOTIMPL, and the routing discards either where it
// discards the writer's result (the tax-book list).
// Every call that writes or reads the company's files holds its lock, so
// that the company cannot be replaced under it; the lock is let go after.
TEST_F(BaseINMestreTest, WritersRunWithTheCompanyInUse) {
  // Version 86 gives every module in the loop both a generator and a layout writer, so the count
  // below is 4 modules times 2 calls, plus the receipt and the dump: 10.
  ASSERT_EQ(base_.Inicializa("EMP1", 1, 1, 86), S_OK);
  BSTR d = nullptr;
  BSTR a = nullptr;
  for (const char* modulo : {"CN", "FN", "EF", "ES"}) {
    EXPECT_EQ(base_.GeraArquivos(0, modulo, 1, 2, &d, &a, 0), S_OK);
    EXPECT_EQ(base_.GeraLeiaute(modulo, 1, 2, "r", 0), S_OK);
  }
  EXPECT_EQ(base_.GeraAcompanhamento("CN", 1, 2, "r", 0), S_OK);
  EXPECT_EQ(base_.GeraDump("CN", 1, 2, "r", 0), S_OK);
  ASSERT_EQ(rotas_.chamadas.size(), 10u);
  for (const ChamadaRota& c : rotas_.chamadas) EXPECT_TRUE(c.empresa_em_uso) << c.rota;
  // An exclusive hold can be taken only if every shared one has ended, so this shows that each
  // call dropped its lock on return. The lower-case code must name the same lock as "EMP1".
  CTravaEmpresa depois;
  EXPECT_TRUE(depois.TentaExclusiva("emp1")) << "codes ignore case";
}

// Without a company directory no writer runs: whatever would open a file
// answers the missing-file code, what has nothing to do still answers 0.
TEST_F(BaseINMestreTest, WithoutADirectoryEveryFileOperationIsNotFound) {
  // The empty string stands for an object on which Inicializa was never called. "DESCONHECIDA" has
  // no key and "EMP3" has a key without an "IN" value; all three must behave alike.
  for (const char* empresa : {"", "DESCONHECIDA", "EMP3"}) {
    for (const uint16_t versao : {kVersaoIN68, kVersaoIN86}) {
      // A new object for each combination, so that no directory or version carries over. They
      // share `rotas_`, which lets the single check at the end cover every combination.
      CBaseINMestre base{rotas_};
      if (*empresa != '\0') {
        ASSERT_EQ(base.Inicializa(empresa, 1, 1, versao), S_OK);
      }
      ASSERT_EQ(base.Diretorio(), "");
      _REG_IN_MESTREPS mestre{};
      _REG_PROPRIEDADEPS propriedade{};
      EXPECT_EQ(base.Le(&mestre), QVARQ_FILENOTFOUND) << empresa;
      EXPECT_EQ(base.GravaPropriedade(&propriedade), QVARQ_FILENOTFOUND) << empresa;
      BSTR d = nullptr;
      BSTR a = nullptr;
      // The inventory generator's result is the client's: a run without a
      // directory failed.
      for (const char* modulo : {"CN", "FN", "ES"}) {
        EXPECT_EQ(base.GeraArquivos(0, modulo, 1, 2, &d, &a, 0), QVARQ_FILENOTFOUND) << modulo;
        EXPECT_EQ(base.GeraLeiaute(modulo, 1, 2, "r", 0), QVARQ_FILENOTFOUND) << modulo;
      }
      // Both answer S_OK from GeraArquivos, for different reasons: "EF" yields an empty list when
      // there is no directory, and "PT" has no generator at all. Both do have a layout writer, so
      // GeraLeiaute reports the missing directory.
      for (const char* modulo : {"EF", "PT"}) {
        EXPECT_EQ(base.GeraArquivos(0, modulo, 1, 2, &d, &a, 0), S_OK) << modulo;
        EXPECT_EQ(base.GeraLeiaute(modulo, 1, 2, "r", 0), QVARQ_FILENOTFOUND) << modulo;
      }
      EXPECT_EQ(d, nullptr);
      EXPECT_EQ(a, nullptr);
      // An unknown module has no layout to write, so the directory is not checked and the result
      // stays 0.
      EXPECT_EQ(base.GeraLeiaute("XX", 1, 2, "r", 0), S_OK);
      EXPECT_EQ(base.GeraAcompanhamento("CN", 1, 2, "r", 0), QVARQ_FILENOTFOUND);
      EXPECT_EQ(base.GeraDump("CN", 1, 2, "r", 0), QVARQ_FILENOTFOUND);
      // No list has been built, so there are no descriptions in memory and the lookup falls
      // through to fiscal.dat. It returns empty before opening the file, because there is no
      // directory.
      EXPECT_EQ(base.DescricaoEscritaFiscal("EFSAI.TXT"), "");
      std::string diretorio, nomes;
      base.BuscaArquivos("X", diretorio, nomes);
      EXPECT_EQ(nomes, "");
    }
  }
  EXPECT_TRUE(rotas_.chamadas.empty()) << "no writer was called";
}

}  // namespace
