/*
 * Builds the fault from its kind, handing the matching error code to the base class.
 */
#include "stats/arithmetic_fault.h"

namespace alphacalc {

ArithmeticFault::ArithmeticFault(Kind kind) : CodedError(CodeOf(kind)), m_kind(kind) {}

ErrorCode ArithmeticFault::CodeOf(Kind kind) {
  switch (kind) {
  case Kind::InvalidOperation:
    return ErrorCode::InvalidOperation;
  case Kind::DivisionByZero:
    return ErrorCode::DivisionByZero;
  case Kind::Overflow:
    return ErrorCode::Overflow;
  }
  // Reached only by a value outside the enumerators.
  return ErrorCode::InvalidOperation;
}

} // namespace alphacalc
