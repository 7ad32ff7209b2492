#include "textio/errors.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace alphacalc {

namespace {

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
    return QStringLiteral("ファイルが見つかりません");
  case PathNotFound:
    return QStringLiteral("不正なファイル名 - ") + path;
  case TooManyOpenFiles:
    return QStringLiteral("開かれたファイルが多すぎます。");
  case AccessDenied:
    return QStringLiteral("ファイルへのアクセスが拒否されました");
  case InvalidNumber:
    return QStringLiteral("入力値が数値ではありません");
  default:
    return QStringLiteral("I/O エラー (%1)").arg(code);
  }
}

int InputOutputError::CodeForErrno(int err, const QString& path) {
  switch (err) {
  case ENOENT: {
    // A missing file in an existing directory is code 2; a missing directory on the way is 3.
    const QString directory = QFileInfo(path).path();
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
    : std::runtime_error(QStringLiteral("'%1' は浮動小数点数ではありません").arg(text).toStdString()) {}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
  return message;
}

QString MessageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return QStringLiteral("メモリが不足しています");
  return QString::fromUtf8(error.what());
}

QString ErrorBoxText(const std::exception& error) {
  return ErrorBoxText(MessageOf(error));
}

} // namespace alphacalc
