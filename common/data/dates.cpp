#include "common/data/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Index = month 1-12; 0 and 13 are guards that the conversions may reach
// (month 0 of a year, day 0 of a month, month 13 typed by a user).
constexpr uint16_t kDiasNoMes[14] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
constexpr uint16_t kDiasAntesDoMes[14] = {0,   0,   31,  59,  90,  120, 151,
                                          181, 212, 243, 273, 304, 334, 365};
constexpr uint16_t kMaiorMesDaTabela = 13;

// Text up to its first terminator, as the C text it stands for.
std::string_view AteTerminador(std::string_view texto) {
  const size_t fim = texto.find('\0');
  return fim == std::string_view::npos ? texto : texto.substr(0, fim);
}

// The number at the start of a field, read as atoi reads it: leading blanks,
// an optional sign, then digits up to the first other character.
int LeNumero(std::string_view campo) {
  size_t i = 0;
  while (i < campo.size() && (campo[i] == ' ' || (campo[i] >= '\t' && campo[i] <= '\r'))) ++i;
  bool negativo = false;
  if (i < campo.size() && (campo[i] == '+' || campo[i] == '-')) {
    negativo = campo[i] == '-';
    ++i;
  }
  int valor = 0;
  for (; i < campo.size() && campo[i] >= '0' && campo[i] <= '9'; ++i) {
    valor = valor * 10 + (campo[i] - '0');
  }
  return negativo ? -valor : valor;
}

// Characters [inicio, inicio + tamanho) of a text, as much of them as it has.
std::string_view Trecho(std::string_view texto, size_t inicio, size_t tamanho) {
  return inicio < texto.size() ? texto.substr(inicio, tamanho) : std::string_view();
}

// Two-digit years: 27-99 are 1927-1999, 0-26 are 2000-2026.
uint16_t AnoDeQuatroDigitos(uint16_t aa) {
  return static_cast<uint16_t>(aa > 26 ? aa + 1900 : aa + 2000);
}

// The four-digit year of a year offset from 1848 (16-bit, as it wraps).
uint16_t AnoDoDeslocamento(uint16_t deslocamento) {
  const uint16_t aa =
      static_cast<uint16_t>(deslocamento <= 151 ? deslocamento - 52 : deslocamento - 152);
  return static_cast<uint16_t>(aa < 27 ? 2000 + aa : 1900 + aa);
}

void CopiaLimitada(const char* origem, char* destino, size_t tamanho) {
  if (destino == nullptr || tamanho == 0) return;
  const size_t n = std::min(std::strlen(origem), tamanho - 1);
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
}

std::string SemBarras(const std::string& texto) {
  std::string saida;
  for (char c : texto) {
    if (c != '/') saida += c;
  }
  return saida;
}

}  // namespace

uint16_t DiaParaNumero(uint16_t dia, uint16_t mes, uint16_t ano) {
  if (dia == 0 && mes == 0 && ano == 0) return 0;
  if (mes > kMaiorMesDaTabela) return 0;
  const uint16_t aa = ano % 100;
  if (dia > kDiasNoMes[mes]) dia = kDiasNoMes[mes];
  if (mes == 2 && dia == 29 && aa % 4 != 0) dia = 28;
  uint32_t numero =
      (aa + 3u) / 4u + kDiasAntesDoMes[mes] + 365u * aa + dia + (aa >= 27 ? 18993u : 55518u);
  if (mes > 2 && aa % 4 == 0) numero += 1;
  return static_cast<uint16_t>(numero);
}

void NumeroParaDia(uint16_t numero, uint16_t* dia, uint16_t* mes, uint16_t* ano) {
  uint16_t d = 0;
  uint16_t m = 0;
  uint16_t a = 0;
  if (numero != 0) {
    uint16_t deslocamento = static_cast<uint16_t>(numero / 365.25);
    uint16_t resto = static_cast<uint16_t>(numero - 365u * deslocamento - (deslocamento + 3u) / 4u);
    if (resto == 0) {
      d = 31;
      m = 12;
      deslocamento = static_cast<uint16_t>(deslocamento - 1);
    } else if (resto <= 31) {
      d = resto;
      m = 1;
    } else if (resto <= 59) {
      d = static_cast<uint16_t>(resto - 31);
      m = 2;
    } else {
      if (deslocamento % 4 == 0) --resto;
      if (resto == 59) {
        d = 29;
        m = 2;
      } else {
        for (uint16_t mm = 3; mm <= 12; ++mm) {
          if (resto <= kDiasAntesDoMes[mm + 1]) {
            d = static_cast<uint16_t>(resto - kDiasAntesDoMes[mm]);
            m = mm;
            break;
          }
        }
        if (m == 0) return;  // past the last day of the year: no date
      }
    }
    a = AnoDoDeslocamento(deslocamento);
  }
  if (dia != nullptr) *dia = d;
  if (mes != nullptr) *mes = m;
  if (ano != nullptr) *ano = a;
}

uint16_t MesParaNumero(uint16_t mes, uint16_t ano) {
  if (mes == 0 && ano == 0) return 0;
  const uint16_t aa = ano % 100;
  return static_cast<uint16_t>(mes + 12u * aa + (aa < 27 ? 1824u : 624u));
}

uint16_t NumeroParaMes(uint16_t numero, uint16_t* mes, uint16_t* ano) {
  uint16_t m = 0;
  uint16_t a = 0;
  if (numero != 0) {
    uint16_t anos = numero / 12;
    m = numero % 12;
    if (m == 0) {
      m = 12;
      --anos;
    }
    a = AnoDoDeslocamento(anos);
  }
  if (mes != nullptr) *mes = m;
  if (ano != nullptr) *ano = a;
  return a;
}

uint16_t MesDoDia(uint16_t numero) {
  uint16_t mes = 0;
  uint16_t ano = 0;
  NumeroParaDia(numero, nullptr, &mes, &ano);
  return MesParaNumero(mes, ano);
}

uint16_t DiaDoMes(uint16_t dia, uint16_t mes) {
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaMes(mes, &m, &ano);
  return DiaParaNumero(dia, m, ano);
}

uint16_t UltimoDiaDoMes(uint16_t mes) {
  if (mes == 0) return 0;
  // DiaParaNumero cuts day 31 to the month's last day, February included.
  return DiaDoMes(31, mes);
}

MesDoPeriodo MesesDoPeriodo::iterator::operator*() const {
  const uint16_t mes = static_cast<uint16_t>(mes_);
  return MesDoPeriodo{mes, DiaDoMes(1, mes), UltimoDiaDoMes(mes)};
}

void FormataMes(uint16_t mes, char* buffer, size_t tamanho, bool quatro_digitos) {
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaMes(mes, &m, &ano);
  const unsigned aa = ano % 100u;
  char texto[32];
  if (quatro_digitos) {
    std::snprintf(texto, sizeof texto, "%02u/%s%02u", unsigned{m}, aa > 26 ? "19" : "20", aa);
  } else {
    std::snprintf(texto, sizeof texto, "%02u/%02u", unsigned{m}, aa);
  }
  CopiaLimitada(texto, buffer, tamanho);
}

std::string FormataMes(uint16_t mes, bool quatro_digitos) {
  char texto[16];
  FormataMes(mes, texto, sizeof texto, quatro_digitos);
  return texto;
}

void FormataDia(uint16_t numero, char* buffer, size_t tamanho, bool quatro_digitos) {
  uint16_t d = 0;
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaDia(numero, &d, &m, &ano);
  const unsigned aa = ano % 100u;
  char texto[32];
  if (quatro_digitos) {
    const char* seculo = (d == 0 && m == 0 && aa == 0) ? "00" : (aa > 26 ? "19" : "20");
    std::snprintf(texto, sizeof texto, "%02u/%02u/%s%02u", unsigned{d}, unsigned{m}, seculo, aa);
  } else {
    std::snprintf(texto, sizeof texto, "%02u/%02u/%02u", unsigned{d}, unsigned{m}, aa);
  }
  CopiaLimitada(texto, buffer, tamanho);
}

std::string FormataDia(uint16_t numero, bool quatro_digitos) {
  char texto[16];
  FormataDia(numero, texto, sizeof texto, quatro_digitos);
  return texto;
}

std::string FormataMesMMAA(uint16_t mes) {
  return SemBarras(FormataMes(mes, false));
}

std::string FormataDiaDDMMAAAA(uint16_t numero) {
  return SemBarras(FormataDia(numero, true));
}

uint16_t LeMesTexto(std::string_view texto) {
  texto = AteTerminador(texto);
  const uint16_t mes = static_cast<uint16_t>(LeNumero(Trecho(texto, 0, 2)));
  const uint16_t aa = static_cast<uint16_t>(LeNumero(Trecho(texto, 3, 2)));
  uint16_t ano = 0;
  if (mes != 0 || aa != 0) ano = AnoDeQuatroDigitos(aa);
  return MesParaNumero(mes, ano);
}

uint16_t LeDiaTexto(std::string_view texto) {
  constexpr size_t kMaximoDeCaracteres = 14;
  char digitos[kMaximoDeCaracteres + 1];
  const size_t n = SoDigitos(Trecho(texto, 0, kMaximoDeCaracteres), digitos, sizeof digitos);
  std::string_view ddmmaa(digitos, n);
  if (n == 8) {  // DDMMYYYY: keep the year's last two digits
    const std::string_view seculo = ddmmaa.substr(4, 2);
    if (seculo != "19" && seculo != "20") return 0;
    digitos[4] = digitos[6];
    digitos[5] = digitos[7];
    ddmmaa = std::string_view(digitos, 6);
  }
  const uint16_t dia = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 0, 2)));
  const uint16_t mes = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 2, 2)));
  const uint16_t aa = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 4, 2)));
  uint16_t ano = 0;
  if (dia != 0 || mes != 0 || aa != 0) ano = AnoDeQuatroDigitos(aa);
  return DiaParaNumero(dia, mes, ano);
}

size_t SoDigitos(std::string_view origem, char* destino, size_t tamanho) {
  if (destino == nullptr || tamanho == 0) return 0;
  size_t n = 0;
  for (char c : AteTerminador(origem)) {
    if (n + 1 >= tamanho) break;
    if (c >= '0' && c <= '9') destino[n++] = c;
  }
  destino[n] = '\0';
  return n;
}

std::string SoDigitos(std::string_view origem) {
  std::string digitos;
  for (char c : AteTerminador(origem)) {
    if (c >= '0' && c <= '9') digitos += c;
  }
  return digitos;
}
