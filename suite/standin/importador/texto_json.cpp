/*
 * Checks one scalar string at a time and either converts it to the form the importer works with or
 * refuses it at the first rule it breaks. Texts are decoded character by character and rebuilt as
 * code page 1252; dates and amounts are parsed digit by digit, without locale or floating point,
 * into integers. A refused date or amount leaves the caller's output as it was, while a refused
 * text may leave part of its conversion behind. Messages that quote the input go through Citado,
 * which shortens it first.
 */
#include "suite/standin/importador/texto_json.h"

#include <cstdio>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "suite/records_company.h"

namespace qv::suite::importador {

namespace {

// Pads to four hexadecimal digits but never cuts: 0x0A gives "U+000A" and 0x1F600 gives "U+1F600".
// Eight digits, the prefix and the terminator still fit in the 16 bytes.
std::string CodigoUnicode(char32_t c) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "U+%04X", static_cast<unsigned>(c));
  return texto;
}

// Decodes the UTF-8 sequence at texto[i], advancing i; false when it is not
// well-formed (the JSON parser lets none through, the check is for callers
// that bypass it).
bool ProximoCaractere(std::string_view texto, size_t& i, char32_t& c) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // fail the mask tests and shifts below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(texto[k]); };
  const unsigned char b0 = byte(i);
  size_t n = 0;
  if (b0 < 0x80) {
    c = b0;
    n = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // The lead byte gives the top bits and each continuation byte adds six: 0xC3 0xA7 starts as 3
    // and becomes (3 << 6) | 0x27 = 0xE7, "ç".
    c = b0 & 0x1F;
    n = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    c = b0 & 0x0F;
    n = 3;
  } else if ((b0 & 0xF8) == 0xF0) {
    c = b0 & 0x07;
    n = 4;
  } else {
    return false;
  }
  // Must precede the loop, which would otherwise read past the end of a view cut in the middle of
  // a sequence.
  if (i + n > texto.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by sequence length: the smallest code point that needs that many bytes. 0xC0 0x80
  // decodes to 0, below 0x80, so the overlong form is refused, as are surrogates and values above
  // U+10FFFF.
  constexpr char32_t kMinimo[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimo[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += n;
  return true;
}

// Works on code points, not on code page 1252 bytes: U+0080 is a control, whereas "€" arrives as
// U+20AC, passes here and only later becomes the byte 0x80.
bool Controle(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

bool ValidaTexto(std::string_view utf8, const RegraTexto& regra, std::string& cp1252,
                 std::string& motivo) {
  cp1252.clear();
  cp1252.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    // Printable ASCII is itself in code page 1252: most characters of most
    // texts take this way.
    if (const unsigned char b = static_cast<unsigned char>(utf8[i]); b >= 0x20 && b < 0x7F) {
      cp1252.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    char32_t c = 0;
    if (!ProximoCaractere(utf8, i, c)) {
      motivo = "texto com UTF-8 malformado";
      return false;
    }
    // Made only for a refusal: this runs for every character of a million texts.
    const auto posicao = [&cp1252] {
      // Each accepted character has added exactly one byte, so the size plus one is the position,
      // counted from 1, of the character being refused.
      return " (caractere " + std::to_string(cp1252.size() + 1) + ")";
    };
    // Has to come before the control test, which would refuse the line feed too.
    if (c == U'\n' && regra.permite_lf) {
      cp1252.push_back('\n');
      continue;
    }
    if (Controle(c)) {
      motivo = "caractere de controle " + CodigoUnicode(c) + posicao() + " não é permitido";
      if (regra.permite_lf) motivo += "; as linhas se separam só por LF";
      return false;
    }
    const char byte = qv::text::UnicodeToCp1252(c);
    // A "?" returned for any other character means that code page 1252 has no byte for it; without
    // this test the text would be altered silently.
    if (byte == '?' && c != U'?') {
      motivo = "caractere " + CodigoUnicode(c) + posicao() + " fora da página de código 1252";
      return false;
    }
    cp1252.push_back(byte);
  }
  if (regra.exige_conteudo && cp1252.empty()) {
    motivo = "texto vazio";
    return false;
  }
  // Measured after conversion, so "ção" counts 3 although it takes 5 bytes in UTF-8. A bad
  // character anywhere is reported before an excess of length.
  if (cp1252.size() > regra.limite) {
    motivo = "texto de " + std::to_string(cp1252.size()) + " caracteres excede o limite de " +
             std::to_string(regra.limite) + " do campo";
    return false;
  }
  return true;
}

bool LeDataIso(std::string_view texto, uint16_t& dia, std::string& motivo) {
  unsigned partes[3] = {0, 0, 0};
  // The size test comes first so that the two indexed reads stay inside the text.
  bool forma = texto.size() == 10 && texto[4] == '-' && texto[7] == '-';
  const size_t inicio[3] = {0, 5, 8};
  const size_t largura[3] = {4, 2, 2};
  for (int p = 0; forma && p < 3; ++p) {
    for (size_t k = 0; forma && k < largura[p]; ++k) {
      const char c = texto[inicio[p] + k];
      forma = c >= '0' && c <= '9';
      // For a non-digit this adds a meaningless number, but forma is already false and the parts
      // are then never used.
      partes[p] = partes[p] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  if (!forma) {
    motivo = "data " + Citado(texto) + " não está na forma AAAA-MM-DD";
    return false;
  }
  const unsigned ano = partes[0], mes = partes[1], d = partes[2];
  if (ano < kPrimeiroAnoValido || ano > kUltimoAnoValido) {
    motivo = "data " + Citado(texto) + " fora dos anos de " + std::to_string(kPrimeiroAnoValido) +
             " a " + std::to_string(kUltimoAnoValido);
    return false;
  }
  constexpr unsigned kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
  // The month is tested before it indexes kDias. February gains its 29th day in 2000, divisible by
  // 400, but not in 2100.
  if (mes < 1 || mes > 12 || d < 1 || d > kDias[mes - 1] + (mes == 2 && bissexto ? 1 : 0)) {
    motivo = "data " + Citado(texto) + " não existe";
    return false;
  }
  dia = DiaParaNumero(static_cast<uint16_t>(d), static_cast<uint16_t>(mes),
                      static_cast<uint16_t>(ano));
  return true;
}

bool LeValor(std::string_view texto, int64_t& valor, std::string& motivo) {
  const auto digitos = [&](size_t& i) {
    const size_t inicio = i;
    while (i < texto.size() && texto[i] >= '0' && texto[i] <= '9') ++i;
    return texto.substr(inicio, i - inicio);
  };
  size_t i = 0;
  const bool negativo = !texto.empty() && texto[0] == '-';
  if (negativo) ++i;
  std::string_view inteira = digitos(i);
  std::string_view fracao;
  bool forma = !inteira.empty();
  if (forma && i < texto.size() && texto[i] == '.') {
    ++i;
    fracao = digitos(i);
    forma = !fracao.empty();
  }
  // Stopping short of the end means a stray character: "1e3" leaves i at 1.
  if (!forma || i != texto.size()) {
    motivo = "valor " + Citado(texto) + " não é um número decimal como \"1234.5678\"";
    return false;
  }
  if (fracao.size() > 4) {
    motivo = "valor " + Citado(texto) + " tem mais de quatro casas decimais";
    return false;
  }
  while (inteira.size() > 1 && inteira[0] == '0') inteira.remove_prefix(1);
  __int128 total = 0;
  // Sixteen integer digits and four decimals stay below 10^20, which 128 bits hold easily. With
  // leading zeros gone, a longer integer part is at least 10^16 and out of range anyway, so it is
  // not computed.
  if (inteira.size() <= 16) {
    for (char c : inteira) total = total * 10 + (c - '0');
    // Missing decimals count as zeros, so "12.5" becomes 12, then 125, and ends as 125000.
    for (size_t k = 0; k < 4; ++k) total = total * 10 + (k < fracao.size() ? fracao[k] - '0' : 0);
    // The sign is applied before the range test because the negative side reaches one unit
    // further: -922337203685477.5808 is exactly INT64_MIN.
    if (negativo) total = -total;
  }
  if (inteira.size() > 16 || total > INT64_MAX || total < INT64_MIN) {
    motivo = "valor " + Citado(texto) + " excede o limite de um valor monetário";
    return false;
  }
  valor = static_cast<int64_t>(total);
  return true;
}

std::string Trecho(std::string_view texto) {
  // Counts characters as UTF-8 starts them, so that the cut never splits one.
  size_t caracteres = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    if ((static_cast<unsigned char>(texto[i]) & 0xC0u) == 0x80u) continue;
    // The cut falls where character 41 starts, so a text of exactly 40 characters is returned
    // whole.
    if (caracteres++ == kCitacaoMaxima) return std::string(texto.substr(0, i)) + "…";
  }
  return std::string(texto);
}

std::string Citado(std::string_view texto) {
  return "\"" + Trecho(texto) + "\"";
}

bool ValidaCodigoEmpresa(std::string_view codigo, std::string& motivo) {
  const std::string citado = Citado(codigo);
  if (codigo.empty()) {
    motivo = "código de empresa vazio";
    return false;
  }
  for (char c : codigo) {
    const bool aceito = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!aceito) {
      motivo =
          "código de empresa " + citado + " só pode ter letras sem acento, dígitos, \"_\" e \"-\"";
      return false;
    }
  }
  // By now every byte is known to be ASCII, so the size in bytes is also the number of characters
  // the message states.
  if (codigo.size() > kMaxCodigoEmpresa) {
    motivo = "código de empresa " + citado + " tem " + std::to_string(codigo.size()) +
             " caracteres; o máximo é " + std::to_string(kMaxCodigoEmpresa);
    return false;
  }
  return true;
}

}  // namespace qv::suite::importador
