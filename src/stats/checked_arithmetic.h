#pragma once

#include <cmath>

#include "stats/arithmetic_fault.h"

// Single rounded operations that raise the fault the arithmetic unit would signal instead of
// producing an infinity or a not-a-number. Operands are always finite: nothing non-finite is stored.
namespace alphacalc::checked {

// A sum or product that came out non-finite from finite operands overflowed somewhere on the way:
// once an infinity appears, every later addition or multiplication keeps the result non-finite.
inline long double Finite(long double result) {
  if (!std::isfinite(result)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
  return result;
}

inline long double Divide(long double dividend, long double divisor) {
  if (divisor == 0) {
    throw ArithmeticFault(dividend == 0 ? ArithmeticFault::Kind::InvalidOperation
                                        : ArithmeticFault::Kind::DivisionByZero);
  }
  return Finite(dividend / divisor);
}

inline long double Multiply(long double a, long double b) {
  return Finite(a * b);
}

inline long double SquareRoot(long double value) {
  if (value < 0) throw ArithmeticFault(ArithmeticFault::Kind::InvalidOperation);
  return std::sqrt(value);
}

} // namespace alphacalc::checked
