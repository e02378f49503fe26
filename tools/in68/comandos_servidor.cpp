#include "tools/in68/comandos_servidor.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/process/process.h"
#include "tools/in68/campos_propriedades.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

// lavro lives beside in68; otherwise it is looked up on PATH.
std::string ProgramaLavro() {
  const std::filesystem::path vizinho =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path() / "lavro";
  std::error_code erro;
  if (std::filesystem::is_regular_file(vizinho, erro)) return vizinho.string();
  return "lavro";
}

int RodaLavro(const char* opcao, const char* o_que) {
  const std::string lavro = ProgramaLavro();
  std::string saida;
  int status = 0;
  const HRESULT hr = qv::platform::RunCaptured(lavro, {opcao}, saida, &status);
  std::cout << saida;
  if (FAILED(hr)) return FalhaServidor("não foi possível executar " + lavro, hr);
  if (status != 0) {
    std::cerr << "in68: " << lavro << " " << opcao << " terminou com o código " << status << "\n";
    return kSaidaFalhaServidor;
  }
  std::cout << o_que << "\n";
  return kSaidaOk;
}

// Splits a server list at its carriage returns (a final empty piece is not a name).
void ImprimeLista(BSTR lista) {
  const std::string texto = TextoTerminal(lista);
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\r', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::cout << texto.substr(inicio, fim - inicio) << "\n";
    inicio = fim + 1;
  }
}

}  // namespace

void AdicionaRegistro(CLI::App& programa, int& saida) {
  programa.add_subcommand("registrar", "Registra o servidor lavro (lavro RegServer)")
      ->callback([&saida] { saida = RodaLavro("-RegServer", "Servidor lavro registrado."); });
  programa
      .add_subcommand("desregistrar", "Remove o registro do servidor lavro (lavro UnregServer)")
      ->callback(
          [&saida] { saida = RodaLavro("-UnregServer", "Registro do servidor lavro removido."); });
}

void AdicionaCaminho(CLI::App& programa, int& saida) {
  auto sessao = std::make_shared<Sessao>();
  CLI::App* comando = programa.add_subcommand("caminho", "Mostra o diretório da empresa");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->callback([sessao, &saida] {
    ComPtr<IQVIN_Mestre> mestre;
    if ((saida = AbreMestre(*sessao, mestre)) != kSaidaOk) return;
    CComBSTR caminho;
    if (const HRESULT hr = mestre->PegaCaminho(caminho.Receive()); hr != 0) {
      saida = FalhaServidor("PegaCaminho", hr);
      return;
    }
    std::cout << TextoTerminal(caminho) << "\n";
  });
}

void AdicionaArquivos(CLI::App& programa, int& saida) {
  auto sessao = std::make_shared<Sessao>();
  CLI::App* comando =
      programa.add_subcommand("arquivos", "Lista os arquivos gerados no diretório da empresa");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->callback([sessao, &saida] {
    ComPtr<IQVIN_Mestre> mestre;
    if ((saida = AbreMestre(*sessao, mestre)) != kSaidaOk) return;
    CComBSTR diretorio;
    CComBSTR nomes;
    if (const HRESULT hr = mestre->BuscaNomeArquivos(diretorio.Receive(), nomes.Receive());
        hr != 0) {
      saida = FalhaServidor("BuscaNomeArquivos", hr);
      return;
    }
    std::cout << TextoTerminal(diretorio) << "\n";
    ImprimeLista(nomes);
  });
}

void AdicionaPropriedades(CLI::App& programa, int& saida) {
  auto sessao = std::make_shared<Sessao>();
  auto definicoes = std::make_shared<std::vector<std::string>>();
  CLI::App* comando = programa.add_subcommand(
      "propriedades", "Mostra ou altera os responsáveis que o recibo de entrega nomeia");
  AdicionaOpcoesSessao(*comando, *sessao);
  comando->add_option("--definir", *definicoes,
                      "CAMPO=VALOR a gravar, com os nomes de _REG_PROPRIEDADEPS (cNomeResponsavel, "
                      "cEmailAnalista, ...)");
  comando->callback([sessao, definicoes, &saida] {
    ComPtr<IQVIN_Mestre> mestre;
    if ((saida = AbreMestre(*sessao, mestre)) != kSaidaOk) return;
    _REG_IN_MESTREPS lido{};
    if (const HRESULT hr = mestre->Le(&lido); hr != 0) {
      saida = FalhaServidor("Le", hr);
      return;
    }
    if (!definicoes->empty()) {
      _REG_PROPRIEDADEPS novas = PropriedadesDe(lido);
      for (const std::string& definicao : *definicoes) {
        if (std::string erro; !DefinePropriedade(novas, definicao, erro)) {
          saida = UsoInvalido(erro);
          return;
        }
      }
      if (const HRESULT hr = mestre->GravaPropriedade(&novas); hr != 0) {
        saida = FalhaServidor("GravaPropriedade", hr);
        return;
      }
      if (const HRESULT hr = mestre->Le(&lido); hr != 0) {
        saida = FalhaServidor("Le", hr);
        return;
      }
    }
    for (const std::string& linha : ListaPropriedades(lido)) std::cout << linha << "\n";
  });
}

}  // namespace in68
