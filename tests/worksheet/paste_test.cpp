#include "worksheet/paste.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "support/worksheet_grid.h"

namespace alphacalc {
namespace {

using testing_grid::Describe;
using testing_grid::Grid;
using testing_grid::Shown;

// Two variables and two observations as an import leaves them (titles with their blank).
Worksheet Imported() {
  const Grid rows = {
      {"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}, {" 1番目", "a1", "b1"}, {" 2番目", "a2", "b2"}};
  Worksheet sheet;
  sheet.SetRowCount(4);
  sheet.SetColCount(3);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c)
      sheet.SetCell(c, r, rows[r][c]);
  }
  return sheet;
}

struct PasteCase {
  const char* name;
  int col, row; // the current cell
  const char* text;
  Grid after;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.name;
}

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, GivesTheGrid) {
  const PasteCase& c = GetParam();
  Worksheet sheet = Imported();
  sheet.SetSelection(c.col, c.row);
  PasteTabSeparated(sheet, QString::fromUtf8(c.text));
  EXPECT_EQ(Describe(Shown(sheet)), Describe(c.after));
  EXPECT_EQ(sheet.Col(), c.col);
  EXPECT_EQ(sheet.Row(), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Paste,
    testing::Values(
        PasteCase{"InsideTheGridLfEnds",
                  1,
                  2,
                  "1\t2\n3\t4\n",
                  {{"", "変数 1", "変数 2"},
                   {" 変数ラベル", "a", "b"},
                   {" 1番目", "1", "2"},
                   {" 2番目", "3", "4"}}},
        PasteCase{"CrLfEndsAndNoEndAfterTheLastRow",
                  2,
                  1,
                  "x\r\ny",
                  {{"", "変数 1", "変数 2"},
                   {" 変数ラベル", "a", "x"},
                   {" 1番目", "a1", "y"},
                   {" 2番目", "a2", "b2"}}},
        PasteCase{"FieldsKeptAsTheyStandEmptyOnesIncluded",
                  1,
                  1,
                  " q 1\t\n",
                  {{"", "変数 1", "変数 2"},
                   {" 変数ラベル", " q 1", ""},
                   {" 1番目", "a1", "b1"},
                   {" 2番目", "a2", "b2"}}},
        // The grid grows as the add operations append: blank cells, every variable title rewritten,
        // and the observation titles from the old last one on rewritten without their blank.
        PasteCase{"PastTheLastVariableAndObservation",
                  2,
                  2,
                  "5\t6\n7\t8\n9\t10\n",
                  {{"", "変数 1", "変数 2", "変数 3"},
                   {" 変数ラベル", "a", "b", " "},
                   {" 1番目", "a1", "5", "6"},
                   {"2番目", "a2", "7", "8"},
                   {"3番目", " ", "9", "10"}}},
        // A shorter line leaves the cells beyond its fields as they are.
        PasteCase{"RaggedLines",
                  1,
                  2,
                  "1\t2\t3\n4\n",
                  {{"", "変数 1", "変数 2", "変数 3"},
                   {" 変数ラベル", "a", "b", " "},
                   {" 1番目", "1", "2", "3"},
                   {" 2番目", "4", "b2", " "}}},
        // One empty cell copied is one empty line; no text at all pastes nothing.
        PasteCase{"AnEmptyCell",
                  1,
                  2,
                  "\n",
                  {{"", "変数 1", "変数 2"},
                   {" 変数ラベル", "a", "b"},
                   {" 1番目", "", "b1"},
                   {" 2番目", "a2", "b2"}}},
        PasteCase{"NoText",
                  1,
                  2,
                  "",
                  {{"", "変数 1", "変数 2"},
                   {" 変数ラベル", "a", "b"},
                   {" 1番目", "a1", "b1"},
                   {" 2番目", "a2", "b2"}}}),
    [](const testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

} // namespace
} // namespace alphacalc
