// The command line of lintor and where it finds its files.
//
//   lintor -EIN7QX1.tmp -TV           show the report in a window
//   lintor -EIN7QX1.tmp -TI           print it (a PDF beside it without a printer)
//   lintor -E/tmp/rel.tmp --texto     the laid-out text on standard output
//   lintor -E/tmp/rel.tmp --pdf a.pdf the PDF at a.pdf
//   lintor --home /srv/corvena -EIN7QX1.tmp -TI
//   lintor -EIN7QX1.tmp -TV --nome DEMO-CN-68-dump --temporario
//                                     as the client starts it: the report's own
//                                     name shown, the file removed at the end
//
// The switches of the desktop client keep their Windows form: the file name
// follows -E directly (a separate argument is accepted too) and the mode
// follows -T; letters of E, T, V and I may be in either case. Exactly one
// output is chosen: -TV, -TI, --texto or --pdf (with or without -TI).
//
// Pure functions, except CaminhoDoRelatorio, which reads the registry; any
// thread.
#pragma once

#include <string>
#include <vector>

namespace lintor {

// Exit statuses of the program.
inline constexpr int kSaidaOk = 0;
inline constexpr int kSaidaFalha = 1;  // report missing or unreadable, output failed
inline constexpr int kSaidaUsoInvalido = 2;

enum class SaidaLintor { Visualizar, Imprimir, Texto, Pdf };

struct PedidoLintor {
  bool ajuda = false;   // -h or --help: nothing else is required
  bool versao = false;  // --version: nothing else is required
  std::string arquivo;  // the report as -E named it: a bare name or a path
  SaidaLintor saida = SaidaLintor::Visualizar;
  std::string pdf;          // --pdf destination, set only for SaidaLintor::Pdf
  std::string home;         // --home, empty when not given
  std::string nome;         // --nome: the report's own name (UTF-8), empty when not given
  bool temporario = false;  // --temporario: the report file is removed at the end
};

// Reads the arguments after the program name. false with a message in
// `erro` (UTF-8) when they do not form a request.
bool LeArgumentos(const std::vector<std::string>& argumentos, PedidoLintor& pedido,
                  std::string& erro);

// The text of --help, the version in its first line.
const char* TextoUso();
// The text of --version: "lintor 1.0.0" and a line end.
const char* TextoVersao();

// The file to read: a name without "/" lies in the reports directory
// (registry value "Relatorios", where the server writes reports; the
// current directory when it is not set); a path is used as it is.
std::string CaminhoDoRelatorio(const std::string& arquivo);

// The PDF beside a report: the same name with ".pdf" in place of its
// extension ("IN7QX1.tmp" -> "IN7QX1.pdf"), or appended when the name has
// none, or when the report itself already ends in ".pdf" (so that the PDF
// never overwrites the report).
std::string CaminhoPdfAoLado(const std::string& caminho_relatorio);

// The PDF proposed for the report: `nome`.pdf beside it when the report has
// a name of its own (--nome), else CaminhoPdfAoLado.
std::string CaminhoPdfProposto(const std::string& caminho_relatorio, const std::string& nome);

}  // namespace lintor
