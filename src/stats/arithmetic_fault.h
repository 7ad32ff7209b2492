#pragma once

#include <stdexcept>

namespace alphacalc {

// A floating-point fault that stops a statistic: the faulting result is never stored, so no
// infinity or not-a-number reaches a matrix or a report. what() is the message in UTF-8.
class ArithmeticFault : public std::runtime_error {
 public:
  enum class Kind { InvalidOperation, DivisionByZero, Overflow };

  explicit ArithmeticFault(Kind kind);

  Kind kind() const { return m_kind; }

  static const char* MessageFor(Kind kind);

 private:
  Kind m_kind;
};

} // namespace alphacalc
