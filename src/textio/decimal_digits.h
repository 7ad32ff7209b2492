#pragma once

#include <cstdint>

// Exact decimal digit strings of extended reals, the common ground of every number rendering.
// The digits are held as one integer, so that rounding and dropping zeros are arithmetic.
namespace alphacalc::detail {

// |value| = 0.d1 d2 ... d(count) × 10^exponent, where digits = d1 d2 ... d(count) in decimal
// (d1 not 0, count at most 18); count 0 stands for zero.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  int count = 0;
  std::uint64_t digits = 0;

  // Writes the count digits as ASCII into out (room for 18) and returns count.
  int Write(char* out) const;
};

// The digits of a DecimalDigits spelled out; '0' past either end.
class Spelled {
 public:
  explicit Spelled(const DecimalDigits& d) : m_count(d.Write(m_digit)) {}
  char16_t operator[](int i) const { return i >= 0 && i < m_count ? m_digit[i] : u'0'; }

 private:
  char m_digit[24];
  int m_count;
};

// |value| rounded to 18 significant digits (correctly, ties to even). value is finite.
DecimalDigits SignificantDigits(long double value);

// |value| rounded to 17 decimal places (correctly, ties to even); |value| must be below 10.
DecimalDigits DecimalPlaces17(long double value);

// Rounds half up to the first keep digits (keep may be 0 or negative); a carry out of the first
// digit adds one to the exponent. The digit count never grows.
void RoundHalfUp(DecimalDigits& d, int keep);

void DropTrailingZeros(DecimalDigits& d);

// The C library's correctly rounded conversion of a decimal text ("314159E-5", "3.14159"), read in
// the "C" locale whatever locale the process runs in.
long double ParseInCLocale(const char* text);

} // namespace alphacalc::detail
