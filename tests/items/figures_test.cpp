#include "items/figures.h"

#include <set>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "items/columns.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/item_tables.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "worksheet/csv.h"

// The catalogue of figures against the outputs that walk it, and the report's columns by display
// width.
namespace alphacalc {
namespace {

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};

ItemAnalysis Analysed(const char* csv) {
  Worksheet sheet;
  sheet.Initialise();
  ImportCsvFile(sheet, testing_files::Fixture(QString::fromUtf8(csv)), kUtf8);
  return AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, kUtf8);
}

// Names a program reads by must not repeat, nor may a caption two figures would share, nor a
// place among the resampled figures (each names one interval of the bootstrap's lists).
TEST(FigureCatalogueTest, NamesCaptionsAndBootstrapPlacesAreEachUsedOnce) {
  std::set<std::string> ids, captions, csvNames, intervalNames;
  std::set<int> places;
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    EXPECT_TRUE(ids.insert(std::string(entry.jsonGroup ? entry.jsonGroup : "") + "/" + entry.jsonKey).second)
        << entry.id;
    EXPECT_TRUE(csvNames.insert(entry.id).second) << entry.id;
    EXPECT_TRUE(captions.insert(entry.caption).second) << entry.caption;
    EXPECT_NE(entry.raw, nullptr) << entry.id;
    if (!entry.resampled) continue;
    EXPECT_TRUE(places.insert(entry.bootstrapPlace).second) << entry.id;
    EXPECT_TRUE(intervalNames.insert(entry.intervalName).second) << entry.id;
  }
  // The places run 0, 1, ... without a gap: the bootstrap's lists are indexed by them.
  EXPECT_EQ(places.size(), ResampledCoefficients().size());
  if (!places.empty()) {
    EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()) - 1);
  }
  EXPECT_EQ(ResampledFigures(Eigen::MatrixXd::Identity(3, 3)).size(), places.size());

  std::set<std::string> columns;
  for (const ItemColumnEntry& entry : ItemColumnCatalogue()) {
    EXPECT_TRUE(captions.insert(entry.caption).second) << entry.caption;
    if (entry.id) {
      EXPECT_TRUE(columns.insert(entry.id).second) << entry.id;
    }
  }
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue()) {
    if (entry.caption) {
      EXPECT_TRUE(captions.insert(entry.caption).second) << entry.caption;
    }
    EXPECT_NE(entry.value == nullptr, entry.interval == nullptr) << entry.id;
  }
}

// Each coefficient reaches every output under its one caption and its names: the report's table
// (those with a standardized figure), the window's and the workbook's tables (the shown ones), CSV
// and JSON (all of them).
TEST(FigureCatalogueTest, EveryOutputCarriesEachCoefficient) {
  const ItemAnalysis a = Analysed("worked_example.csv");
  const QStringList text = ItemAnalysisLines(a, ItemsFormat::Text, kUtf8);
  const QStringList csv = ItemAnalysisLines(a, ItemsFormat::Csv, kUtf8);
  const QJsonObject json =
      QJsonDocument::fromJson(ItemAnalysisLines(a, ItemsFormat::Json, kUtf8).join(QString()).toUtf8())
          .object();
  // A table's lines from its heading to the blank line after it.
  const auto section = [](const QStringList& lines, const QString& heading) {
    const qsizetype first = lines.indexOf(heading);
    EXPECT_GE(first, 0) << heading.toStdString();
    qsizetype last = first + 2;
    while (last < lines.size() && !lines[last].isEmpty())
      ++last;
    return lines.mid(first, last - first);
  };
  const QStringList coefficientRows = section(csv, QStringLiteral("coefficient,raw,standardized"));
  const QStringList coefficientTable = section(text, QStringLiteral("信頼性係数 ＝"));
  QStringList lineNames, rowNames;
  for (const CoefficientLine& line : CoefficientLines(a))
    lineNames << line.name;
  for (const CoefficientRow& row : CoefficientRows(a))
    rowNames << row.name;
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    SCOPED_TRACE(entry.id);
    const QString caption = CoefficientName(entry);
    const QJsonValue raw =
        entry.jsonGroup
            ? json["coefficients"][QString::fromLatin1(entry.jsonGroup)][QString::fromLatin1(entry.jsonKey)]
            : json["coefficients"][QString::fromLatin1(entry.jsonKey)];
    ASSERT_FALSE(raw.isUndefined());
    if (entry.raw(a)) {
      EXPECT_EQ(raw.toDouble(), *entry.raw(a));
    }
    EXPECT_EQ(coefficientRows.filter(QRegularExpression("^" + QString::fromLatin1(entry.id) + ",")).size(),
              1);
    EXPECT_EQ(lineNames.count(caption), entry.shown ? 1 : 0);
    EXPECT_EQ(rowNames.contains(caption), entry.shown);
    const bool inTable = entry.shown && entry.standardized;
    EXPECT_EQ(!coefficientTable.filter(QRegularExpression("^ *" + QRegularExpression::escape(caption) + " "))
                   .isEmpty(),
              inTable);
  }
  // The headline coefficient opens the window's table.
  EXPECT_EQ(lineNames.front(), Caption(FindCoefficient("lambda3").caption));
}

TEST(DisplayWidthTest, FullWidthCharactersTakeTwoColumns) {
  // By hand, one column a character but those the Japanese code page writes in two bytes, and the
  // wide characters it lacks.
  const struct {
    const char16_t* text;
    int width;
  } cases[] = {
      {u"", 0},
      {u"abc 1.5", 7},
      {u"項目", 4},
      {u"ｱｲｳ", 3} /* half-width kana */,
      {u"λ3 (α係数)", 12},
      {u"—", 2},
      {u"～", 2},
      {u"é", 1} /* not in CP932 */,
      {u"𠮷", 2} /* a wide character CP932 lacks, a surrogate pair */,
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(DisplayWidth(text), c.width) << text.toStdString();
    EXPECT_EQ(Justified(text, 15), QString(15 - c.width, QLatin1Char(' ')) + text) << text.toStdString();
  }
  EXPECT_EQ(Justified(QStringLiteral("削除時標準化α係数の平均"), 15),
            QStringLiteral("削除時標準化α係数の平均"));
}

// The report's tables line up as a reader's font shows them: every line of a table as wide as its
// heading, whatever mix of half- and full-width characters its captions and labels hold.
TEST(DisplayWidthTest, TheReportsTablesLineUp) {
  Worksheet sheet;
  sheet.Initialise();
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("labels.csv"));
  testing_files::Write(path, "質問1,Q2,ｱﾝｹｰﾄ3\n2,3,4\n4,4,5\n3,5,6\n5,4,3\n");
  ImportCsvFile(sheet, path, kUtf8);
  const QStringList lines = ItemAnalysisLines(AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, kUtf8),
                                              ItemsFormat::Text, kUtf8);
  for (const char* section : {"項目統計量 ＝", "信頼性係数 ＝", "項目ごとの信頼性 ＝"}) {
    SCOPED_TRACE(section);
    const qsizetype heading = lines.indexOf(QString::fromUtf8(section)) + 2;
    ASSERT_GT(heading, 1);
    const int width = DisplayWidth(lines[heading]);
    for (qsizetype i = heading + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
      EXPECT_EQ(DisplayWidth(lines[i]), width) << lines[i].toStdString();
  }
  // By hand: "質問1" is 5 columns, so 10 blanks before it in the table's 15; its mean (2 + 4 + 3 + 5) / 4
  // = 3.5 has 12; the half-width "ｱﾝｹｰﾄ3" is 6 columns.
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^          質問1            3\\.5 "))).size(), 1);
  // The item table, the items' reliability and their answers at least.
  EXPECT_GE(lines.filter(QRegularExpression(QStringLiteral("^         ｱﾝｹｰﾄ3 "))).size(), 3);
}

} // namespace
} // namespace alphacalc
