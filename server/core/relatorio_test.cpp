// What every report writer shares: the report name, the reports directory,
// the company service, the header lines, and a report that is either written
// whole or not at all.
#include "server/core/relatorio.h"

#include <unistd.h>

#include "common/data/dates.h"
#include "common/files/file_codes.h"
#include "server/core/relatorio_test_util.h"
#include "suite/suite_results.h"

namespace qv::testing {
namespace {

const uint16_t kJan2015 = MesParaNumero(1, 2015);

// The two writers that share the preamble, called through the core object.
struct Escritor {
  const char* nome;
  // A pointer to member lets one loop run both writers; the name beside it only labels failures.
  HRESULT(CBaseINMestre::*gera)
  (const std::string&, uint16_t, uint16_t, const std::string&, int32_t);
};
constexpr Escritor kEscritores[] = {
    {"GeraAcompanhamento", &CBaseINMestre::GeraAcompanhamento},
    {"GeraDump", &CBaseINMestre::GeraDump},
};

class PreambuloTest : public RelatorioTest {
 protected:
  // The base SetUp comes first because it writes the registry and the directories that the core
  // object is then opened with. The one generated file holds three records of 50 characters, so
  // 156 bytes with the line ends.
  void SetUp() override {
    RelatorioTest::SetUp();
    ASSERT_EQ(base_.Inicializa("EMP", 7, 42, 68), S_OK);
    Gerado("CNLC0115.DAT", "LANC", 3, 50);
  }
  HRESULT Gera(const Escritor& e, const std::string& nome) {
    return (base_.*e.gera)("CN", kJan2015, kJan2015, nome, 0);
  }
};

TEST_F(PreambuloTest, NamesThatAreNotABareFileNameAreRefused) {
  // The explicit length 6 keeps the NUL inside the name; built from the literal alone, the string
  // would be just "r", which is a valid name.
  const std::string recusados[] = {
      "",          "..",       ".",       "../fora.rel", "../../etc/passwd",        "/tmp/abs.rel",
      "sub/r.rel", "a\\b.rel", "\\r.rel", "r.rel/",      std::string("r\0.rel", 6), "..\\fora.rel",
  };
  for (const Escritor& e : kEscritores) {
    for (const std::string& nome : recusados) {
      EXPECT_EQ(Gera(e, nome), E_INVALIDARG) << e.nome << " \"" << Legivel(nome) << "\"";
    }
  }
  // Refused before anything: no service asked, nothing written anywhere.
  EXPECT_TRUE(empresa_.chamadas.empty());
  EXPECT_TRUE(NoDiretorioRelatorios().empty());
  // This is where "../fora.rel" would land if it were followed from the reports directory.
  EXPECT_FALSE(fs::exists(home_.dir() + "/fora.rel"));
}

TEST_F(PreambuloTest, BareNamesAreWrittenIntoTheReportsDirectory) {
  // Dots are refused only as the whole name "." or "..": a leading pair, an inner pair and three
  // dots name ordinary files. The spaces around the last name must be kept.
  const std::string aceitos[] = {"IN7QZ1.tmp", "..a", "a..b", "...", "relat\xF3rio.rel", " x "};
  for (const Escritor& e : kEscritores) {
    for (const std::string& nome : aceitos) {
      EXPECT_EQ(Gera(e, nome), S_OK) << e.nome << " " << Legivel(nome);
      // The name is passed in code page 1252, while the file on disk carries its UTF-8 form.
      EXPECT_TRUE(LeTudo(relatorios_ + qv::text::Cp1252ToUtf8(nome)).starts_with("*T|"))
          << e.nome << " " << Legivel(nome);
    }
  }
  // Two writers with six names leave six files: the second writer replaces the reports of the
  // first, and no temporary file stays.
  EXPECT_EQ(NoDiretorioRelatorios().size(), std::size(aceitos));
}

TEST_F(PreambuloTest, TheCompanyServiceFailureEndsTheWriterAndNothingIsWritten) {
  // Each case points at the field of the fake service that holds the answer to change. S_FALSE is
  // a success code in COM, yet it must stop the writer too, since only S_OK lets the preamble go
  // on.
  const struct {
    const char* caso;
    HRESULT DadosEmpresa::*resultado;
    HRESULT falha;
  } casos[] = {
      {"factory", &DadosEmpresa::falha_criacao, CO_E_SERVER_EXEC_FAILURE},
      {"slot 6", &DadosEmpresa::resultado_abre, QVDB_E_EMPRESA},
      {"slot 11", &DadosEmpresa::resultado_nome, QVDB_E_BANCO},
      {"slot 11 S_FALSE", &DadosEmpresa::resultado_nome, S_FALSE},
  };
  std::ofstream(relatorios_ + "r.rel", std::ios::binary) << "anterior";
  for (const Escritor& e : kEscritores) {
    for (const auto& c : casos) {
      empresa_.*c.resultado = c.falha;
      EXPECT_EQ(Gera(e, "r.rel"), c.falha) << e.nome << " " << c.caso;
      // Reset before the next case, or this failure would answer ahead of the slot tested next.
      empresa_.*c.resultado = S_OK;
      EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"r.rel"}) << c.caso;
      EXPECT_EQ(LeTudo(relatorios_ + "r.rel"), "anterior") << e.nome << " " << c.caso;
    }
  }
  // Only the receipt reads the record, and ends with its failure too.
  empresa_.resultado_registro = QVDB_E_NAO_ENCONTRADO;
  EXPECT_EQ(base_.GeraAcompanhamento("CN", kJan2015, kJan2015, "r.rel", 0), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
}

TEST_F(PreambuloTest, NoCompanyServiceEndsWithTheActivationResult) {
  // With the class object revoked, activation itself fails and the fake factory is never asked.
  ASSERT_EQ(CoRevokeClassObject(cookie_), S_OK);
  for (const Escritor& e : kEscritores) {
    EXPECT_EQ(Gera(e, "r.rel"), REGDB_E_CLASSNOTREG) << e.nome;
  }
  EXPECT_TRUE(NoDiretorioRelatorios().empty());
  // TearDown revokes cookie_ and expects S_OK, so the factory has to be registered again, with its
  // new cookie stored.
  ASSERT_EQ(CoRegisterClassObject(CLSID_QVDF_Empresa, &fabrica_, CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie_),
            S_OK);
}

TEST_F(PreambuloTest, AReportThatCannotBeCreatedReturnsAFileCodeAndLeavesNothing) {
  // The reports directory does not exist.
  EscreveRegistro("\"Relatorios\"=\"" + home_.dir() + "/nao-existe\"\n");
  for (const Escritor& e : kEscritores) {
    EXPECT_EQ(Gera(e, "r.rel"), QVARQ_BADPATH) << e.nome;
  }
  EXPECT_FALSE(fs::exists(home_.dir() + "/nao-existe"));

  // The name is taken by a directory: the finished report cannot replace it.
  EscreveRegistro("\"Relatorios\"=\"" + relatorios_ + "\"\n");
  // Here the temporary file can be created and written, so the failure comes from the rename in
  // Conclui, and the temporary file must still be removed.
  fs::create_directory(relatorios_ + "ocupado");
  for (const Escritor& e : kEscritores) {
    EXPECT_EQ(Gera(e, "ocupado"), QVARQ_ACCESSDENIED) << e.nome;
  }
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"ocupado"});
  EXPECT_TRUE(fs::is_empty(relatorios_ + "ocupado"));

  // A name longer than the file system allows.
  for (const Escritor& e : kEscritores) {
    // 300 bytes exceed the 255 that common Linux file systems allow for one name.
    EXPECT_EQ(Gera(e, std::string(300, 'n')), QVARQ_BADPATH) << e.nome;
  }
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"ocupado"});
}

TEST_F(PreambuloTest, AReadOnlyReportsDirectoryGetsAccessDenied) {
  fs::permissions(relatorios_, fs::perms::owner_read | fs::perms::owner_exec);
  // Asks the system instead of trusting the mode bits, because root may write in spite of them and
  // would never see the refusal.
  const bool raiz = access(relatorios_.c_str(), W_OK) == 0;
  if (!raiz) {
    EXPECT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "r.rel", 0), QVARQ_ACCESSDENIED);
  }
  // Must come before GTEST_SKIP, which returns from the test and would otherwise leave the
  // directory read-only.
  fs::permissions(relatorios_, fs::perms::owner_all);
  if (raiz) GTEST_SKIP() << "root writes into a read-only directory";
  EXPECT_TRUE(NoDiretorioRelatorios().empty());
}

TEST_F(PreambuloTest, AnExistingReportIsReplacedWhole) {
  // The old report is far longer than the new one, so writing over it without truncating would
  // leave '#' bytes behind.
  std::ofstream(relatorios_ + "r.rel", std::ios::binary) << std::string(100000, '#');
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
  const std::string texto = LeTudo(relatorios_ + "r.rel");
  EXPECT_TRUE(texto.starts_with("*T|"));
  EXPECT_TRUE(texto.ends_with("D|\r\n"));
  EXPECT_EQ(texto.find('#'), std::string::npos);
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"r.rel"});
}

TEST_F(PreambuloTest, ADirectoryWithoutItsSlashIsUsedAsADirectory) {
  EscreveRegistro("\"Relatorios\"=\"" + home_.dir() + "/relatorios\"\n");
  ASSERT_EQ(base_.GeraDump("CN", kJan2015, kJan2015, "r.rel", 0), S_OK);
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"r.rel"});
  // Joining directory and name without the "/" would have created this file beside the directory.
  EXPECT_FALSE(fs::exists(home_.dir() + "/relatoriosr.rel"));
}

TEST_F(PreambuloTest, WithoutAReportsDirectoryTheCurrentDirectoryIsUsed) {
  // Rewrites the registry without "Relatorios"; the entry of company EMP stays.
  EscreveRegistro("");
  const fs::path antes = fs::current_path();
  const std::string aqui = home_.dir() + "/aqui";
  fs::create_directory(aqui);
  fs::current_path(aqui);
  const HRESULT hr = base_.GeraDump("CN", kJan2015, kJan2015, "r.rel", 0);
  // Restored before the assertion, since a failed ASSERT returns at once and would leave later
  // tests in the wrong directory.
  fs::current_path(antes);
  ASSERT_EQ(hr, S_OK);
  EXPECT_TRUE(LeTudo(aqui + "/r.rel").starts_with("*T|"));
  EXPECT_EQ(std::distance(fs::directory_iterator(aqui), fs::directory_iterator()), 1);
}

TEST_F(PreambuloTest, TheThreeHeaders) {
  // The empty row that ends each header has one "|" per column: three for the receipt, one for the
  // dump and four for the layouts.
  const struct {
    TipoRelatorio tipo;
    const char* linhas;  // UTF-8
  } casos[] = {
      {TipoRelatorio::kAcompanhamento,
       "*T|Comércio Exemplo Ltda\r\n*FF|\r\n*T|Relatório de Acompanhamento\r\n*P||\r\n"
       "*C| |4\r\n*C| |40\r\n*C| |60\r\nD|||\r\n"},
      {TipoRelatorio::kDump,
       "*T|Comércio Exemplo Ltda\r\n*FF|\r\n*T|DUMP\r\n*P|P\r\n*C| |100\r\nD|\r\n"},
      {TipoRelatorio::kLeiaute,
       "*T|Comércio Exemplo Ltda\r\n*F10|\r\n*T|Leiaute dos Registros\r\n*P|P|1\r\n"
       "*C|Seqüência|10\r\n*C|Campo|30\r\n*C|Tamanho|15\r\n*C|Posição Inicial|15\r\nD||||\r\n"},
  };
  for (const auto& c : casos) {
    CRelatorioIN relatorio(base_);
    // The lower-case module shows that the preamble upper-cases it.
    ASSERT_EQ(relatorio.Preambulo("cn", kJan2015, kJan2015, 0, "h.rel"), S_OK);
    EXPECT_EQ(relatorio.Modulo(), "CN");
    EXPECT_EQ(relatorio.Caminho(), relatorios_ + "h.rel");
    relatorio.EscreveCabecalho(c.tipo);
    ASSERT_EQ(relatorio.Conclui(), S_OK);
    EXPECT_EQ(LeTudo(relatorios_ + "h.rel"), qv::text::Utf8ToCp1252(c.linhas)) << c.linhas;
  }
}

TEST_F(PreambuloTest, AWriterThatStopsEarlyLeavesNothing) {
  std::ofstream(relatorios_ + "r.rel", std::ios::binary) << "anterior";
  {
    // The block ends without Conclui, so the destructor has to remove the temporary file before
    // the checks that follow.
    CRelatorioIN relatorio(base_);
    ASSERT_EQ(relatorio.Preambulo("CN", kJan2015, kJan2015, 0, "r.rel"), S_OK);
    relatorio.EscreveCabecalho(TipoRelatorio::kDump);
    EXPECT_EQ(NoDiretorioRelatorios().size(), 2u);  // the report and the one being written
  }
  EXPECT_EQ(NoDiretorioRelatorios(), std::vector<std::string>{"r.rel"});
  EXPECT_EQ(LeTudo(relatorios_ + "r.rel"), "anterior");

  // Without a preamble there is no temporary file to rename, so Conclui must report an error and
  // not S_OK.
  CRelatorioIN sem_preambulo(base_);
  EXPECT_EQ(sem_preambulo.Conclui(), E_UNEXPECTED);
}

TEST(MarcaSecao, FirstFileAndTheOthers) {
  EXPECT_EQ(MarcaSecao(0), "D|");
  EXPECT_EQ(MarcaSecao(1), "D\\");
  EXPECT_EQ(MarcaSecao(7), "D\\");
}

}  // namespace
}  // namespace qv::testing
