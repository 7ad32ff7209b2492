#include "worksheet/data_listing.h"

#include <memory>
#include <string>
#include <vector>

#include <QStringList>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/recording_sink.h"
#include "support/worksheet_grid.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;
using testing_grid::DataSheet;

// A field of 15 characters, the text at its right.
QString Field(const QString& text) {
  return QStringLiteral("%1").arg(text, 15);
}

class DataListingTest : public testing_files::ScratchFolderTest {
 protected:
  // The listing's bytes as a file of the code page holds them.
  std::string Listing(const Worksheet& sheet, const CodePage& codePage = CodePage::Cp932()) {
    const QString path = Path(QStringLiteral("listing.txt"));
    TextFile file(codePage);
    file.CreateForWriting(path);
    WriteDataListing(file, sheet);
    EXPECT_EQ(file.mode(), TextFile::Mode::Writing) << "the listing leaves the handle open";
    file.CloseTextFile();
    return Content(path);
  }

  // The listing's lines, split at CR LF (the file ends with one).
  QStringList Lines(const Worksheet& sheet) {
    QString text = QString::fromStdString(Listing(sheet, CodePage::Utf8()));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
  }
};

TEST_F(DataListingTest, SixVariablesTwoObservationsGiveTheElevenLinesOfTheExample) {
  const Worksheet sheet = DataSheet({"Q1", "Q2", "Q3", "Q4", "Q5", "Q6"},
                                    {{"3", "4", "2.5", "5", "1", "4"}, {"5", " ", "3", "4", "2", "1.25"}});
  EXPECT_EQ(Listing(sheet), Content(Fixture("listing_six_variables.txt")));
}

TEST_F(DataListingTest, VariablesGoInBlocksOfFiveTheLastHoldingTheRest) {
  struct Case {
    int variables;
    std::vector<std::vector<int>> blocks; // the variables of each block
  };
  const Case cases[] = {
      {1, {{1}}},
      {5, {{1, 2, 3, 4, 5}}},
      {6, {{1, 2, 3, 4, 5}, {6}}},
      {10, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
      {11, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11}}},
  };
  for (const Case& c : cases) {
    QStringList labels, first, second;
    for (int k = 1; k <= c.variables; ++k) {
      labels << QStringLiteral("L%1").arg(k);
      first << QStringLiteral("a%1").arg(k);
      second << QStringLiteral("b%1").arg(k);
    }
    QStringList expected = {"", "", "Data ="};
    for (const std::vector<int>& block : c.blocks) {
      QString label = QStringLiteral("      "), one = QStringLiteral("    1 "),
              two = QStringLiteral("    2 ");
      for (int k : block) {
        label += Field(QStringLiteral("L%1").arg(k));
        one += Field(QStringLiteral("a%1").arg(k));
        two += Field(QStringLiteral("b%1").arg(k));
      }
      expected << "" << label << one << two;
    }
    EXPECT_EQ(Lines(DataSheet(labels, {first, second})), expected) << c.variables << " variables";
  }
}

TEST_F(DataListingTest, WorksheetWithoutVariablesGivesOneBlockOfNumbersAlone) {
  Worksheet sheet = DataSheet({}, {{}, {}});
  // Texts left outside the grid by deleted columns are not listed.
  sheet.SetCell(1, 1, QStringLiteral("gone"));
  sheet.SetCell(1, 2, QStringLiteral("9"));
  EXPECT_EQ(Lines(sheet), QStringList({"", "", "Data =", "", "      ", "    1 ", "    2 "}));
}

TEST_F(DataListingTest, WorksheetWithoutObservationsListsTheLabelsOnly) {
  EXPECT_EQ(Lines(DataSheet({"x"}, {})), QStringList({"", "", "Data =", "", "      " + Field("x")}));
}

TEST_F(DataListingTest, ObservationNumbersTakeFivePlacesAndABlankAndSixDigitsShiftTheLine) {
  std::vector<QStringList> observations(100000, QStringList{"7"});
  const QStringList lines = Lines(DataSheet({"v"}, observations));
  ASSERT_EQ(lines.size(), 5 + 100000);
  EXPECT_EQ(lines[5], "    1 " + Field("7"));
  EXPECT_EQ(lines[4 + 123], "  123 " + Field("7"));
  EXPECT_EQ(lines[4 + 99999], "99999 " + Field("7"));
  EXPECT_EQ(lines[4 + 100000], "100000 " + Field("7"));
}

TEST_F(DataListingTest, CellsAreListedAsTheGridHoldsThem) {
  const QString fifteen = QStringLiteral("123456789012345");
  const QString sixteen = QStringLiteral("1234567890123456");
  const QStringList lines = Lines(DataSheet(
      {"a", "b", "c", "d", "e"}, {{fifteen, sixteen, "x", " 1 ", "abc"}, {"", "\t", "1,5", "", ""}}));
  ASSERT_EQ(lines.size(), 7);
  // 15 characters fill the field, 16 push the rest of the line one place to the right.
  EXPECT_EQ(lines[5], "    1 " + fifteen + sixteen + QString(14, ' ') + "x" + QString(12, ' ') + " 1 " +
                          QString(12, ' ') + "abc");
  EXPECT_EQ(lines[6], "    2 " + QString(15, ' ') + QString(14, ' ') + "\t" + QString(12, ' ') + "1,5" +
                          QString(30, ' '));
}

// The fields of short texts are made once and kept: with more distinct texts than are kept at a
// time, coming back out of order, each cell still shows its own text.
TEST_F(DataListingTest, ManyRepeatedShortTextsEachShowTheirOwnCell) {
  std::vector<QStringList> observations;
  for (int i = 0; i < 2000; ++i)
    observations.push_back({QString::number((i * 7919) % 1000), QString::number(i % 3) + "é", ""});
  const QStringList lines = Lines(DataSheet({"a", "b", "c"}, observations));
  ASSERT_EQ(lines.size(), 5 + 2000);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(lines[5 + i], QStringLiteral("%1 ").arg(i + 1, 5) + Field(observations[i][0]) +
                                Field(observations[i][1]) + Field(""))
        << i;
  }
}

TEST_F(DataListingTest, FullWidthLabelGetsTheBlanksOfAsManyAsciiCharacters) {
  const Worksheet sheet = DataSheet({"項目Ａ", "Q2"}, {{"1", "2"}});
  EXPECT_EQ(Listing(sheet, CodePage::Cp932()), Content(Fixture("listing_full_width_label.cp932")));
}

// The printer channel takes the same lines as a file, one printed line each.
TEST_F(DataListingTest, LineSinkTakesTheLinesOfTheFile) {
  const Worksheet sheet =
      DataSheet({"Q1", "Q2", "Q3", "Q4", "Q5", "項目"}, {{"3", "4", "2.5", "5", "1", "4"}});
  SinkRecord printed;
  TextFile file(CodePage::Cp932());
  file.CreateForWriting(std::make_unique<RecordingSink>(&printed));
  WriteDataListing(file, sheet);
  EXPECT_FALSE(printed.closed);
  file.CloseTextFile();
  EXPECT_TRUE(printed.closed);
  EXPECT_EQ(printed.lines, Lines(sheet));
}

} // namespace
} // namespace alphacalc
