/*
 * Creates companies from a JSON description or from ECD files, lists the registered ones, and
 * names or fills the shared PostgreSQL store. Each function adds one subcommand whose callback
 * does the work while the command line is parsed and leaves the exit status in saida, which must
 * therefore outlive the parse. The operations themselves return an HRESULT and a text; the
 * callbacks choose the stream for the text and turn the result into a status, keeping bad input
 * apart from other failures.
 */
#include "tools/in68/comandos_empresa.h"

#include <iostream>
#include <memory>

#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/empresas.h"
#include "suite/standin/importador/importa_ecd.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/suite_results.h"
#include "tools/in68/sessao.h"

namespace in68 {

void AdicionaImportar(CLI::App& programa, int& saida) {
  struct Opcoes {
    std::string arquivo;
    bool substituir = false;
    OpcoesECD ecd;
    std::string json;
  };
  // The options are on the heap because the parser writes to them, and the callback reads them,
  // after this function has returned.
  auto opcoes = std::make_shared<Opcoes>();
  CLI::App* comando = programa.add_subcommand(
      "importar",
      "Cria uma empresa a partir da sua descrição em JSON (docs/data-format.md) ou dos seus "
      "arquivos ECD (docs/ecd.md)");
  comando->add_option("ARQUIVO", opcoes->arquivo, "Descrição da empresa, JSON em UTF-8");
  // One or more files may follow. The pointer is kept so that --codigo, --cortar and --json can
  // depend on it: the parser refuses them without --ecd.
  auto* ecd = comando
                  ->add_option("--ecd", opcoes->ecd.arquivos,
                               "Arquivos ECD da empresa (ISO 8859-1), de períodos "
                               "consecutivos, em ordem")
                  ->expected(1, -1);
  comando
      ->add_option("--codigo", opcoes->ecd.codigo,
                   "Código da empresa (padrão: E e os 14 algarismos do CNPJ)")
      ->needs(ecd);
  comando
      ->add_flag("--cortar", opcoes->ecd.cortar,
                 "Corta na largura do campo os textos mais longos, em vez de recusar")
      ->needs(ecd);
  comando
      ->add_option("--json", opcoes->json,
                   "Grava a descrição da empresa em JSON neste arquivo em vez de importá-la")
      ->needs(ecd);
  comando->add_flag("--substituir", opcoes->substituir,
                    "Substitui a empresa, se já existir, numa só operação");
  comando->callback([opcoes, &saida] {
    const bool de_ecd = !opcoes->ecd.arquivos.empty();
    // Exactly one source must be given. The two sides are equal when both are present (true and
    // true) and when both are missing (false and false), and either case is refused.
    if (de_ecd == !opcoes->arquivo.empty()) {
      std::cerr << "in68: importar: dê o arquivo JSON da empresa ou --ecd com os arquivos ECD\n";
      saida = kSaidaUsoInvalido;
      return;
    }
    OpcoesImportacao importacao;
    importacao.substituir = opcoes->substituir;
    std::string mensagem;
    HRESULT hr = S_OK;
    // There are three routes: JSON to company, ECD to JSON, and ECD to company. The middle one
    // imports nothing, so --substituir has no effect on it.
    if (!de_ecd) {
      hr = ImportaEmpresa(opcoes->arquivo, importacao, mensagem);
    } else if (!opcoes->json.empty()) {
      hr = ConverteECD(opcoes->ecd, opcoes->json, mensagem);
    } else {
      hr = ImportaECD(opcoes->ecd, importacao, mensagem);
    }
    if (FAILED(hr)) {
      // The ECD messages begin with the file they are about.
      std::cerr << "in68: " << (de_ecd ? "" : opcoes->arquivo + ": ") << mensagem << "\n";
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
    std::string problema;
    // When the listing explains what is wrong with the registry, that text is reported; otherwise
    // the result code has to do.
    if (const HRESULT hr = ListaEmpresas(empresas, &problema); FAILED(hr)) {
      saida = problema.empty() ? FalhaServidor("não foi possível ler o registro", hr)
                               : FalhaRegistro(problema);
      return;
    }
    // Having no companies is a normal answer, and the command still succeeds.
    if (empresas.empty()) std::cout << "Nenhuma empresa cadastrada.\n";
    for (const EmpresaCadastrada& e : empresas) {
      // A name that could not be read says why (a full disk, a database that
      // cannot be opened) rather than that the company has none.
      std::string nome = e.nome;
      // QVDB_E_EMPRESA is left out of the failures shown here; with an empty name it ends as a
      // plain "(sem nome)".
      if (FAILED(e.estado) && e.estado != QVDB_E_EMPRESA) {
        nome = "(sem nome: " + TextoResultado(e.estado) + ")";
      } else if (nome.empty()) {
        nome = "(sem nome)";
      }
      // A company of the shared store another workstation imported is
      // installed here at its first use.
      std::string diretorio = e.diretorio;
      // S_FALSE marks a local copy that is not current. Without a directory the company is not
      // installed here yet; with one, the copy is out of date and its path is still shown.
      if (e.copia_local == S_FALSE) {
        diretorio = diretorio.empty()
                        ? "(não instalada nesta estação; será instalada no primeiro uso)"
                        : diretorio +
                              " (cópia desatualizada; será atualizada no "
                              "próximo uso)";
      }
      std::cout << e.codigo << "\t" << nome << "\t" << diretorio << "\n";
    }
    saida = kSaidaOk;
  });
}

// With --definir and --migrar together the store is defined first and the companies are then
// copied into it. With neither, the command shows the present setting.
void AdicionaBanco(CLI::App& programa, int& saida) {
  struct Opcoes {
    std::string uri;
    bool migrar = false;
  };
  auto opcoes = std::make_shared<Opcoes>();
  CLI::App* comando = programa.add_subcommand(
      "banco", "Mostra ou define o banco PostgreSQL compartilhado (docs/database.md)");
  // The option itself is kept because its count tells --definir "" from no --definir at all. Both
  // leave uri empty, but the first goes back to the SQLite files.
  CLI::Option* definir = comando->add_option(
      "--definir", opcoes->uri,
      "URI de conexão (postgresql://servidor/banco), sem senha; vazio volta aos arquivos SQLite");
  comando->add_flag("--migrar", opcoes->migrar,
                    "Copia as empresas desta instalação para o banco definido");
  comando->callback([opcoes, definir, &saida] {
    saida = kSaidaOk;
    if (definir->count() > 0) {
      std::string mensagem;
      // If the definition fails the command stops here, so --migrar does not copy companies into a
      // store other than the one asked for.
      const HRESULT hr = qv::suite::DefineBancoCompartilhado(opcoes->uri, mensagem);
      if (FAILED(hr)) {
        std::cerr << "in68: " << mensagem << "\n";
        saida = hr == E_INVALIDARG ? kSaidaUsoInvalido : kSaidaFalhaServidor;
        return;
      }
      std::cout << mensagem << "\n";
    }
    if (opcoes->migrar) {
      std::string relato;
      // The account of the copy is printed on failure too, on standard error, so what it says
      // about the companies is not lost.
      const HRESULT hr = qv::suite::MigraParaCompartilhado(relato);
      (FAILED(hr) ? std::cerr : std::cout) << relato;
      if (FAILED(hr)) saida = hr == E_INVALIDARG ? kSaidaUsoInvalido : kSaidaFalhaServidor;
      return;
    }
    if (definir->count() == 0) {
      std::string uri;
      std::cout << (qv::suite::UriBancoCompartilhado(uri)
                        ? "banco compartilhado: " + uri
                        : std::string(
                              "sem banco compartilhado: cada empresa no seu arquivo SQLite"))
                << "\n";
    }
  });
}

}  // namespace in68
