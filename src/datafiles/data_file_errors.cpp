/*
 * Composes the what() texts of the data file errors: two put the path into a translated sentence,
 * the third takes its message whole.
 */
#include "datafiles/data_file_errors.h"

#include <QCoreApplication>

namespace alphacalc {

// The two-argument arg fills both places in one pass, so a path containing "%2" stays as it is.
UnreadableFileError::UnreadableFileError(const QString& path, const QString& what)
    : std::runtime_error(
          QCoreApplication::translate("alphacalc::DataFiles", "ファイル %1 を読み込めません: %2")
              .arg(path, what)
              .toStdString()),
      m_path(path) {}

NoSheetsError::NoSheetsError(const QString& path)
    : std::runtime_error(
          QCoreApplication::translate(
              "alphacalc::DataFiles",
              "ファイル %1 にはシートがありません（シートを選べるのは .xlsx と .ods のファイルです）")
              .arg(path)
              .toStdString()) {}

WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace alphacalc
