// Currency and decimal arithmetic on exact integers (see currency.h for the
// rounding and overflow rules).
#include "platform/currency/currency.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/currency/wide_uint.h"

namespace {

using qv::currency_detail::u128;
using qv::currency_detail::WideUint;
using i128 = __int128;

constexpr int64_t kCyScale = 10000;
constexpr unsigned kMaxScale = DECIMAL_MAX_SCALE;
constexpr u128 kDecimalLimit = u128{1} << 96;  // magnitudes stay below this

// The product wraps silently once n passes 38, as 10^39 exceeds 2^128. The calls here ask for at
// most 24, so a new caller must bound n itself.
u128 Pow10(unsigned n) {
  u128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Rounds magnitude / divisor half to even (divisor > 0).
u128 DivRoundHalfEven(u128 magnitude, u128 divisor) {
  u128 q = magnitude / divisor;
  u128 r = magnitude % divisor;
  u128 twice = r * 2;  // r < divisor < 2^127
  // A tie rounds up only from an odd quotient: 25 / 10 gives q = 2, r = 5 and stays 2, while 35 /
  // 10 gives q = 3, r = 5 and becomes 4.
  if (twice > divisor || (twice == divisor && (q & 1) != 0)) ++q;
  return q;
}

// A signed 128-bit result into a CY, or DISP_E_OVERFLOW.
HRESULT StoreCy(i128 value, CY* result) {
  // The range is compared in 128 bits, before the narrowing cast could lose the high bits, and a
  // refused value leaves *result unwritten.
  if (value < std::numeric_limits<int64_t>::min() || value > std::numeric_limits<int64_t>::max())
    return DISP_E_OVERFLOW;
  result->int64 = static_cast<int64_t>(value);
  return S_OK;
}

// The magnitude of a signed value as rounded half to even after a division
// by divisor, with the sign put back.
i128 SignedDivRoundHalfEven(i128 value, u128 divisor) {
  bool negative = value < 0;
  // Adding 1 before negating keeps the lowest 128-bit value from overflowing: for -5 this is -(-4)
  // + 1 = 5.
  u128 magnitude = negative ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
  i128 q = static_cast<i128>(DivRoundHalfEven(magnitude, divisor));
  return negative ? -q : q;
}

// The value is magnitude / 10^scale, negated when negative is set. Unpack fills it from 32 + 64
// bits, so magnitude is below 2^96.
struct DecimalParts {
  u128 magnitude = 0;
  unsigned scale = 0;
  bool negative = false;
};

HRESULT Unpack(const DECIMAL* d, DecimalParts& parts) {
  if (d == nullptr) return E_INVALIDARG;
  // Checking before the first write means parts stays at its defaults when a DECIMAL is refused.
  if (d->scale > kMaxScale || (d->sign != 0 && d->sign != DECIMAL_NEG)) return E_INVALIDARG;
  parts.magnitude = (static_cast<u128>(d->Hi32) << 64) | d->Lo64;
  parts.scale = d->scale;
  parts.negative = d->sign == DECIMAL_NEG;
  return S_OK;
}

// The caller must have brought magnitude under 2^96 and scale to at most 28; the casts would cut
// off higher bits without an error.
void Pack(u128 magnitude, unsigned scale, bool negative, DECIMAL* d) {
  d->wReserved = 0;
  d->scale = static_cast<uint8_t>(scale);
  d->sign = (negative && magnitude != 0) ? DECIMAL_NEG : 0;
  d->Hi32 = static_cast<uint32_t>(magnitude >> 64);
  d->Lo64 = static_cast<uint64_t>(magnitude);
}

}  // namespace

HRESULT VarCyAdd(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // Widening one operand first makes the sum exact, so INT64_MAX + 1 reaches StoreCy as 2^63 and
  // is refused instead of wrapping.
  return StoreCy(static_cast<i128>(left.int64) + right.int64, result);
}

HRESULT VarCySub(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  return StoreCy(static_cast<i128>(left.int64) - right.int64, result);
}

HRESULT VarCyMul(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // |product| <= 2^126: fits a signed 128-bit integer.
  i128 product = static_cast<i128>(left.int64) * right.int64;
  // Both factors count ten-thousandths, so the product counts units of 10^-8 and one division by
  // 10000 restores the CY scale: 3 * 5000 = 15000 becomes 1.5, a tie that goes to 2.
  return StoreCy(SignedDivRoundHalfEven(product, kCyScale), result);
}

HRESULT VarCyFromR8(double value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  double scaled = value * static_cast<double>(kCyScale);
  // floor keeps the fraction in [0, 1) for negative values too: -312.5 gives -313 and 0.5, and as
  // -313 is odd the step up lands on the even -312.
  double rounded = std::floor(scaled);
  double fraction = scaled - rounded;  // exact for doubles of this size
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  // Both limits are exact doubles: -2^63 fits, 2^63 does not.
  constexpr double kTwo63 = 9223372036854775808.0;
  // Written as a negated test so that a NaN would fail it as well. It also catches a product that
  // overflowed to infinity, and it must precede the cast, which is undefined for doubles outside
  // int64_t.
  if (!(rounded >= -kTwo63 && rounded < kTwo63)) return DISP_E_OVERFLOW;
  result->int64 = static_cast<int64_t>(rounded);
  return S_OK;
}

HRESULT VarR8FromCy(CY value, double* result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = static_cast<double>(value.int64) / static_cast<double>(kCyScale);
  return S_OK;
}

HRESULT VarDecFromCy(CY value, DECIMAL* result) {
  if (result == nullptr) return E_INVALIDARG;
  bool negative = value.int64 < 0;
  // Subtracting in unsigned arithmetic gives INT64_MIN its magnitude 2^63, which a signed negation
  // could not hold.
  uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value.int64) : static_cast<uint64_t>(value.int64);
  Pack(magnitude, 4, negative, result);
  return S_OK;
}

HRESULT VarDecFromR8(double value, DECIMAL* result) {
  if (result == nullptr) return E_INVALIDARG;
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  // -0.0 compares equal to 0.0, so both become the unsigned zero with scale 0.
  if (value == 0.0) {
    Pack(0, 0, false, result);
    return S_OK;
  }
  // "d.dddddddddddddde+XX": the 15 significant digits and the exponent.
  char text[40];
  // One digit before the point and 14 after it make the 15 significant digits. fabs keeps a minus
  // out of the text; the sign is taken from value again when packing.
  int n = std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return DISP_E_OVERFLOW;
  u128 mantissa = 0;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  }
  // The mantissa was read as a whole number, 14 places too large: 1.5 prints as
  // 1.50000000000000e+00, giving 150000000000000 and exponent -14.
  int exponent = std::atoi(p + 1) - 14;  // value = mantissa * 10^exponent
  if (exponent >= 0) {
    // With the exponent held to 14 the product below stays under 10^29 and cannot wrap 128 bits;
    // the exact 96-bit limit is tested after it.
    if (exponent > 14) return DISP_E_OVERFLOW;  // at least 10^14 * 10^15 > 2^96
    u128 magnitude = mantissa * Pow10(static_cast<unsigned>(exponent));
    if (magnitude >= kDecimalLimit) return DISP_E_OVERFLOW;
    Pack(magnitude, 0, value < 0, result);
    return S_OK;
  }
  unsigned scale = static_cast<unsigned>(-exponent);
  if (scale > kMaxScale) {
    // For 1.5e-28 the scale is 42, so 14 digits go: 150000000000000 / 10^14 is 1.5, which rounds
    // to 2 at scale 28.
    unsigned drop = scale - kMaxScale;
    // mantissa < 10^15: dropping 16 or more digits leaves less than 0.1.
    mantissa = drop >= 16 ? 0 : DivRoundHalfEven(mantissa, Pow10(drop));
    scale = kMaxScale;
  }
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  if (mantissa == 0) scale = 0;
  Pack(mantissa, scale, value < 0, result);
  return S_OK;
}

HRESULT VarDecMul(const DECIMAL* left, const DECIMAL* right, DECIMAL* result) {
  DecimalParts a, b;
  if (HRESULT hr = Unpack(left, a); FAILED(hr)) return hr;
  if (HRESULT hr = Unpack(right, b); FAILED(hr)) return hr;
  if (result == nullptr) return E_INVALIDARG;
  bool negative = a.negative != b.negative;
  unsigned scale = a.scale + b.scale;
  // Two 96-bit magnitudes can need 192 bits, more than u128 holds.
  WideUint product(a.magnitude);
  product.Mul(WideUint(b.magnitude));
  if (scale <= kMaxScale && product.FitsIn(96)) {
    Pack(product.Low128(), scale, negative, result);
    return S_OK;
  }
  // Drop the fewest decimals that bring the scale to 28 and the magnitude
  // under 96 bits.
  for (unsigned drop = scale > kMaxScale ? scale - kMaxScale : 1; drop <= scale; ++drop) {
    // Each attempt divides the full product again, not the last rounded value, so the result is
    // rounded once. A product at scale 0 that is too large skips the loop and overflows.
    WideUint divisor(1);
    divisor.MulPow10(drop);
    WideUint rounded = DivRoundHalfEven(product, divisor);
    if (rounded.FitsIn(96)) {
      Pack(rounded.Low128(), scale - drop, negative, result);
      return S_OK;
    }
  }
  return DISP_E_OVERFLOW;
}

HRESULT VarDecDiv(const DECIMAL* left, const DECIMAL* right, DECIMAL* result) {
  DecimalParts a, b;
  if (HRESULT hr = Unpack(left, a); FAILED(hr)) return hr;
  if (HRESULT hr = Unpack(right, b); FAILED(hr)) return hr;
  if (result == nullptr) return E_INVALIDARG;
  // Tested before the zero dividend, so 0 / 0 reports a division by zero.
  if (b.magnitude == 0) return DISP_E_DIVBYZERO;
  if (a.magnitude == 0) {
    Pack(0, 0, false, result);
    return S_OK;
  }
  bool negative = a.negative != b.negative;
  // The quotient at scale s is (A / 10^sa) / (B / 10^sb) * 10^s
  //   = A * 10^(s + sb - sa) / B.
  for (int s = static_cast<int>(kMaxScale); s >= 0; --s) {
    int shift = s + static_cast<int>(b.scale) - static_cast<int>(a.scale);
    WideUint num(a.magnitude), den(b.magnitude);
    if (shift >= 0) {
      num.MulPow10(static_cast<unsigned>(shift));
    } else {
      // A negative shift scales the divisor up instead of cutting digits off the dividend, so
      // nothing is lost before the rounding.
      den.MulPow10(static_cast<unsigned>(-shift));
    }
    WideUint q = DivRoundHalfEven(num, den);
    // Scales are tried from 28 down and the first fit wins: 100 / 3 needs about 3.3 * 10^29 at 28,
    // too large, and fits at 27.
    if (!q.FitsIn(96)) continue;
    u128 magnitude = q.Low128();
    unsigned scale = static_cast<unsigned>(s);
    while (scale > 0 && magnitude % 10 == 0) {
      magnitude /= 10;
      --scale;
    }
    if (magnitude == 0) scale = 0;
    Pack(magnitude, scale, negative, result);
    return S_OK;
  }
  return DISP_E_OVERFLOW;
}

HRESULT VarCyFromDec(const DECIMAL* value, CY* result) {
  DecimalParts d;
  if (HRESULT hr = Unpack(value, d); FAILED(hr)) return hr;
  if (result == nullptr) return E_INVALIDARG;
  u128 magnitude;
  if (d.scale <= 4) {
    magnitude = d.magnitude * Pow10(4 - d.scale);  // < 2^96 * 10^4 < 2^110
  } else {
    magnitude = DivRoundHalfEven(d.magnitude, Pow10(d.scale - 4));
  }
  // 2^63 passes here because -2^63 is a valid CY; StoreCy then refuses it when the sign is
  // positive.
  if (magnitude > (u128{1} << 63)) return DISP_E_OVERFLOW;
  i128 signed_value = d.negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
  return StoreCy(signed_value, result);
}
