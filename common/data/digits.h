// Decimal digits written in place, for the fixed-width fields that the
// generators write once or twice a record: the same characters as "%0*u",
// without a formatted print.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The decimal digits of `v`, zero-filled on the left to at least `largura`
// characters ("%0*llu" of v), written at `p` (room for the larger of
// `largura` and 20 characters; not terminated); returns the end.
inline char* EscreveZerosEDigitos(char* p, uint64_t v, size_t largura) {
  char digitos[20];
  const auto [fim, erro] = std::to_chars(digitos, digitos + sizeof digitos, v);
  (void)erro;  // twenty digits hold every 64-bit value
  const size_t n = static_cast<size_t>(fim - digitos);
  if (n < largura) {
    std::memset(p, '0', largura - n);
    p += largura - n;
  }
  std::memcpy(p, digitos, n);
  return p + n;
}
