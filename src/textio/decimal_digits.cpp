#include "textio/decimal_digits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <stdexcept>

#include "base/recent_cache.h"

namespace alphacalc::detail {

namespace {

__extension__ typedef unsigned __int128 u128;

// |value| = mantissa × 2^exponent, exactly, for every finite extended real.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};

Binary Decompose(long double value) {
  const LongDoubleBits bits = BitsOf(value);
  const int biased = bits.signAndExponent & 0x7fff;
  return {bits.significand, (biased == 0 ? 1 : biased) - 16383 - 63};
}

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL,
                                    10000000000000000000ULL};

// round(|value| × 10^scale) to the nearest integer, ties to even, computed exactly in 128 bits.
// Empty when the exact product could not be held (scale outside 0..19, or |value| >= 2^64).
std::optional<u128> ScaledRound(Binary b, int scale) {
  if (scale < 0 || scale > 19 || b.exponent > 0) return std::nullopt;
  const u128 product = static_cast<u128>(b.mantissa) * kPow10[scale];
  const int shift = -b.exponent;
  if (shift == 0) return product;
  if (shift > 128) return u128{0};
  if (shift == 128) return u128{product > (u128{1} << 127) ? 1u : 0u};
  u128 quotient = product >> shift;
  const u128 remainder = product & ((u128{1} << shift) - 1);
  const u128 half = u128{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1))) ++quotient;
  return quotient;
}

int CountDigits(std::uint64_t q) {
  int n = 0;
  while (n < 19 && q >= kPow10[n])
    ++n;
  return n;
}

// The "C" locale, made once: the number texts of files and of the worksheet never follow the
// locale the process runs in (the front ends set LC_ALL from the environment at start-up).
locale_t CLocale() {
  static const locale_t locale = [] {
    const locale_t made = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (made == locale_t{}) throw std::runtime_error("no C locale");
    return made;
  }();
  return locale;
}

// The C locale for the calling thread while it lives; the thread's own locale again afterwards.
class InCLocale {
 public:
  InCLocale() : m_previous(::uselocale(CLocale())) {}
  ~InCLocale() { ::uselocale(m_previous); }
  InCLocale(const InCLocale&) = delete;
  InCLocale& operator=(const InCLocale&) = delete;

 private:
  locale_t m_previous;
};

// The slow path: the C library's exact conversion, "d.ddddddddddddddddde±x" in the C locale.
DecimalDigits SignificantDigitsByPrintf(long double magnitude) {
  char text[64];
  {
    InCLocale c;
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
  }
  DecimalDigits d;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && d.count < 18) {
      d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
      ++d.count;
    }
  }
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  return d;
}

} // namespace

DecimalDigits SignificantDigits(long double value) {
  DecimalDigits d;
  d.negative = std::signbit(value);
  const long double magnitude = std::fabs(value);
  const Binary b = Decompose(magnitude);
  if (b.mantissa == 0) return d;

  // 10^(E-1) <= |value| < 10^E. Starting from a guess out of the binary exponent, step until the
  // rounded 18-digit integer lies in [10^17, 10^18).
  // 78913 / 2^18 is log10(2) a little low: the guess is exact or one short, and the loop mends it.
  const int topBit = b.exponent + 63;
  int exponent = ((topBit * 78913) >> 18) + 1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<u128> q = ScaledRound(b, 18 - exponent);
    if (!q) break;
    if (*q >= kPow10[18]) {
      ++exponent;
    } else if (*q < kPow10[17]) {
      --exponent;
    } else {
      d.count = 18;
      d.digits = static_cast<std::uint64_t>(*q);
      d.exponent = exponent;
      return d;
    }
  }
  DecimalDigits slow = SignificantDigitsByPrintf(magnitude);
  slow.negative = d.negative;
  return slow;
}

DecimalDigits DecimalPlaces17(long double value) {
  DecimalDigits d;
  d.negative = std::signbit(value);
  const std::optional<u128> q = ScaledRound(Decompose(std::fabs(value)), 17);
  if (q && *q != 0) {
    d.digits = static_cast<std::uint64_t>(*q);
    d.count = CountDigits(d.digits);
    d.exponent = d.count - 17;
  }
  return d;
}

namespace {

// x / 10^n with a constant divisor in every branch, so no hardware division is needed.
std::uint64_t DivideByPow10(std::uint64_t x, int n) {
  switch (n) {
    // clang-format off
#define ALPHACALC_CASE(k) case k: return x / kPow10[k];
    ALPHACALC_CASE(0) ALPHACALC_CASE(1) ALPHACALC_CASE(2) ALPHACALC_CASE(3) ALPHACALC_CASE(4)
    ALPHACALC_CASE(5) ALPHACALC_CASE(6) ALPHACALC_CASE(7) ALPHACALC_CASE(8) ALPHACALC_CASE(9)
    ALPHACALC_CASE(10) ALPHACALC_CASE(11) ALPHACALC_CASE(12) ALPHACALC_CASE(13) ALPHACALC_CASE(14)
    ALPHACALC_CASE(15) ALPHACALC_CASE(16) ALPHACALC_CASE(17) ALPHACALC_CASE(18) ALPHACALC_CASE(19)
#undef ALPHACALC_CASE
    default: return 0;
  }
  // clang-format on
}

} // namespace

void RoundHalfUp(DecimalDigits& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d = DecimalDigits{d.negative};
    return;
  }
  const int dropped = d.count - keep;
  const std::uint64_t kept = DivideByPow10(d.digits, dropped);
  // The first dropped digit is 5 or more.
  const bool up = d.digits - kept * kPow10[dropped] >= kPow10[dropped] / 2;
  d.digits = kept;
  d.count = keep;
  if (!up) {
    if (keep == 0) d = DecimalDigits{d.negative};
    return;
  }
  ++d.digits;
  if (d.digits == kPow10[keep]) {
    // Every kept digit was 9 (or none was kept): the value becomes 10^exponent.
    d.digits = keep > 0 ? kPow10[keep - 1] : 1;
    d.count = keep > 0 ? keep : 1;
    ++d.exponent;
  }
}

void DropTrailingZeros(DecimalDigits& d) {
  if (d.count == 0) return;
  while (d.count > 4 && d.digits % 10000 == 0) {
    d.digits /= 10000;
    d.count -= 4;
  }
  while (d.count > 0 && d.digits % 10 == 0) {
    d.digits /= 10;
    --d.count;
  }
}

long double ParseInCLocale(const char* text) {
  return ::strtold_l(text, nullptr, CLocale());
}

int DecimalDigits::Write(char* out) const {
  std::uint64_t rest = digits;
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return count;
}

} // namespace alphacalc::detail
