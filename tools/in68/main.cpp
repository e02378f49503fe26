// in68: the command line of the fiscal-file server.
//
//   in68 [--home DIR] registrar
//   in68 caminho -e DEMO
//   in68 propriedades -e DEMO --definir cNomeResponsavel="Ana Souza"
//   in68 gerar -e DEMO -m CN -i 01/2025 -f 03/2025 [-v 86] [--unico] [--filial N]
//   in68 dump -e DEMO -m CN -i 01/2015 -f 03/2015 --pdf dump.pdf
//
// Exit status: 0 success, 1 the server returned a failure, 2 bad usage.
#include <iostream>

#include <CLI/CLI.hpp>

#include "platform/home/home.h"
#include "tools/in68/comando_demo.h"
#include "tools/in68/comando_gerar.h"
#include "tools/in68/comandos_empresa.h"
#include "tools/in68/comandos_relatorios.h"
#include "tools/in68/comandos_servidor.h"
#include "tools/in68/sessao.h"

int main(int argc, char** argv) {
  CLI::App programa{"in68: arquivos digitais da IN68 e da IN86 para o fisco"};
  programa.set_help_flag("-h,--help", "Mostra esta ajuda");
  programa.require_subcommand(1);
  std::string home;
  programa.add_option("--home", home, "Diretório da instalação (no lugar de $CORVENA_HOME)");
  programa.parse_complete_callback([&home] {
    if (!home.empty()) qv::platform::SetCorvenaHome(home);
  });

  int saida = in68::kSaidaOk;
  in68::AdicionaRegistro(programa, saida);
  in68::AdicionaImportar(programa, saida);
  in68::AdicionaEmpresas(programa, saida);
  in68::AdicionaDemo(programa, saida);
  in68::AdicionaCaminho(programa, saida);
  in68::AdicionaArquivos(programa, saida);
  in68::AdicionaPropriedades(programa, saida);
  in68::AdicionaGerar(programa, saida);
  in68::AdicionaRelatorios(programa, saida);
  for (CLI::App* comando : programa.get_subcommands({})) {
    comando->set_help_flag("-h,--help", "Mostra esta ajuda");
  }

  try {
    programa.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return programa.exit(e);
  } catch (const CLI::ParseError& e) {
    programa.exit(e);
    return in68::kSaidaUsoInvalido;
  }
  return saida;
}
