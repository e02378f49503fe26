/*
 * Turns the argument list into a CQVParametros and that into the start-up state. LeParametros
 * walks the list once, so a later switch overwrites an earlier one, and it stops at the first
 * refusal. EstadoInicial narrows the user to 16 bits and relies on the upper limit LeParametros
 * has already tested.
 */
#include "client/parametros.h"

#include <cerrno>
#include <cstdlib>

#include "common/env/codigo_empresa.h"
#include "platform/text/cp1252.h"

namespace velin68 {
namespace {

// The switch text after its "-" or "/" is looked at up to 63 characters.
constexpr size_t kMaxSwitch = 63;

// The leading decimal number of the text, as atol reads it (0 when none);
// `estourou` when it does not fit 32 bits.
int64_t LeDecimal(const std::string& texto, bool& estourou) {
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would be taken for this
  // number's.
  errno = 0;
  const long long valor = std::strtoll(texto.c_str(), nullptr, 10);
  // long long holds more than 32 bits: 99999999999 is read without ERANGE and only the comparison
  // finds it.
  estourou = errno == ERANGE || valor > INT32_MAX || valor < INT32_MIN;
  return valor;
}

}  // namespace

bool LeParametros(const std::vector<std::string>& argumentos, CQVParametros& p, std::string& erro) {
  p = CQVParametros{};
  for (const std::string& argumento : argumentos) {
    if (argumento.size() < 2 || (argumento[0] != '-' && argumento[0] != '/')) continue;
    const std::string chave = argumento.substr(1, kMaxSwitch);
    const std::string resto = chave.substr(1);
    bool estourou = false;
    switch (chave[0]) {
      case 'E':
        // A bare E drops a company named earlier: -EA -E ends with none.
        if (resto.empty()) {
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
        // A negative user passes here; EstadoInicial then leaves it out, so -U-5 gives user 0.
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
  if (p.usuario > 0) estado.usuario = static_cast<uint16_t>(p.usuario);
  if (p.sessao != 0) estado.sessao = p.sessao;
  return estado;
}

}  // namespace velin68
