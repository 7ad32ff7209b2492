#pragma once

#include <stdexcept>

#include <QString>

// The errors of other programs' data files. what() is the message the user is shown, in UTF-8.
namespace alphacalc {

// A file that is damaged, truncated or not of the format its name says:
// "ファイル PATH を読み込めません: WHAT".
class UnreadableFileError : public std::runtime_error {
 public:
  UnreadableFileError(const QString& path, const QString& what);

  const QString& path() const { return m_path; }

 private:
  QString m_path;
};

// A sheet named for a file whose format has none: "ファイル PATH にはシートがありません（シートを
// 選べるのは .xlsx と .ods のファイルです）".
class NoSheetsError : public std::runtime_error {
 public:
  explicit NoSheetsError(const QString& path);
};

// A workbook that cannot be written: "Excel ファイルを作れません (WHAT)", or a table beyond one
// sheet's rows or columns: "Excel のシートに入るのは 16384 変数、1048575 観測値までです".
class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const QString& message);
};

} // namespace alphacalc
