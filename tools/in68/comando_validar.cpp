/*
 * Checks the files a company generated for a period and writes a report on them, or compares a
 * directory with a manifest made earlier. AdicionaValidar binds the options to one shared
 * OpcoesValidar, and its callback runs Confere when --confere has values and Valida otherwise.
 * Valida goes from the options to the registry, then to the suite's services, and after that runs
 * the check in this process, records the report and hands it to EntregaRelatorio. The manifest
 * file follows the delivery, because its place depends on where the report went. The verdict of
 * the check sets the exit status last, so files that fail still get their report.
 */
#include "tools/in68/comando_validar.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "common/env/company_code.h"
#include "common/env/registry_paths.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/validacao/manifesto.h"
#include "server/validacao/relatorio_validacao.h"
#include "server/validacao/rotas_validacao.h"
#include "server/validacao/validacao.h"
#include "suite/standin/registro.h"
#include "tools/in68/comandos_relatorios.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

namespace fs = std::filesystem;

// The parser fills this before the callback runs. The company, module and months may be left empty
// here because --confere needs none of them; Valida tests for them itself.
struct OpcoesValidar {
  Sessao sessao;
  std::string modulo;
  std::string inicial;
  std::string final_;
  bool unico = false;
  std::string nome;
  std::string pdf;
  std::string texto;  // "", "-" or a path
  bool manifesto = false;
  std::vector<std::string> confere;  // the manifest and, optionally, the directory
};

// Writes `texto` at `caminho` through a temporary file beside it.
bool GravaInteiro(const std::string& caminho, const std::string& texto) {
  // The temporary file is in the destination's own directory, so the rename stays within one file
  // system and puts the whole text in place in one step. A reader of the path does not meet a
  // half-written manifest.
  const std::string temporario = caminho + ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
    saida << texto;
    // Buffered text may not have reached the file yet; without the flush, a full disk could go
    // unnoticed by the test that follows.
    saida.flush();
    if (!saida) {
      std::error_code erro;
      fs::remove(temporario, erro);
      return false;
    }
  }
  std::error_code erro;
  fs::rename(temporario, caminho, erro);
  if (erro) fs::remove(temporario, erro);
  return !erro;
}

// The manifest's path: beside the report, its name with "-manifesto" in
// place of the extension's dot ("DEMO-CN-86-validacao.txt" gives
// "DEMO-CN-86-validacao-manifesto.txt").
std::string CaminhoManifesto(const std::string& relatorio) {
  // stem() drops the last extension alone: "/tmp/r.txt" gives "/tmp/r-manifesto.txt" and "a.b.txt"
  // gives "a.b-manifesto.txt". A name with no directory stays relative.
  fs::path p(relatorio);
  const std::string base = p.stem().string();
  return (p.parent_path() / (base + "-manifesto.txt")).string();
}

// ConfereManifesto answers 0 when the files agree. On 2 its first message is shown as an error, so
// the list must not be empty then. With other results the differences are the command's output,
// one a line on standard output, followed by their count.
int Confere(const OpcoesValidar& opcoes) {
  std::vector<std::string> diferencas;
  // The parser accepts one or two values, so confere[0] is present whenever this runs; the
  // directory is the optional one.
  const std::string diretorio = opcoes.confere.size() > 1 ? opcoes.confere[1] : ".";
  const int saida = qv::validacao::ConfereManifesto(opcoes.confere[0], diretorio, diferencas);
  if (saida == 2) {
    std::cerr << "in68: " << diferencas.front() << "\n";
    return kSaidaFalhaServidor;
  }
  for (const std::string& d : diferencas) std::cout << d << "\n";
  std::cout << (saida == 0 ? "os arquivos de " + diretorio + " conferem com o manifesto\n"
                           : std::to_string(diferencas.size()) +
                                 (diferencas.size() == 1 ? " diferença" : " diferenças") +
                                 " entre " + diretorio + " e o manifesto\n");
  return saida == 0 ? kSaidaOk : kSaidaFalhaServidor;
}

int Valida(const OpcoesValidar& opcoes) {
  // The parser does not require these four, so a missing one is caught here as bad usage.
  if (opcoes.sessao.empresa.empty() || opcoes.modulo.empty() || opcoes.inicial.empty() ||
      opcoes.final_.empty()) {
    return UsoInvalido("validar precisa de -e, -m, -i e -f (ou --confere MANIFESTO [DIRETÓRIO])");
  }
  PedidoRelatorio pedido;
  // The request is built as for a progress report to share the reading of months, module and -o.
  // The type has no further effect here, since the report is not asked of the server.
  if (std::string erro; !MontaPedido(TipoRelatorio::kAcompanhamento, opcoes.modulo, opcoes.inicial,
                                     opcoes.final_, opcoes.unico, opcoes.nome, pedido, erro)) {
    return UsoInvalido(erro);
  }
  // Each comparison counts as 0 or 1, so -o - together with --pdf - gives 2 and is refused; two
  // documents on one stream could not be told apart. The count is used again below to decide
  // whether the summary may be printed.
  const int para_saida = (pedido.destino == "-") + (opcoes.pdf == "-") + (opcoes.texto == "-");
  if (para_saida > 1) {
    return UsoInvalido("só um de -o -, --pdf - e --texto - pode ir para a saída padrão");
  }
  if (std::string erro; !DestinoValido(pedido.destino, erro)) return UsoInvalido(erro);
  const std::string empresa = qv::text::Utf8ToCp1252(opcoes.sessao.empresa);
  // The code is checked in its code page 1252 form before it is used to look in the registry.
  if (std::string motivo; !CodigoEmpresaValido(empresa, &motivo)) {
    return UsoInvalido(TextoTerminal(motivo));
  }
  // A registry that could not be read is told apart from a company that is not in it, because the
  // user has to act differently on each.
  if (const auto status = EmpresaNoRegistro(empresa); status != ERROR_SUCCESS) {
    if (FalhaAoLerRegistro(status)) return FalhaRegistro(ProblemaDoRegistro());
    return EmpresaNaoCadastrada(opcoes.sessao.empresa);
  }
  // The services are registered only once COM is up on this thread. SUCCEEDED also accepts
  // S_FALSE, which COM returns when the thread was already initialized.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) hr = RegistraServicosSuite();
  if (FAILED(hr)) return FalhaServidor("não foi possível ativar os serviços da empresa", hr);

  // The check reads the company directory itself, as the server's writers
  // would, through a core object of this process.
  qv::validacao::CRotasValidacao rotas;
  // rotas, base and validacao are built one on the other. As locals they are destroyed in the
  // reverse order, so the declarations have to stay in this sequence.
  CBaseINMestre base(rotas);
  (void)base.Inicializa(empresa, static_cast<uint16_t>(opcoes.sessao.usuario), opcoes.sessao.sessao,
                        static_cast<uint16_t>(opcoes.sessao.versao));
  qv::validacao::CValidacao validacao(base);
  // The request for digests comes before Executa goes through the files, and depends on
  // --manifesto, the option whose output lists them.
  validacao.TomaResumos(opcoes.manifesto);
  validacao.Executa(pedido.modulo, pedido.mes_inicial, pedido.mes_final, pedido.arquivo_unico,
                    [](const std::string& nome) {
                      // Progress goes to standard error, which leaves standard output to the
                      // report, the PDF or the text.
                      std::cerr << "in68: validando " << TextoTerminal(nome) << "\n";
                    });
  // An empty list is a notice and not an exit: the report is still written, and the status still
  // comes from Aprovada.
  if (validacao.Arquivos().empty()) {
    std::cerr << "in68: nenhum arquivo na lista do módulo " << pedido.modulo << " para "
              << TextoMes(pedido.mes_inicial) << " a " << TextoMes(pedido.mes_final) << "\n";
  }
  // The same heading goes on the report and on the manifest file, so the two can be matched later.
  const std::string cabecalho = "Empresa " + opcoes.sessao.empresa + ", módulo " + pedido.modulo +
                                ", versão " + std::to_string(opcoes.sessao.versao) + ", período " +
                                TextoMes(pedido.mes_inicial) + " a " + TextoMes(pedido.mes_final) +
                                (opcoes.unico ? " (arquivo único)" : "");
  const std::vector<std::string> linhas = qv::validacao::LinhasRelatorio(validacao, cabecalho);
  const std::vector<std::string> manifesto =
      opcoes.manifesto ? qv::validacao::LinhasManifesto(validacao) : std::vector<std::string>{};

  // The name is empty here only without -o, as MontaPedido picks a fresh one for a path or "-".
  // Company "demo", module CN and version 86 give "DEMO-CN-86-validacao.txt". The code is put in
  // capitals in code page 1252, joined as UTF-8 and converted back for the writer.
  if (pedido.nome.empty()) {
    pedido.nome = qv::text::Utf8ToCp1252(qv::text::Cp1252ToUtf8(qv::text::ToUpperCp1252(empresa)) +
                                         "-" + pedido.modulo + "-" +
                                         std::to_string(opcoes.sessao.versao) + "-validacao.txt");
  }
  // This puts the report in the reports directory, whatever -o says; EntregaRelatorio takes it
  // from there. A success code other than S_OK counts as a failure too.
  hr = qv::validacao::GravaRelatorioValidacao(base, pedido.modulo, pedido.mes_inicial,
                                              pedido.mes_final, pedido.arquivo_unico, pedido.nome,
                                              linhas, manifesto);
  if (hr != S_OK) return FalhaServidor("o relatório da validação não foi gravado", hr);
  const std::string caminho = TextoTerminal(DiretorioRelatorios() + pedido.nome);
  const bool saida_livre = para_saida == 0;
  // The summary is printed when none of the three outputs has taken standard output, so a piped
  // PDF or text is not mixed with it.
  if (saida_livre) {
    for (const std::string& linha : linhas) std::cout << linha << "\n";
    std::cout << "\n";
  }
  int saida = EntregaRelatorio(caminho, pedido.destino, opcoes.pdf, opcoes.texto);
  if (saida != kSaidaOk) return saida;
  if (opcoes.manifesto) {
    // The manifest goes beside the delivered report: with -o /tmp/r.txt it is
    // /tmp/r-manifesto.txt. A report sent to standard output has no directory, so "-" uses the
    // path it had in the reports directory, as does a plain name.
    const std::string onde = CaminhoManifesto(
        !pedido.destino.empty() && pedido.destino != "-" ? pedido.destino : caminho);
    const std::string texto = qv::validacao::TextoManifesto(validacao, cabecalho);
    if (!GravaInteiro(onde, texto)) {
      std::cerr << "in68: não foi possível gravar o manifesto " << onde << "\n";
      return kSaidaFalhaServidor;
    }
    (saida_livre ? std::cout : std::cerr) << onde << "\n";
  }
  return validacao.Aprovada() ? kSaidaOk : kSaidaFalhaServidor;
}

}  // namespace

void AdicionaValidar(CLI::App& programa, int& saida) {
  // The callback runs during parsing, after this function has returned, so it holds the options
  // through a shared pointer. saida is captured by reference and must outlive the parse.
  auto opcoes = std::make_shared<OpcoesValidar>();
  CLI::App* comando = programa.add_subcommand(
      "validar",
      "Confere os arquivos do período contra os leiautes e entre si antes da entrega; com "
      "--manifesto grava o manifesto, com --confere confere um diretório com um manifesto");
  AdicionaOpcoesSessao(*comando, opcoes->sessao);
  // A comparison with a manifest involves no company, so the session's -e is made optional for
  // this command.
  comando->get_option("-e")->required(false);
  comando
      ->add_option("-m,--modulo", opcoes->modulo,
                   "Módulo: CN (contabilidade), FN (financeiro), ES (estoque), EF (PX Fiscal), "
                   "PT (PX Patrimonial)")
      ->transform(ValidaModulo());
  comando->add_option("-i,--inicial", opcoes->inicial, "Mês inicial, MM/AAAA");
  comando->add_option("-f,--final", opcoes->final_, "Mês final, MM/AAAA");
  comando->add_flag("--unico", opcoes->unico, "Os arquivos gerados com gerar --unico");
  comando->add_option("-o,--nome", opcoes->nome,
                      "Onde gravar o relatório: um nome, um caminho, ou - para a saída padrão; "
                      "sem ele, EMPRESA-MODULO-VERSAO-validacao.txt no diretório de relatórios");
  comando->add_option("--pdf", opcoes->pdf,
                      "Grava também um PDF do relatório, ou - para a saída padrão");
  comando->add_option("--texto", opcoes->texto,
                      "Grava também o texto do relatório como o lintor o dispõe (UTF-8) neste "
                      "caminho, ou - para a saída padrão");
  comando->add_flag("--manifesto", opcoes->manifesto,
                    "Grava o manifesto (nome, tamanho, registros, SHA-256 e MD5 de cada arquivo) "
                    "ao lado do relatório e como página dele");
  comando
      ->add_option("--confere", opcoes->confere,
                   "MANIFESTO [DIRETÓRIO]: confere os arquivos do diretório (o atual, sem ele) "
                   "com o manifesto")
      ->expected(1, 2);
  // A manifest given with --confere decides the mode; the period and report options are then not
  // read.
  comando->callback(
      [opcoes, &saida] { saida = opcoes->confere.empty() ? Valida(*opcoes) : Confere(*opcoes); });
}

}  // namespace in68
