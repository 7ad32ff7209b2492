#pragma once

// Exact decimal digit strings of extended reals, the common ground of every number rendering.
namespace alphacalc::detail {

// value = 0.d1 d2 ... d(count) × 10^exponent, d1 not 0; count 0 stands for zero.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  int count = 0;
  char digit[24] = {};
};

// |value| rounded to 18 significant digits (correctly, ties to even). value is finite.
DecimalDigits SignificantDigits(long double value);

// |value| rounded to 17 decimal places (correctly, ties to even); |value| must be below 10.
DecimalDigits DecimalPlaces17(long double value);

// Rounds half up to the first keep digits (keep may be 0 or negative); a carry out of the first
// digit adds one to the exponent. The digit count never grows.
void RoundHalfUp(DecimalDigits& digits, int keep);

void DropTrailingZeros(DecimalDigits& digits);

// The digit at position index (0 = d1) or '0' past either end.
inline char DigitAt(const DecimalDigits& digits, int index) {
  return index >= 0 && index < digits.count ? digits.digit[index] : '0';
}

} // namespace alphacalc::detail
