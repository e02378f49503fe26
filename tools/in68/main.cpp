// in68: the command line of the fiscal-file server.
//
//   in68 registrar
//   in68 caminho -e DEMO [--home DIR]
//   in68 propriedades -e DEMO --definir cNomeResponsavel="Ana Souza"
//   in68 gerar -e DEMO -m CN -i 01/2025 -f 03/2025 [-v 86] [--unico] [--filial N]
//   in68 dump -e DEMO -m CN -i 01/2015 -f 03/2015 --pdf dump.pdf
//   in68 validar -e DEMO -m CN -i 01/2025 -f 12/2025 -v 86 --manifesto
//   in68 --version
//
// --home goes before or after the command. Exit status: 0 success, 1 the
// server returned a failure, 2 bad usage.
#include <iostream>

#include <CLI/CLI.hpp>

#include "common/data/clock.h"
#include "platform/home/home.h"
#include "tools/in68/cli_pt.h"
#include "tools/in68/comando_demo.h"
#include "tools/in68/comando_gerar.h"
#include "tools/in68/comando_validar.h"
#include "tools/in68/comandos_empresa.h"
#include "tools/in68/comandos_relatorios.h"
#include "tools/in68/comandos_servidor.h"
#include "tools/in68/sessao.h"

// An exception nothing below catches ends the program here, with the
// standard library's message: there is nothing better to do with it.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  CLI::App programa{"in68 " QV_VERSAO ": arquivos digitais da IN68 e da IN86 para o fisco", "in68"};
  in68::PreparaPortugues(programa, "in68 " QV_VERSAO);
  programa.require_subcommand(1);
  programa.footer("Cada comando tem a sua ajuda: in68 COMANDO --help.");
  std::string home;
  const char* const kAjudaHome = "Diretório da instalação (no lugar de $CORVENA_HOME)";
  programa.add_option("--home", home, kAjudaHome)->type_name("DIR");
  programa.parse_complete_callback([&home] {
    if (!home.empty()) qv::platform::SetCorvenaHome(home);
    // A simulated clock that is not taken would date every file by the
    // machine's clock without a word.
    if (const std::string recusa = RecusaQvDatetime(); !recusa.empty()) {
      std::cerr << "in68: aviso: " << recusa << "\n";
    }
  });

  int saida = in68::kSaidaOk;
  in68::AdicionaRegistro(programa, saida);
  in68::AdicionaImportar(programa, saida);
  in68::AdicionaEmpresas(programa, saida);
  in68::AdicionaBanco(programa, saida);
  in68::AdicionaDemo(programa, saida);
  in68::AdicionaCaminho(programa, saida);
  in68::AdicionaArquivos(programa, saida);
  in68::AdicionaPropriedades(programa, saida);
  in68::AdicionaGerar(programa, saida);
  in68::AdicionaRelatorios(programa, saida);
  in68::AdicionaValidar(programa, saida);
  for (CLI::App* comando : programa.get_subcommands({})) {
    in68::PreparaComando(*comando);
    comando->add_option("--home", home, kAjudaHome)->type_name("DIR");
  }

  try {
    programa.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return programa.exit(e);
  } catch (const CLI::ParseError& e) {
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    std::cerr << "in68: " << in68::MensagemErro(e, programa, argumentos, {"--home"}) << "\n";
    return in68::kSaidaUsoInvalido;
  }
  return saida;
}
