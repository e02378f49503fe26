// The command line's frame in Portuguese: the help texts CLI11 lays out
// (usage line, groups, labels) and the messages of its parse errors.
//
//   CLI::App programa{...};
//   in68::PreparaPortugues(programa);          // before the commands are added
//   try { programa.parse(argc, argv); }
//   catch (const CLI::ParseError& e) { std::cerr << in68::MensagemErro(e) << "\n"; }
//
// Pure functions; one thread.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace in68 {

// CLI11's help formatter with Portuguese labels.
class FormatadorPt : public CLI::Formatter {
 public:
  // `versao` ("in68 1.0.0") opens the help of every command.
  explicit FormatadorPt(std::string versao);
  std::string make_description(const CLI::App* comando) const override;
  // The option's line, its column padded by characters (not bytes) and its
  // value type in Portuguese.
  std::string make_option(const CLI::Option* opcao, bool posicional) const override;
  std::string make_option_opts(const CLI::Option* opcao) const override;

 private:
  std::string versao_;
};

// Gives the program (and every command added afterwards) the Portuguese
// formatter, the option group "Opções", the help flag -h/--help and, on the
// program itself, --version.
void PreparaPortugues(CLI::App& programa, const std::string& versao);

// Gives one command the same help flag and group as the program.
void PreparaComando(CLI::App& comando);

// The Portuguese text of a parse error (without the "in68: " prefix).
std::string MensagemErro(const CLI::ParseError& erro);
// The same, knowing the program and its arguments as typed (without the
// program's name): a line without a command names what stood in its place,
// "comando desconhecido: gerra" or "opção desconhecida: -V" (or "falta o
// comando" when nothing did), and lists the program's commands. An option
// of the program that takes a value (`opcoes_com_valor`, "--home") is passed
// over with its value.
std::string MensagemErro(const CLI::ParseError& erro, const CLI::App& programa,
                         const std::vector<std::string>& argumentos,
                         const std::vector<std::string>& opcoes_com_valor);

// Validators whose refusals are Portuguese.
CLI::Validator Intervalo(int minimo, int maximo);
CLI::Validator UmDe(const std::vector<int>& valores);

}  // namespace in68
