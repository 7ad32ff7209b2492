#include "datafiles/data_file_errors.h"

namespace alphacalc {

UnreadableFileError::UnreadableFileError(const QString& path, const QString& what)
    : std::runtime_error(QStringLiteral("ファイル %1 を読み込めません: %2").arg(path, what).toStdString()),
      m_path(path) {}

NoSheetsError::NoSheetsError(const QString& path)
    : std::runtime_error(
          QStringLiteral(
              "ファイル %1 にはシートがありません（シートを選べるのは .xlsx と .ods のファイルです）")
              .arg(path)
              .toStdString()) {}

WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace alphacalc
