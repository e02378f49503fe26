#include "tools/in68/comando_demo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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
// The same books imported from the demo's ECD of 2025.
constexpr char kEmpresaDemoECD[] = "DEMOECD";

enum class EstadoDemo { kAusente, kLegivel, kIlegivel };

// Whether the demo company is there, and whether this version reads it: a
// database of an earlier version (or a damaged one) gives no name.
EstadoDemo Demo(const char* codigo = kEmpresaDemo) {
  std::vector<EmpresaCadastrada> empresas;
  if (FAILED(ListaEmpresas(empresas))) return EstadoDemo::kAusente;
  for (const EmpresaCadastrada& e : empresas) {
    if (qv::text::EqualsNoCaseCp1252(e.codigo, codigo)) {
      return e.nome.empty() ? EstadoDemo::kIlegivel : EstadoDemo::kLegivel;
    }
  }
  return EstadoDemo::kAusente;
}

// A file of the demo: beside an installed in68 (`instalado`, in the
// installation's data directory), else in the source tree in68 was built
// from (`fonte`).
std::string ArquivoDaDemo(const char* instalado, const char* fonte) {
  const std::filesystem::path caminho =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path() / instalado;
  std::error_code erro;
  if (std::filesystem::is_regular_file(caminho, erro)) return caminho.lexically_normal().string();
  return fonte;
}

// The demo company's description.
std::string ArquivoDemo() {
  return ArquivoDaDemo(QV_DEMO_INSTALADO, QV_DEMO_JSON);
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

// The company directory of `codigo` as the registry names it (UTF-8).
std::string DiretorioDe(const char* codigo) {
  std::vector<EmpresaCadastrada> empresas;
  if (FAILED(ListaEmpresas(empresas))) return "";
  for (const EmpresaCadastrada& e : empresas) {
    if (qv::text::EqualsNoCaseCp1252(e.codigo, codigo)) return qv::text::Cp1252ToUtf8(e.diretorio);
  }
  return "";
}

std::string LeArquivo(const std::filesystem::path& caminho, bool& lido) {
  std::ifstream in(caminho, std::ios::binary);
  lido = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo's books again, from its ECD of 2025: imported as DEMOECD, their
// IN86 files generated, and the balances (CNSA) and entry lines (CNCO) of
// every month compared with the JSON company's. The number of steps that
// failed.
int DemoECD() {
  // Imported when missing, or again when this version cannot read it, as DEMO is.
  const std::string ecd = ArquivoDaDemo(QV_DEMO_ECD_INSTALADO, QV_DEMO_ECD);
  std::vector<std::string> importar = {"importar", "--ecd", ecd, "--codigo", kEmpresaDemoECD};
  const EstadoDemo estado = Demo(kEmpresaDemoECD);
  if (estado == EstadoDemo::kIlegivel) importar.push_back("--substituir");
  if ((estado != EstadoDemo::kLegivel && Passo(importar) != kSaidaOk) ||
      Passo({"gerar", "-e", kEmpresaDemoECD, "-m", "CN", "-i", "01/2025", "-f", "12/2025", "-v",
             "86"}) != kSaidaOk) {
    return 1;
  }
  const std::filesystem::path json = DiretorioDe(kEmpresaDemo),
                              doecd = DiretorioDe(kEmpresaDemoECD);
  size_t linhas[2] = {0, 0};  // CNSA, CNCO
  std::cout << "\nIN86 de " << kEmpresaDemoECD << " (da ECD) e de " << kEmpresaDemo
            << " (do JSON), mês a mês:\n";
  int falhas = 0;
  for (int mes = 1; mes <= 12; ++mes) {
    for (int k = 0; k < 2; ++k) {
      char nome[32];
      std::snprintf(nome, sizeof nome, "%s%02d25.txt", k == 0 ? "CNSA" : "CNCO", mes);
      bool lido_a = false, lido_b = false;
      const std::string a = LeArquivo(json / nome, lido_a), b = LeArquivo(doecd / nome, lido_b);
      if (!lido_a || !lido_b || a != b) {
        std::cout << "  " << nome << ": DIFERENTES\n";
        ++falhas;
        continue;
      }
      linhas[k] += static_cast<size_t>(std::count(a.begin(), a.end(), '\n'));
    }
  }
  if (falhas == 0) {
    std::cout << "  CNSA iguais nos 12 meses (" << linhas[0] << " saldos); CNCO iguais nos 12 "
              << "meses (" << linhas[1] << " linhas de lançamento). Os campos da empresa (código, "
              << "inscrição estadual) diferem, mas não estão nesses arquivos.\n";
  }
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
    falhas += DemoECD();
    std::cout << "\n"
              << (falhas == 0 ? "Demonstração concluída." : "Demonstração concluída com falhas.")
              << " Arquivos gerados: in68 arquivos -e DEMO; relatórios e PDFs em " << pdfs << "\n";
    saida = falhas == 0 ? kSaidaOk : kSaidaFalhaServidor;
  });
}

}  // namespace in68
