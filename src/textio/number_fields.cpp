/*
 * Builds right-aligned number texts from exact decimal digits. RealField rounds twice: first to
 * the digits DecimalDigits can hold, then half up at the last place written.
 */
#include "textio/number_fields.h"

#include <algorithm>
#include <cmath>

#include "textio/decimal_digits.h"

namespace alphacalc {

using detail::DecimalDigits;

namespace {

// A text longer than width is returned whole, never cut. Comparing as int keeps a negative width
// from turning into a huge count.
std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

} // namespace

std::string IntegerField(std::int32_t value, int width) {
  return PadLeft(std::to_string(value), width);
}

std::string RealField(long double value, int width, int decimals) {
  width = std::min(width, 255);
  decimals = std::clamp(decimals, 0, 216);
  if (std::isnan(value)) return PadLeft("Nan", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-Inf" : "+Inf", width);

  std::string text;
  const long double magnitude = std::fabs(value);
  if (magnitude >= 0x1p120L) {
    // Sign or blank, point, "E", exponent sign and four exponent digits take 8 characters: width
    // 20 leaves 12 mantissa digits. At least 2 are kept, so widths below 10 are overrun.
    const int mantissaDigits = std::clamp(width - 8, 2, 18);
    DecimalDigits d = detail::SignificantDigits(value);
    detail::RoundHalfUp(d, mantissaDigits);
    const detail::Spelled digit(d);
    text += value < 0 ? '-' : ' ';
    text += static_cast<char>(digit[0]);
    text += '.';
    for (int i = 1; i < mantissaDigits; ++i)
      text += static_cast<char>(digit[i]);
    const int exponent = d.exponent - 1;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    text.append(4 - std::min<std::size_t>(4, digits.size()), '0');
    text += digits;
    return PadLeft(std::move(text), width);
  }

  // Below 10 the value is first taken to 17 decimal places, otherwise to 18 significant digits;
  // that string is then rounded half up at the last decimal written.
  DecimalDigits d = magnitude < 10 ? detail::DecimalPlaces17(value) : detail::SignificantDigits(value);
  // The exponent counts the digits before the point: 2.345 has exponent 1, so two decimals keep 3
  // digits and give 2.35.
  detail::RoundHalfUp(d, d.exponent + decimals);
  const detail::Spelled digit(d);
  // The sign is that of the unrounded value: -0.04 with one decimal gives "-0.0".
  if (value < 0) text += '-';
  if (d.count == 0 || d.exponent <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i)
      text += static_cast<char>(digit[i]);
  }
  if (decimals > 0) {
    text += '.';
    // The index may be negative, where Spelled gives '0': 0.005 has exponent -2, so two zeros
    // precede the 5.
    for (int i = 0; i < decimals; ++i)
      text += d.count == 0 ? '0' : static_cast<char>(digit[d.exponent + i]);
  }
  return PadLeft(std::move(text), width);
}

} // namespace alphacalc
