#pragma once

#include <vector>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Reading printed PDFs back with poppler's tools (poppler-utils, installed by scripts/install-deps).
namespace alphacalc::pdf_text {

// The standard output of a poppler tool run on pdf; a failure to run it fails the test.
inline QString Run(const QString& tool, QStringList arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " " << arguments.join(' ').toStdString()
                  << " did not run: " << process.errorString().toStdString()
                  << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page's text lines in the order they were drawn, blanks collapsed (a PDF keeps glyph
// positions, not blanks); empty lines leave nothing to read.
inline std::vector<QStringList> Pages(const QString& pdf) {
  QStringList pages = Run("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  std::vector<QStringList> result;
  for (const QString& page : pages) {
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    }
    result.push_back(lines);
  }
  return result;
}

inline QStringList Lines(const QString& pdf) {
  QStringList all;
  for (const QStringList& page : Pages(pdf))
    all << page;
  return all;
}

// Lines as they should come back: blanks collapsed, empty ones gone.
inline QStringList Readable(const QStringList& lines) {
  QStringList result;
  for (const QString& line : lines) {
    if (!line.trimmed().isEmpty()) result << line.simplified();
  }
  return result;
}

// Page count as pdfinfo reports it.
inline int PageCount(const QString& pdf) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The fonts the PDF uses, as pdffonts lists them.
inline QString Fonts(const QString& pdf) {
  return Run("pdffonts", {pdf});
}

// One word with its box in points, from the top left of its page.
struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
  QString text;
};

inline std::vector<Word> Words(const QString& pdf) {
  const QString html = Run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
  static const QRegularExpression word(
      QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                     "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
  std::vector<Word> words;
  int page = 0;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

} // namespace alphacalc::pdf_text
