/*
 * Turns the command line into the state the application starts with, in two steps. LeParametros
 * scans the arguments, checks them and fills a CQVParametros, or stops at the first bad value with
 * a message; EstadoInicial then copies over only the values that count as given. TextoSemJanela is
 * a separate scan for the help and version switches, which LeParametros itself ignores.
 */
#include "client/parametros.h"

#include <cerrno>
#include <cstdlib>

#include "common/env/company_code.h"
#include "platform/text/cp1252.h"

namespace velin68 {
namespace {

// The switch text after its "-" or "/" is looked at up to 63 characters.
constexpr size_t kMaxSwitch = 63;

// The leading decimal number of the text, as atol reads it (0 when none);
// `estourou` when it does not fit 32 bits.
int64_t LeDecimal(const std::string& texto, bool& estourou) {
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look too large.
  errno = 0;
  const long long valor = std::strtoll(texto.c_str(), nullptr, 10);
  estourou = errno == ERANGE || valor > INT32_MAX || valor < INT32_MIN;
  return valor;
}

}  // namespace

bool LeParametros(const std::vector<std::string>& argumentos, CQVParametros& p, std::string& erro) {
  // Starts from empty values, so nothing from an earlier call survives.
  p = CQVParametros{};
  for (const std::string& argumento : argumentos) {
    // A lone "-" has no switch letter; without the size test, chave would be empty and
    // chave.substr(1) would throw.
    if (argumento.size() < 2 || (argumento[0] != '-' && argumento[0] != '/')) continue;
    const std::string chave = argumento.substr(1, kMaxSwitch);
    const std::string resto = chave.substr(1);
    bool estourou = false;
    switch (chave[0]) {
      case 'E':
        if (resto.empty()) {
          // A bare -E is accepted and undoes an earlier one: "-EA -E" ends with no company.
          p.empresa.clear();
        } else if (std::string motivo; !CodigoEmpresaValido(resto, &motivo)) {
          erro = qv::text::Cp1252ToUtf8(motivo);
          return false;
        } else {
          p.empresa = resto;
        }
        break;
      case 'L': {
        const int64_t sessao = LeDecimal(resto, estourou);
        if (estourou) {
          erro = "A sessão \"" + qv::text::Cp1252ToUtf8(resto) + "\" não cabe em 32 bits.";
          return false;
        }
        p.sessao = static_cast<int32_t>(sessao);
        break;
      }
      case 'U': {
        const int64_t usuario = LeDecimal(resto, estourou);
        // Negative numbers that fit 32 bits pass this test; EstadoInicial then leaves them out, so
        // -U-5 ends as user 0.
        if (estourou || usuario > UINT16_MAX) {
          erro = "O usuário \"" + qv::text::Cp1252ToUtf8(resto) + "\" passa de 65535.";
          return false;
        }
        p.usuario = static_cast<int32_t>(usuario);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

EstadoAplicacao EstadoInicial(const CQVParametros& p) {
  EstadoAplicacao estado;
  if (!p.empresa.empty()) {
    estado.empresa = p.empresa;
    estado.empresa_linha_comando = true;
  }
  // The cast loses nothing, because LeParametros has refused users above 65535.
  if (p.usuario > 0) estado.usuario = static_cast<uint16_t>(p.usuario);
  if (p.sessao != 0) estado.sessao = p.sessao;
  return estado;
}

const char* TextoUsoVelin68() {
  return "velin68 " QV_VERSAO
         ": o cliente de área de trabalho do servidor lavro (arquivos da IN68 e da IN86)\n"
         "uso: velin68 [--home DIR] [-E<empresa> [-U<usuário>] [-L<sessão>]]\n"
         "  sem -E          pergunta a empresa e o usuário (Arquivo > Abrir Empresa)\n"
         "  -E<empresa>     abre a empresa deste código; ela não pode ser trocada nem\n"
         "                  fechada nesta execução\n"
         "  -U<usuário>     número do usuário (1 a 65535)\n"
         "  -L<sessão>      número de uma sessão já aberta; sem ele, abre uma nova\n"
         "  --home DIR      diretório da instalação (no lugar de $CORVENA_HOME)\n"
         "  -h, --help      mostra esta ajuda; --version, a versão\n"
         "O servidor lavro precisa estar registrado: execute \"in68 registrar\".\n";
}

const char* TextoVersaoVelin68() {
  return "velin68 " QV_VERSAO "\n";
}

// The first match in argument order wins: "--version --help" gives the version text.
const char* TextoSemJanela(const std::vector<std::string>& argumentos) {
  for (const std::string& a : argumentos) {
    if (a == "--help" || a == "-h") return TextoUsoVelin68();
    if (a == "--version" || a == "-V") return TextoVersaoVelin68();
  }
  return nullptr;
}

}  // namespace velin68
