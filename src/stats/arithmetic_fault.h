#pragma once

#include "base/coded_error.h"

namespace alphacalc {

// A floating-point fault that stops a statistic: the faulting result is never stored, so no
// infinity or not-a-number reaches a matrix or a report. Its words are those of its code
// (MessageOf gives them).
class ArithmeticFault : public CodedError {
 public:
  enum class Kind { InvalidOperation, DivisionByZero, Overflow };

  explicit ArithmeticFault(Kind kind);

  Kind kind() const { return m_kind; }

  static ErrorCode CodeOf(Kind kind);

 private:
  Kind m_kind;
};

} // namespace alphacalc
