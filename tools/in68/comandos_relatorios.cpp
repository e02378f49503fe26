/*
 * Registers three report commands that share one set of options and one path, and differ only in
 * the report type their callbacks carry. Executa turns the options into a request with
 * MontaPedido, opens the session, has PedeRelatorio call the matching server method, and prints
 * the report's path. When a PDF is wanted, it then runs lintor on that path. The request is
 * complete before the session opens, so bad options never reach the server.
 */
#include "tools/in68/comandos_relatorios.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/env/registry_paths.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

// The options of one report command.
struct OpcoesRelatorio {
  Sessao sessao;
  std::string modulo;
  std::string inicial;
  std::string final_;
  bool unico = false;
  std::string nome;  // UTF-8; empty: a fresh name
  std::string pdf;   // UTF-8; empty: no rendering
};

// The layout case leaves the switch for the final return, so the function returns a name for any
// value of the type.
const char* NomeMetodo(TipoRelatorio tipo) {
  switch (tipo) {
    case TipoRelatorio::kAcompanhamento:
      return "GeraAcompanhamento";
    case TipoRelatorio::kDump:
      return "GeraDump";
    case TipoRelatorio::kLeiaute:
      break;
  }
  return "GeraLeiaute";
}

// lintor lives beside in68; otherwise it is looked up on PATH.
std::string ProgramaLintor() {
  const std::filesystem::path vizinho =
      std::filesystem::path(qv::platform::ExecutablePath()).parent_path() / "lintor";
  std::error_code erro;
  // The overload with an error code does not throw: a path that cannot be examined counts as
  // absent and the search falls to PATH.
  if (std::filesystem::is_regular_file(vizinho, erro)) return vizinho.string();
  return "lintor";
}

int RodaLintor(const std::string& caminho, const std::string& pdf) {
  const std::string lintor = ProgramaLintor();
  std::string saida;
  int status = 0;
  // The switch and the report's path form one argument, while the PDF's path is an argument of its
  // own.
  const HRESULT hr =
      qv::platform::RunCaptured(lintor, {"-E" + caminho, "--pdf", pdf}, saida, &status);
  // Printed before either test, so what lintor wrote is seen even when it failed.
  std::cout << saida;
  if (FAILED(hr)) return FalhaServidor("não foi possível executar " + lintor, hr);
  // The program ran but reported an error; the test above covers a run that could not be carried
  // out. Both keep the PDF's path from being printed.
  if (status != 0) {
    std::cerr << "in68: " << lintor << " terminou com o código " << status << "\n";
    return kSaidaFalhaServidor;
  }
  std::cout << pdf << "\n";
  return kSaidaOk;
}

int Executa(TipoRelatorio tipo, const OpcoesRelatorio& opcoes) {
  PedidoRelatorio pedido;
  if (std::string erro; !MontaPedido(tipo, opcoes.modulo, opcoes.inicial, opcoes.final_,
                                     opcoes.unico, opcoes.nome, pedido, erro)) {
    return UsoInvalido(erro);
  }
  ComPtr<IQVIN_Mestre> mestre;
  if (const int saida = AbreMestre(opcoes.sessao, mestre); saida != kSaidaOk) return saida;
  // Stricter than FAILED: a success code other than S_OK also ends the command as a failure.
  if (const HRESULT hr = PedeRelatorio(*mestre.get(), pedido); hr != S_OK) {
    return FalhaServidor(NomeMetodo(tipo), hr);
  }

  // Where lavro put it: the same registry names the reports directory.
  const std::string diretorio = DiretorioRelatorios();
  // Only a warning, since the report has already been written; the path printed below is then the
  // bare file name.
  if (diretorio.empty()) {
    std::cerr << "in68: aviso: o valor \"Relatorios\" não está no registro; o relatório está no "
                 "diretório de trabalho do servidor lavro\n";
  }
  const std::string caminho = TextoTerminal(diretorio + pedido.nome);
  std::cout << caminho << "\n";
  if (opcoes.pdf.empty()) return kSaidaOk;
  // The report is complete and its path printed by now, so a failure here changes the exit code
  // but leaves the report in place.
  return RodaLintor(caminho, opcoes.pdf);
}

void AdicionaComando(CLI::App& programa, int& saida, const char* nome, const char* descricao,
                     TipoRelatorio tipo) {
  // The callback holds a copy of this pointer, which keeps the fields alive until the parser fills
  // them and Executa reads them.
  auto opcoes = std::make_shared<OpcoesRelatorio>();
  CLI::App* comando = programa.add_subcommand(nome, descricao);
  AdicionaOpcoesSessao(*comando, opcoes->sessao);
  // The check accepts either case and leaves the text as typed; MontaPedido makes it upper case.
  comando
      ->add_option("-m,--modulo", opcoes->modulo,
                   "Módulo: CN (contabilidade), FN (financeiro), ES (estoque), EF (PX Fiscal), "
                   "PT (PX Patrimonial)")
      ->required()
      ->check(CLI::IsMember({"CN", "FN", "ES", "EF", "PT"}, CLI::ignore_case));
  comando->add_option("-i,--inicial", opcoes->inicial, "Mês inicial, MM/AAAA")->required();
  comando->add_option("-f,--final", opcoes->final_, "Mês final, MM/AAAA")->required();
  comando->add_flag("--unico", opcoes->unico,
                    "Um arquivo por tipo para o ano do mês inicial (bArquivoUnico)");
  comando->add_option("-o,--nome", opcoes->nome,
                      "Nome do arquivo do relatório no diretório de relatórios (sem diretório); "
                      "sem ele, um nome novo INxxxN.tmp");
  comando->add_option("--pdf", opcoes->pdf, "Gera também um PDF do relatório pelo lintor");
  comando->callback([opcoes, tipo, &saida] { saida = Executa(tipo, *opcoes); });
}

}  // namespace

void AdicionaRelatorios(CLI::App& programa, int& saida) {
  AdicionaComando(programa, saida, "acompanhamento",
                  "Grava o Relatório de Acompanhamento dos arquivos gerados do período",
                  TipoRelatorio::kAcompanhamento);
  AdicionaComando(programa, saida, "dump",
                  "Grava o dump dos 30 primeiros e 30 últimos registros dos arquivos gerados",
                  TipoRelatorio::kDump);
  AdicionaComando(programa, saida, "leiaute", "Grava o leiaute dos registros dos arquivos gerados",
                  TipoRelatorio::kLeiaute);
}

// Builds "IN", three characters drawn at random, the counter and ".tmp", as in INA7K1.tmp for
// counter 1. The result depends only on the generator's state and the counter, so a known seed
// repeats it.
std::string FazNomeRelatorio(std::minstd_rand& gerador, unsigned contador) {
  std::string nome = "IN";
  // Keeps the low byte of each draw only if it is a digit or a capital letter, 36 values of 256:
  // 0x41 adds an A, 0x61 is dropped and another number is drawn. The length tested includes the
  // two letters of the prefix.
  while (nome.size() < 5) {
    const char c = static_cast<char>(gerador() & 0xFFu);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) nome += c;
  }
  return nome + std::to_string(contador) + ".tmp";
}

std::string NovoNomeRelatorio() {
  // Every in68 run makes its name right after it starts, so a seed from the
  // time the process has run would give every run the same name.
  static std::minstd_rand gerador = [] {
    std::minstd_rand g;
    // std::random_device may throw when it has no source; the wall clock then gives the seed,
    // which still differs between runs started at different times.
    try {
      std::random_device fonte;
      g.seed(fonte());
    } catch (...) {
      g.seed(static_cast<std::minstd_rand::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count()));
    }
    return g;
  }();
  // Grows with each name, so names made in one run differ even if the random characters repeat.
  static unsigned contador = 1;
  return FazNomeRelatorio(gerador, contador++);
}

// Fills the request field by field and stops at the first error, so after false it may be partly
// filled and must not be sent. No server is needed.
bool MontaPedido(TipoRelatorio tipo, const std::string& modulo, const std::string& inicial,
                 const std::string& final_, bool unico, const std::string& nome,
                 PedidoRelatorio& pedido, std::string& erro) {
  pedido.tipo = tipo;
  pedido.modulo = qv::text::ToUpperCp1252(modulo);
  pedido.arquivo_unico = unico ? 1 : 0;
  if (!LeMesAno(inicial, pedido.mes_inicial)) {
    erro = "mês inicial inválido: \"" + inicial + "\" (use MM/AAAA, de " + FaixaDeMeses() + ")";
    return false;
  }
  if (!LeMesAno(final_, pedido.mes_final)) {
    erro = "mês final inválido: \"" + final_ + "\" (use MM/AAAA, de " + FaixaDeMeses() + ")";
    return false;
  }
  // Equal months are accepted as a period of one month.
  if (pedido.mes_final < pedido.mes_inicial) {
    erro = TextoPeriodoInvertido(inicial, final_);
    return false;
  }
  if (nome.empty()) {
    pedido.nome = NovoNomeRelatorio();
    return true;
  }
  pedido.nome = qv::text::Utf8ToCp1252(nome);
  // A character that code page 1252 lacks does not survive the conversion there and back, so the
  // texts differ: "é" returns unchanged, "Ω" does not. Refusing it here keeps the report from
  // being written under another name than the one asked for.
  if (qv::text::Cp1252ToUtf8(pedido.nome) != nome) {
    erro = "o nome \"" + nome + "\" tem caracteres fora do código de página 1252";
    return false;
  }
  return true;
}

HRESULT PedeRelatorio(IQVIN_Mestre& mestre, const PedidoRelatorio& pedido) {
  CComBSTR modulo;
  CComBSTR nome;
  // Both strings are made before the call, so a lack of memory ends here with nothing asked of the
  // server.
  if (FAILED(modulo.AssignCp1252(pedido.modulo)) || FAILED(nome.AssignCp1252(pedido.nome))) {
    return E_OUTOFMEMORY;
  }
  // As in NomeMetodo, the layout type leaves the switch for the last call; the two must stay in
  // step, or an error would name the wrong method.
  switch (pedido.tipo) {
    case TipoRelatorio::kAcompanhamento:
      return mestre.GeraAcompanhamento(modulo, pedido.mes_inicial, pedido.mes_final, nome,
                                       pedido.arquivo_unico);
    case TipoRelatorio::kDump:
      return mestre.GeraDump(modulo, pedido.mes_inicial, pedido.mes_final, nome,
                             pedido.arquivo_unico);
    case TipoRelatorio::kLeiaute:
      break;
  }
  return mestre.GeraLeiaute(modulo, pedido.mes_inicial, pedido.mes_final, nome,
                            pedido.arquivo_unico);
}

}  // namespace in68
