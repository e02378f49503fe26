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

// Generates one module of the demo year and writes its reports, with a PDF
// of each: `extra` goes to every command (version, branch), `relatorios`
// names the reports to write. The number of steps that failed.
int ModuloDemo(const std::string& modulo, const std::vector<std::string>& extra,
               const std::string& prefixo, const std::string& pdfs,
               const std::vector<std::string>& relatorios) {
  const std::vector<std::string> periodo = {"-e", kEmpresaDemo, "-m", modulo,
                                            "-i", "01/2025",    "-f", "12/2025"};
  std::vector<std::string> gerar = {"gerar"};
  gerar.insert(gerar.end(), periodo.begin(), periodo.end());
  gerar.insert(gerar.end(), extra.begin(), extra.end());
  if (Passo(gerar) != kSaidaOk) return 1;
  int falhas = 0;
  for (const std::string& relatorio : relatorios) {
    std::vector<std::string> pedido = {relatorio};
    pedido.insert(pedido.end(), periodo.begin(), periodo.end());
    for (size_t i = 0; i < extra.size(); ++i) {
      if (extra[i] == "--filial") {
        ++i;  // the reports take no branch
      } else {
        pedido.push_back(extra[i]);
      }
    }
    const std::string nome = "demo-" + prefixo + "-" + relatorio;
    pedido.insert(pedido.end(), {"-o", nome + ".txt", "--pdf", pdfs + nome + ".pdf"});
    if (Passo(pedido) != kSaidaOk) ++falhas;
  }
  return falhas;
}

// The inventory (branch 0 with IN68, branch 2 with IN86), the tax books
// (and their IN86 variant layout) and the fixed assets of the demo year.
int DemoEstoqueEPX(const std::string& pdfs) {
  const std::vector<std::string> todos = {"acompanhamento", "dump", "leiaute"};
  int falhas = ModuloDemo("ES", {"-v", "68"}, "es68", pdfs, todos);
  falhas += ModuloDemo("ES", {"-v", "86", "--filial", "2"}, "es86-filial2", pdfs, todos);
  falhas += ModuloDemo("EF", {"-v", "68"}, "ef68", pdfs, todos);
  falhas += ModuloDemo("EF", {"-v", "87"}, "ef87", pdfs, {"leiaute"});
  falhas += ModuloDemo("PT", {"-v", "68"}, "pt", pdfs, todos);
  return falhas;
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
    falhas += DemoEstoqueEPX(pdfs);
    std::cout << "\n"
              << (falhas == 0 ? "Demonstração concluída." : "Demonstração concluída com falhas.")
              << " Arquivos gerados: in68 arquivos -e DEMO; relatórios e PDFs em " << pdfs << "\n";
    saida = falhas == 0 ? kSaidaOk : kSaidaFalhaServidor;
  });
}

}  // namespace in68
