#include "textio/decimal_digits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace alphacalc::detail {

namespace {

__extension__ typedef unsigned __int128 u128;

// |value| = mantissa × 2^exponent, exactly, for every finite extended real.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};

Binary Decompose(long double value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t mantissa;
  std::uint16_t signAndExponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&signAndExponent, bytes + 8, 2);
  const int biased = signAndExponent & 0x7fff;
  return {mantissa, (biased == 0 ? 1 : biased) - 16383 - 63};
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

void SetDigits(DecimalDigits& d, std::uint64_t q, int digitsBeforeScale) {
  char reversed[24];
  int n = 0;
  while (q != 0) {
    reversed[n++] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  d.count = n;
  for (int i = 0; i < n; ++i) d.digit[i] = reversed[n - 1 - i];
  d.exponent = n - digitsBeforeScale;
}

// The slow path: the C library's exact conversion, read back without regard to its locale.
DecimalDigits SignificantDigitsByPrintf(long double magnitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Le", magnitude);
  DecimalDigits d;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && d.count < 18) d.digit[d.count++] = *p;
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
  const int topBit = b.exponent + 63;
  int exponent = static_cast<int>(std::floor(topBit * 0.30102999566398119521L)) + 1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<u128> q = ScaledRound(b, 18 - exponent);
    if (!q) break;
    if (*q >= kPow10[18]) {
      ++exponent;
    } else if (*q < kPow10[17]) {
      --exponent;
    } else {
      SetDigits(d, static_cast<std::uint64_t>(*q), 18 - exponent);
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
  if (q && *q != 0) SetDigits(d, static_cast<std::uint64_t>(*q), 17);
  return d;
}

void RoundHalfUp(DecimalDigits& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digit[keep] >= '5';
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digit[i] == '9') d.digit[i--] = '0';
  if (i >= 0) {
    ++d.digit[i];
    return;
  }
  // Every kept digit was 9 (or none was kept): the value becomes 10^exponent.
  d.digit[0] = '1';
  for (int j = 1; j < keep; ++j) d.digit[j] = '0';
  d.count = keep > 0 ? keep : 1;
  ++d.exponent;
}

void DropTrailingZeros(DecimalDigits& d) {
  while (d.count > 0 && d.digit[d.count - 1] == '0') --d.count;
}

} // namespace alphacalc::detail
