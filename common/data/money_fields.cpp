// The money field functions of the fixed-width files (see money.h).
#include <array>
#include <charconv>
#include <cstring>

#include "common/data/money.h"
#include "platform/currency/currency.h"

namespace {

// The integer digits and the four decimals of DigitosMoeda.
void Separa(int64_t valor, std::string& inteiro, std::string& decimais) {
  std::string digitos = DigitosMoeda(valor);
  size_t corte = digitos.size() > 4 ? digitos.size() - 4 : 0;
  inteiro = digitos.substr(0, corte);
  decimais = digitos.substr(corte);
  decimais.insert(0, 4 - decimais.size(), '0');
}

std::string Agrupa(const std::string& inteiro) {
  std::string out;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) out += '.';
    out += inteiro[i];
  }
  return out;
}

// "00" to "99", two characters each.
constexpr auto kPares = [] {
  std::array<char, 200> pares{};
  for (int i = 0; i < 100; ++i) {
    pares[2 * i] = static_cast<char>('0' + i / 10);
    pares[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pares;
}();

// The decimal digits of n right-aligned in `largura` characters, the rest
// zeros; n has at most `largura` digits. Written from the right, two digits
// at a time.
void DigitosAlinhados(uint64_t n, char* campo, size_t largura) {
  std::memset(campo, '0', largura);
  char* p = campo + largura;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, &kPares[2 * (n % 100)], 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(p - 2, &kPares[2 * n], 2);
  } else if (n > 0) {
    p[-1] = static_cast<char>('0' + n);
  }
}

uint64_t Magnitude(int64_t valor) {
  return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
}

}  // namespace

// ---- Field functions ----

size_t CampoCentavos(int64_t valor, char* campo) {
  // The quotient as "%017" PRId64 prints it: a negative one is its sign and
  // sixteen characters, or its seventeen digits when it has that many.
  const int64_t centavos = valor / 100;
  if (centavos >= 0) {
    DigitosAlinhados(static_cast<uint64_t>(centavos), campo, kLarguraCampo17);
    return kLarguraCampo17;
  }
  const uint64_t magnitude = Magnitude(centavos);
  campo[0] = '-';
  const size_t largura = magnitude >= 10'000'000'000'000'000u ? 17 : 16;
  DigitosAlinhados(magnitude, campo + 1, largura);
  return 1 + largura;
}

std::string CampoCentavos(int64_t valor) {
  char campo[kLarguraMaximaCentavos];
  return std::string(campo, CampoCentavos(valor, campo));
}

void AcrescentaCentavos(std::string& texto, int64_t valor) {
  char campo[kLarguraMaximaCentavos];
  texto.append(campo, CampoCentavos(valor, campo));
}

char IndicadorDC(int64_t valor) {
  return valor > 0 ? 'D' : 'C';
}

CampoDC CampoCentavosDC(int64_t valor) {
  // The cents of the magnitude are those of ValorCampo17.
  return CampoDC{ValorCampo17(valor), IndicadorDC(valor)};
}

std::string DigitosMoeda(int64_t valor) {
  // 1. The Brazilian text: "1234,5", "-0,25", "7".
  std::string texto;
  if (FAILED(VarTextFromCy(CY{valor}, LCID_PORTUGUESE_BRAZIL, &texto))) return "";
  // 2. Fill the decimal part (what follows the separator) to four digits.
  size_t separador = texto.find_last_not_of("0123456789-");
  size_t decimais = separador == std::string::npos ? 0 : texto.size() - separador - 1;
  if (decimais < 4) texto.append(4 - decimais, '0');
  // 3. Keep the digits.
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

bool DigitosMoeda(int64_t valor, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  std::string digitos = DigitosMoeda(valor);
  if (digitos.size() + 1 > size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, digitos.c_str(), digitos.size() + 1);
  return true;
}

std::string FormataMoeda(int64_t valor, int c) {
  // 1. Integer digits and four decimals.
  std::string inteiro, decimais;
  Separa(valor, inteiro, decimais);
  // 2. Groups of three, and the comma when decimals follow.
  std::string texto = inteiro.empty() ? "0" : Agrupa(inteiro);
  if (c > 0) texto += ',';
  // 3. The sign.
  if (valor < 0) texto.insert(0, "-");
  // 4. The first c decimals, truncated.
  decimais += "0000";
  if (c > 0) texto += decimais.substr(0, static_cast<size_t>(c));
  return texto;
}

std::string FormataMoedaCurta(int64_t valor) {
  // 1. Integer digits and four decimals.
  std::string inteiro, decimais;
  Separa(valor, inteiro, decimais);
  // 2. The comma, and the sign.
  std::string texto = (inteiro.empty() ? "0" : inteiro) + ",";
  if (valor < 0) texto.insert(0, "-");
  // 3. Two to four decimals: trailing zeros go while more than two remain.
  decimais += "000";
  while (decimais.size() > 2 && decimais.back() == '0') decimais.pop_back();
  return texto + decimais;
}

void ValorCampo17(int64_t valor, char* campo) {
  // The digits of the display text with two decimals (FormataMoeda(valor, 2)
  // without its separators and sign) are those of the magnitude in cents,
  // the decimals beyond the second cut off; the whole 64-bit range has at
  // most 17 of them. Written straight, as the files write one per record.
  DigitosAlinhados(Magnitude(valor) / 100, campo, kLarguraCampo17);
}

std::string ValorCampo17(int64_t valor) {
  std::string digitos(kLarguraCampo17, '0');
  ValorCampo17(valor, digitos.data());
  return digitos;
}

std::string CodigoComDigito(uint16_t codigo) {
  // 1. The code without leading zeros.
  char digitos[8];
  const auto [fim, erro] = std::to_chars(digitos, digitos + sizeof digitos, codigo);
  (void)erro;  // five digits at most always fit
  const size_t n = static_cast<size_t>(fim - digitos);
  // 2. Its first four digits, zero-filled on the left to four.
  char quatro[4] = {'0', '0', '0', '0'};
  if (n >= 4) {
    std::memcpy(quatro, digitos, 4);
  } else {
    std::memcpy(quatro + 4 - n, digitos, n);
  }
  auto d = [&quatro](size_t i) { return quatro[i] - '0'; };
  // 3. Weights 4, 5, 7, 6, modulo 11.
  int s = 4 * d(0) + 5 * d(1) + 7 * d(2) + 6 * d(3);
  int k = 11 - (s % 11);
  if (k > 9) k -= 10;
  // The check digit follows the code's digits.
  digitos[n] = static_cast<char>('0' + k);
  return std::string(digitos, n + 1);
}

void CompactaDigitos(std::string_view texto, unsigned char* bytes, size_t n) {
  if (bytes == nullptr) return;
  bool fim = false;  // the end of the text has been reached
  auto nibble = [&](size_t i) -> unsigned {
    if (!fim && (i >= texto.size() || texto[i] == '\0')) fim = true;
    if (fim || texto[i] == ' ') return 10;
    return static_cast<unsigned char>(texto[i]) & 0x0Fu;
  };
  for (size_t j = 0; j < n; ++j) {
    unsigned alto = nibble(2 * j);
    unsigned baixo = nibble(2 * j + 1);
    bytes[j] = static_cast<unsigned char>((alto << 4) | baixo);
  }
}

namespace {
constexpr char kCaractereDoNibble[16] = {'0', '1', '2',  '3', '4', '5', '6', '7',
                                         '8', '9', '\0', '?', '?', '-', '.', '/'};
}  // namespace

bool ExpandeDigitos(const unsigned char* bytes, size_t n, char* texto, size_t size) {
  if (texto == nullptr || size == 0) return false;
  if (bytes == nullptr || n > (size - 1) / 2) {
    texto[0] = '\0';
    return false;
  }
  for (size_t j = 0; j < n; ++j) {
    texto[2 * j] = kCaractereDoNibble[bytes[j] >> 4];
    texto[2 * j + 1] = kCaractereDoNibble[bytes[j] & 0x0F];
  }
  texto[2 * n] = '\0';
  return true;
}

std::string ExpandeDigitos(const unsigned char* bytes, size_t n) {
  std::string texto;
  if (bytes == nullptr) return texto;
  for (size_t j = 0; j < n; ++j) {
    for (unsigned nib : {static_cast<unsigned>(bytes[j] >> 4), bytes[j] & 0x0Fu}) {
      char c = kCaractereDoNibble[nib];
      if (c == '\0') return texto;
      texto += c;
    }
  }
  return texto;
}
