#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "textio/code_page.h"

// Small file helpers of the tests.
namespace alphacalc::testing_files {

inline std::string Content(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Write(const QString& path, const std::string& bytes) {
  std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << bytes;
}

// The lines of a CP932 report, without their CR LF ends.
inline QStringList ReportLines(const QString& path) {
  QStringList lines = CodePage::Cp932().Decode(Content(path)).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// A fixture kept beside the tests of a folder.
inline QString Fixture(const QString& name) {
  return QStringLiteral(ALPHACALC_TEST_DATA "/fixtures/") + name;
}

// A fixture kept beside the tests of one folder of tests/ ("covariance", "worksheet").
inline QString FixtureOf(const QString& folder, const QString& name) {
  return QStringLiteral(ALPHACALC_TESTS_ROOT "/") + folder + QStringLiteral("/fixtures/") + name;
}

// Tests that write their files into a folder of their own, removed after each test.
class ScratchFolderTest : public testing::Test {
 protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
};

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

} // namespace alphacalc::testing_files
