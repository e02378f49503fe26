// Day numbers and month numbers: the 16-bit encodings in which every date and
// period of the system travels, their conversions to and from calendar
// values, and their text forms.
//
// A day number counts days from 1 January 1948 (day 1) under the Gregorian
// calendar (2100 is not a leap year, 2000 is); a month number is
// 12 * (year - 1848) + month. Both are 0 for "no date" / "no month". The
// years a date may carry are kPrimeiroAnoValido to kUltimoAnoValido
// (1948-2126, the whole years that 16 bits hold): a conversion from a year
// outside them gives 0, never a date of another year. Every value 1-65535
// still reads back as its calendar day (65535 is 5 June 2127).
//
// A year below 100 has two digits and lies in the window of AnoDaJanela:
// the 100 years that end 20 years after the current year of the clock
// (QV_DATETIME included), so 1947-2046 while the clock reads 2026.
//
//   DiaParaNumero(1, 1, 1948) == 1          NumeroParaMes(1825) == 2000
//   DiaParaNumero(1, 1, 2000) == 18994      FormataDia(18993, true) == "31/12/1999"
//   MesParaNumero(12, 1999) == 1824         FormataMesMMAA(1825) == "0100"
//   MesParaNumero(1, 2025) == 2125          MesParaNumero(1, 2027) == 2149
//   UltimoDiaDoMes(2148) == 28855 (31/12/2026)
//
//   for (const MesDoPeriodo& p : MesesDoPeriodo(iMesInicial, iMesFinal)) {
//     // p.mes, p.primeiro_dia, p.ultimo_dia
//   }
//
// Pure functions over plain integers and caller-supplied buffers (each
// buffer with its size; nothing is written past it and text is always
// terminated when the size is not 0), except that a two-digit year reads the
// clock. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "common/data/clock.h"

// The years every date of the system may carry, first and last included:
// day 1 is 1 January of the first, and the last is the last whole year that
// a 16-bit day number reaches. Input outside them is refused where it
// enters (the importer, the command line); messages name the range from
// these two values.
inline constexpr uint16_t kPrimeiroAnoValido = 1948;
inline constexpr uint16_t kUltimoAnoValido = 2126;

// The two-digit year window ends this many years after the clock's year.
inline constexpr uint16_t kAnosDaJanelaAposOAnoAtual = 20;

// The four-digit year of a two-digit year (aa mod 100 counts): the one year
// with those last digits among the 100 years that end
// kAnosDaJanelaAposOAnoAtual years after the current year of the clock
// (HoraLocalAtual, QV_DATETIME included; if the simulated clock cannot be
// read, the machine's year). The year may fall outside the valid years, and
// then every conversion of it gives 0. The only place where two digits
// become a year.
uint16_t AnoDaJanela(uint16_t aa, const RelogioReal& relogio = RelogioDoSistema());

// Calendar values -> day number. The year may have two digits (below 100:
// AnoDaJanela) or four. A day past the month's end becomes its last day (31
// April is 30 April; 29 February of a common year is 28 February). 0/0/0 is
// 0. A year outside the valid years and a month above 13 (the table guard)
// give 0.
uint16_t DiaParaNumero(uint16_t dia, uint16_t mes, uint16_t ano);

// Day number -> day, month and four-digit year; each out-parameter may be
// null. 0 gives 0/0/0.
void NumeroParaDia(uint16_t numero, uint16_t* dia = nullptr, uint16_t* mes = nullptr,
                   uint16_t* ano = nullptr);

// Month and year (two or four digits, as for DiaParaNumero) -> month
// number; 0 for 0/0 and for a year outside the valid years. Month 0 of a year
// is December of the year before, month 13 January of the year after.
uint16_t MesParaNumero(uint16_t mes, uint16_t ano);

// Month number -> month and four-digit year (out-parameters may be null);
// returns the year. 0 gives 0/0.
uint16_t NumeroParaMes(uint16_t numero, uint16_t* mes = nullptr, uint16_t* ano = nullptr);

// The month number of the month holding a day number.
uint16_t MesDoDia(uint16_t numero);

// The day number of day `dia` of a month number.
uint16_t DiaDoMes(uint16_t dia, uint16_t mes);

// The day number of the last day of a month number (0 for 0 and for a
// month outside the valid years): the one rule for every month's end,
// December of the last valid year included, whose next month has no day
// number.
uint16_t UltimoDiaDoMes(uint16_t mes);

// "MM/YY", or "MM/YYYY" with the four-digit flag, into buffer (8 bytes hold
// either form).
void FormataMes(uint16_t mes, char* buffer, size_t tamanho, bool quatro_digitos);
std::string FormataMes(uint16_t mes, bool quatro_digitos);

// "DD/MM/YY", or "DD/MM/YYYY" with the four-digit flag, into buffer (11
// bytes hold either form). Day number 0 reads 00/00/0000 (00/00/00).
void FormataDia(uint16_t numero, char* buffer, size_t tamanho, bool quatro_digitos);
std::string FormataDia(uint16_t numero, bool quatro_digitos);

// The forms the fiscal files carry: MMYY in file names and archive numbers,
// DDMMYYYY in records.
std::string FormataMesMMAA(uint16_t mes);
std::string FormataDiaDDMMAAAA(uint16_t numero);

// "MM/YY" -> month number: the numbers in characters 1-2 and 4-5 (a shorter
// text reads as far as it goes), the year through AnoDaJanela. "00/00" is 0.
uint16_t LeMesTexto(std::string_view texto, const RelogioReal& relogio = RelogioDoSistema());

// A date typed as DD/MM/YY or DD/MM/YYYY (any separators; only the digits of
// the first 14 characters count) -> day number. Six digits take the year
// through AnoDaJanela; eight carry it whole, and a year outside the valid
// years gives 0.
uint16_t LeDiaTexto(std::string_view texto, const RelogioReal& relogio = RelogioDoSistema());

// Copies the digits 0-9 of origem into destino (at most tamanho - 1 of them,
// then a terminator) and returns how many it stored.
size_t SoDigitos(std::string_view origem, char* destino, size_t tamanho);
std::string SoDigitos(std::string_view origem);

// One month of a period: its number and its first and last day numbers.
struct MesDoPeriodo {
  uint16_t mes = 0;
  uint16_t primeiro_dia = 0;
  uint16_t ultimo_dia = 0;
  bool operator==(const MesDoPeriodo&) const = default;
};

// The months from inicial to final inclusive, as a range for a for loop;
// empty when inicial > final. Holds no storage; final = 65535 ends there
// without wrapping to month 0.
class MesesDoPeriodo {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = MesDoPeriodo;
    using difference_type = std::ptrdiff_t;
    using pointer = const MesDoPeriodo*;
    using reference = MesDoPeriodo;

    iterator() = default;
    explicit iterator(uint32_t mes) : mes_(mes) {}
    MesDoPeriodo operator*() const;
    iterator& operator++() {
      ++mes_;
      return *this;
    }
    iterator operator++(int) {
      iterator antes = *this;
      ++mes_;
      return antes;
    }
    bool operator==(const iterator&) const = default;

   private:
    uint32_t mes_ = 0;  // wider than a month number, so the end of 65535 is 65536
  };

  MesesDoPeriodo(uint16_t inicial, uint16_t final)
      : inicial_(inicial), fim_(inicial > final ? inicial : uint32_t{final} + 1) {}

  iterator begin() const { return iterator(inicial_); }
  iterator end() const { return iterator(fim_); }
  bool empty() const { return inicial_ == fim_; }
  size_t size() const { return fim_ - inicial_; }

 private:
  uint32_t inicial_;
  uint32_t fim_;  // one past the last month walked; equals inicial_ when the period is empty
};
