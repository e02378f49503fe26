// The clock: the current local date and time, the UTC time derived from it
// and today's date as text, all under the machine-wide simulated clock
// QV_DATETIME, which lets both programs run as if on another date.
//
// QV_DATETIME is a string value of the machine environment key,
// kChaveAmbienteMaquina under HKEY_LOCAL_MACHINE: an enable flag, a
// simulated date and time, and the real date and time at which the
// simulated clock stood there.
//
//   "1;01/01/2010;00:00:00:000;18/12/2026;10:30:00:000"
//   -> at 18/12/2026 11:00 the clock reads 01/01/2010 00:30, and runs on.
//
// With the flag 0, fewer than fifteen numbers, or numbers that do not form a
// real date and time, the value is ignored and the clock is the machine's.
// It is read on every call; nothing is cached. A value that is not taken
// for any reason but its flag 0 is no silent matter, since every date of
// the files would then be the machine's: RecusaQvDatetime says why, the
// clock writes that to the event log (once per process for each value), and
// the command line says it too. A two-digit year ("15/01/27") is refused
// rather than read as the year 27.
//
// These are the only functions of the library that throw: a failing system
// time conversion raises CQVException (product row 18) with the system error.
// The real-time source is a parameter so that tests can stand the machine's
// clock still. Any thread.
#pragma once

#include <string>

#include "platform/time/system_time.h"

inline constexpr const char* kChaveAmbienteMaquina =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr const char* kValorQvDatetime = "QV_DATETIME";

// Where the clock reads the real time. Implementations must be usable from
// any thread.
class RelogioReal {
 public:
  virtual ~RelogioReal() = default;
  // The machine's local date and time now.
  virtual SYSTEMTIME HoraLocal() const = 0;
};

// Why a QV_DATETIME value is not taken, in Portuguese (UTF-8): empty for no
// value, a value whose flag is 0, and a value that is taken.
//   RecusaQvDatetime("1;15/01/27;00:00:00:000;18/12/2026;10:00:00:000")
//     == "QV_DATETIME \"1;15/01/27;...\" recusado: o ano 27 tem dois dígitos
//        (escreva os quatro, DD/MM/AAAA); vale a data da máquina"
std::string RecusaQvDatetime(const std::string& valor);
// The same for the value the registry holds now.
std::string RecusaQvDatetime();

// The machine's clock (GetLocalTime). Lives for the whole program.
const RelogioReal& RelogioDoSistema();

// The current local date and time, simulation applied.
SYSTEMTIME HoraLocalAtual(const RelogioReal& relogio = RelogioDoSistema());

// HoraLocalAtual converted from local time to UTC.
SYSTEMTIME HoraUtcAtual(const RelogioReal& relogio = RelogioDoSistema());

// The date of HoraLocalAtual as "DD/MM/YYYY", or "DD/MM/YY" without the
// four-digit flag.
std::string DataHoje(bool quatro_digitos, const RelogioReal& relogio = RelogioDoSistema());
