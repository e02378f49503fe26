// The rules the importer applies to the scalar values of a company
// description: texts (code page 1252, no control characters, a limit in
// bytes), ISO dates inside the years the day numbers can carry, decimal
// amounts of at most four decimals, company codes.
//
//   std::string cp, motivo;
//   ValidaTexto("Caixa", Ate(51), cp, motivo)          -> true, cp == "Caixa"
//   ValidaTexto("Caixa\nGeral", Ate(51), cp, motivo)   -> false (a line break)
//   LeValor("-1234.5", valor, motivo)                          -> true, valor == -12345000
//   LeDataIso("2025-02-29", dia, motivo)                       -> false (no such day)
//
// Every refusal sets `motivo` to a sentence for the user (UTF-8, without the
// JSON path, which the caller puts in front). Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::suite::importador {

struct RegraTexto {
  size_t limite = 0;            // at most this many code page 1252 bytes
  bool permite_lf = false;      // line feeds separate lines (complements only)
  bool exige_conteudo = false;  // an empty text is refused
};

constexpr RegraTexto Ate(size_t limite) {
  RegraTexto regra;
  regra.limite = limite;
  return regra;
}
constexpr RegraTexto NaoVazioAte(size_t limite) {
  RegraTexto regra = Ate(limite);
  regra.exige_conteudo = true;
  return regra;
}
constexpr RegraTexto LinhasAte(size_t limite) {
  RegraTexto regra = Ate(limite);
  regra.permite_lf = true;
  return regra;
}

// Checks a UTF-8 text against `regra`; on success `cp1252` receives it in
// code page 1252 (one byte per character).
bool ValidaTexto(std::string_view utf8, const RegraTexto& regra, std::string& cp1252,
                 std::string& motivo);

// "YYYY-MM-DD", a real calendar day of the years kPrimeiroAnoValido to
// kUltimoAnoValido -> its day number.
bool LeDataIso(std::string_view texto, uint16_t& dia, std::string& motivo);

// "[-]digits[.1 to 4 digits]" -> currency value (ten-thousandths).
bool LeValor(std::string_view texto, int64_t& valor, std::string& motivo);

// A text of the description as a message shows it: whole when it has at
// most kCitacaoMaxima characters, else its first kCitacaoMaxima and "…", so
// that a text of any size makes a message of a line. Citado puts it between
// double quotes.
inline constexpr size_t kCitacaoMaxima = 40;
std::string Trecho(std::string_view texto);
std::string Citado(std::string_view texto);

// A company code: 1 to 23 ASCII letters, digits, "_" and "-".
bool ValidaCodigoEmpresa(std::string_view codigo, std::string& motivo);

}  // namespace qv::suite::importador
