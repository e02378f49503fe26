/*
 * Implements the commands that register the lavro server and query or change what it holds for a
 * company. Each Adiciona* function only declares options and a callback; the work happens later,
 * while CLI11 parses the command line, which is why the options live in shared pointers that the
 * callbacks keep. A callback that needs the server goes through AbreMestre first and stops at the
 * first failure, leaving the exit status in `saida`. Registration runs lavro as a separate program
 * instead, and then makes sure there is a directory for reports.
 */
#include "tools/in68/comandos_servidor.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "common/env/registry_paths.h"
#include "platform/home/home.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "tools/in68/campos_propriedades.h"
#include "tools/in68/resumo_arquivos.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

// lavro lives beside in68; otherwise it is looked up on PATH.
std::string ProgramaLavro() {
  const std::filesystem::path vizinho =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path() / "lavro";
  // The overload with an error code does not throw; an unreadable or missing path simply counts as
  // no neighbour, and the bare name is left for the PATH search.
  std::error_code erro;
  if (std::filesystem::is_regular_file(vizinho, erro)) return vizinho.string();
  return "lavro";
}

int RodaLavro(const char* opcao, const char* o_que) {
  const std::string lavro = ProgramaLavro();
  std::string saida;
  int status = 0;
  const HRESULT hr = qv::platform::RunCaptured(lavro, {opcao}, saida, &status);
  // Printed before either check, so whatever lavro said is seen even when it failed.
  std::cout << saida;
  // Two different failures: `hr` tells that the program could not be run, `status` that it ran and
  // ended with a nonzero code. Both give the same exit status.
  if (FAILED(hr)) return FalhaServidor("não foi possível executar " + lavro, hr);
  if (status != 0) {
    std::cerr << "in68: " << lavro << " " << opcao << " terminou com o código " << status << "\n";
    return kSaidaFalhaServidor;
  }
  std::cout << o_que << "\n";
  return kSaidaOk;
}

}  // namespace

int GaranteDiretorioRelatorios() {
  // A directory already configured is kept, so running registrar again does not change it.
  if (!DiretorioRelatorios().empty()) return kSaidaOk;
  const std::string diretorio = qv::platform::CorvenaHome() + "/relatorios/";
  std::error_code erro;
  // The directory is made before the registry names it, so a failure here leaves no value pointing
  // to a missing place. One that already exists is not an error.
  std::filesystem::create_directories(diretorio, erro);
  if (erro)
    return UsoInvalido("não foi possível criar " + diretorio + ": " + TextoErroSistema(erro));
  qv::registry::Key chave;
  // The value is written only if the key could be opened or created, and in code page 1252, while
  // the messages keep the UTF-8 path.
  if (qv::registry::Key::Create(qv::registry::Root::LocalMachine, kChaveCorvena, chave) !=
          ERROR_SUCCESS ||
      chave.SetString(kValorRelatorios, qv::text::Utf8ToCp1252(diretorio)) != ERROR_SUCCESS) {
    return FalhaServidor("não foi possível gravar o diretório de relatórios no registro",
                         HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
  }
  std::cout << "Relatórios em " << diretorio << "\n";
  return kSaidaOk;
}

void AdicionaRegistro(CLI::App& programa, int& saida) {
  programa
      .add_subcommand("registrar",
                      "Registra o servidor lavro e, se a instalação não tiver um, o diretório dos "
                      "relatórios ($CORVENA_HOME/relatorios/)")
      ->callback([&saida] {
        saida = RodaLavro("-RegServer", "Servidor lavro registrado.");
        // The reports directory is looked at only after lavro registered itself; otherwise the
        // first failure would be overwritten by a later success.
        if (saida == kSaidaOk) saida = GaranteDiretorioRelatorios();
      });
  programa.add_subcommand("desregistrar", "Remove o registro do servidor lavro")
      ->callback(
          [&saida] { saida = RodaLavro("-UnregServer", "Registro do servidor lavro removido."); });
}

void AdicionaCaminho(CLI::App& programa, int& saida) {
  // The function returns before the command line is parsed, so the options cannot be locals: the
  // callback's copy of the pointer keeps alive the object CLI11 writes into.
  auto sessao = std::make_shared<Sessao>();
  CLI::App* comando = programa.add_subcommand("caminho", "Mostra o diretório da empresa");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->callback([sessao, &saida] {
    ComPtr<IQVIN_Mestre> mestre;
    if ((saida = AbreMestre(*sessao, mestre)) != kSaidaOk) return;
    CComBSTR caminho;
    // Any result other than 0 counts as failure here, including success codes such as S_FALSE.
    if (const HRESULT hr = mestre->PegaCaminho(caminho.Receive()); hr != 0) {
      saida = FalhaServidor("o servidor não deu o diretório da empresa (PegaCaminho)", hr);
      return;
    }
    std::cout << TextoTerminal(caminho) << "\n";
  });
}

void AdicionaArquivos(CLI::App& programa, int& saida) {
  auto sessao = std::make_shared<Sessao>();
  CLI::App* comando = programa.add_subcommand(
      "arquivos",
      "Lista os arquivos gerados no diretório da empresa, com registros e bytes (as duas versões, "
      "sem -v)");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->callback([sessao, comando, &saida] {
    // Without -v both versions' families are listed.
    std::vector<int> versoes = {68, 86};
    // The option has a default value, so only its count tells whether the user gave -v; with "-v
    // 87" just that version is listed.
    if (comando->get_option("--versao")->count() > 0) versoes = {sessao->versao};
    std::string diretorio;
    std::vector<std::string> nomes;
    for (const int versao : versoes) {
      // Each version needs a server object of its own, since the version is handed over in
      // Inicializa; a copy leaves the parsed options untouched.
      Sessao desta = *sessao;
      desta.versao = versao;
      ComPtr<IQVIN_Mestre> mestre;
      if ((saida = AbreMestre(desta, mestre)) != kSaidaOk) return;
      CComBSTR pasta;
      CComBSTR lista;
      if (const HRESULT hr = mestre->BuscaNomeArquivos(pasta.Receive(), lista.Receive()); hr != 0) {
        saida = FalhaServidor("o servidor não listou os arquivos (BuscaNomeArquivos)", hr);
        return;
      }
      diretorio = TextoTerminal(pasta);
      for (std::string& nome : PecasDaLista(TextoTerminal(lista))) nomes.push_back(std::move(nome));
    }
    // Printing waits until every version has answered, so a failure in the second one does not
    // leave half a list. The directory shown is the one from the last answer.
    std::cout << diretorio << "\n";
    // A name returned for both versions appears once, in the spelling of the first, because the
    // names were gathered in version order.
    for (const std::string& nome : OrdenaSemRepetir(std::move(nomes))) {
      std::cout << LinhaDoArquivo(nome, ResumeArquivo(diretorio, nome)) << "\n";
    }
  });
}

void AdicionaPropriedades(CLI::App& programa, int& saida) {
  auto sessao = std::make_shared<Sessao>();
  auto definicoes = std::make_shared<std::vector<std::string>>();
  CLI::App* comando = programa.add_subcommand(
      "propriedades", "Mostra ou altera os responsáveis que o recibo de entrega nomeia");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->add_option("--definir", *definicoes,
                      "CAMPO=VALOR a gravar (um ou mais; os campos estão abaixo)");
  comando->footer("Campos de --definir (os rótulos são os do recibo de entrega):\n" +
                  ChavesDefinir());
  comando->callback([sessao, definicoes, &saida] {
    ComPtr<IQVIN_Mestre> mestre;
    if ((saida = AbreMestre(*sessao, mestre)) != kSaidaOk) return;
    // Zeroed, so no field holds garbage before the server fills it.
    _REG_IN_MESTREPS lido{};
    if (const HRESULT hr = mestre->Le(&lido); hr != 0) {
      saida = FalhaServidor("o servidor não leu as propriedades (Le)", hr);
      return;
    }
    if (!definicoes->empty()) {
      // The new values start as a copy of the current ones, so a field that no --definir names is
      // written back as it was.
      _REG_PROPRIEDADEPS novas = PropriedadesDe(lido);
      for (const std::string& definicao : *definicoes) {
        // All definitions are applied to the local copy before anything is sent: one bad
        // CAMPO=VALOR among several leaves the server's data unchanged.
        if (std::string erro; !DefinePropriedade(novas, definicao, erro)) {
          saida = UsoInvalido(erro);
          return;
        }
      }
      if (const HRESULT hr = mestre->GravaPropriedade(&novas); hr != 0) {
        saida = FalhaServidor("o servidor não gravou as propriedades (GravaPropriedade)", hr);
        return;
      }
      // Read again so that the list below shows what the server now holds, not what was asked for.
      if (const HRESULT hr = mestre->Le(&lido); hr != 0) {
        saida = FalhaServidor("o servidor não leu as propriedades (Le)", hr);
        return;
      }
    }
    for (const std::string& linha : ListaPropriedades(lido)) std::cout << linha << "\n";
  });
}

}  // namespace in68
