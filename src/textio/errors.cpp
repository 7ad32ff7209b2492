/*
 * Turns failures into the words shown to the user. An operating system error number becomes a code
 * through CodeForErrno, and the InputOutputError constructor fixes that code's message as UTF-8
 * text. At the other end MessageOf takes a caught exception back to a QString, and ErrorBoxText
 * finishes it for display.
 */
#include "textio/errors.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace alphacalc {

namespace {

// The words of a text of this file in the language of the translator installed.
QString Translated(const char* source) {
  // The context here must match the one in each QT_TRANSLATE_NOOP below; a lookup that finds no
  // entry gives back the Japanese source text.
  return QCoreApplication::translate("alphacalc::Errors", source);
}

// Follows symbolic links. A failed stat, whatever its cause, counts as no directory.
bool IsDirectory(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

InputOutputError::InputOutputError(int code, const QString& path)
    : std::runtime_error(MessageFor(code, path).toStdString()), m_code(code) {}

QString InputOutputError::MessageFor(int code, const QString& path) {
  switch (code) {
  case FileNotFound:
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "ファイルが見つかりません"));
  case PathNotFound:
    // The path is appended after the lookup, so it is never part of the key.
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "不正なファイル名 - ")) + path;
  case TooManyOpenFiles:
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "開かれたファイルが多すぎます。"));
  case AccessDenied:
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "ファイルへのアクセスが拒否されました"));
  case InvalidNumber:
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "入力値が数値ではありません"));
  default:
    return Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "I/O エラー (%1)")).arg(code);
  }
}

int InputOutputError::CodeForErrno(int err, const QString& path) {
  switch (err) {
  case ENOENT: {
    // A missing file in an existing directory is code 2; a missing directory on the way is 3.
    const QString directory = QFileInfo(path).path();
    // For a bare name such as "b.txt" path() gives ".", so the working directory is the one
    // tested.
    return IsDirectory(directory) ? FileNotFound : PathNotFound;
  }
  case ENOTDIR:
    return PathNotFound;
  case EMFILE:
  case ENFILE:
    return TooManyOpenFiles;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
    return AccessDenied;
  default:
    return err;
  }
}

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(
          Translated(QT_TRANSLATE_NOOP("alphacalc::Errors", "'%1' は浮動小数点数ではありません"))
              .arg(text)
              .toStdString()) {}

QString ErrorBoxText(const QString& message) {
  // The test for an empty message must come first, as back() needs a character. "。" (U+3002) is
  // above "." (U+002E) and gets the extra dot; a closing ")" (U+0029) is below it, so "I/O エラー
  // (28)" stays as it is.
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
  return message;
}

QString WordsOf(const CodedError& error) {
  const char* source = "";
  switch (error.code()) {
  case ErrorCode::InvalidOperation:
    source = QT_TRANSLATE_NOOP("alphacalc::Errors", "不正な浮動小数点数演算命令");
    break;
  case ErrorCode::DivisionByZero:
    source = QT_TRANSLATE_NOOP("alphacalc::Errors", "0 による浮動小数点数除算");
    break;
  case ErrorCode::Overflow:
    source = QT_TRANSLATE_NOOP("alphacalc::Errors", "浮動小数点数のオーバーフロー");
    break;
  }
  QString words = Translated(source);
  for (const std::string& argument : error.arguments())
    words = words.arg(QString::fromStdString(argument));
  return words;
}

// CodedError is tested before the fallback because its words are built here in the current
// language, not taken from what(). The out-of-memory words are not looked up for translation; they
// must stay in step with the bytes in OutOfMemoryText.
QString MessageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return QStringLiteral("メモリが不足しています");
  if (const auto* coded = dynamic_cast<const CodedError*>(&error)) return WordsOf(*coded);
  return QString::fromUtf8(error.what());
}

QString ErrorBoxText(const std::exception& error) {
  return ErrorBoxText(MessageOf(error));
}

std::string_view OutOfMemoryText(bool utf8) {
  // "メモリが不足しています."
  static constexpr char kUtf8[] = "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE4\xB8\x8D\xE8\xB6\xB3"
                                  "\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99.";
  static constexpr char kCp932[] =
      "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
      "\x82\xB7.";
  // Both arrays are static, so the view stays valid after the return; the - 1 leaves out the
  // terminating NUL.
  return utf8 ? std::string_view(kUtf8, sizeof kUtf8 - 1) : std::string_view(kCp932, sizeof kCp932 - 1);
}

} // namespace alphacalc
