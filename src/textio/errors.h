#pragma once

#include <exception>
#include <stdexcept>
#include <string_view>

#include <QString>

#include "base/coded_error.h"

namespace alphacalc {

// A failed text-file operation. code() is the number the user sees; what() is the message in UTF-8.
//   2 the file does not exist          "ファイルが見つかりません"
//   3 a directory of the path is missing  "不正なファイル名 - " and the path
//   4 too many open files               "開かれたファイルが多すぎます。"
//   5 access refused                    "ファイルへのアクセスが拒否されました"
//   106 a number token that is no number "入力値が数値ではありません"
//   n any other failure                 "I/O エラー (n)"
// Codes 32 (the file is held open by this program), 103 (handle not open), 104 (not open for
// reading) and 105 (not open for writing) use the last form. The words are those of the language of
// the translator installed when the error is made (context "alphacalc::Errors"), Japanese without
// one.
class InputOutputError : public std::runtime_error {
 public:
  InputOutputError(int code, const QString& path);

  int code() const { return m_code; }

  static QString MessageFor(int code, const QString& path);
  // The code for a failure of the operating system's error number err on path.
  static int CodeForErrno(int err, const QString& path);

  enum : int {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    SharingViolation = 32,
    FileNotOpen = 103,
    NotOpenForInput = 104,
    NotOpenForOutput = 105,
    InvalidNumber = 106,
  };

 private:
  int m_code;
};

// A worksheet cell's text that is no number, "'TEXT' は浮動小数点数ではありません" (translated as
// InputOutputError's words). The text is the cell's after trimming.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString& text);
};

// The text the error box shows for a message: a "." is added when the message's last character
// has a code above that of "." ("ファイルが見つかりません" and "...多すぎます。" both get one).
QString ErrorBoxText(const QString& message);

// The words of an error told by its code, with its arguments put in:
//   InvalidOperation  "不正な浮動小数点数演算命令"
//   DivisionByZero    "0 による浮動小数点数除算"
//   Overflow          "浮動小数点数のオーバーフロー"
// in the language of the translator installed (QCoreApplication::translate, context
// "alphacalc::Errors"), Japanese without one.
QString WordsOf(const CodedError& error);

// The message of any error: running out of memory (std::bad_alloc, and what derives from it) is
// "メモリが不足しています", an error told by its code the words of the code, any other error its
// what().
QString MessageOf(const std::exception& error);
// The same, ready for the error box, for an error that reaches a front end uncaught.
QString ErrorBoxText(const std::exception& error);

// The error box's text for running out of memory, ErrorBoxText(std::bad_alloc()), as the bytes
// of UTF-8 or of CP932: what a front end writes when not even a code page's converter, or the
// memory to encode the text, can be had.
std::string_view OutOfMemoryText(bool utf8);

} // namespace alphacalc
