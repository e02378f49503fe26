/*
 * Turns the program's arguments into a checked request and works out the paths of reports and of
 * their PDFs. Parsing first collects the options in any order, then tests the combinations and
 * picks one kind of output, so an error in a single argument is reported before a clash between
 * options. Failures come back as false with a message in Portuguese for the operator. The path
 * functions work on the text of the path alone and do not look at the disk.
 */
#include "viewer/linha_comando_lintor.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "common/env/registry_paths.h"
#include "platform/text/cp1252.h"

namespace lintor {

namespace {

bool Igual(char a, char maiuscula) {
  // Accepts both cases of a letter without depending on the locale; maiuscula has to be an ASCII
  // capital.
  return a == maiuscula || a == maiuscula - 'A' + 'a';
}

// Takes the value of an option: the rest of the argument after `prefixo`
// ("-EIN1.tmp", "--pdf=a.pdf"), or, when the argument is the bare option,
// the next argument unless that is another option. false when there is none.
bool Valor(const std::vector<std::string>& argumentos, std::size_t& i, std::string_view opcao,
           std::string& valor) {
  const std::string& a = argumentos[i];
  if (a.size() > opcao.size()) {
    // "=" is a separator for long options only: "--pdf=a.pdf" gives "a.pdf" and "-EIN1.tmp" gives
    // "IN1.tmp", but "-E=x" gives "=x".
    const std::size_t inicio =
        a[opcao.size()] == '=' && opcao.size() > 2 ? opcao.size() + 1 : opcao.size();
    valor = a.substr(inicio);
    return true;
  }
  // A value that begins with "-" can therefore be given only in the attached form, as in
  // "--pdf=-a.pdf".
  if (i + 1 >= argumentos.size() || argumentos[i + 1].rfind('-', 0) == 0) return false;
  // i belongs to the caller's loop; moving it on keeps the value from being read again as an
  // argument.
  valor = argumentos[++i];
  return true;
}

bool Recusa(std::string& erro, std::string texto) {
  // The constant false lets a caller set the message and leave in one statement.
  erro = std::move(texto);
  return false;
}

}  // namespace

bool LeArgumentos(const std::vector<std::string>& argumentos, PedidoLintor& pedido,
                  std::string& erro) {
  // Clears what an earlier call left. After a failure the request may be partly filled and should
  // not be used.
  pedido = PedidoLintor{};
  erro.clear();
  bool tem_arquivo = false;
  bool visualizar = false;
  bool imprimir = false;
  bool texto = false;
  bool pdf = false;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    // Ends the parse at once, so help and version need no -E or output. An error in an argument
    // before them is still reported first.
    if (a == "-h" || a == "--help") {
      pedido.ajuda = true;
      return true;
    }
    if (a == "--version") {
      pedido.versao = true;
      return true;
    }
    if (a == "--texto") {
      texto = true;
    } else if (a == "--temporario") {
      pedido.temporario = true;
    } else if (a == "--nome" || a.rfind("--nome=", 0) == 0) {
      // The test for empty catches "--nome=", which Valor accepts as an attached value of no
      // length.
      if (!Valor(argumentos, i, "--nome", pedido.nome) || pedido.nome.empty()) {
        return Recusa(erro, "falta o nome de --nome");
      }
      // The name becomes a file name in CaminhoPdfProposto, where a "/" would lead to another
      // folder.
      if (pedido.nome.find('/') != std::string::npos) {
        return Recusa(erro, "o nome de --nome não pode ter \"/\": " + pedido.nome);
      }
    } else if (a == "--pdf" || a.rfind("--pdf=", 0) == 0) {
      if (pdf) return Recusa(erro, "--pdf repetido");
      if (!Valor(argumentos, i, "--pdf", pedido.pdf) || pedido.pdf.empty()) {
        return Recusa(erro, "falta o arquivo de --pdf");
      }
      pdf = true;
    } else if (a == "--home" || a.rfind("--home=", 0) == 0) {
      if (!Valor(argumentos, i, "--home", pedido.home) || pedido.home.empty()) {
        return Recusa(erro, "falta o diretório de --home");
      }
    } else if (a.size() >= 2 && a[0] == '-' && Igual(a[1], 'E')) {
      if (tem_arquivo) return Recusa(erro, "-E repetido");
      // The option is passed as typed, "-E" or "-e"; Valor uses just its length. The temporary
      // string lives until the call is over.
      if (!Valor(argumentos, i, a.substr(0, 2), pedido.arquivo) || pedido.arquivo.empty()) {
        return Recusa(erro, "falta o nome do relatório depois de -E");
      }
      tem_arquivo = true;
    } else if (a.size() >= 2 && a[0] == '-' && Igual(a[1], 'T')) {
      std::string modo;
      if (!Valor(argumentos, i, a.substr(0, 2), modo))
        return Recusa(erro, "falta V ou I depois de -T");
      // Catches -TV together with -TI as well as the same mode given twice.
      if (visualizar || imprimir) return Recusa(erro, "-T repetido");
      // The length test refuses "-TVI", while "-Tv" and "-T V" are accepted.
      if (modo.size() == 1 && Igual(modo[0], 'V')) {
        visualizar = true;
      } else if (modo.size() == 1 && Igual(modo[0], 'I')) {
        imprimir = true;
      } else {
        return Recusa(erro, "modo desconhecido -T" + modo + " (esperado -TV ou -TI)");
      }
    } else {
      return Recusa(erro, "argumento desconhecido: " + a);
    }
  }
  if (!tem_arquivo) return Recusa(erro, "falta -E<relatório>");
  if (texto && (visualizar || imprimir || pdf)) {
    return Recusa(erro, "--texto não se combina com -TV, -TI nem --pdf");
  }
  // --pdf together with -TI is not refused: the order of the tests below makes it write the PDF.
  if (pdf && visualizar) return Recusa(erro, "--pdf não se combina com -TV");
  if (texto) {
    pedido.saida = SaidaLintor::Texto;
  } else if (pdf) {
    pedido.saida = SaidaLintor::Pdf;
  } else if (imprimir) {
    pedido.saida = SaidaLintor::Imprimir;
  } else if (visualizar) {
    pedido.saida = SaidaLintor::Visualizar;
  } else {
    return Recusa(erro, "falta a saída: -TV, -TI, --texto ou --pdf ARQUIVO");
  }
  return true;
}

const char* TextoUso() {
  // The compiler joins these pieces into one constant, so QV_VERSAO has to be a string literal.
  // Changes to the options in LeArgumentos need the same change here.
  return "lintor " QV_VERSAO
         ": o visualizador dos relatórios do servidor lavro\n"
         "uso: lintor [--home DIR] -E<relatório> (-TV | -TI | --texto | --pdf ARQUIVO)\n"
         "            [--nome NOME] [--temporario]\n"
         "  -E<relatório>   descrição de relatório; um nome sem \"/\" é procurado no\n"
         "                  diretório de relatórios (valor \"Relatorios\" do registro)\n"
         "  -TV             mostra o relatório numa janela\n"
         "  -TI             imprime na impressora padrão; sem impressora, grava um PDF\n"
         "                  ao lado do relatório\n"
         "  --texto         escreve o texto do relatório na saída padrão (UTF-8)\n"
         "  --pdf ARQUIVO   grava o PDF do relatório em ARQUIVO\n"
         "  --nome NOME     o nome do relatório no título, no PDF proposto e nas\n"
         "                  mensagens, no lugar do nome do arquivo\n"
         "  --temporario    apaga o arquivo do relatório ao terminar\n"
         "  --home DIR      diretório da instalação (no lugar de $CORVENA_HOME)\n"
         "  -h, --help      mostra esta ajuda; --version, a versão\n"
         "saída: 0 sucesso, 1 relatório ausente ou ilegível ou falha da saída, 2 uso inválido\n";
}

const char* TextoVersao() {
  return "lintor " QV_VERSAO "\n";
}

std::string CaminhoDoRelatorio(const std::string& arquivo) {
  // Any "/" makes it a path to be used as given, so "./IN1.tmp" reaches a report in the current
  // folder.
  if (arquivo.find('/') != std::string::npos) return arquivo;
  // No separator is put in between, so the configured folder has to end with its own. It is
  // converted because paths here are UTF-8.
  return qv::text::Cp1252ToUtf8(DiretorioRelatorios()) + arquivo;
}

std::string CaminhoPdfAoLado(const std::string& caminho_relatorio) {
  const std::size_t barra = caminho_relatorio.rfind('/');
  const std::size_t inicio_nome = barra == std::string::npos ? 0 : barra + 1;
  const std::size_t ponto = caminho_relatorio.rfind('.');
  std::string pdf = caminho_relatorio;
  // The dot must come after the first character of the file name: "/a.b/rel" keeps its folder
  // whole, and ".tmp" becomes ".tmp.pdf" and not ".pdf".
  if (ponto != std::string::npos && ponto > inicio_nome) pdf.erase(ponto);
  pdf += ".pdf";
  // Keeps the PDF from replacing its own report: "x.pdf" gives "x.pdf.pdf".
  if (pdf == caminho_relatorio) pdf += ".pdf";
  return pdf;
}

std::string CaminhoPdfProposto(const std::string& caminho_relatorio, const std::string& nome) {
  if (nome.empty()) return CaminhoPdfAoLado(caminho_relatorio);
  const std::size_t barra = caminho_relatorio.rfind('/');
  const std::string diretorio =
      barra == std::string::npos ? std::string() : caminho_relatorio.substr(0, barra + 1);
  // The name is not searched for an extension, so a dot in it stays: "/srv/rel/IN1.tmp" with the
  // name "v1.2" gives "/srv/rel/v1.2.pdf".
  std::string pdf = diretorio + nome + ".pdf";
  // Never over the report itself.
  if (pdf == caminho_relatorio) pdf += ".pdf";
  return pdf;
}

}  // namespace lintor
