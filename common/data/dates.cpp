#include "common/data/dates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/data/digits.h"
#include "common/env/qv_exception.h"

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;
using std::chrono::year_month_day_last;

// Day number 0 stands for the day before day 1, 1 January of the first
// valid year; a day number is the distance from it.
constexpr sys_days kDiaZero = sys_days(year(kPrimeiroAnoValido) / 1 / 1) - days(1);
static_assert(sys_days(year(kUltimoAnoValido) / 12 / 31) - kDiaZero <= days(0xFFFF) &&
                  sys_days(year(kUltimoAnoValido + 1) / 12 / 31) - kDiaZero > days(0xFFFF),
              "the valid years are the whole years that a 16-bit day number reaches");

// Month numbers count months from the year 1848: January 1848 is 1.
constexpr int kAnoZeroDosMeses = 1848;

// Index = month 1-12; 0 and 13 are guards that the conversions may reach
// (month 0 of a year, day 0 of a month, month 13 typed by a user). Month 0
// holds no day, so any day of it is day 0 of January: 31 December of the
// year before. Month 13 is January of the year after.
constexpr uint16_t kMaiorMesDaTabela = 13;

bool AnoValido(int ano) {
  return ano >= kPrimeiroAnoValido && ano <= kUltimoAnoValido;
}

// A year as given, or the year of its two digits.
int AnoCompleto(uint16_t ano) {
  return ano < 100 ? AnoDaJanela(ano) : ano;
}

// Month number of a month and four-digit year, for any year.
uint16_t NumeroDoMes(int mes, int ano) {
  return static_cast<uint16_t>(12 * (ano - kAnoZeroDosMeses) + mes);
}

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

void CopiaLimitada(const char* origem, char* destino, size_t tamanho) {
  if (destino == nullptr || tamanho == 0) return;
  const size_t n = std::min(std::strlen(origem), tamanho - 1);
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
}

}  // namespace

uint16_t AnoDaJanela(uint16_t aa, const RelogioReal& relogio) {
  int atual = 0;
  try {
    atual = HoraLocalAtual(relogio).wYear;
  } catch (const CQVException&) {
    atual = relogio.HoraLocal().wYear;  // a simulated moment the clock cannot convert
  }
  const int fim = atual + kAnosDaJanelaAposOAnoAtual;
  return static_cast<uint16_t>(fim - ((fim - aa % 100) % 100 + 100) % 100);
}

uint16_t DiaParaNumero(uint16_t dia, uint16_t mes, uint16_t ano) {
  if (dia == 0 && mes == 0 && ano == 0) return 0;
  if (mes > kMaiorMesDaTabela) return 0;
  const int a = AnoCompleto(ano);
  if (!AnoValido(a)) return 0;
  year_month_day primeiro = year(a) / 1 / 1;
  unsigned dias_no_mes = 0;  // month 0
  if (mes == kMaiorMesDaTabela) {
    primeiro = year(a + 1) / 1 / 1;
    dias_no_mes = 31;
  } else if (mes != 0) {
    primeiro = year(a) / std::chrono::month(mes) / 1;
    dias_no_mes =
        unsigned(year_month_day_last(primeiro.year(), primeiro.month() / std::chrono::last).day());
  }
  const unsigned d = std::min<unsigned>(dia, dias_no_mes);
  const auto numero = (sys_days(primeiro) + days(d) - days(1) - kDiaZero).count();
  return static_cast<uint16_t>(numero);
}

void NumeroParaDia(uint16_t numero, uint16_t* dia, uint16_t* mes, uint16_t* ano) {
  uint16_t d = 0;
  uint16_t m = 0;
  uint16_t a = 0;
  if (numero != 0) {
    const year_month_day data(kDiaZero + days(numero));
    d = static_cast<uint16_t>(unsigned(data.day()));
    m = static_cast<uint16_t>(unsigned(data.month()));
    a = static_cast<uint16_t>(int(data.year()));
  }
  if (dia != nullptr) *dia = d;
  if (mes != nullptr) *mes = m;
  if (ano != nullptr) *ano = a;
}

uint16_t MesParaNumero(uint16_t mes, uint16_t ano) {
  if (mes == 0 && ano == 0) return 0;
  const int a = AnoCompleto(ano);
  if (!AnoValido(a)) return 0;
  return NumeroDoMes(mes, a);
}

uint16_t NumeroParaMes(uint16_t numero, uint16_t* mes, uint16_t* ano) {
  uint16_t m = 0;
  uint16_t a = 0;
  if (numero != 0) {
    m = static_cast<uint16_t>((numero - 1) % 12 + 1);
    a = static_cast<uint16_t>(kAnoZeroDosMeses + (numero - 1) / 12);
  }
  if (mes != nullptr) *mes = m;
  if (ano != nullptr) *ano = a;
  return a;
}

uint16_t MesDoDia(uint16_t numero) {
  if (numero == 0) return 0;
  uint16_t mes = 0;
  uint16_t ano = 0;
  NumeroParaDia(numero, nullptr, &mes, &ano);
  return NumeroDoMes(mes, ano);
}

uint16_t DiaDoMes(uint16_t dia, uint16_t mes) {
  if (mes == 0) return 0;
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaMes(mes, &m, &ano);
  return DiaParaNumero(dia, m, ano);
}

uint16_t UltimoDiaDoMes(uint16_t mes) {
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
  // The empty month keeps the century the two-digit window gave it: 00/2000.
  if (mes == 0) ano = 2000;
  char texto[32];
  std::snprintf(texto, sizeof texto, quatro_digitos ? "%02u/%04u" : "%02u/%02u", unsigned{m},
                quatro_digitos ? unsigned{ano} : ano % 100u);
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
  char texto[32];
  std::snprintf(texto, sizeof texto, quatro_digitos ? "%02u/%02u/%04u" : "%02u/%02u/%02u",
                unsigned{d}, unsigned{m}, quatro_digitos ? unsigned{ano} : ano % 100u);
  CopiaLimitada(texto, buffer, tamanho);
}

std::string FormataDia(uint16_t numero, bool quatro_digitos) {
  char texto[16];
  FormataDia(numero, texto, sizeof texto, quatro_digitos);
  return texto;
}

// The slashless forms are written digit by digit, as the files write one or
// two a record: the same characters as FormataMes / FormataDia without their
// slashes.
std::string FormataMesMMAA(uint16_t mes) {
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaMes(mes, &m, &ano);
  if (mes == 0) ano = 2000;
  char texto[16];
  char* p = EscreveZerosEDigitos(texto, m, 2);
  p = EscreveZerosEDigitos(p, ano % 100u, 2);
  return std::string(texto, p);
}

std::string FormataDiaDDMMAAAA(uint16_t numero) {
  uint16_t d = 0;
  uint16_t m = 0;
  uint16_t ano = 0;
  NumeroParaDia(numero, &d, &m, &ano);
  char texto[16];
  char* p = EscreveZerosEDigitos(texto, d, 2);
  p = EscreveZerosEDigitos(p, m, 2);
  p = EscreveZerosEDigitos(p, ano, 4);
  return std::string(texto, p);
}

uint16_t LeMesTexto(std::string_view texto, const RelogioReal& relogio) {
  texto = AteTerminador(texto);
  const uint16_t mes = static_cast<uint16_t>(LeNumero(Trecho(texto, 0, 2)));
  const uint16_t aa = static_cast<uint16_t>(LeNumero(Trecho(texto, 3, 2)));
  if (mes == 0 && aa == 0) return 0;
  return MesParaNumero(mes, AnoDaJanela(aa, relogio));
}

uint16_t LeDiaTexto(std::string_view texto, const RelogioReal& relogio) {
  constexpr size_t kMaximoDeCaracteres = 14;
  char digitos[kMaximoDeCaracteres + 1];
  const size_t n = SoDigitos(Trecho(texto, 0, kMaximoDeCaracteres), digitos, sizeof digitos);
  const std::string_view ddmmaa(digitos, n);
  const uint16_t dia = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 0, 2)));
  const uint16_t mes = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 2, 2)));
  if (n == 8) {  // DDMMYYYY: the year whole
    const uint16_t ano = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 4, 4)));
    return ano < 100 ? 0 : DiaParaNumero(dia, mes, ano);
  }
  const uint16_t aa = static_cast<uint16_t>(LeNumero(Trecho(ddmmaa, 4, 2)));
  if (dia == 0 && mes == 0 && aa == 0) return 0;
  return DiaParaNumero(dia, mes, AnoDaJanela(aa, relogio));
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
