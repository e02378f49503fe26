// WideUint: a 384-bit unsigned integer for the decimal arithmetic of
// currency.cpp, wide enough for a 96-bit magnitude times 10^56 (a quotient
// carried to 28 decimals) or the 192-bit product of two magnitudes.
//
// Internal to platform/currency. Plain value type; any thread. Operations
// keep the low 384 bits; the callers' operands never come near that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::currency_detail {

using u128 = unsigned __int128;

class WideUint {
 public:
  static constexpr size_t kWords = 6;

  constexpr WideUint() = default;
  constexpr explicit WideUint(u128 v) {
    w_[0] = static_cast<uint64_t>(v);
    w_[1] = static_cast<uint64_t>(v >> 64);
  }

  bool IsZero() const {
    for (uint64_t word : w_)
      if (word != 0) return false;
    return true;
  }
  bool IsOdd() const { return (w_[0] & 1u) != 0; }

  // True when the value is below 2^bits (bits <= 128).
  bool FitsIn(unsigned bits) const {
    for (size_t i = 2; i < kWords; ++i)
      if (w_[i] != 0) return false;
    if (bits >= 128) return true;
    return (Low128() >> bits) == 0;
  }
  u128 Low128() const { return (static_cast<u128>(w_[1]) << 64) | w_[0]; }

  // this *= m (m below 2^64).
  void MulSmall(uint64_t m) {
    u128 carry = 0;
    for (uint64_t& word : w_) {
      u128 t = static_cast<u128>(word) * m + carry;
      word = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
  }
  // this *= 10^n.
  void MulPow10(unsigned n) {
    while (n >= 19) {
      MulSmall(10000000000000000000ull);
      n -= 19;
    }
    uint64_t p = 1;
    while (n-- > 0) p *= 10;
    MulSmall(p);
  }
  // this *= other (schoolbook, low 384 bits kept).
  void Mul(const WideUint& other) {
    WideUint r;
    for (size_t i = 0; i < kWords; ++i) {
      u128 carry = 0;
      for (size_t j = 0; i + j < kWords; ++j) {
        u128 t = static_cast<u128>(w_[i]) * other.w_[j] + r.w_[i + j] + carry;
        r.w_[i + j] = static_cast<uint64_t>(t);
        carry = t >> 64;
      }
    }
    *this = r;
  }
  void AddSmall(uint64_t a) {
    for (uint64_t& word : w_) {
      uint64_t before = word;
      word += a;
      if (word >= before) return;
      a = 1;
    }
  }
  // this -= other; other must not exceed this.
  void Sub(const WideUint& other) {
    uint64_t borrow = 0;
    for (size_t i = 0; i < kWords; ++i) {
      uint64_t a = w_[i];
      uint64_t d = a - other.w_[i] - borrow;
      borrow = (a < other.w_[i] || (a == other.w_[i] && borrow != 0)) ? 1 : 0;
      w_[i] = d;
    }
  }
  void ShiftLeft1() {
    for (size_t i = kWords; i-- > 1;) w_[i] = (w_[i] << 1) | (w_[i - 1] >> 63);
    w_[0] <<= 1;
  }
  bool Bit(size_t i) const { return ((w_[i / 64] >> (i % 64)) & 1u) != 0; }
  void SetBit(size_t i) { w_[i / 64] |= uint64_t{1} << (i % 64); }
  size_t BitLength() const {
    for (size_t i = kWords; i-- > 0;)
      if (w_[i] != 0) return i * 64 + 64 - static_cast<size_t>(__builtin_clzll(w_[i]));
    return 0;
  }
  // Divides by d (below 2^64), returns the remainder.
  uint64_t DivSmall(uint64_t d) {
    u128 rem = 0;
    for (size_t i = kWords; i-- > 0;) {
      u128 cur = (rem << 64) | w_[i];
      w_[i] = static_cast<uint64_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<uint64_t>(rem);
  }

  friend int Compare(const WideUint& a, const WideUint& b) {
    for (size_t i = kWords; i-- > 0;) {
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    }
    return 0;
  }

  // quotient = num / den, remainder = num % den; den must not be zero.
  friend void DivMod(const WideUint& num, const WideUint& den, WideUint& quotient,
                     WideUint& remainder) {
    quotient = WideUint();
    remainder = WideUint();
    for (size_t i = num.BitLength(); i-- > 0;) {
      remainder.ShiftLeft1();
      if (num.Bit(i)) remainder.w_[0] |= 1u;
      if (Compare(remainder, den) >= 0) {
        remainder.Sub(den);
        quotient.SetBit(i);
      }
    }
  }

  // num / den rounded to the nearest integer, a tie to the even one.
  friend WideUint DivRoundHalfEven(const WideUint& num, const WideUint& den) {
    WideUint q, r;
    DivMod(num, den, q, r);
    if (!r.IsZero()) {
      // r < den < 2^383, so doubling it cannot wrap.
      r.ShiftLeft1();
      int c = Compare(r, den);
      if (c > 0 || (c == 0 && q.IsOdd())) q.AddSmall(1);
    }
    return q;
  }

 private:
  std::array<uint64_t, kWords> w_{};  // little-endian words
};

}  // namespace qv::currency_detail
