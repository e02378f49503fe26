// The millisecond tick count that dates the read-ahead buffer of the record
// files, as GetTickCount gives it: a 32-bit count that wraps after 49.7 days,
// so ages are taken by unsigned subtraction.
//
//   const uint32_t idade = relogio.Ticks() - instante_do_preenchimento;
//
// A CQVArqEx is given its clock at construction; tests pass one that stands
// still or jumps. Implementations must be usable from any thread.
#pragma once

#include <cstdint>

class RelogioTicks {
 public:
  virtual ~RelogioTicks() = default;
  // Milliseconds since an arbitrary start, modulo 2^32.
  virtual uint32_t Ticks() const = 0;
};

// The machine's monotonic clock. Lives for the whole program.
const RelogioTicks& RelogioTicksDoSistema();
