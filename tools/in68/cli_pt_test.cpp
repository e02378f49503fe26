// The command line's frame in Portuguese: help labels and parse errors.
#include "tools/in68/cli_pt.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace in68 {
namespace {

// A program of one command with the options the real ones use.
struct Programa {
  // The constructor body runs once the members below are initialised, so the options bind to
  // variables that already exist and parsing writes straight into this object.
  Programa() {
    PreparaPortugues(app, "teste 9.9.9");
    CLI::App* comando = app.add_subcommand("caminho", "Mostra o diretório");
    PreparaComando(*comando);
    comando->add_option("-e,--empresa", empresa, "Código da empresa")->required();
    // One check covers two kinds of bad input: 12 is outside 0 to 9 and x is no number, and the
    // test expects the same wording for both.
    comando->add_option("-u,--usuario", usuario, "Número do usuário")->check(Intervalo(0, 9));
    comando->add_option("-v,--versao", versao, "Versão")->check(UmDe({68, 86}));
    app.require_subcommand(1);
  }
  // The message of the parse error, or "" when the arguments parse.
  std::string Erro(std::vector<std::string> argumentos) {
    // The vector is a copy, so reversing it leaves the caller's row as typed: caminho -e A becomes
    // A, -e, caminho.
    std::reverse(argumentos.begin(), argumentos.end());  // CLI11 takes them last first
    try {
      app.parse(argumentos);
    } catch (const CLI::ParseError& e) {
      return MensagemErro(e);
    }
    return "";
  }
  CLI::App app{"teste"};
  std::string empresa;
  int usuario = 0;
  int versao = 68;
};

// Rows hold the arguments in the order a user types them. The two rows with stray arguments pin
// the plural and the singular wording.
TEST(MensagemErro, EveryParseErrorIsPortuguese) {
  const struct {
    std::vector<std::string> argumentos;
    const char* mensagem;
  } casos[] = {
      {{}, "falta o comando; os comandos estão em in68 --help"},
      {{"caminho"}, "falta --empresa, que é obrigatória"},
      {{"caminho", "-e", "A", "um", "dois"}, "argumentos não esperados: um dois (veja --help)"},
      {{"caminho", "-e", "A", "um"}, "argumento não esperado: um (veja --help)"},
      {{"caminho", "-e", "A", "-u", "12"}, "--usuario: \"12\" não é um número de 0 a 9"},
      {{"caminho", "-e", "A", "-u", "x"}, "--usuario: \"x\" não é um número de 0 a 9"},
      {{"caminho", "-e", "A", "-v", "70"}, "--versao: \"70\" não vale; use 68 ou 86"},
      {{"caminho", "-e"}, "--empresa: falta o valor"},
      {{"caminho", "-e", "A"}, ""},
  };
  for (const auto& c : casos) {
    // A new program for each row keeps values stored by one parse out of the next.
    Programa p;
    EXPECT_EQ(p.Erro(c.argumentos), c.mensagem);
  }
}

// What stood where the command should: named, with the commands listed; an
// option of the program that takes a value is passed over with it.
TEST(MensagemErro, AnUnknownCommandOrOptionIsNamedWithTheCommands) {
  const struct {
    std::vector<std::string> argumentos;
    const char* mensagem;
  } casos[] = {
      {{}, "falta o comando; os comandos são: caminho (in68 COMANDO --help)"},
      {{"gerra"}, "comando desconhecido: gerra; os comandos são: caminho (in68 COMANDO --help)"},
      {{"-V"}, "opção desconhecida: -V; os comandos são: caminho (in68 COMANDO --help)"},
      {{"--home", "/tmp/h", "gerra"},
       "comando desconhecido: gerra; os comandos são: caminho (in68 COMANDO --help)"},
      {{"--home=/tmp/h"}, "falta o comando; os comandos são: caminho (in68 COMANDO --help)"},
  };
  for (const auto& c : casos) {
    Programa p;
    std::string home;
    // MensagemErro has to be told that --home takes a value: in --home /tmp/h gerra it skips
    // /tmp/h and names gerra. In --home=/tmp/h the value is part of the same argument, so nothing
    // is left over and the command is reported missing.
    p.app.add_option("--home", home);
    // Only the parser gets the reversed copy; MensagemErro below receives c.argumentos in typed
    // order.
    std::vector<std::string> invertidos(c.argumentos.rbegin(), c.argumentos.rend());
    // Matches no expected message, so a parse that unexpectedly succeeds fails the row.
    std::string mensagem = "(parsed)";
    try {
      p.app.parse(invertidos);
    } catch (const CLI::ParseError& e) {
      mensagem = MensagemErro(e, p.app, c.argumentos, {"--home"});
    }
    EXPECT_EQ(mensagem, c.mensagem);
  }
}

TEST(FormatadorPt, HelpIsPortugueseAndAligned) {
  Programa p;
  const std::string geral = p.app.help();
  const std::string comando = p.app.get_subcommand("caminho")->help();
  // TEXTO contains TEXT, so the type names carry a space or a colon around them to match just the
  // untranslated word.
  for (const char* ingles :
       {"Usage", "Options", "Subcommands", "REQUIRED", " TEXT ", " TEXT:", " INT"}) {
    EXPECT_EQ(geral.find(ingles), std::string::npos) << ingles << "\n" << geral;
    EXPECT_EQ(comando.find(ingles), std::string::npos) << ingles << "\n" << comando;
  }
  EXPECT_NE(geral.find("Uso: "), std::string::npos) << geral;
  EXPECT_NE(geral.find("Comandos:"), std::string::npos) << geral;
  EXPECT_NE(comando.find("teste 9.9.9, caminho: Mostra o diretório"), std::string::npos) << comando;
  EXPECT_NE(comando.find("-e,--empresa TEXTO (obrigatório)"), std::string::npos) << comando;
  EXPECT_NE(comando.find("-u,--usuario NÚMERO:[0 a 9]"), std::string::npos) << comando;
  // Descriptions start in one column, counted in characters.
  const size_t linha = comando.find("  -v,--versao");
  ASSERT_NE(linha, std::string::npos);
  const std::string antes = comando.substr(linha, comando.find("Versão", linha) - linha);
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out: Ú is C3 9A, where C3 masks
  // to C0 and counts, while 9A masks to 80 and does not.
  const auto caracteres = std::count_if(antes.begin(), antes.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  });
  EXPECT_EQ(caracteres, 34) << comando;
}

TEST(PreparaPortugues, VersionFlagPrintsTheVersion) {
  Programa p;
  try {
    // The required command is absent here too, so the version request must come before that error,
    // which the catch below would not take.
    p.app.parse(std::vector<std::string>{"--version"});
    ADD_FAILURE() << "--version did not stop the parse";
  } catch (const CLI::CallForVersion& e) {
    EXPECT_STREQ(e.what(), "teste 9.9.9");
  }
}

}  // namespace
}  // namespace in68
