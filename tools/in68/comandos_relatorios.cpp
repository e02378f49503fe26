/*
 * Asks the server for one of three reports on a period's generated files and delivers it as the
 * lintor's description, a PDF or text. Executa leads each command: MontaPedido turns the options
 * into a PedidoRelatorio, PedeRelatorio has the server write the report, RelatorioTemArquivos
 * rejects one that lists no file, and EntregaRelatorio renders it and then moves or streams it.
 * The options are checked before the server is opened, and a step that fails ends the command.
 * MontaPedido, DestinoValido and EntregaRelatorio also serve in68 validar, which writes its report
 * without the server.
 */
#include "tools/in68/comandos_relatorios.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "common/env/registry_paths.h"
#include "common/files/file_codes.h"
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
  std::string nome;   // UTF-8; empty: a fresh name
  std::string pdf;    // UTF-8; empty: no rendering
  std::string texto;  // UTF-8; empty: no text
};

// The name is for the failure message alone and has to match the method PedeRelatorio calls for
// the same type. The last return covers kLeiaute and keeps a result on every path.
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
  // With an error code the test does not throw: a missing or unreadable neighbour counts as
  // absent, and so does a directory called lintor. The bare name is then left to the PATH search.
  std::error_code erro;
  if (std::filesystem::is_regular_file(vizinho, erro)) return vizinho.string();
  return "lintor";
}

// Has the viewer write the PDF. Its messages are diagnostics: they go to
// standard error, and only when it fails; the command's output stays the
// paths it wrote.
int RodaLintor(const std::string& caminho, const std::string& pdf) {
  // Two failures are told apart: hr says that lintor could not be run, status that it ran and
  // ended with an error. The captured output is dropped when it succeeds.
  const std::string lintor = ProgramaLintor();
  std::string saida;
  int status = 0;
  const HRESULT hr =
      qv::platform::RunCaptured(lintor, {"-E" + caminho, "--pdf", pdf}, saida, &status);
  if (FAILED(hr)) return FalhaServidor("não foi possível executar " + lintor, hr);
  if (status != 0) {
    std::cerr << saida << "in68: " << lintor << " terminou com o código " << status << "\n";
    return kSaidaFalhaServidor;
  }
  return kSaidaOk;
}

// Has the viewer lay the report out as text (UTF-8, as it draws the PDF)
// and writes it to `destino`, or to standard output for "-".
int EscreveTexto(const std::string& caminho, const std::string& destino) {
  // The captured output has two uses. With status 0 it is the laid-out report; otherwise it is
  // taken as lintor's messages and goes to standard error, so a failed run leaves the destination
  // untouched.
  const std::string lintor = ProgramaLintor();
  std::string texto;
  int status = 0;
  const HRESULT hr = qv::platform::RunCaptured(lintor, {"-E" + caminho, "--texto"}, texto, &status);
  if (FAILED(hr)) return FalhaServidor("não foi possível executar " + lintor, hr);
  if (status != 0) {
    std::cerr << texto << "in68: " << lintor << " terminou com o código " << status << "\n";
    return kSaidaFalhaServidor;
  }
  if (destino == "-") {
    std::cout << texto;
    // The flush comes before the stream is tested, so a closed pipe or a full disk shows in the
    // exit status.
    std::cout.flush();
    return std::cout ? kSaidaOk : kSaidaFalhaServidor;
  }
  std::ofstream arquivo(destino, std::ios::binary | std::ios::trunc);
  arquivo << texto;
  // Closing writes what is still buffered and marks the stream if that fails, so the test has to
  // come after it.
  arquivo.close();
  if (!arquivo) {
    std::cerr << "in68: não foi possível gravar " << destino << "\n";
    return kSaidaFalhaServidor;
  }
  return kSaidaOk;
}

// The directory a -o path names ("" for none, "-" or a plain name).
std::string DiretorioDoDestino(const std::string& destino) {
  // "/tmp/r.txt" gives "/tmp", and a name without a directory gives ".", the current one. An empty
  // result tells DestinoValido that there is nothing to check.
  if (destino.empty() || destino == "-") return "";
  const std::string pasta = std::filesystem::path(destino).parent_path().string();
  return pasta.empty() ? "." : pasta;
}

// The bytes are kept as they are, in code page 1252. A file that cannot be opened gives an empty
// string.
std::string LeTexto(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// Copies a file to standard output and removes it.
int EntregaNaSaida(const std::string& caminho) {
  {
    std::ifstream arquivo(caminho, std::ios::binary);
    // Nothing has been written yet at this point, so standard output stays empty when the file
    // cannot be opened. The enclosing block closes the file before it is removed.
    if (!arquivo) return FalhaServidor("não foi possível ler " + caminho, QVARQ_FILENOTFOUND);
    std::cout << arquivo.rdbuf();
    std::cout.flush();
  }
  std::error_code erro;
  std::filesystem::remove(caminho, erro);
  return std::cout ? kSaidaOk : kSaidaFalhaServidor;
}

// Moves the report from the reports directory to where the user asked;
// across file systems, by a copy.
int Move(const std::string& origem, const std::string& destino) {
  std::error_code erro;
  std::filesystem::rename(origem, destino, erro);
  // A rename fails between file systems, and the copy then takes over. It replaces an existing
  // destination, as the rename does, and the original is removed only once the copy is complete,
  // so a failed copy leaves the report where it was.
  if (erro) {
    erro.clear();
    std::filesystem::copy_file(origem, destino, std::filesystem::copy_options::overwrite_existing,
                               erro);
    if (!erro) std::filesystem::remove(origem, erro);
  }
  if (erro) {
    std::cerr << "in68: não foi possível gravar " << destino << ": " << TextoErroSistema(erro)
              << "; o relatório ficou em " << origem << "\n";
    return kSaidaFalhaServidor;
  }
  return kSaidaOk;
}

// Steps that need no server come first: the request, the outputs and the destination. Once the
// server has written the report, what remains is to find it, see that it lists something and
// deliver it.
int Executa(TipoRelatorio tipo, const OpcoesRelatorio& opcoes) {
  PedidoRelatorio pedido;
  if (std::string erro; !MontaPedido(tipo, opcoes.modulo, opcoes.inicial, opcoes.final_,
                                     opcoes.unico, opcoes.nome, pedido, erro)) {
    return UsoInvalido(erro);
  }
  // The comparisons add up as numbers, so two or more outputs sent to standard output are refused
  // and one is accepted.
  if ((pedido.destino == "-") + (opcoes.pdf == "-") + (opcoes.texto == "-") > 1) {
    return UsoInvalido("só um de -o -, --pdf - e --texto - pode ir para a saída padrão");
  }
  // A missing directory is found now rather than after the server has made a report that could not
  // be moved there.
  if (std::string erro; !DestinoValido(pedido.destino, erro)) return UsoInvalido(erro);
  // MontaPedido leaves the name empty when -o was not given. The descriptive name is built in
  // UTF-8 and converted, because the server is given code page 1252.
  if (pedido.nome.empty()) {
    pedido.nome = qv::text::Utf8ToCp1252(
        NomeDescritivo(opcoes.sessao.empresa, pedido.modulo, opcoes.sessao.versao, tipo));
  }
  ComPtr<IQVIN_Mestre> mestre;
  // The session is opened before the module is checked, and each step gives its own exit status.
  // The ComPtr holds the server's object until this function returns.
  if (const int saida = AbreMestre(opcoes.sessao, mestre); saida != kSaidaOk) return saida;
  if (const int saida = ConfereModulo(opcoes.sessao, pedido.modulo); saida != kSaidaOk) {
    return saida;
  }
  // Anything but S_OK is a failure here, including success codes such as S_FALSE.
  if (const HRESULT hr = PedeRelatorio(*mestre.get(), pedido); hr != S_OK) {
    return FalhaServidor(
        std::string("o servidor não gravou o relatório (") + NomeMetodo(tipo) + ")", hr);
  }

  // Where lavro put it: the same registry names the reports directory.
  const std::string diretorio = DiretorioRelatorios();
  if (diretorio.empty()) {
    std::cerr << "in68: aviso: o valor \"Relatorios\" não está no registro (in68 registrar o "
                 "define); o relatório está no diretório de trabalho do servidor lavro\n";
  }
  // The name is joined to the directory with nothing between them, so the registry value has to
  // end with its separator.
  const std::string caminho = TextoTerminal(diretorio + pedido.nome);
  // The server can answer S_OK with a report that has headings but no file. Such a report is
  // removed instead of delivered, and the message names the period, module and version so the user
  // can see which files to generate.
  if (!RelatorioTemArquivos(LeTexto(caminho))) {
    std::error_code erro;
    std::filesystem::remove(caminho, erro);
    std::cerr << "in68: nenhum arquivo gerado no período " << TextoMes(pedido.mes_inicial) << " a "
              << TextoMes(pedido.mes_final) << " para o módulo " << pedido.modulo << " na versão "
              << opcoes.sessao.versao
              << (tipo == TipoRelatorio::kLeiaute ? "" : " (os arquivos vazios ficam de fora)")
              << "; gere-os com in68 gerar\n";
    return kSaidaFalhaServidor;
  }
  return EntregaRelatorio(caminho, pedido.destino, opcoes.pdf, opcoes.texto);
}

void AdicionaComando(CLI::App& programa, int& saida, const char* nome, const char* descricao,
                     TipoRelatorio tipo) {
  // Each of the three commands has its own options. The callback keeps them alive by sharing the
  // pointer and copies tipo, so nothing but saida has to outlive this call.
  auto opcoes = std::make_shared<OpcoesRelatorio>();
  CLI::App* comando = programa.add_subcommand(nome, descricao);
  AdicionaOpcoesSessao(*comando, opcoes->sessao);
  comando
      ->add_option("-m,--modulo", opcoes->modulo,
                   "Módulo: CN (contabilidade), FN (financeiro), ES (estoque), EF (PX Fiscal), "
                   "PT (PX Patrimonial)")
      ->required()
      ->transform(ValidaModulo());
  comando->add_option("-i,--inicial", opcoes->inicial, "Mês inicial, MM/AAAA")->required();
  comando->add_option("-f,--final", opcoes->final_, "Mês final, MM/AAAA")->required();
  comando->add_flag("--unico", opcoes->unico,
                    "Os arquivos gerados com gerar --unico: um por tipo para o ano do mês inicial");
  comando
      ->add_option("-o,--nome", opcoes->nome,
                   "Onde gravar o relatório, a descrição que o lintor lê (sua marcação, em "
                   "código de página 1252): um nome (no diretório de relatórios), um caminho, "
                   "ou - para a saída padrão; sem ele, EMPRESA-MODULO-VERSAO-relatorio.txt no "
                   "diretório de relatórios")
      ->type_name("NOME");
  comando
      ->add_option("--pdf", opcoes->pdf,
                   "Grava também um PDF do relatório (pelo lintor) neste caminho, ou - para a "
                   "saída padrão")
      ->type_name("ARQUIVO");
  comando
      ->add_option("--texto", opcoes->texto,
                   "Grava também o texto do relatório como o lintor o dispõe (UTF-8, legível "
                   "em less, num e-mail ou num diff) neste caminho, ou - para a saída padrão")
      ->type_name("ARQUIVO");
  comando->callback([opcoes, tipo, &saida] { saida = Executa(tipo, *opcoes); });
}

}  // namespace

// The order matters: lintor reads the report at caminho, so the text and the PDF are made before
// the report is moved or streamed away. Callers must have refused more than one "-" beforehand.
// The paths written are printed one a line, in the order text, PDF, report.
int EntregaRelatorio(const std::string& caminho, const std::string& destino, const std::string& pdf,
                     const std::string& texto) {
  // Standard output holds nothing but the text or the PDF asked for there.
  const bool saida_ocupada = pdf == "-" || texto == "-";
  int saida = kSaidaOk;
  if (!texto.empty()) {
    // If the text fails nothing else is tried, and the report stays at caminho.
    if ((saida = EscreveTexto(caminho, texto)) != kSaidaOk) return saida;
    if (texto != "-" && pdf != "-") std::cout << texto << "\n";
  }
  if (!pdf.empty()) {
    // lintor is given a path to write to, so a PDF for standard output is first made beside the
    // report, as caminho with ".pdf" added, and EntregaNaSaida then copies it out and removes it.
    const std::string arquivo_pdf = pdf == "-" ? caminho + ".pdf" : pdf;
    saida = RodaLintor(caminho, arquivo_pdf);
    if (saida == kSaidaOk) saida = pdf == "-" ? EntregaNaSaida(arquivo_pdf) : kSaidaOk;
    // The PDF's path is printed only when neither rendering is using standard output; a line of
    // text in the middle would spoil it.
    if (saida == kSaidaOk && !saida_ocupada) std::cout << arquivo_pdf << "\n";
  }
  if (saida != kSaidaOk) return saida;
  // The report itself goes last. With "-" it is copied out and removed from the reports directory,
  // and no path is printed because no file remains.
  if (destino == "-") return EntregaNaSaida(caminho);
  if (!destino.empty()) {
    // After the move the destination is the path to show, as caminho no longer exists.
    if ((saida = Move(caminho, destino)) != kSaidaOk) return saida;
    if (!saida_ocupada) std::cout << destino << "\n";
    return kSaidaOk;
  }
  if (!saida_ocupada) std::cout << caminho << "\n";
  return kSaidaOk;
}

bool DestinoValido(const std::string& destino, std::string& erro) {
  // The test covers the directory, not the right to write in it. -o /tmp/r.txt needs /tmp to
  // exist, while "-" and an empty destination pass without a look at the disk.
  if (const std::string pasta = DiretorioDoDestino(destino); !pasta.empty()) {
    std::error_code falha;
    if (!std::filesystem::is_directory(pasta, falha)) {
      erro = "-o " + destino + ": o diretório " + pasta + " não existe";
      return false;
    }
  }
  return true;
}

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

// On success one of three forms results. Without a name, nome and destino are both empty and the
// caller chooses a name; with "-" or a path, destino holds it and nome is a fresh name; with a
// plain name, nome holds it and destino is empty. When the result is false, pedido may be partly
// filled and must not be used.
bool MontaPedido(TipoRelatorio tipo, const std::string& modulo, const std::string& inicial,
                 const std::string& final_, bool unico, const std::string& nome,
                 PedidoRelatorio& pedido, std::string& erro) {
  pedido.tipo = tipo;
  pedido.modulo = qv::text::ToUpperCp1252(modulo);
  pedido.arquivo_unico = unico ? 1 : 0;
  // The initial month is read first, so if both are malformed the message is about that one.
  if (!LeMes(inicial, "inicial", pedido.mes_inicial, erro) ||
      !LeMes(final_, "final", pedido.mes_final, erro)) {
    return false;
  }
  // The months are compared as numbers, so 12/2024 comes before 01/2025 although its text sorts
  // after it. Equal months make a period of one month.
  if (pedido.mes_final < pedido.mes_inicial) {
    erro = TextoPeriodoInvertido(inicial, final_);
    return false;
  }
  // Both are cleared so that a request used before does not keep its old name or destination.
  pedido.destino.clear();
  pedido.nome.clear();
  if (nome.empty()) return true;
  // Any slash makes it a path, so "./r.txt" is written in the current directory while "r.txt" goes
  // to the reports directory.
  if (nome == "-" || nome.find('/') != std::string::npos) {
    // The server writes only plain names in the reports directory; in68
    // takes the report from there.
    pedido.destino = nome;
    pedido.nome = NovoNomeRelatorio();
    return true;
  }
  pedido.nome = qv::text::Utf8ToCp1252(nome);
  // The name is converted back and compared, since a character that code page 1252 lacks cannot
  // return as it was. "relação" survives the trip; a name with a Greek alpha does not and is
  // refused instead of being written under another name.
  if (qv::text::Cp1252ToUtf8(pedido.nome) != nome) {
    erro = "o nome \"" + nome + "\" tem caracteres fora do código de página 1252";
    return false;
  }
  return true;
}

// Looks for a line that names a file, in either of the two forms the reports use, and stops at the
// first. An empty description has none.
bool RelatorioTemArquivos(std::string_view descricao) {
  size_t inicio = 0;
  while (inicio < descricao.size()) {
    size_t fim = descricao.find('\n', inicio);
    // A last line without its line feed runs to the end of the text and is still examined.
    if (fim == std::string_view::npos) fim = descricao.size();
    const std::string_view linha = descricao.substr(inicio, fim - inicio);
    // The line must begin with D and be longer than two characters; the second is not looked at,
    // and the text starts at the third. The 9 and 18 below are the lengths of the two beginnings,
    // and a shorter line is simply cut short and does not match.
    if (linha.size() > 2 && linha[0] == 'D') {
      const std::string_view resto = linha.substr(2);
      if (resto.substr(0, 9) == "Arquivo: " || resto.substr(0, 18) == "|Nome do Arquivo: ") {
        return true;
      }
    }
    inicio = fim + 1;
  }
  return false;
}

std::string NomeDescritivo(const std::string& empresa, const std::string& modulo, int versao,
                           TipoRelatorio tipo) {
  // The third word stands for every type but the first two, so a new report type would need its
  // own case here.
  const char* relatorio = tipo == TipoRelatorio::kAcompanhamento ? "acompanhamento"
                          : tipo == TipoRelatorio::kDump         ? "dump"
                                                                 : "leiaute";
  return NomeProprioRelatorio(empresa, modulo, versao, relatorio) + ".txt";
}

// The names are already in code page 1252 and are turned into BSTRs that last for the call. A
// failed conversion is reported as out of memory before the server is reached; otherwise the
// server's own result is returned unchanged.
HRESULT PedeRelatorio(IQVIN_Mestre& mestre, const PedidoRelatorio& pedido) {
  CComBSTR modulo;
  CComBSTR nome;
  if (FAILED(modulo.AssignCp1252(pedido.modulo)) || FAILED(nome.AssignCp1252(pedido.nome))) {
    return E_OUTOFMEMORY;
  }
  // All three methods take the same arguments in the same order, with the single-file flag last.
  // kLeiaute leaves the switch and is served by the final return.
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
