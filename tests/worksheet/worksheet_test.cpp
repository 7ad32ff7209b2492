#include "worksheet/worksheet.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using Grid = std::vector<std::vector<QString>>; // rows, each from column 0

Worksheet Sheet(const Grid& rows, int col, int row) {
  Worksheet sheet;
  sheet.SetRowCount(static_cast<int>(rows.size()));
  sheet.SetColCount(static_cast<int>(rows[0].size()));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      sheet.SetCells(c, r, rows[r][c]);
  }
  sheet.SetSelection(col, row);
  return sheet;
}

Grid Shown(const Worksheet& sheet) {
  Grid rows(static_cast<std::size_t>(sheet.RowCount()));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      rows[r].push_back(sheet.Cells(c, r));
  }
  return rows;
}

std::string Describe(const Grid& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (const QString& cell : row)
      text += "[" + cell.toStdString() + "]";
    text += "\n";
  }
  return text;
}

// Two variables a and b with three observations.
const Grid kThree = {
    {"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}, {"1番目", "a1", "b1"},
    {"2番目", "a2", "b2"},    {"3番目", "a3", "b3"},
};

struct EditCase {
  const char* name;
  Grid before;
  int col, row; // the current cell
  std::function<void(Worksheet&)> edit;
  Grid after;
};

class WorksheetEdit : public testing::TestWithParam<EditCase> {};

TEST_P(WorksheetEdit, GivesTheGrid) {
  const EditCase& c = GetParam();
  Worksheet sheet = Sheet(c.before, c.col, c.row);
  c.edit(sheet);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(c.after));
}

const auto AddRow = [](Worksheet& s) { s.AddRow(); };
const auto DelRow = [](Worksheet& s) { s.DelRow(); };
const auto DelCol = [](Worksheet& s) { s.DelCol(); };
const auto AddCol = [](bool shiftOrCtrl) { return [shiftOrCtrl](Worksheet& s) { s.AddCol(shiftOrCtrl); }; };

INSTANTIATE_TEST_SUITE_P(
    Edits, WorksheetEdit,
    testing::Values(
        EditCase{"AddRowAtTheLabelRowBecomesObservationOne",
                 kThree,
                 1,
                 1,
                 AddRow,
                 {{"", "変数 1", "変数 2"},
                  {" 変数ラベル", "a", "b"},
                  {"1番目", " ", " "},
                  {"2番目", "a1", "b1"},
                  {"3番目", "a2", "b2"},
                  {"4番目", "a3", "b3"}}},
        EditCase{"AddRowInTheMiddleGoesBelowTheCurrentRow",
                 kThree,
                 2,
                 3,
                 AddRow,
                 {{"", "変数 1", "変数 2"},
                  {" 変数ラベル", "a", "b"},
                  {"1番目", "a1", "b1"},
                  {"2番目", "a2", "b2"},
                  {"3番目", " ", " "},
                  {"4番目", "a3", "b3"}}},
        EditCase{"AddRowAtTheLastRowAppends",
                 kThree,
                 1,
                 4,
                 AddRow,
                 {{"", "変数 1", "変数 2"},
                  {" 変数ラベル", "a", "b"},
                  {"1番目", "a1", "b1"},
                  {"2番目", "a2", "b2"},
                  {"3番目", "a3", "b3"},
                  {"4番目", " ", " "}}},
        EditCase{"AddRowRenumbersFromTheCurrentRowWithoutTheImportsBlank",
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {" 1番目", "1"}, {" 2番目", "2"}, {" 3番目", "3"}},
                 1,
                 3,
                 AddRow,
                 {{"", "変数 1"},
                  {" 変数ラベル", "a"},
                  {" 1番目", "1"},
                  {"2番目", "2"},
                  {"3番目", " "},
                  {"4番目", "3"}}},
        EditCase{"DelRowInTheMiddle",
                 kThree,
                 1,
                 3,
                 DelRow,
                 {{"", "変数 1", "変数 2"},
                  {" 変数ラベル", "a", "b"},
                  {"1番目", "a1", "b1"},
                  {"2番目", "a3", "b3"}}},
        EditCase{"DelRowOfTheLastObservationMovesNothing",
                 kThree,
                 2,
                 4,
                 DelRow,
                 {{"", "変数 1", "変数 2"},
                  {" 変数ラベル", "a", "b"},
                  {"1番目", "a1", "b1"},
                  {"2番目", "a2", "b2"}}},
        EditCase{"DelRowAtTheLabelRowDoesNothing", kThree, 1, 1, DelRow, kThree},
        EditCase{"DelRowOfTheOnlyObservationDoesNothing",
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {"1番目", "1"}},
                 1,
                 2,
                 DelRow,
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {"1番目", "1"}}},
        EditCase{"AddColWithoutModifierGoesAfterTheCurrentColumn",
                 kThree,
                 1,
                 3,
                 AddCol(false),
                 {{"", "変数 1", "変数 2", "変数 3"},
                  {" 変数ラベル", "a", " ", "b"},
                  {"1番目", "a1", " ", "b1"},
                  {"2番目", "a2", " ", "b2"},
                  {"3番目", "a3", " ", "b3"}}},
        EditCase{"AddColWithShiftOrCtrlGoesFirst",
                 kThree,
                 2,
                 2,
                 AddCol(true),
                 {{"", "変数 1", "変数 2", "変数 3"},
                  {" 変数ラベル", " ", "a", "b"},
                  {"1番目", " ", "a1", "b1"},
                  {"2番目", " ", "a2", "b2"},
                  {"3番目", " ", "a3", "b3"}}},
        EditCase{"AddColWithTheLastColumnCurrentAppends",
                 kThree,
                 2,
                 2,
                 AddCol(false),
                 {{"", "変数 1", "変数 2", "変数 3"},
                  {" 変数ラベル", "a", "b", " "},
                  {"1番目", "a1", "b1", " "},
                  {"2番目", "a2", "b2", " "},
                  {"3番目", "a3", "b3", " "}}},
        EditCase{
            "DelColOfVariableOneMovesTheOthersLeft",
            {{"", "変数 1", "変数 2", "変数 3"}, {" 変数ラベル", "a", "b", "c"}, {"1番目", "1", "2", "3"}},
            1,
            2,
            DelCol,
            {{"", "変数 1", "変数 2"}, {" 変数ラベル", "b", "c"}, {"1番目", "2", "3"}}},
        EditCase{"DelColOfTheLastVariableMovesNothing",
                 kThree,
                 2,
                 1,
                 DelCol,
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {"1番目", "a1"}, {"2番目", "a2"}, {"3番目", "a3"}}},
        EditCase{"DelColOfTheOnlyVariableDoesNothing",
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {"1番目", "1"}},
                 1,
                 1,
                 DelCol,
                 {{"", "変数 1"}, {" 変数ラベル", "a"}, {"1番目", "1"}}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(Worksheet, InitialisationGivesTheWorkingShape) {
  Worksheet sheet;
  EXPECT_EQ(sheet.ColCount(), 5);
  EXPECT_EQ(sheet.RowCount(), 5);
  sheet.SetCells(3, 3, "kept outside");
  sheet.Initialise();
  EXPECT_EQ(Describe(Shown(sheet)),
            Describe({{"", "変数 1", "変数 2"}, {" 変数ラベル", "", ""}, {"1番目", "", ""}}));
  EXPECT_EQ(sheet.Col(), 1);
  EXPECT_EQ(sheet.Row(), 1);
  EXPECT_EQ(sheet.Cells(3, 3), "kept outside");
}

TEST(Worksheet, CellsOutsideTheGridKeepTheirTextsUntilAnEditWritesThem) {
  Worksheet sheet = Sheet(kThree, 1, 2);
  sheet.SetRowCount(3);
  sheet.SetColCount(2);
  EXPECT_EQ(sheet.Cells(2, 4), "b3"); // still there, outside the grid
  sheet.SetRowCount(5);
  sheet.SetColCount(3);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kThree));

  // Growing by an edit writes the cells it adds: the hidden texts of that row give way.
  sheet.SetRowCount(4);
  sheet.SetSelection(1, 3);
  sheet.AddRow();
  EXPECT_EQ(sheet.Cells(1, 4), " ");
  EXPECT_EQ(sheet.Cells(2, 4), " ");
  // A cell never written reads as the empty text.
  EXPECT_EQ(sheet.Cells(40, 1000), "");
  EXPECT_TRUE(sheet.Cells(-1, 0).isEmpty());
}

TEST(Worksheet, ShiftsMoveOnlyTheRowsInsideTheGrid) {
  // A text below the grid stays in its column when the variables shift.
  Worksheet sheet = Sheet(kThree, 1, 1);
  sheet.SetRowCount(3);
  sheet.AddCol(true);
  EXPECT_EQ(sheet.Cells(1, 3), "a2");
  EXPECT_EQ(sheet.Cells(2, 3), "b2");
  EXPECT_EQ(sheet.Cells(2, 2), "a1");
}

TEST(Worksheet, Titles) {
  EXPECT_EQ(Worksheet::VariableTitle(12), "変数 12");
  EXPECT_EQ(Worksheet::ObservationTitle(7), "7番目");
  EXPECT_EQ(Worksheet::LabelRowTitle(), " 変数ラベル");
}

} // namespace
} // namespace alphacalc
