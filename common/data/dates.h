// Day numbers and month numbers: the 16-bit encodings in which every date and
// period of the system travels, their conversions to and from calendar
// values, and their text forms.
//
// A day number counts days from 1 January 1848 (day 1) under a calendar where
// every year divisible by four is a leap year; a month number is
// 12 * (year - 1848) + month. Both are 0 for "no date" / "no month". Years
// keep two significant digits and live in the window 1927-2026: yy 27-99 are
// 1927-1999, yy 00-26 are 2000-2026. Out-of-range input never fails; it wraps
// in 16 bits as the encodings always have.
//
//   DiaParaNumero(1, 1, 2000) == 55519     NumeroParaMes(1825) == 2000
//   MesParaNumero(12, 1999) == 1824        FormataDia(55518, true) == "31/12/1999"
//   UltimoDiaDoMes(2148) == 65380          FormataMesMMAA(1825) == "0100"
//
//   for (const MesDoPeriodo& p : MesesDoPeriodo(iMesInicial, iMesFinal)) {
//     // p.mes, p.primeiro_dia, p.ultimo_dia
//   }
//
// Pure functions over plain integers and caller-supplied buffers (each
// buffer with its size; nothing is written past it and text is always
// terminated when the size is not 0). Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// The years every date of the system may carry, first and last included.
// Input outside them is refused where it enters (the importer, the command
// line); messages name the range from these two values.
inline constexpr uint16_t kPrimeiroAnoValido = 1927;
inline constexpr uint16_t kUltimoAnoValido = 2026;

// Calendar values -> day number. The year may have two or four digits. A day
// past the month's end becomes its last day (31 April is 30 April; 29
// February of a year with yy mod 4 != 0 is 28 February). 0/0/0 is 0. Months
// above 13 (the table guard) give 0.
uint16_t DiaParaNumero(uint16_t dia, uint16_t mes, uint16_t ano);

// Day number -> day, month and four-digit year; each out-parameter may be
// null. 0 gives 0/0/0.
void NumeroParaDia(uint16_t numero, uint16_t* dia = nullptr, uint16_t* mes = nullptr,
                   uint16_t* ano = nullptr);

// Month and year (two or four digits) -> month number; 0 for 0/0. Month 0
// of a year is December of the year before.
uint16_t MesParaNumero(uint16_t mes, uint16_t ano);

// Month number -> month and four-digit year (out-parameters may be null);
// returns the year. 0 gives 0/0.
uint16_t NumeroParaMes(uint16_t numero, uint16_t* mes = nullptr, uint16_t* ano = nullptr);

// The month number of the month holding a day number.
uint16_t MesDoDia(uint16_t numero);

// The day number of day `dia` of a month number.
uint16_t DiaDoMes(uint16_t dia, uint16_t mes);

// The day number of the last day of a month number (0 for 0). Unlike
// DiaDoMes(1, mes + 1) - 1 it holds for December 2026, whose next month
// falls outside the window.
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
// text reads as far as it goes). "00/00" is 0.
uint16_t LeMesTexto(std::string_view texto);

// A date typed as DD/MM/YY or DD/MM/YYYY (any separators; only the digits of
// the first 14 characters count) -> day number. Eight digits must carry the
// century 19 or 20, otherwise the result is 0.
uint16_t LeDiaTexto(std::string_view texto);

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
