// A good import, read back from the registry, the files and the services;
// replacing a company; and a failure late in the import leaving nothing
// behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/env/registry_paths.h"
#include "common/env/trava_empresa.h"
#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/chart_services.h"
#include "suite/company_service.h"
#include "suite/standin/empresa_test_util.h"
#include "suite/standin/empresas.h"
#include "suite/standin/importador/progresso.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that is absent or cannot be opened gives the same empty string as an empty one, so
// callers that must tell them apart compare with non-empty contents or ask fs::exists. Binary mode
// keeps the bytes as they stand, which the offset checks below rely on.
std::string Conteudo(const fs::path& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

// The values of the company's registry key, or {} without the key.
std::vector<std::pair<std::string, std::string>> Valores(const std::string& codigo) {
  qv::registry::Key chave;
  std::vector<std::pair<std::string, std::string>> valores;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine,
                              std::string(kChaveEmpresas) + "\\" + codigo,
                              chave) == ERROR_SUCCESS) {
    EXPECT_EQ(chave.EnumValues(valores), ERROR_SUCCESS);
  }
  // The copy's note names the import's schema, whose number is the
  // transaction's: its form is checked, the number left out.
  for (auto& [nome, valor] : valores) {
    if (nome != "Copia") continue;
    const std::string prefixo = "empresa_" + qv::text::ToUpperCp1252(codigo) + "_";
    const size_t dois_pontos = valor.find(':');
    EXPECT_TRUE(valor.rfind(prefixo, 0) == 0 && dois_pontos != std::string::npos &&
                valor.find_first_not_of("0123456789:", prefixo.size()) == std::string::npos)
        << valor;
    valor = prefixo + "N:R";
  }
  return valores;
}

// The company's name as the company service gives it.
std::u16string NomeNoServico(const char16_t* codigo) {
  ComPtr<IQVDF_Empresa> empresa;
  EXPECT_EQ(CoCreateInstance(CLSID_QVDF_Empresa, nullptr, CLSCTX_SERVER, IID_IQVDF_Empresa,
                             empresa.ReceiveVoid()),
            S_OK);
  CComBSTR texto(codigo), nome;
  // A refused open returns a text that no company is named, so the caller's comparison fails and
  // shows it, instead of a name being read from a service that is not open.
  if (empresa->Abre(texto, 1, 1) != S_OK) return u"(not open)";
  EXPECT_EQ(empresa->LeNome(kEmpresaMatriz, nome.Receive(), 0), S_OK);
  return std::u16string(nome.get(), nome.Length());
}

OpcoesImportacao Substituindo() {
  OpcoesImportacao opcoes;
  opcoes.substituir = true;
  return opcoes;
}

class ImportacaoTest : public EmpresaTeste {
 protected:
  fs::path Raiz() const { return fs::path(home_.dir()) / "empresas" / "PEQ_1"; }
  // The registry values of a company at `raiz`: the path of its SQLite file
  // first, unless the data is in the shared store, then `pastas`.
  static std::vector<std::pair<std::string, std::string>> ComBanco(
      const std::string& raiz, std::vector<std::pair<std::string, std::string>> pastas) {
    const std::string codigo = fs::path(raiz).filename().string();
    pastas.insert(pastas.begin(),
                  qv::testing::TestePostgres()
                      ? std::pair<std::string, std::string>{"Copia", "empresa_" + codigo + "_N:R"}
                      : std::pair<std::string, std::string>{"Banco", raiz + "/empresa.db"});
    return pastas;
  }
};

TEST_F(ImportacaoTest, RegistryValuesNameTheCompanysPlaces) {
  const std::string raiz = Raiz().string();
  EXPECT_EQ(importada_.diretorio, raiz + "/");
  EXPECT_EQ(Valores(kCodigo),
            ComBanco(raiz, {{"IN", raiz + "/IN/"}, {"CN", raiz + "/CN/"}, {"FN", raiz + "/FN/"}}));
  std::string diretorio;
  ASSERT_EQ(DiretorioEmpresa("IN", kCodigo, diretorio), 1);
  EXPECT_TRUE(fs::is_directory(diretorio));
  EXPECT_TRUE(fs::is_directory(Raiz() / "FN"));
  EXPECT_FALSE(fs::exists(Raiz() / "EF"));
  // Nothing of the construction is left beside the company.
  size_t entradas = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Raiz().parent_path())) ++entradas;
  EXPECT_EQ(entradas, 1u);
}

// Entry 11's complement starts at 0, 9's at 1 and 10's at 2, as an empty complement still takes
// its one CR. The line break inside a complement stays an LF, so it is not taken for the CR that
// ends it. The é is the single byte E9.
TEST_F(ImportacaoTest, ComplementFilesHoldEachComplementAtItsOffset) {
  // January lists 11, 9, 10 (date, then key): two empty complements, then 10's.
  EXPECT_EQ(Conteudo(Raiz() / "CN" / "CNLH0125.DAT"), "\r\rNF 123\nCliente Jos\xE9\r");
  EXPECT_EQ(Conteudo(Raiz() / "CN" / "CNLH0225.DAT"), "\r");
  EXPECT_EQ(Conteudo(Raiz() / "CN" / "CNLH0325.DAT"), "\r");
  EXPECT_FALSE(fs::exists(Raiz() / "CN" / "CNLH0425.DAT"));
}

TEST_F(ImportacaoTest, PropertiesFilesCarryTheFieldsAtTheirOffsets) {
  const std::string mestre = Conteudo(Raiz() / "IN" / "InMestre.dat");
  ASSERT_EQ(mestre.size(), 312u);
  EXPECT_EQ(Em<uint16_t>(mestre.data(), 0), 3);
  EXPECT_EQ(Em<uint16_t>(mestre.data(), 6), 513);
  EXPECT_EQ(mestre[8], 'S');
  // The literal is split after \xFA since the c of "cia" is a hexadecimal digit and would be drawn
  // into the escape.
  EXPECT_EQ(TextoEm(mestre.data(), 9, 40),
            "Ana L\xFA"
            "cia");
  EXPECT_EQ(TextoEm(mestre.data(), 49, 20), "123.456.789-01");
  // A text that fills its field has no terminator.
  EXPECT_EQ(mestre.substr(189, 40), "EQUIPAMENTO DE QUARENTA CARACTERES EXATO");
  // The text at 189 ends at 229, and 229 + 83 = 312: the bytes after it, up to the end of the
  // file, must be zero.
  EXPECT_EQ(mestre.substr(229), std::string(83, '\0'));
  const std::string complementar = Conteudo(Raiz() / "IN" / "InMestreCpl.dat");
  ASSERT_EQ(complementar.size(), 120u);
  EXPECT_EQ(TextoEm(complementar.data(), 0, 50), "");
  EXPECT_EQ(TextoEm(complementar.data(), 50, 50), "analista@exemplo.com.br");
}

TEST_F(ImportacaoTest, DatabaseIsInWalModeWithSoundReferences) {
  if (qv::testing::TestePostgres()) GTEST_SKIP() << "the SQLite file's own settings";
  CBanco banco;
  ASSERT_EQ(banco.Abre((Raiz() / "empresa.db").string(), SQLITE_OPEN_READONLY), SQLITE_OK);
  const std::pair<const char*, std::string> consultas[] = {
      {"PRAGMA journal_mode", "wal"},
      {"SELECT count(*) FROM pragma_foreign_key_check", "0"},
      {"SELECT group_concat(sistema || direito, ',') FROM direitos", "DF2,DF3,IN1,IN2,IN3,IN4"},
      {"SELECT group_concat(codigo, ',') FROM modulos", "CN,FN"},
      {"SELECT valor FROM saldos_iniciais WHERE conta = 2", "-2000000"},
  };
  for (const auto& [sql, esperado] : consultas) {
    CComando comando;
    ASSERT_EQ(comando.Prepara(banco, sql), SQLITE_OK) << sql;
    ASSERT_EQ(comando.Passo(), SQLITE_ROW) << sql;
    EXPECT_EQ(comando.Texto(0), esperado) << sql;
  }
}

TEST_F(ImportacaoTest, CompaniesAreListedWithTheirNames) {
  std::vector<EmpresaCadastrada> empresas;
  ASSERT_EQ(ListaEmpresas(empresas), S_OK);
  ASSERT_EQ(empresas.size(), 1u);
  EXPECT_EQ(empresas[0].codigo, kCodigo);
  EXPECT_EQ(empresas[0].nome, "Comércio Pequeno Ltda");
  EXPECT_EQ(empresas[0].diretorio, Raiz().string() + "/IN/");
  EXPECT_EQ(empresas[0].estado, S_OK);
}

TEST_F(ImportacaoTest, AnExistingCompanyIsReplacedOnlyWhenAsked) {
  Json outra = Json::parse(kEmpresaPequena);
  outra["empresa"]["codigo"] = "PEQ_1";  // the same company: codes ignore case
  outra["empresa"]["nome"] = "Nova Razão";
  outra["empresa"]["modulos"] = {"CN", "EF"};
  outra["lancamentos"].erase(4);  // March's entry
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(outra.dump(), {}, mensagem), QVIMP_E_EXISTE);
  EXPECT_EQ(mensagem, "a empresa PEQ_1 já existe; use --substituir para substituí-la");
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");

  // A service opened before the replacement keeps reading what it opened.
  ComPtr<IQVDF_Empresa> aberta;
  ASSERT_EQ(CoCreateInstance(CLSID_QVDF_Empresa, nullptr, CLSCTX_SERVER, IID_IQVDF_Empresa,
                             aberta.ReceiveVoid()),
            S_OK);
  CComBSTR codigo(u"Peq_1");
  ASSERT_EQ(aberta->Abre(codigo, 1, 1), S_OK);

  ASSERT_EQ(ImportaEmpresaTexto(outra.dump(), Substituindo(), mensagem), S_OK) << mensagem;
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Nova Razão");
  const std::string raiz = Raiz().string();
  EXPECT_EQ(Valores("PEQ_1"),
            ComBanco(raiz, {{"IN", raiz + "/IN/"}, {"CN", raiz + "/CN/"}, {"EF", raiz + "/EF/"}}));
  EXPECT_FALSE(fs::exists(Raiz() / "FN"));
  EXPECT_FALSE(fs::exists(Raiz() / "CN" / "CNLH0325.DAT"));
  size_t entradas = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Raiz().parent_path())) ++entradas;
  EXPECT_EQ(entradas, 1u);

  CComBSTR nome;
  ASSERT_EQ(aberta->LeNome(kEmpresaMatriz, nome.Receive(), 0), S_OK);
  EXPECT_EQ(std::u16string(nome.get(), nome.Length()), u"Comércio Pequeno Ltda");
}

TEST_F(ImportacaoTest, AFailedRegistryChangeLeavesTheOldCompanyAsItWas) {
  // A directory where the registry writes its new text makes every change fail.
  fs::create_directories(home_.dir() + "/registry.reg.tmp/x");
  Json outra = Json::parse(kEmpresaPequena);
  outra["empresa"]["nome"] = "Nova Razão";
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(outra.dump(), Substituindo(), mensagem), QVIMP_E_GRAVACAO);
  EXPECT_EQ(mensagem.rfind("não foi possível gravar o registro: ", 0), 0u) << mensagem;
  // The registry is rewritten after the directories are exchanged, so this failure has to be
  // undone by putting the old directory back: the old name shows that it is back, and the single
  // entry counted below that neither the new one nor a copy moved aside remains.
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");
  EXPECT_EQ(Conteudo(Raiz() / "CN" / "CNLH0325.DAT"), "\r");
  size_t entradas = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Raiz().parent_path())) ++entradas;
  EXPECT_EQ(entradas, 1u);
}

// A company in use by another process (a generation holds its lock for the
// whole call) is not replaced under it; once the lock is let go it is.
TEST_F(ImportacaoTest, ACompanyInUseIsNotReplaced) {
  // The child reports through the pipe whether it has the lock, and the read below waits for that
  // byte. Without it the import could run before the lock is taken.
  int canal[2];
  ASSERT_EQ(pipe(canal), 0);
  const pid_t sessao = fork();
  ASSERT_GE(sessao, 0);
  if (sessao == 0) {
    close(canal[0]);
    CTravaEmpresa trava;
    // The lock lives as long as `trava`, so the child stays in this scope, paused, to keep it held
    // during the refused import.
    const char pronto = trava.Compartilha("PEQ_1") ? 's' : 'n';
    (void)!write(canal[1], &pronto, 1);
    pause();  // until the test ends it
    // This is _exit and not a return or exit, because the child is a copy of the whole test
    // process and must not run its fixture's teardown or static destructors.
    _exit(0);
  }
  // With the parent's writing end closed, a child that dies before writing makes read return 0,
  // and the test fails instead of waiting for ever.
  close(canal[1]);
  char pronto = 0;
  ASSERT_EQ(read(canal[0], &pronto, 1), 1);
  close(canal[0]);
  ASSERT_EQ(pronto, 's');

  Json outra = Json::parse(kEmpresaPequena);
  outra["empresa"]["nome"] = "Nova Razão";
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(outra.dump(), Substituindo(), mensagem), QVIMP_E_EM_USO);
  EXPECT_EQ(mensagem,
            "a empresa Peq_1 está em uso (uma geração, um relatório ou outra importação está em "
            "curso); tente de novo quando terminar");
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Comércio Pequeno Ltda");

  kill(sessao, SIGKILL);
  // The child must be gone, not merely signalled, before the next import: its lock goes with it.
  ASSERT_EQ(waitpid(sessao, nullptr, 0), sessao);
  ASSERT_EQ(ImportaEmpresaTexto(outra.dump(), Substituindo(), mensagem), S_OK) << mensagem;
  EXPECT_EQ(NomeNoServico(u"Peq_1"), u"Nova Razão");
}

// A killed import leaves its temporary directory; the next import removes
// those whose import is gone, and leaves one a running import holds and a
// company moved aside (possibly the only copy of it).
TEST_F(ImportacaoTest, LeftoversOfKilledImportsAreRemoved) {
  const fs::path base = Raiz().parent_path();
  const fs::path morto = base / ".importando-PEQ_1-morto1";
  const fs::path vivo = base / ".importando-OUTRA-vivo01";
  const fs::path antiga = base / ".importando-PEQ_1-abc123.antiga";
  for (const fs::path& p : {morto, vivo, antiga}) {
    fs::create_directories(p / "IN");
    std::ofstream(p / "IN" / "InMestre.dat") << "x";
  }
  const int em_uso = open(vivo.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(em_uso, 0);
  // A flock lock belongs to the open file description, so a separate open of the same directory by
  // the import conflicts with this one even inside one process. The descriptor stays open until
  // after the checks, as closing it would give the lock up.
  ASSERT_EQ(flock(em_uso, LOCK_EX), 0);

  Json outra = Json::parse(kEmpresaPequena);
  std::string mensagem;
  ASSERT_EQ(ImportaEmpresaTexto(outra.dump(), Substituindo(), mensagem), S_OK) << mensagem;
  EXPECT_FALSE(fs::exists(morto));
  EXPECT_TRUE(fs::exists(vivo / "IN" / "InMestre.dat"));
  EXPECT_TRUE(fs::exists(antiga / "IN" / "InMestre.dat"));
  close(em_uso);
}

class ImportacaoNovaTest : public ::testing::Test {
 protected:
  qv::testing::TempHome home_;
};

TEST_F(ImportacaoNovaTest, AFailedRegistryChangeLeavesNothing) {
  fs::create_directories(home_.dir() + "/registry.reg.tmp/x");
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresaTexto(kEmpresaPequena, {}, mensagem), QVIMP_E_GRAVACAO);
  // Not even empresas/ may remain: it was not there before the import, so a failure has to take it
  // away too.
  EXPECT_FALSE(fs::exists(home_.dir() + "/empresas"));
  EXPECT_TRUE(Valores(kCodigo).empty());
}

TEST_F(ImportacaoNovaTest, ACompanyOfOnlyItsHeader) {
  // The period runs from the first to the last day a description's dates may have, 1948 to 2126,
  // so both ends are accepted here, with no lists at all.
  const char* kMinima = R"({"empresa": {"codigo": "MIN", "nome": "M",
                           "periodo": {"inicio": "1948-01-01", "fim": "2126-12-31"}}})";
  const std::string arquivo = home_.Write("minima.json", kMinima);
  std::string mensagem;
  EmpresaImportada importada;
  ASSERT_EQ(ImportaEmpresa(arquivo, {}, mensagem, &importada), S_OK) << mensagem;
  EXPECT_EQ(mensagem, "empresa MIN importada em " + importada.diretorio +
                          " (0 contas, 0 históricos, 0 lançamentos)");
  // With no properties given InMestre.dat is still written, at its full 312 bytes and all zero;
  // InMestreCpl.dat is left out.
  EXPECT_EQ(Conteudo(fs::path(importada.diretorio) / "IN" / "InMestre.dat"),
            std::string(312, '\0'));
  EXPECT_FALSE(fs::exists(fs::path(importada.diretorio) / "IN" / "InMestreCpl.dat"));
  EXPECT_EQ(Valores("MIN").size(), 2u);  // Banco and IN only

  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  ComPtr<IQVDF_Plano> plano;
  ASSERT_EQ(CoCreateInstance(CLSID_QVDF_Plano, nullptr, CLSCTX_SERVER, IID_IQVDF_Plano,
                             plano.ReceiveVoid()),
            S_OK);
  _REG_ABREPLANOPS abertura{};
  std::strcpy(abertura.cEmpresa, "MIN");
  abertura.cPlano = kPlanoContabil;
  ASSERT_EQ(plano->Abre(abertura), S_OK);
  uint32_t n = 9;
  EXPECT_EQ(plano->QuantidadeContas(&n), S_OK);
  EXPECT_EQ(n, 1u);  // no account: the walk 1 while i < 1 reads none
  CComBSTR todas(u"X");
  EXPECT_EQ(plano->ContaIndice(todas, 0, &n), S_OK);
  EXPECT_EQ(n, 0u);
  RevogaServicosSuite();
}

// Enough entries for their complements to fill more than one block of the
// reader's store and more than one batch of rows, listed in no order of
// key: every row keeps its own complement, and each complement file holds
// it at the row's offset, in code page 1252, ended by a CR.
TEST_F(ImportacaoNovaTest, ManyEntriesKeepTheirComplementsAtTheirOffsets) {
  Json j = Json::parse(kEmpresaPequena);
  j["lancamentos"] = Json::array();
  // The complement follows from the key alone, so the checks can work it out again for each row.
  // Of keys 2001 to 5000, 429 are multiples of 7 and get none; the others have 480 bytes in UTF-8
  // but 478 in code page 1252, as Ç and Ã shrink to one byte each. An offset counted in UTF-8
  // would thus drift by two for each such complement.
  const auto complemento = [](uint32_t chave) {
    if (chave % 7 == 0) return std::string();
    std::string texto = "NF " + std::to_string(chave) + "\nAÇÃO ";
    while (texto.size() < 480) texto += std::to_string(chave % 10);
    return texto;
  };
  for (uint32_t chave = 5000; chave > 2000; --chave) {
    char data[11];
    // Even keys fall in January and odd ones in February, with days 1 to 28, valid in both: key
    // 5000 gives 2025-01-17. The ten characters and the terminator fill `data` exactly.
    std::snprintf(data, sizeof data, "2025-%02u-%02u", 1 + chave % 2, 1 + chave % 28);
    Json lancamento = {{"chave", chave}, {"data", data}, {"debito", 1}, {"valor", "1.00"}};
    if (!complemento(chave).empty()) lancamento["complemento"] = complemento(chave);
    j["lancamentos"].push_back(lancamento);
  }
  const std::string arquivo = home_.Write("muitos.json", j.dump());
  std::string mensagem;
  EmpresaImportada importada;
  ASSERT_EQ(ImportaEmpresa(arquivo, {}, mensagem, &importada), S_OK) << mensagem;
  const fs::path raiz(importada.diretorio);
  const std::string janeiro = Conteudo(raiz / "CN" / "CNLH0125.DAT");
  const std::string fevereiro = Conteudo(raiz / "CN" / "CNLH0225.DAT");
  CBanco banco;
  ASSERT_EQ(banco.Abre((raiz / "empresa.db").string(), SQLITE_OPEN_READONLY), SQLITE_OK);
  CComando linhas;
  ASSERT_EQ(linhas.Prepara(banco,
                           "SELECT chave, data, complemento, posicao_complemento FROM lancamentos "
                           "ORDER BY chave"),
            SQLITE_OK);
  // Rows come ordered by key, so each must be the next number; a lost, repeated or foreign key
  // stops the test in the loop, and ending at 5001 proves that all 3000 were read.
  uint32_t esperada = 2001;
  size_t bytes = 0;
  while (linhas.Passo() == SQLITE_ROW) {
    const auto chave = static_cast<uint32_t>(linhas.Inteiro(0));
    ASSERT_EQ(chave, esperada++);
    const std::string utf8 = complemento(chave);
    EXPECT_EQ(linhas.Texto(2), utf8) << chave;
    EXPECT_EQ(linhas.Texto(1).substr(0, 8), chave % 2 == 0 ? "2025-01-" : "2025-02-") << chave;
    const std::string cp1252 = qv::text::Utf8ToCp1252(utf8) + "\r";
    const std::string& mes = chave % 2 == 0 ? janeiro : fevereiro;
    EXPECT_EQ(mes.substr(static_cast<size_t>(linhas.Inteiro(3)), cp1252.size()), cp1252) << chave;
    bytes += cp1252.size();
  }
  EXPECT_EQ(esperada, 5001u);
  // Each complement was looked for at its offset; equal totals add that the two files hold no
  // bytes beyond these, 2571 × 479 + 429 = 1231938.
  EXPECT_EQ(janeiro.size() + fevereiro.size(), bytes);
}

// The progress line: each step with its records and time, rewritten in
// place and cleared at the end; nothing at all when not on a terminal.
// A description that cannot be read says why: missing, a folder, no
// permission.
TEST(MotivoDeNaoLer, SaysWhyTheFileCannotBeRead) {
  qv::testing::TempHome home;
  const std::string pasta = home.dir() + "/pasta.json";
  fs::create_directories(pasta);
  const std::string fechado = home.Write("fechado.json", "{}");
  fs::permissions(fechado, fs::perms::none);
  const bool raiz = geteuid() == 0;  // root reads it anyway
  const struct {
    std::string caminho;
    const char* motivo;
  } casos[] = {
      {home.dir() + "/nao-existe.json", "arquivo inexistente"},
      {pasta, "é um diretório, não um arquivo"},
      {fechado, raiz ? "erro de leitura" : "permissão negada"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(MotivoDeNaoLer(c.caminho), c.motivo) << c.caminho;
  }
  std::string mensagem;
  EXPECT_EQ(ImportaEmpresa(pasta, {}, mensagem), QVIMP_E_ARQUIVO);
  EXPECT_EQ(mensagem, "não foi possível ler " + pasta + ": é um diretório, não um arquivo");
  fs::permissions(fechado, fs::perms::owner_all);
}

// The progress line: each step with its records and time, rewritten in
// place and cleared at the end; nothing at all when not on a terminal.
TEST(ProgressoTest, ShowsStepsOnATerminalAndNothingElsewhere) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal);
    std::FILE* saida = std::tmpfile();
    ASSERT_NE(saida, nullptr);
    {
      // The inner block ends the object's life before the file is read back, since the line is
      // cleared when the object is destroyed.
      qv::suite::importador::CProgresso progresso(saida, terminal);
      progresso.Passo("lendo lançamentos");
      for (int i = 0; i < 100000; ++i) progresso.Registro();
      progresso.Passo("gravando lançamentos");
    }
    std::rewind(saida);
    std::string texto;
    for (int c = std::fgetc(saida); c != EOF; c = std::fgetc(saida)) texto += static_cast<char>(c);
    std::fclose(saida);
    if (!terminal) {
      EXPECT_EQ(texto, "");
      continue;
    }
    EXPECT_EQ(texto.rfind("\rlendo lançamentos, ", 0), 0u) << texto;
    EXPECT_NE(texto.find("\rgravando lançamentos, "), std::string::npos) << texto;
    EXPECT_EQ(texto.substr(texto.size() - 4), "\r\x1b[K");  // the line cleared at the end
  }
}

}  // namespace
}  // namespace qv::suite::teste
