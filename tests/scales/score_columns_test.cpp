#include "scales/score_columns.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "scales/scale_keys.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"

// The scale scores added to the worksheet as variables: their cells, and all or none.
namespace alphacalc {
namespace {

using testing_grid::LabelledSheet;

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

// Observation 2 lacks B. By hand, listwise per scale: ab's means 1.5, none, 2, 4.5; ac reverses C
// as (1 + 5) - C over the values 1 to 5 of A, B and C: (1 + 2) / 2, (2 + 3) / 2, (3 + 4) / 2,
// (4 + 1) / 2 = 1.5, 2.5, 3.5, 2.5.
Worksheet Sheet() {
  return LabelledSheet({{"A", "B", "C"}, {"1", "2", "4"}, {"2", "", "3"}, {"3", "1", "2"}, {"4", "5", "5"}});
}

ScalesAnalysis Analysed(const Worksheet& sheet) {
  return AnalyseScales(sheet, ParseKeys("ab: A B\nac: A -C\n"), MissingData::Listwise, ScoreKind::Mean, 0.95L,
                       kSettings);
}

TEST(ScoreColumnsTest, EachScaleIsAVariableAtTheEndWithItsScoresInTheDecimalSeparatorGiven) {
  const struct {
    QChar separator;
    QStringList ab, ac;
  } cases[] = {{QLatin1Char('.'), {"1.5", "", "2", "4.5"}, {"1.5", "2.5", "3.5", "2.5"}},
               {QLatin1Char(','), {"1,5", "", "2", "4,5"}, {"1,5", "2,5", "3,5", "2,5"}}};
  for (const auto& c : cases) {
    Worksheet sheet = Sheet();
    const ScalesAnalysis analysis = Analysed(sheet);
    const int columns = sheet.ColCount();
    AddScoreColumns(sheet, analysis, c.separator, WorksheetEdits(sheet));
    ASSERT_EQ(sheet.ColCount(), columns + 2);
    EXPECT_EQ(sheet.Cell(columns, 1), "ab");
    EXPECT_EQ(sheet.Cell(columns + 1, 1), "ac");
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(sheet.Cell(columns, i + 1).trimmed(), c.ab[i - 1]) << i;
      EXPECT_EQ(sheet.Cell(columns + 1, i + 1), c.ac[i - 1]) << i;
    }
    // The variables before them as they were.
    EXPECT_EQ(sheet.Cell(3, 5), "5");
  }
}

TEST(ScoreColumnsTest, AFailureTakesEveryAddedColumnAwayAndAChangedWorksheetIsRefused) {
  Worksheet sheet = Sheet();
  const ScalesAnalysis analysis = Analysed(sheet);
  const int columns = sheet.ColCount();
  // The second scale's column fails half-written, as when memory runs out.
  ColumnEdits edits = WorksheetEdits(sheet);
  int written = 0;
  int deleted = 0;
  edits.writeColumn = [&](int, const std::function<void()>& write) {
    write();
    if (++written == 2) throw std::bad_alloc();
  };
  const auto deleteColumn = edits.deleteColumn;
  edits.deleteColumn = [&] {
    ++deleted;
    deleteColumn();
  };
  EXPECT_THROW(AddScoreColumns(sheet, analysis, QLatin1Char('.'), edits), std::bad_alloc);
  EXPECT_EQ(deleted, 2);
  // The labels and values as they were (the titles row is the edits' own).
  ASSERT_EQ(sheet.ColCount(), columns);
  const testing_grid::Grid shown = testing_grid::Shown(sheet), given = testing_grid::Shown(Sheet());
  EXPECT_EQ(testing_grid::Grid(shown.begin() + 1, shown.end()),
            testing_grid::Grid(given.begin() + 1, given.end()));

  sheet.AddRow();
  try {
    AddScoreColumns(sheet, analysis, QLatin1Char('.'), WorksheetEdits(sheet));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(QString::fromStdString(error.what()), "ワークシートの観測の数が分析したときと違います (分析 4, "
                                                    "いま 5)。尺度ごとの分析をやり直してください");
  }
  EXPECT_EQ(sheet.ColCount(), columns);
}

} // namespace
} // namespace alphacalc
