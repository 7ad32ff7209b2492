#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace alphacalc {

// What went wrong, for an error raised by a library that has no words of its own (the statistics,
// the reliability figures): the words the user reads are chosen where an error is shown, by
// textio's MessageOf.
enum class ErrorCode {
  InvalidOperation, // a floating-point invalid operation (0/0, the root of a negative number...)
  DivisionByZero,   // a floating-point division by zero
  Overflow,         // a floating-point overflow
};

// An error told by its code and arguments (texts, in UTF-8, put into the words in order). what()
// names the code in English, for a programmer's log; it is not what the user is shown.
class CodedError : public std::runtime_error {
 public:
  explicit CodedError(ErrorCode code, std::vector<std::string> arguments = {})
      : std::runtime_error(NameOf(code)), m_code(code), m_arguments(std::move(arguments)) {}

  ErrorCode code() const { return m_code; }
  const std::vector<std::string>& arguments() const { return m_arguments; }

  static const char* NameOf(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidOperation:
      return "floating-point invalid operation";
    case ErrorCode::DivisionByZero:
      return "floating-point division by zero";
    case ErrorCode::Overflow:
      return "floating-point overflow";
    }
    return "error";
  }

 private:
  ErrorCode m_code;
  std::vector<std::string> m_arguments;
};

} // namespace alphacalc
