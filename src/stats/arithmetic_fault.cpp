#include "stats/arithmetic_fault.h"

namespace alphacalc {

ArithmeticFault::ArithmeticFault(Kind kind) : std::runtime_error(MessageFor(kind)), m_kind(kind) {}

const char* ArithmeticFault::MessageFor(Kind kind) {
  switch (kind) {
  case Kind::InvalidOperation:
    return "不正な浮動小数点数演算命令";
  case Kind::DivisionByZero:
    return "0 による浮動小数点数除算";
  case Kind::Overflow:
    return "浮動小数点数のオーバーフロー";
  }
  return "";
}

} // namespace alphacalc
