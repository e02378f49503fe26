#include "tools/in68/comando_demo.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/env/registry_paths.h"
#include "platform/home/home.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/standin/empresas.h"
#include "tools/in68/comandos_servidor.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

constexpr char kEmpresaDemo[] = "DEMO";

enum class EstadoDemo { kAusente, kLegivel, kIlegivel };

// Whether the demo company is there, and whether this version reads it: a
// database of an earlier version (or a damaged one) gives no name.
EstadoDemo Demo() {
  std::vector<EmpresaCadastrada> empresas;
  if (FAILED(ListaEmpresas(empresas))) return EstadoDemo::kAusente;
  for (const EmpresaCadastrada& e : empresas) {
    if (qv::text::EqualsNoCaseCp1252(e.codigo, kEmpresaDemo)) {
      return e.nome.empty() ? EstadoDemo::kIlegivel : EstadoDemo::kLegivel;
    }
  }
  return EstadoDemo::kAusente;
}

// The demo company's description: beside an installed in68 (in the
// installation's data directory), else in the source tree in68 was built
// from.
std::string ArquivoDemo() {
  const std::filesystem::path instalado =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path() / QV_DEMO_INSTALADO;
  std::error_code erro;
  if (std::filesystem::is_regular_file(instalado, erro)) {
    return instalado.lexically_normal().string();
  }
  return QV_DEMO_JSON;
}

// Runs one in68 command, printed first as a person would type it.
int Passo(const std::vector<std::string>& argumentos) {
  std::cout << "\n$ in68";
  for (const std::string& a : argumentos) std::cout << " " << a;
  std::cout << std::endl;
  int status = -1;
  const HRESULT hr = qv::platform::RunAndWait(qv::platform::ExecutablePath(), argumentos, status);
  if (FAILED(hr)) return FalhaServidor("não foi possível executar in68", hr);
  return status;
}

}  // namespace

void AdicionaDemo(CLI::App& programa, int& saida) {
  auto arquivo = std::make_shared<std::string>(ArquivoDemo());
  CLI::App* comando = programa.add_subcommand(
      "demo", "Gera os arquivos e os relatórios da empresa de demonstração (DEMO)");
  comando->add_option("--arquivo", *arquivo, "Descrição da empresa de demonstração")
      ->capture_default_str();
  comando->callback([arquivo, &saida] {
    std::vector<std::vector<std::string>> passos;
    switch (Demo()) {
      case EstadoDemo::kAusente:
        passos.push_back({"importar", *arquivo});
        break;
      case EstadoDemo::kIlegivel:
        // Only the demo company is ever replaced, and only by its own description.
        std::cout << "A empresa DEMO existente não pode ser lida por esta versão; ela será "
                     "importada de novo.\n";
        passos.push_back({"importar", *arquivo, "--substituir"});
        break;
      case EstadoDemo::kLegivel:
        break;
    }
    passos.push_back({"registrar"});
    for (const auto& passo : passos) {
      if (const int s = Passo(passo); s != kSaidaOk) {
        saida = s;
        return;
      }
    }
    if ((saida = GaranteDiretorioRelatorios()) != kSaidaOk) return;

    // The PDFs go beside the reports, wherever the installation keeps them.
    const std::string pdfs = qv::text::Cp1252ToUtf8(DiretorioRelatorios());
    int falhas = 0;
    // The accounting and the financial files of 2025 in both versions, each
    // with its three reports.
    for (const auto& [modulo, prefixo] : {std::pair{"CN", "demo-cn"}, std::pair{"FN", "demo-fn"}}) {
      for (const char* versao : {"68", "86"}) {
        const std::vector<std::string> periodo = {"-e", kEmpresaDemo, "-m", modulo, "-i", "01/2025",
                                                  "-f", "12/2025",    "-v", versao};
        std::vector<std::string> gerar = {"gerar"};
        gerar.insert(gerar.end(), periodo.begin(), periodo.end());
        if (Passo(gerar) != kSaidaOk) {
          ++falhas;
          continue;
        }
        for (const char* relatorio : {"acompanhamento", "dump", "leiaute"}) {
          std::vector<std::string> pedido = {relatorio};
          pedido.insert(pedido.end(), periodo.begin(), periodo.end());
          const std::string nome = std::string(prefixo) + versao + "-" + relatorio;
          pedido.insert(pedido.end(), {"-o", nome + ".txt", "--pdf", pdfs + nome + ".pdf"});
          if (Passo(pedido) != kSaidaOk) ++falhas;
        }
      }
    }
    std::cout << "\n"
              << (falhas == 0 ? "Demonstração concluída." : "Demonstração concluída com falhas.")
              << " Arquivos gerados: in68 arquivos -e DEMO; relatórios e PDFs em " << pdfs << "\n";
    saida = falhas == 0 ? kSaidaOk : kSaidaFalhaServidor;
  });
}

}  // namespace in68
