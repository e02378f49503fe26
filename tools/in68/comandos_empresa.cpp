/*
 * Registers two subcommands that call the importer and the company list directly, with no server
 * session. Each callback leaves its exit code in the caller's `saida`, so that variable must
 * outlive the parse.
 */
#include "tools/in68/comandos_empresa.h"

#include <iostream>
#include <memory>

#include "suite/standin/empresas.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/suite_results.h"
#include "tools/in68/sessao.h"

namespace in68 {

void AdicionaImportar(CLI::App& programa, int& saida) {
  struct Opcoes {
    std::string arquivo;
    bool substituir = false;
  };
  // Shared with the callback, because the parser fills these fields after this function has
  // returned.
  auto opcoes = std::make_shared<Opcoes>();
  CLI::App* comando = programa.add_subcommand(
      "importar", "Cria uma empresa a partir da sua descrição em JSON (docs/data-format.md)");
  comando->add_option("ARQUIVO", opcoes->arquivo, "Descrição da empresa, JSON em UTF-8")
      ->required();
  comando->add_flag("--substituir", opcoes->substituir,
                    "Substitui a empresa, se já existir, numa só operação");
  comando->callback([opcoes, &saida] {
    OpcoesImportacao importacao;
    importacao.substituir = opcoes->substituir;
    std::string mensagem;
    // The same message serves both outcomes: after the file's name on standard error when the
    // import fails, alone on standard output when it succeeds.
    const HRESULT hr = ImportaEmpresa(opcoes->arquivo, importacao, mensagem);
    if (FAILED(hr)) {
      std::cerr << "in68: " << opcoes->arquivo << ": " << mensagem << "\n";
      // A description that is refused is bad input; a failure to write is not.
      const bool entrada = hr == QVIMP_E_ARQUIVO || hr == QVIMP_E_DADOS || hr == QVIMP_E_EXISTE;
      saida = entrada ? kSaidaUsoInvalido : kSaidaFalhaServidor;
      return;
    }
    std::cout << mensagem << "\n";
    saida = kSaidaOk;
  });
}

void AdicionaEmpresas(CLI::App& programa, int& saida) {
  programa.add_subcommand("empresas", "Lista as empresas cadastradas")->callback([&saida] {
    std::vector<EmpresaCadastrada> empresas;
    if (const HRESULT hr = ListaEmpresas(empresas); FAILED(hr)) {
      saida = FalhaServidor("não foi possível ler o registro", hr);
      return;
    }
    // An empty list is not a failure: the notice is printed, the loop does nothing and the exit
    // code is still kSaidaOk.
    if (empresas.empty()) std::cout << "Nenhuma empresa cadastrada.\n";
    for (const EmpresaCadastrada& e : empresas) {
      // Three fields separated by tabs; a company without a name gets a visible placeholder in the
      // second.
      std::cout << e.codigo << "\t" << (e.nome.empty() ? "(sem nome)" : e.nome) << "\t"
                << e.diretorio << "\n";
    }
    saida = kSaidaOk;
  });
}

}  // namespace in68
