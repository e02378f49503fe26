// The shared PostgreSQL store: the URI's checks, in68 banco's definition and
// copy, retries while the server is down, and two installations (two homes,
// one database) sharing companies and the company lock, a kill included.
// Every test runs over a throwaway cluster (tests/support/banco_test_util.h).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/activation.h"
#include "common/env/registry_paths.h"
#include "common/env/trava_empresa.h"
#include "platform/eventlog/eventlog.h"
#include "platform/home/home.h"
#include "platform/registry/registry.h"
#include "server/core/base_in_mestre.h"
#include "server/core/rotas_test_util.h"
#include "suite/company_service.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/copia_local.h"
#include "suite/standin/copia_pg.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/empresas.h"
#include "suite/suite_results.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace qv::suite::teste {
namespace {

using Json = nlohmann::json;

std::string ValorBanco() {
  qv::registry::Key corvena;
  std::string valor;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena) !=
          ERROR_SUCCESS ||
      corvena.QueryString("Banco", valor) != ERROR_SUCCESS) {
    return "(none)";
  }
  return valor;
}

std::u16string NomeNoServico(const char16_t* codigo) {
  ComPtr<IQVDF_Empresa> empresa = Cria<IQVDF_Empresa>(CLSID_QVDF_Empresa, IID_IQVDF_Empresa);
  if (!empresa) return u"(no service)";
  CComBSTR texto(codigo), nome;
  if (empresa->Abre(texto, 1, 1) != S_OK) return u"(not open)";
  EXPECT_EQ(empresa->LeNome(kEmpresaMatriz, nome.Receive(), 0), S_OK);
  return std::u16string(nome.get(), nome.Length());
}

// A description of the small company under another code and name.
std::string Outra(const std::string& codigo, const std::string& nome) {
  Json j = Json::parse(kEmpresaPequena);
  j["empresa"]["codigo"] = codigo;
  j["empresa"]["nome"] = nome;
  return j.dump();
}

std::string Conteudo(const std::filesystem::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

OpcoesImportacao Substituindo() {
  OpcoesImportacao opcoes;
  opcoes.substituir = true;
  return opcoes;
}

TEST(UriDoBanco, PasswordsAndOtherSchemesAreRefusedWithWhereToPutThePassword) {
  const struct {
    const char* uri;
    bool aceito;
  } casos[] = {
      {"postgresql://ana@servidor:5432/corvena?sslmode=verify-full", true},
      {"postgresql:///corvena?host=/run/postgresql", true},
      {"postgres://servidor/corvena", true},
      {"postgresql://ana:segredo@servidor/corvena", false},
      {"postgresql://servidor/corvena?password=segredo", false},
      {"postgresql://ana:@servidor/corvena", true},  // an empty password is none
      {"host=servidor dbname=corvena", false},
      {"mysql://servidor/corvena", false},
      {"postgresql://servidor/corvena?nada=1", false},
  };
  for (const auto& caso : casos) {
    std::string mensagem;
    EXPECT_EQ(UriAceitavel(caso.uri, mensagem), caso.aceito) << caso.uri << ": " << mensagem;
    if (std::string(caso.uri).find("segredo") != std::string::npos) {
      EXPECT_NE(mensagem.find("~/.pgpass"), std::string::npos) << mensagem;
      EXPECT_NE(mensagem.find("PGPASSFILE"), std::string::npos) << mensagem;
      EXPECT_NE(mensagem.find("PGPASSWORD"), std::string::npos) << mensagem;
      EXPECT_EQ(mensagem.find("segredo"), std::string::npos) << mensagem;
    }
  }
}

class BancoCompartilhadoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineIntervaloTentativasParaTeste(std::chrono::milliseconds(1));
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
  }
  void TearDown() override {
    RevogaServicosSuite();
    DefineIntervaloTentativasParaTeste(std::chrono::milliseconds(500));
  }

  const std::string uri_ = qv::testing::NovoBancoTeste();
};

TEST_F(BancoCompartilhadoTest, DefiningChecksTheServerMakesTheTablesAndWritesTheRegistry) {
  qv::testing::TempHome home;
  std::string mensagem;
  // No server there: refused, the registry untouched, no long retries.
  const std::string ausente = "postgresql:///corvena?host=" + home.dir() + "&user=postgres";
  EXPECT_EQ(DefineBancoCompartilhado(ausente, mensagem), HR_RPC_S_SERVER_UNAVAILABLE);
  EXPECT_NE(mensagem.find("não foi possível conectar"), std::string::npos) << mensagem;
  EXPECT_EQ(ValorBanco(), "(none)");
  // With a password: refused before any connection.
  EXPECT_EQ(DefineBancoCompartilhado("postgresql://postgres:x@localhost/corvena", mensagem),
            E_INVALIDARG);
  EXPECT_EQ(ValorBanco(), "(none)");

  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
  EXPECT_EQ(mensagem, "banco definido: " + uri_ + " (0 empresas)");
  EXPECT_EQ(ValorBanco(), uri_);
  // A second definition finds the tables made by the first.
  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;

  // Empty: back to the SQLite files.
  ASSERT_EQ(DefineBancoCompartilhado("", mensagem), S_OK);
  std::string uri;
  EXPECT_FALSE(UriBancoCompartilhado(uri));
}

TEST_F(BancoCompartilhadoTest, ANewerLayoutIsRefusedNotMisread) {
  qv::testing::TempHome home;
  std::string mensagem;
  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");
  {
    CBanco banco;
    ASSERT_EQ(banco.AbrePostgres(uri_), SQLITE_OK);
    ASSERT_EQ(banco.Executa("UPDATE corvena.versao SET versao = 3"), SQLITE_OK);
  }
  auto empresa = Cria<IQVDF_Empresa>(CLSID_QVDF_Empresa, IID_IQVDF_Empresa);
  CComBSTR codigo(u"Peq_1");
  EXPECT_EQ(empresa->Abre(codigo, 1, 1), QVDB_E_VERSAO);
  EXPECT_EQ(DefineBancoCompartilhado(uri_, mensagem), QVDB_E_VERSAO);
  EXPECT_NE(mensagem.find("versão 3, mais nova que a versão 2"), std::string::npos) << mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(kEmpresaPequena, Substituindo(), mensagem), QVDB_E_VERSAO);
}

TEST_F(BancoCompartilhadoTest, AServerDownIsRetriedAsActivationRetriesThenUnavailable) {
  qv::testing::TempHome home;
  // A socket directory with no server in it.
  qv::registry::Key corvena;
  ASSERT_EQ(
      qv::registry::Key::Create(qv::registry::Root::LocalMachine, "SOFTWARE\\Corvena", corvena),
      ERROR_SUCCESS);
  ASSERT_EQ(corvena.SetString("Banco", "postgresql:///corvena?host=" + home.dir()), ERROR_SUCCESS);
  auto empresa = Cria<IQVDF_Empresa>(CLSID_QVDF_Empresa, IID_IQVDF_Empresa);
  CComBSTR codigo(u"Peq_1");
  EXPECT_EQ(empresa->Abre(codigo, 1, 1), HR_RPC_S_SERVER_UNAVAILABLE);
  std::vector<qv::eventlog::Entry> log;
  ASSERT_EQ(qv::eventlog::ReadAll(log), 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, qv::eventlog::Kind::Warning);
  EXPECT_NE(log[0].strings.at(0).find("A primeira tentativa de conectar ao banco falhou"),
            std::string::npos);
  EXPECT_EQ(log[1].kind, qv::eventlog::Kind::Error);
  EXPECT_EQ(log[2].kind, qv::eventlog::Kind::Error);
  EXPECT_NE(log[2].strings.at(0).find("Erro conectando ao banco"), std::string::npos);
  EXPECT_EQ(log[2].event_id, static_cast<uint32_t>(HR_RPC_S_SERVER_UNAVAILABLE));
}

TEST_F(BancoCompartilhadoTest, MigratingCopiesTheSqliteCompaniesOnceAndSaysWhat) {
  qv::testing::TempHome home;
  std::string mensagem, relato;
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Out_2", "Outra Ltda"), {}, mensagem), S_OK) << mensagem;
  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
  // Defined but not copied: the store has none of them yet.
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"(not open)");

  ASSERT_EQ(MigraParaCompartilhado(relato), S_OK) << relato;
  EXPECT_NE(relato.find("empresa Peq_1: copiada de "), std::string::npos) << relato;
  EXPECT_NE(relato.find("5 lançamentos"), std::string::npos) << relato;
  EXPECT_NE(relato.find("2 empresas copiadas"), std::string::npos) << relato;
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");
  EXPECT_EQ(NomeNoServico(u"OUT_2"), u"Outra Ltda");

  ASSERT_EQ(MigraParaCompartilhado(relato), S_OK) << relato;
  EXPECT_NE(relato.find("empresa Peq_1: já está no banco, não copiada"), std::string::npos)
      << relato;
  EXPECT_NE(relato.find("0 empresas copiadas"), std::string::npos) << relato;
  // This installation's files are the store's copy now; another installation
  // installs them from it.
  EXPECT_EQ(AtualizaCopiaDaEmpresa("Peq_1", false), S_OK);
  const std::filesystem::path aqui = std::filesystem::path(home.dir()) / "empresas" / "PEQ_1";
  qv::testing::TempHome outra;
  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
  ASSERT_EQ(AtualizaCopiaDaEmpresa("Peq_1", true, &mensagem), S_OK) << mensagem;
  const std::filesystem::path la = std::filesystem::path(outra.dir()) / "empresas" / "PEQ_1";
  for (const char* arquivo : {"IN/InMestre.dat", "CN/CNLH0125.DAT", "CN/CNLH0325.DAT"}) {
    ASSERT_TRUE(std::filesystem::exists(aqui / arquivo)) << arquivo;
    EXPECT_EQ(Conteudo(la / arquivo), Conteudo(aqui / arquivo)) << arquivo;
  }
  EXPECT_FALSE(std::filesystem::exists(la / "empresa.db"));
}

// An import into the store, and a replacement of it, leave every page of
// the new schema's tables marked visible to all (the vacuum after the
// commit): the index-only scan of a month's keys reads no table page.
TEST_F(BancoCompartilhadoTest, AnImportLeavesItsTablesVacuumed) {
  qv::testing::TempHome home;
  std::string mensagem;
  ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
  CBanco banco;
  ASSERT_EQ(banco.AbrePostgres(uri_), SQLITE_OK) << banco.Erro();
  CComando marcadas;
  ASSERT_EQ(marcadas.Prepara(banco,
                             "SELECT c.relname, c.relpages, c.relallvisible FROM pg_class c "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relkind = 'r' AND n.nspname = (SELECT esquema FROM "
                             "corvena.empresas WHERE codigo = 'PEQ_1') ORDER BY c.relname"),
            SQLITE_OK)
      << banco.Erro();
  for (const bool substitui : {false, true}) {
    OpcoesImportacao opcoes;
    opcoes.substituir = substitui;
    ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, opcoes, mensagem), S_OK) << mensagem;
    marcadas.Reinicia();
    int tabelas = 0;
    bool lancamentos = false;
    while (marcadas.Passo() == SQLITE_ROW) {
      ++tabelas;
      lancamentos = lancamentos || marcadas.Texto(0) == "lancamentos";
      EXPECT_EQ(marcadas.Inteiro(2), marcadas.Inteiro(1))
          << marcadas.Texto(0) << (substitui ? " (replaced)" : "");
      if (marcadas.Texto(0) == "lancamentos") {
        EXPECT_GT(marcadas.Inteiro(1), 0);
      }
    }
    marcadas.Reinicia();
    EXPECT_GT(tabelas, 10);
    EXPECT_TRUE(lancamentos);
  }
}

// The import's binary COPY: values of either kind into either type of
// column, rows of a statement of several rows, two tables' rows interleaved
// (each COPY ended when the other's piece comes), pieces larger than one,
// and a value the column cannot take refused with the server's word.
TEST_F(BancoCompartilhadoTest, TheLoadWritesRowsOfEitherKindIntoTheirColumns) {
  qv::testing::TempHome home;
  CBanco banco;
  ASSERT_EQ(banco.AbrePostgres(uri_), SQLITE_OK) << banco.Erro();
  ASSERT_EQ(banco.Executa("BEGIN; CREATE TABLE a (n bigint, t text); "
                          "CREATE TABLE b (k bigint PRIMARY KEY, v text)"),
            SQLITE_OK)
      << banco.Erro();
  {
    CCargaPg carga(banco);
    {
      CLinhasPg a(carga, "INSERT INTO a (n, t) VALUES (?1, ?2)");
      CLinhasPg b(carga, "INSERT INTO b (k, v) VALUES (?, ?), (?, ?)");
      ASSERT_TRUE(a.Ok() && b.Ok());
      a.Inteiro(-7);
      a.Texto("sete\tcom\\ e \\N");
      ASSERT_TRUE(a.LinhaCompleta() && a.Envia());
      a.Texto("42");  // text into a bigint, an integer into a text
      a.Inteiro(43);
      a.Nulo();
      a.Nulo();
      const std::string longo(3000, 'x');
      for (int64_t k = 1; k <= 2000; ++k) {  // about 6 MB: several pieces
        b.Inteiro(k);
        b.Texto(longo);
        ASSERT_TRUE(b.Envia(false));
        if (k == 500) {
          ASSERT_TRUE(a.Envia());  // the other table's rows in between
        }
      }
      EXPECT_TRUE(b.LinhaCompleta());
    }
    ASSERT_TRUE(carga.Termina()) << carga.Erro();
  }
  CComando conta;
  ASSERT_EQ(conta.Prepara(banco,
                          "SELECT (SELECT count(*) FROM a), (SELECT sum(n) FROM a), "
                          "(SELECT string_agg(coalesce(t, '-'), '|' ORDER BY t) FROM a), "
                          "(SELECT count(*) FROM b), (SELECT sum(length(v)) FROM b)"),
            SQLITE_OK);
  ASSERT_EQ(conta.Passo(), SQLITE_ROW);
  EXPECT_EQ(conta.Inteiro(0), 3);
  EXPECT_EQ(conta.Inteiro(1), 35);
  EXPECT_EQ(conta.Texto(2), "43|sete\tcom\\ e \\N|-");
  EXPECT_EQ(conta.Inteiro(3), 2000);
  EXPECT_EQ(conta.Inteiro(4), 6000000);

  CCargaPg carga(banco);
  // A statement whose columns do not all take a parameter is refused.
  EXPECT_FALSE(CLinhasPg(carga, "INSERT INTO a (n, t) VALUES (1, ?1)").Ok());
  EXPECT_TRUE(CLinhasPg(carga, "INSERT INTO a (n, t) VALUES (?2, ?1)").Ok());
  {
    CLinhasPg b(carga, "INSERT INTO b (k, v) VALUES (?1, ?2)");
    b.Inteiro(1);  // a key already there
    b.Texto("de novo");
  }
  EXPECT_FALSE(carga.Termina());
  EXPECT_NE(carga.Erro().find("duplicate key"), std::string::npos) << carga.Erro();
  (void)banco.Executa("ROLLBACK");
}

// Two workstations: two homes with registries of their own naming one database.
class DuasInstalacoesTest : public BancoCompartilhadoTest {
 protected:
  void Em(const qv::testing::TempHome& home) { qv::platform::SetCorvenaHome(home.dir()); }
  void SetUp() override {
    BancoCompartilhadoTest::SetUp();
    std::string mensagem;
    for (const auto* home : {&a_, &b_}) {
      Em(*home);
      ASSERT_EQ(DefineBancoCompartilhado(uri_, mensagem), S_OK) << mensagem;
    }
  }

  qv::testing::TempHome a_;
  qv::testing::TempHome b_;
};

TEST_F(DuasInstalacoesTest, BothSeeTheCompaniesEitherImported) {
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  Em(b_);
  std::vector<EmpresaCadastrada> empresas;
  ASSERT_EQ(ListaEmpresas(empresas), S_OK);
  ASSERT_EQ(empresas.size(), 1u);
  EXPECT_EQ(empresas[0].codigo, "Peq_1");
  EXPECT_EQ(empresas[0].nome, "Comércio Pequeno Ltda");
  EXPECT_EQ(NomeNoServico(u"PEQ_1"), u"Comércio Pequeno Ltda");
  // The same code imported in the other one is the same company.
  EXPECT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), QVIMP_E_EXISTE);
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Peq_1", "Trocada"), Substituindo(), mensagem), S_OK)
      << mensagem;
  Em(a_);
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Trocada");
}

TEST_F(DuasInstalacoesTest, AReplacementIsRefusedWhileTheOtherGeneratesThatCompany) {
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Out_2", "Outra Ltda"), {}, mensagem), S_OK) << mensagem;
  Em(b_);
  {
    CTravaEmpresa geracao;  // as a generation in B holds it
    ASSERT_TRUE(geracao.Compartilha("Peq_1"));
    Em(a_);
    EXPECT_EQ(ImportaEmpresaTexto(Outra("Peq_1", "Trocada"), Substituindo(), mensagem),
              QVIMP_E_EM_USO);
    // Another company is not held up.
    EXPECT_EQ(ImportaEmpresaTexto(Outra("Out_2", "Outra Trocada"), Substituindo(), mensagem), S_OK)
        << mensagem;
    // Nor are generations of the same one, here or there.
    CTravaEmpresa outra_geracao;
    EXPECT_TRUE(outra_geracao.Compartilha("PEQ_1"));
  }
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Peq_1", "Trocada"), Substituindo(), mensagem), S_OK)
      << mensagem;
  Em(b_);
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Trocada");
}

// The other installation installs the company from the store at its first
// use and again after a new import, keeping the files it wrote itself (the
// files it generated) and dropping the store's kind of file the new import
// no longer has.
TEST_F(DuasInstalacoesTest, TheOtherInstallsTheCompanysFilesAndKeepsItsOwn) {
  namespace fs = std::filesystem;
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  const fs::path em_a = fs::path(a_.dir()) / "empresas" / "PEQ_1";
  EXPECT_EQ(AtualizaCopiaDaEmpresa("Peq_1", false), S_OK);  // the importer's copy is the store's

  Em(b_);
  const fs::path em_b = fs::path(b_.dir()) / "empresas" / "PEQ_1";
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_FALSE);
  EXPECT_FALSE(fs::exists(em_b));
  ASSERT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK) << mensagem;
  EXPECT_NE(mensagem.find("empresa Peq_1 instalada nesta estação"), std::string::npos) << mensagem;
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK);
  EXPECT_EQ(mensagem, "");  // nothing more to do
  for (const char* arquivo : {"IN/InMestre.dat", "CN/CNLH0125.DAT", "CN/CNLH0225.DAT"}) {
    ASSERT_TRUE(fs::exists(em_a / arquivo)) << arquivo;
    EXPECT_EQ(Conteudo(em_b / arquivo), Conteudo(em_a / arquivo)) << arquivo;
  }
  EXPECT_TRUE(fs::is_directory(em_b / "FN"));
  std::string diretorio;
  ASSERT_EQ(DiretorioEmpresa("FN", "PEQ_1", diretorio), 1);
  EXPECT_EQ(diretorio, (em_b / "FN").string() + "/");
  std::vector<qv::eventlog::Entry> log;
  ASSERT_EQ(qv::eventlog::ReadAll(log), 0);
  bool registrado = false;
  for (const auto& evento : log) {
    registrado =
        registrado || (evento.kind == qv::eventlog::Kind::Information &&
                       evento.strings.at(0).rfind("empresa Peq_1 instalada nesta esta", 0) == 0);
  }
  EXPECT_TRUE(registrado);
  std::ofstream(em_b / "IN" / "CNLC0125.TXT", std::ios::binary) << "gerado em B\r\n";

  // A new import on A whose entries are all of January.
  Json j = Json::parse(kEmpresaPequena);
  j["empresa"]["nome"] = "Trocada";
  for (Json& l : j["lancamentos"]) l["data"] = "2025-01-15";
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(j.dump(), Substituindo(), mensagem), S_OK) << mensagem;
  Em(b_);
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_FALSE);
  ASSERT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK) << mensagem;
  EXPECT_NE(mensagem.find("atualizada"), std::string::npos) << mensagem;
  EXPECT_EQ(Conteudo(em_b / "CN" / "CNLH0125.DAT"), Conteudo(em_a / "CN" / "CNLH0125.DAT"));
  EXPECT_FALSE(fs::exists(em_b / "CN" / "CNLH0225.DAT"));
  EXPECT_EQ(Conteudo(em_b / "IN" / "CNLC0125.TXT"), "gerado em B\r\n");
  EXPECT_EQ(NomeNoServico(u"PEQ_1"), u"Trocada");
  // Nothing of the construction is left beside the company.
  size_t entradas = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(em_b.parent_path())) ++entradas;
  EXPECT_EQ(entradas, 1u);
}

// The server's opening of a company for a client (velin68's session) installs
// it, and each call that holds the company's lock brings it up to date first,
// here a new import elsewhere whose entries left February.
TEST_F(DuasInstalacoesTest, TheServersOpeningAndCallsInstallTheCompany) {
  namespace fs = std::filesystem;
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  Em(b_);
  const fs::path em_b = fs::path(b_.dir()) / "empresas" / "PEQ_1";
  qv::testing::RotasGravadas rotas;
  CBaseINMestre base(rotas);
  ASSERT_EQ(base.Inicializa("Peq_1", 1, 1, 68), S_OK);
  EXPECT_EQ(base.Diretorio(), (em_b / "IN").string() + "/");
  EXPECT_TRUE(fs::exists(em_b / "IN" / "InMestre.dat"));
  EXPECT_TRUE(fs::exists(em_b / "CN" / "CNLH0225.DAT"));

  Json j = Json::parse(kEmpresaPequena);
  for (Json& l : j["lancamentos"]) l["data"] = "2025-01-15";
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(j.dump(), Substituindo(), mensagem), S_OK) << mensagem;
  Em(b_);
  CComBSTR diretorio, arquivos;
  ASSERT_EQ(base.GeraArquivos(0, "CN", 1, 12, diretorio.Receive(), arquivos.Receive(), 0), S_OK);
  ASSERT_EQ(rotas.chamadas.size(), 1u);
  EXPECT_TRUE(rotas.chamadas[0].empresa_em_uso);
  EXPECT_FALSE(fs::exists(em_b / "CN" / "CNLH0225.DAT"));
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_OK);
}

// A call made inside another on the same thread (a report's discovery of the
// generated files) finds the company's lock held by its own thread: it uses
// the copy the outer call checked rather than wait for itself, and the next
// call brings the copy up to date.
TEST_F(DuasInstalacoesTest, ACallInsideAnotherDoesNotWaitForItself) {
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  Em(b_);
  ASSERT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK) << mensagem;
  std::atomic<bool> feito{false};
  bool travada = false;
  std::thread chamada([&] {
    CTravaEmpresa externa;
    if (!externa.CompartilhaCopiaAtual("PEQ_1")) return;
    {
      CBanco banco;  // a change elsewhere meanwhile: this copy is older now
      if (banco.AbrePostgres(uri_) != SQLITE_OK ||
          banco.Executa("UPDATE corvena.empresas SET revisao = revisao + 1") != SQLITE_OK) {
        return;
      }
    }
    CTravaEmpresa interna;
    travada = interna.CompartilhaCopiaAtual("Peq_1");
    feito = true;
  });
  for (int i = 0; i < 200 && !feito; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!feito) {
    ADD_FAILURE() << "the inner call waits for the outer one";
    chamada.detach();
    return;
  }
  chamada.join();
  EXPECT_TRUE(travada);
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_FALSE);
  CTravaEmpresa depois;
  ASSERT_TRUE(depois.CompartilhaCopiaAtual("PEQ_1"));
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_OK);
}

// A row of the store's files whose name would leave the company's
// directory, or a directory that is no module's, is refused: nothing is
// written outside, and this installation's copy stays as it was.
TEST_F(DuasInstalacoesTest, AFileNameLeavingTheCompanysDirectoryIsRefused) {
  namespace fs = std::filesystem;
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  Em(b_);
  ASSERT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK) << mensagem;
  const fs::path em_b = fs::path(b_.dir()) / "empresas" / "PEQ_1";
  const std::string antes = Conteudo(em_b / "IN" / "InMestre.dat");
  for (const char* caminho : {"../fora.dat", "/tmp/fora.dat", "IN/../../fora.dat", "Banco/"}) {
    CBanco banco;
    ASSERT_EQ(banco.AbrePostgres(uri_), SQLITE_OK);
    CComando esquema;
    ASSERT_EQ(esquema.Prepara(banco, "SELECT esquema FROM corvena.empresas"), SQLITE_OK);
    ASSERT_EQ(esquema.Passo(), SQLITE_ROW);
    const std::string tabela = "\"" + std::string(esquema.Texto(0)) + "\".arquivos_empresa";
    CComando poe;
    ASSERT_EQ(poe.Prepara(banco, ("INSERT INTO " + tabela + " VALUES (?1, 'x')").c_str()),
              SQLITE_OK);
    ASSERT_TRUE(poe.LigaTexto(1, caminho) == SQLITE_OK && poe.Passo() == SQLITE_DONE);
    ASSERT_EQ(banco.Executa("UPDATE corvena.empresas SET revisao = revisao + 1"), SQLITE_OK);
    EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), QVDB_E_BANCO) << caminho;
    EXPECT_NE(mensagem.find("nome inválido"), std::string::npos) << mensagem;
    CComando tira;
    ASSERT_EQ(tira.Prepara(banco, ("DELETE FROM " + tabela + " WHERE caminho = ?1").c_str()),
              SQLITE_OK);
    ASSERT_TRUE(tira.LigaTexto(1, caminho) == SQLITE_OK && tira.Passo() == SQLITE_DONE);
  }
  EXPECT_FALSE(fs::exists(fs::path(b_.dir()) / "empresas" / "fora.dat"));
  EXPECT_FALSE(fs::exists(fs::path(b_.dir()) / "fora.dat"));
  EXPECT_EQ(Conteudo(em_b / "IN" / "InMestre.dat"), antes);
  size_t entradas = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(em_b.parent_path())) ++entradas;
  EXPECT_EQ(entradas, 1u);  // no temporary directory left
}

// A company in use by this installation's generation is not replaced under it:
// the update waits for the generation's end.
TEST_F(DuasInstalacoesTest, AnUpdateWaitsForThisInstallationsGeneration) {
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  Em(b_);
  ASSERT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &mensagem), S_OK) << mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Peq_1", "Trocada"), Substituindo(), mensagem), S_OK)
      << mensagem;
  Em(b_);
  std::atomic<bool> terminou{false};
  std::thread atualizacao;
  {
    CTravaEmpresa geracao;
    ASSERT_TRUE(geracao.Compartilha("PEQ_1"));
    atualizacao = std::thread([&] {
      std::string m;
      EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", true, &m), S_OK) << m;
      terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(terminou);
  }
  atualizacao.join();
  EXPECT_TRUE(terminou);
  EXPECT_EQ(AtualizaCopiaDaEmpresa("PEQ_1", false), S_OK);
}

// A company large enough for its copy to be caught while it runs.
std::string Grande(const std::string& nome) {
  Json j = Json::parse(kEmpresaPequena);
  j["empresa"]["nome"] = nome;
  Json& lancamentos = j["lancamentos"];
  lancamentos = Json::array();
  for (int i = 1; i <= 200000; ++i) {
    char data[16];
    std::snprintf(data, sizeof data, "2025-%02u-%02u", 1u + static_cast<unsigned>(i) % 12,
                  1u + static_cast<unsigned>(i) % 28);
    lancamentos.push_back(
        {{"chave", i}, {"data", data}, {"debito", 1}, {"credito", 4}, {"valor", "1.25"}});
  }
  return j.dump();
}

// Whether a COPY runs on the server now (from another session).
bool CopiaEmCurso(const std::string& uri) {
  CBanco banco;
  if (banco.AbrePostgres(uri) != SQLITE_OK) return false;
  CComando c;
  if (c.Prepara(banco,
                "SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'COPY %' "
                "AND state = 'active'") != SQLITE_OK ||
      c.Passo() != SQLITE_ROW) {
    return false;
  }
  return c.Inteiro(0) > 0;
}

TEST_F(DuasInstalacoesTest, AKilledImportLeavesTheCompanyAsItWasAndItsLockGoes) {
  std::string mensagem;
  Em(a_);
  ASSERT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), S_OK) << mensagem;
  const std::string grande = Grande("Grande Ltda");
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    std::string m;
    (void)ImportaEmpresaTexto(grande, Substituindo(), m);
    _exit(0);
  }
  // Killed while its rows go to the server, holding the company's lock.
  bool visto = false;
  for (int i = 0; i < 3000 && !visto; ++i) {
    visto = CopiaEmCurso(uri_);
    if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Em(b_);
  CTravaEmpresa durante;
  EXPECT_FALSE(durante.TentaExclusiva("Peq_1"));  // the other installation sees it held
  ASSERT_EQ(kill(filho, SIGKILL), 0);
  int estado = 0;
  ASSERT_EQ(waitpid(filho, &estado, 0), filho);
  EXPECT_TRUE(visto);
  EXPECT_TRUE(WIFSIGNALED(estado));

  // The server ends the killed session: its lock and its transaction go.
  bool livre = false;
  for (int i = 0; i < 200 && !livre; ++i) {
    CTravaEmpresa depois;
    livre = depois.TentaExclusiva("Peq_1");
    if (!livre) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(livre);
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");
  ASSERT_EQ(ImportaEmpresaTexto(Outra("Peq_1", "Depois"), Substituindo(), mensagem), S_OK)
      << mensagem;
  Em(a_);
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Depois");
}

}  // namespace
}  // namespace qv::suite::teste
