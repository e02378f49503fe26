#include "tools/in68/cli_pt.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace in68 {
namespace {

bool Comeca(std::string_view texto, std::string_view prefixo) {
  return texto.substr(0, prefixo.size()) == prefixo;
}

bool Termina(std::string_view texto, std::string_view sufixo) {
  // The size test must come first: for a text shorter than the suffix the subtraction would wrap
  // around and substr would throw.
  return texto.size() >= sufixo.size() && texto.substr(texto.size() - sufixo.size()) == sufixo;
}

// CLI11 lists unexpected arguments last to first; they are given back in the
// order they were typed.
std::string NaOrdem(std::string_view lista) {
  // Splits at white space, so "dois um" comes back as "um dois".
  std::vector<std::string> pecas;
  std::istringstream entrada{std::string(lista)};
  for (std::string peca; entrada >> peca;) pecas.push_back(peca);
  std::reverse(pecas.begin(), pecas.end());
  std::string texto;
  for (const std::string& peca : pecas) texto += (texto.empty() ? "" : " ") + peca;
  return texto;
}

// Characters of a UTF-8 text: bytes that do not continue a sequence.
size_t Largura(std::string_view texto) {
  size_t largura = 0;
  for (const char c : texto) {
    // Continuation bytes have the form 10xxxxxx. "NÚMERO" is seven bytes but counts six.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++largura;
  }
  return largura;
}

void Troca(std::string& texto, std::string_view de, std::string_view para) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // cannot loop. The searched text must not be empty.
  for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size())) {
    texto.replace(p, de.size(), para);
  }
}

}  // namespace

std::string FormatadorPt::make_option(const CLI::Option* opcao, bool posicional) const {
  const std::string nome = "  " + make_option_name(opcao, posicional) + make_option_opts(opcao);
  const std::string descricao = make_option_desc(opcao);
  const size_t largura = Largura(nome);
  std::string linha = nome;
  // A name that fills the column exactly also gets its own line, or the description would touch
  // it. At width 34, a name of 33 characters is followed by one space.
  if (largura >= column_width_) {
    linha += "\n" + std::string(column_width_, ' ');
  } else {
    linha += std::string(column_width_ - largura, ' ');
  }
  for (const char c : descricao) {
    linha += c;
    // Later lines of a description start in the same column as its first.
    if (c == '\n') linha += std::string(column_width_, ' ');
  }
  return linha + "\n";
}

std::string FormatadorPt::make_option_opts(const CLI::Option* opcao) const {
  std::string texto = CLI::Formatter::make_option_opts(opcao);
  // The labels set in the constructor match a bare type name only. A type joined to a validator,
  // as in "INT:[0 a 9]", misses them and is replaced here; the leading space keeps "UINT:" from
  // matching.
  Troca(texto, " INT:", " NÚMERO:");
  Troca(texto, " TEXT:", " TEXTO:");
  return texto;
}

std::string FormatadorPt::make_description(const CLI::App* comando) const {
  // The program itself has no parent and keeps CLI11's own heading; only commands get the version
  // line.
  if (comando->get_parent() == nullptr) return CLI::Formatter::make_description(comando);
  return versao_ + ", " + comando->get_name() + ": " + comando->get_description() + "\n";
}

FormatadorPt::FormatadorPt(std::string versao) : versao_(std::move(versao)) {
  label("Usage", "Uso");
  label("OPTIONS", "OPÇÕES");
  label("SUBCOMMAND", "COMANDO");
  label("SUBCOMMANDS", "COMANDOS");
  label("REQUIRED", "(obrigatório)");
  label("Positionals", "Argumentos");
  label("Env", "Variável");
  label("Needs", "Exige");
  label("Excludes", "Exclui");
  label("TEXT", "TEXTO");
  label("INT", "NÚMERO");
  label("UINT", "NÚMERO");
  label("FLOAT", "NÚMERO");
  label("BOOLEAN", "SIM/NÃO");
  column_width(34);
}

void PreparaPortugues(CLI::App& programa, const std::string& versao) {
  programa.formatter(std::make_shared<FormatadorPt>(versao));
  // Set before the two flags below, because an option copies the defaults when it is created.
  programa.option_defaults()->group("Opções");
  programa.set_help_flag("-h,--help", "Mostra esta ajuda e termina");
  programa.set_version_flag("--version", versao, "Mostra a versão e termina");
}

void PreparaComando(CLI::App& comando) {
  comando.group("Comandos");
  comando.set_help_flag("-h,--help", "Mostra esta ajuda e termina");
}

namespace {

bool FaltaComando(const CLI::ParseError& erro) {
  const std::string texto = erro.what();
  return dynamic_cast<const CLI::RequiredError*>(&erro) != nullptr &&
         (texto == "A subcommand is required" || Comeca(texto, "Requires at least"));
}

}  // namespace

std::string MensagemErro(const CLI::ParseError& erro, const CLI::App& programa,
                         const std::vector<std::string>& argumentos,
                         const std::vector<std::string>& opcoes_com_valor) {
  if (!FaltaComando(erro)) return MensagemErro(erro);
  std::string comandos;
  for (const CLI::App* comando : programa.get_subcommands({})) {
    comandos += (comandos.empty() ? "" : ", ") + comando->get_name();
  }
  std::string no_lugar;
  for (size_t i = 0; i < argumentos.size() && no_lugar.empty(); ++i) {
    const std::string& a = argumentos[i];
    bool com_valor = false;
    for (const std::string& opcao : opcoes_com_valor) {
      if (a == opcao) {
        com_valor = true;
        ++i;  // its value
      } else if (Comeca(a, opcao + "=")) {
        com_valor = true;
      }
    }
    if (!com_valor) no_lugar = a;
  }
  const std::string lista = "; os comandos são: " + comandos + " (in68 COMANDO --help)";
  if (no_lugar.empty()) return "falta o comando" + lista;
  if (no_lugar[0] == '-') return "opção desconhecida: " + no_lugar + lista;
  return "comando desconhecido: " + no_lugar + lista;
}

std::string MensagemErro(const CLI::ParseError& erro) {
  const std::string texto = erro.what();
  if (dynamic_cast<const CLI::RequiredError*>(&erro) != nullptr) {
    if (FaltaComando(erro)) return "falta o comando; os comandos estão em in68 --help";
    if (Termina(texto, " is required")) {
      return "falta " + texto.substr(0, texto.size() - 12) + ", que é obrigatória";
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&erro) != nullptr) {
    const size_t dois_pontos = texto.find(": ");
    if (dois_pontos != std::string::npos) {
      const std::string lista = NaOrdem(std::string_view(texto).substr(dois_pontos + 2));
      return (lista.find(' ') == std::string::npos ? "argumento não esperado: "
                                                   : "argumentos não esperados: ") +
             lista + " (veja --help)";
    }
  }
  if (dynamic_cast<const CLI::ConversionError*>(&erro) != nullptr) {
    if (Comeca(texto, "Could not convert: ")) {
      const std::string resto = texto.substr(19);
      const size_t igual = resto.find(" = ");
      if (igual != std::string::npos) {
        return resto.substr(0, igual) + ": valor inválido \"" + resto.substr(igual + 3) + "\"";
      }
    }
    if (Termina(texto, ": too many inputs for a flag")) {
      return texto.substr(0, texto.size() - 28) + ": esta opção não leva valor";
    }
    return "valor inválido: " + texto;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&erro) != nullptr) {
    const size_t dois_pontos = texto.find(": ");
    if (dois_pontos != std::string::npos && Termina(texto, " missing")) {
      return texto.substr(0, dois_pontos) + ": falta o valor";
    }
    if (dois_pontos != std::string::npos) {
      return texto.substr(0, dois_pontos) + ": número de valores errado";
    }
    return "número de valores errado: " + texto;
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&erro) != nullptr) {
    const size_t meio = texto.find(" excludes ");
    if (meio != std::string::npos) {
      return texto.substr(0, meio) + " não pode ser usada com " + texto.substr(meio + 10);
    }
  }
  if (dynamic_cast<const CLI::RequiresError*>(&erro) != nullptr) {
    const size_t meio = texto.find(" requires ");
    if (meio != std::string::npos) {
      return texto.substr(0, meio) + " exige " + texto.substr(meio + 10);
    }
  }
  // The validators of this program already speak Portuguese.
  if (dynamic_cast<const CLI::ValidationError*>(&erro) != nullptr) return texto;
  return "linha de comando inválida: " + texto;
}

CLI::Validator Intervalo(int minimo, int maximo) {
  // The bounds are captured by value because the validator runs during the parse, after this
  // function has returned. An empty result means accepted.
  return CLI::Validator(
      [minimo, maximo](std::string& valor) -> std::string {
        try {
          size_t lidos = 0;
          const long numero = std::stol(valor, &lidos);
          // Both bounds are included. Comparing the characters read with the length refuses
          // "12abc", which stol would take as 12; text that is no number, or too large a one,
          // throws and gets the same refusal.
          if (lidos == valor.size() && numero >= minimo && numero <= maximo) return "";
        } catch (const std::exception&) {
        }
        return "\"" + valor + "\" não é um número de " + std::to_string(minimo) + " a " +
               std::to_string(maximo);
      },
      "[" + std::to_string(minimo) + " a " + std::to_string(maximo) + "]");
}

CLI::Validator UmDe(const std::vector<int>& valores) {
  std::string lista;
  for (size_t i = 0; i < valores.size(); ++i) {
    // Puts " ou " before the last value and commas before the others: "68 ou 86", or "1, 2 ou 3"
    // for three values.
    lista += (i == 0 ? "" : i + 1 == valores.size() ? " ou " : ", ") + std::to_string(valores[i]);
  }
  return CLI::Validator(
      [valores, lista](std::string& valor) -> std::string {
        for (const int v : valores) {
          // Compared as text, so "068" is refused although it equals 68 as a number.
          if (valor == std::to_string(v)) return "";
        }
        return "\"" + valor + "\" não vale; use " + lista;
      },
      "{" + lista + "}");
}

}  // namespace in68
