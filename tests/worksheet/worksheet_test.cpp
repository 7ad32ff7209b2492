/*
 * Checks the worksheet's row and column edits, its text storage and its reserved room by comparing
 * what a sheet shows with what it should hold. A table of small grids gives the exact outcome of
 * single edits: each case builds a sheet, sets the current cell, runs one edit and compares the
 * whole grid. Separate tests cover texts that lie outside the visible counts, exact reading back,
 * text keys, copies and spare memory. A long random run then drives the sheet and a simple
 * map-based model through the same edits and compares them cell by cell after every step, null
 * against empty included.
 */
#include "worksheet/worksheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/large_memory.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"

namespace alphacalc {
namespace {

using testing_grid::Describe;
using testing_grid::Grid;
using testing_grid::Shown;

// The outer list of a grid holds rows, whereas positions are given as column, then row. Row 0 has
// the variable titles, row 1 the labels, and column 0 the row titles, so observation n stands in
// row n + 1. The selection is set last because the edits take their position from it, not from
// arguments.
Worksheet Sheet(const Grid& rows, int col, int row) {
  Worksheet sheet = testing_grid::SheetOf(rows);
  sheet.SetSelection(col, row);
  return sheet;
}

// Two variables a and b with three observations.
const Grid kThree = {
    {"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}, {"1番目", "a1", "b1"},
    {"2番目", "a2", "b2"},    {"3番目", "a3", "b3"},
};

struct EditCase {
  // Becomes part of the test's name, so it must be unique in the suite and made of letters and
  // digits, as googletest requires.
  const char* name;
  Grid before;
  int col, row; // the current cell
  // A std::function, so that plain lambdas and those carrying a captured flag fit the same table.
  std::function<void(Worksheet&)> edit;
  Grid after;
};

class WorksheetEdit : public testing::TestWithParam<EditCase> {};

// The comparison takes in the titles and the counts of rows and columns, not just the cells that
// the edit touches. An edit meant to do nothing is tested by giving the same grid as before and
// after.
TEST_P(WorksheetEdit, GivesTheGrid) {
  const EditCase& c = GetParam();
  Worksheet sheet = Sheet(c.before, c.col, c.row);
  c.edit(sheet);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(c.after));
}

const auto AddRow = [](Worksheet& s) { s.AddRow(); };
const auto DelRow = [](Worksheet& s) { s.DelRow(); };
const auto DelCol = [](Worksheet& s) { s.DelCol(); };
// Builds an edit instead of being one: AddCol(true) returns a lambda that takes the sheet later.
// The flag has to be captured by value, since the parameter is gone by the time the test runs the
// edit.
const auto AddCol = [](bool shiftOrCtrl) { return [shiftOrCtrl](Worksheet& s) { s.AddCol(shiftOrCtrl); }; };

// New cells hold a single space, not the empty text, and that difference is part of what is
// compared. Adding at row r puts the new row at r + 1 and rewrites the titles from row r down:
// with row 3 current, " 1番目" in row 2 keeps its leading blank while " 2番目" in row 3 becomes "2番目".
// Column edits shift labels and values together, but the titles still count from 1 without a gap.
// Deletions leave at least one variable and one observation.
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
  // With three columns and three rows after Initialise, the indexes run from 0 to 2, so this cell
  // ends up outside the grid. Initialise must leave it as it is.
  sheet.SetCell(3, 3, "kept outside");
  sheet.Initialise();
  EXPECT_EQ(Describe(Shown(sheet)),
            Describe({{"", "変数 1", "変数 2"}, {" 変数ラベル", "", ""}, {"1番目", "", ""}}));
  EXPECT_EQ(sheet.Col(), 1);
  EXPECT_EQ(sheet.Row(), 1);
  EXPECT_EQ(sheet.Cell(3, 3), "kept outside");
}

TEST(Worksheet, CellsOutsideTheGridKeepTheirTextsUntilAnEditWritesThem) {
  Worksheet sheet = Sheet(kThree, 1, 2);
  // The counts now admit rows 0 to 2 and columns 0 to 1. Shrinking only hides the rest, which is
  // why restoring the counts brings back the full grid.
  sheet.SetRowCount(3);
  sheet.SetColCount(2);
  EXPECT_EQ(sheet.Cell(2, 4), "b3"); // still there, outside the grid
  sheet.SetRowCount(5);
  sheet.SetColCount(3);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kThree));

  // Growing by an edit writes the cells it adds: the hidden texts of that row give way.
  sheet.SetRowCount(4);
  // Row 3 is the last of four, so AddRow appends row 4, where "a3" and "b3" are still hidden. They
  // must be replaced by blanks and not come back into view.
  sheet.SetSelection(1, 3);
  sheet.AddRow();
  EXPECT_EQ(sheet.Cell(1, 4), " ");
  EXPECT_EQ(sheet.Cell(2, 4), " ");
  // A cell never written reads as the empty text.
  EXPECT_EQ(sheet.Cell(40, 1000), "");
  // A negative column is a permitted read and gives an empty text.
  EXPECT_TRUE(sheet.Cell(-1, 0).isEmpty());
}

TEST(Worksheet, ShiftsMoveOnlyTheRowsInsideTheGrid) {
  // A text below the grid stays in its column when the variables shift.
  Worksheet sheet = Sheet(kThree, 1, 1);
  // Row 3, with "a2" and "b2", is now just below the grid. The shift to the right therefore moves
  // "a1" from column 1 to column 2 in row 2, but leaves row 3 alone.
  sheet.SetRowCount(3);
  sheet.AddCol(true);
  EXPECT_EQ(sheet.Cell(1, 3), "a2");
  EXPECT_EQ(sheet.Cell(2, 3), "b2");
  EXPECT_EQ(sheet.Cell(2, 2), "a1");
}

TEST(Worksheet, Titles) {
  EXPECT_EQ(Worksheet::VariableTitle(12), "変数 12");
  EXPECT_EQ(Worksheet::ObservationTitle(7), "7番目");
  EXPECT_EQ(Worksheet::LabelRowTitle(), " 変数ラベル");
}

// Texts on both sides of every boundary of the store's compact forms: length 7, Latin-1, the
// observation titles as ObservationTitle writes them and texts that only look like one.
const QString kStoredTexts[] = {
    QString(),
    QStringLiteral(""),
    QStringLiteral(" "),
    QStringLiteral("3"),
    QStringLiteral("12.2500"),
    QStringLiteral("12.25001"),
    QStringLiteral("café"),
    QStringLiteral("ÿÿÿÿÿÿÿ"),
    QStringLiteral("Ā"),
    QStringLiteral("項目1"),
    QStringLiteral("1番目"),
    QStringLiteral(" 12番目"),
    QStringLiteral("0番目"),
    QStringLiteral(" 2147483647番目"),
    QStringLiteral("2147483648番目"),
    QStringLiteral("01番目"),
    QStringLiteral("-1番目"),
    QStringLiteral("  1番目"),
    QStringLiteral("番目"),
    QStringLiteral(" 番目"),
    QStringLiteral("1番目 "),
    QStringLiteral("1x番目"),
    QStringLiteral("a label longer than any inline text, with 変数 and \0 inside"),
};

// The titles are chosen so that a number alone would not restore them: "01番目" would come back as
// "1番目", and 2147483648 is one more than a 32-bit int holds. All texts are written before the
// first is read, so a write that disturbs another row shows up too.
TEST(Worksheet, EveryTextReadsBackAsWritten) {
  Worksheet sheet;
  int row = 0;
  for (const QString& text : kStoredTexts)
    sheet.SetCell(1, row++, text);
  row = 0;
  for (const QString& text : kStoredTexts) {
    SCOPED_TRACE(text.toStdString());
    const QString read = sheet.Cell(1, row);
    EXPECT_EQ(read, text);
    // Equality is not enough here, because Qt treats a null string and an empty one as equal. The
    // store has to keep them apart.
    EXPECT_EQ(read.isNull(), text.isNull());
    // Declared before the view, so it outlives it in each pass of the loop.
    CellBuffer buffer;
    const QStringView view = sheet.CellView(1, row, buffer);
    EXPECT_EQ(view.toString(), text);
    EXPECT_EQ(view.isNull(), text.isNull());
    ++row;
  }
  CellBuffer buffer;
  // After the loop, row is one past the last text written, so this reads a cell in a used column
  // that was never set. Column 7 is then beyond the columns altogether; both must give null, not
  // merely empty.
  EXPECT_TRUE(sheet.CellView(1, row, buffer).isNull());
  EXPECT_TRUE(sheet.CellView(7, 0, buffer).isNull());
  EXPECT_TRUE(sheet.Cell(7, 0).isNull());
}

// Equal short Latin-1 texts share a key that no other text has; other cells have none.
TEST(Worksheet, TextKeysIdentifyShortTextsOnly) {
  Worksheet sheet;
  const QString texts[] = {"3", "3", "3.5", "1234567", "1234567", "12345678", "é", "\u3042", "", " 3番目"};
  for (int row = 0; row < 10; ++row)
    sheet.SetCell(1, row, texts[row]);
  // Zero means that a cell has no key, so two zeros say nothing about whether the texts are equal.
  // That is why equal keys are also checked to be nonzero.
  EXPECT_NE(sheet.TextKey(1, 0), 0u);
  EXPECT_EQ(sheet.TextKey(1, 0), sheet.TextKey(1, 1));
  EXPECT_NE(sheet.TextKey(1, 0), sheet.TextKey(1, 2));
  EXPECT_EQ(sheet.TextKey(1, 3), sheet.TextKey(1, 4));
  EXPECT_NE(sheet.TextKey(1, 3), 0u);
  EXPECT_EQ(sheet.TextKey(1, 5), 0u) << "eight characters";
  EXPECT_NE(sheet.TextKey(1, 6), 0u) << "Latin-1";
  EXPECT_EQ(sheet.TextKey(1, 7), 0u) << "beyond Latin-1";
  // The empty text has a key of its own, which tells it from a cell never written, whose key is 0.
  EXPECT_NE(sheet.TextKey(1, 8), 0u) << "the empty text";
  EXPECT_NE(sheet.TextKey(1, 8), sheet.TextKey(1, 0));
  // This title has only four characters, so it is its characters beyond Latin-1 that deny it a
  // key, not its length.
  EXPECT_EQ(sheet.TextKey(1, 9), 0u) << "an observation title";
  EXPECT_EQ(sheet.TextKey(1, 10), 0u) << "never written";
  EXPECT_EQ(sheet.TextKey(7, 0), 0u) << "beyond the columns";
}

TEST(Worksheet, CopiesAndShiftedCellsHoldTheirOwnTexts) {
  const QString longText = QStringLiteral("a text too long to lie in its cell");
  Worksheet sheet = Sheet(kThree, 1, 2);
  sheet.SetCell(1, 3, longText);
  sheet.SetCell(1, 4, longText + QLatin1Char('!'));
  // Taken while rows 3 and 4 hold long texts. The later writes, the deletion and the insertion in
  // the original must not show in it.
  const Worksheet copy = sheet;
  sheet.SetCell(1, 3, "x");
  EXPECT_EQ(copy.Cell(1, 3), longText);

  // Deleting observation 1 moves row 4 up and leaves its text below the grid as well; each copy
  // is its own, so writing one leaves the other.
  sheet.SetCell(1, 3, longText);
  // Row 2 is current from the setup. Row 3 moves to row 2 and row 4 to row 3, and the count drops
  // from 5 to 4, which leaves the old row 4 just outside the grid.
  sheet.DelRow();
  EXPECT_EQ(sheet.Cell(1, 2), longText);
  EXPECT_EQ(sheet.Cell(1, 3), longText + QLatin1Char('!'));
  EXPECT_EQ(sheet.Cell(1, 4), longText + QLatin1Char('!'));
  sheet.SetCell(1, 4, "y");
  EXPECT_EQ(sheet.Cell(1, 3), longText + QLatin1Char('!'));
  sheet.SetSelection(1, 2);
  // Adding below row 2 moves row 3 to row 4, over the "y" hidden there, and blanks row 3. The long
  // text thus returns to row 4 by the move, not by being uncovered.
  sheet.AddRow();
  EXPECT_EQ(Describe(Shown(sheet)), Describe({{"", "変数 1", "変数 2"},
                                              {" 変数ラベル", "a", "b"},
                                              {"1番目", longText, "b2"},
                                              {"2番目", " ", " "},
                                              {"3番目", longText + QLatin1Char('!'), "b3"}}));
  EXPECT_EQ(copy.Cell(1, 4), longText + QLatin1Char('!'));
}

// The observation edits against a plain grid of texts that moves every row one by one, as the
// edits are defined: random edits anywhere in a sheet of some dozens of rows (near the top, the
// store moves the rows above the edit instead of those below), with texts written inside and
// outside the grid, the grid shrunk and grown over them, room reserved, and the sheet copied.
class PlainGrid {
 public:
  // A cell missing from the map gives a null string, matching what the sheet returns for one never
  // written.
  QString Cell(int col, int row) const {
    const auto found = m_cells.find({col, row});
    return found == m_cells.end() ? QString() : found->second;
  }
  void SetCell(int col, int row, const QString& text) { m_cells[{col, row}] = text; }

  // The caller's count is changed in place, and only if r is a row from 1 to the last. Rows move
  // from the bottom up so that each is read before it is overwritten. With r = 3 and 5 rows, the
  // count becomes 6, row 5 takes row 4, and row 4 is blanked.
  void AddRow(int r, int& rowCount, int colCount) {
    if (r <= 0 || r >= rowCount) return;
    const int n = ++rowCount;
    for (int col = 1; col < colCount; ++col) {
      for (int row = n - 1; row >= r + 2; --row)
        SetCell(col, row, Cell(col, row - 1));
      SetCell(col, r + 1, QStringLiteral(" "));
    }
    // Starts at row 2 at the earliest, so the label row never gets an observation title. For r = 3
    // and n = 6, rows 3 to 5 become "2番目" to "4番目", and row 2 keeps the title it had.
    for (int k = std::max(r, 2); k <= n - 1; ++k)
      SetCell(0, k, Worksheet::ObservationTitle(k - 1));
  }

  // Three rows are the title row, the label row and one observation, which must remain. Rows move
  // from the top down, and the former last row keeps its texts outside the grid: with r = 3 and 5
  // rows, row 3 takes row 4, and row 4 stays as it was.
  void DelRow(int r, int& rowCount, int colCount) {
    if (rowCount <= 3 || r <= 1 || r >= rowCount) return;
    const int last = rowCount - 1;
    if (r < last) {
      for (int col = 1; col < colCount; ++col) {
        for (int row = r; row < last; ++row)
          SetCell(col, row, Cell(col, row + 1));
      }
    }
    --rowCount;
    // Unlike AddRow, this renumbers from the first observation whatever r is, so titles above the
    // deleted row are rewritten too.
    for (int k = 2; k <= rowCount - 1; ++k)
      SetCell(0, k, Worksheet::ObservationTitle(k - 1));
  }

 private:
  std::map<std::pair<int, int>, QString> m_cells;
};

TEST(Worksheet, ObservationEditsMoveTheRowsAsAPlainGridDoes) {
  const QString texts[] = {QStringLiteral("3"), QStringLiteral("a text too long to lie in its cell"),
                           QStringLiteral(" 5番目"), QStringLiteral("項目"), QStringLiteral("")};
  // Seeds 1 to 4 add and delete alike, anywhere; 5 and 6 add more than they delete, near the top,
  // so that the room above runs out where there is room behind.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // Out of 20 choices, 8 add and 8 delete for the first four seeds; for the last two, 11 add and
    // 5 delete.
    const int adds = seed <= 4 ? 8 : 11;
    std::mt19937 random(seed);
    // Gives 0 to bound - 1. The engine's sequence is fixed by the standard while that of the
    // library's distributions is not, so a plain remainder lets a reported seed and step be
    // repeated elsewhere.
    const auto below = [&random](int bound) {
      return static_cast<int>(random() % static_cast<unsigned>(bound));
    };
    Worksheet sheet;
    PlainGrid plain;
    int rowCount = 40;
    const int colCount = 4;
    sheet.SetColCount(colCount);
    sheet.SetRowCount(rowCount);
    for (int row = 0; row < rowCount; ++row) {
      for (int col = 0; col < colCount; ++col) {
        // Each cell starts with its own position as its text, such as "2,17", so a misplaced row
        // can be recognised in the failure message.
        const QString text = QString::number(col) + QLatin1Char(',') + QString::number(row);
        sheet.SetCell(col, row, text);
        plain.SetCell(col, row, text);
      }
    }
    for (int step = 0; step < 600; ++step) {
      const int choice = below(20);
      // Reaches past both ends on purpose: with 40 rows, r runs from 0 to 41, and rows 0, 40 and
      // 41 must make the edits do nothing. For the last two seeds it runs from 0 to 11.
      const int r = seed <= 4 ? below(rowCount + 2) : below(rowCount / 4 + 2);
      if (choice < adds) {
        sheet.SetSelection(1, r);
        sheet.AddRow();
        plain.AddRow(r, rowCount, colCount);
      } else if (choice < 16) {
        sheet.SetSelection(1, r);
        sheet.DelRow();
        plain.DelRow(r, rowCount, colCount);
      } else if (choice < 18) {
        // Inside the grid, just below it (where an import appends), or well outside it.
        const int row = below(3) == 0 ? rowCount + below(8) : below(rowCount);
        const int col = below(colCount);
        const QString& text = texts[below(5)];
        sheet.SetCell(col, row, text);
        plain.SetCell(col, row, text);
      } else if (choice == 18) {
        // Changes the count by -5 to +5, but never below three. The model needs no call here,
        // since it keeps no count and its texts stay in the map. The room reserved is up to 49
        // rows beyond the count.
        rowCount = std::max(3, rowCount + below(11) - 5);
        sheet.SetRowCount(rowCount);
        sheet.ReserveRows(rowCount + below(50));
      } else {
        // Later steps go on with the assigned copy, so it has to carry the texts outside the grid
        // and remain fully editable.
        const Worksheet copy = sheet;
        sheet = copy;
      }
      ASSERT_EQ(sheet.RowCount(), rowCount) << "seed " << seed << " step " << step;
      for (int col = 0; col < colCount; ++col) {
        // Twelve rows below the grid are compared as well, since texts hidden there can come back
        // into view when the count grows.
        for (int row = 0; row < rowCount + 12; ++row) {
          const QString expected = plain.Cell(col, row);
          const QString actual = sheet.Cell(col, row);
          ASSERT_TRUE(actual == expected && actual.isNull() == expected.isNull())
              << "seed " << seed << " step " << step << " cell (" << col << ", " << row
              << "): " << actual.toStdString() << " instead of " << expected.toStdString();
        }
      }
    }
  }
}

TEST(Worksheet, ReservingRowsChangesNoTextAndNoCount) {
  Worksheet sheet = Sheet(kThree, 1, 2);
  // Row 9 is outside the five visible rows, so reserving has to preserve hidden texts too.
  sheet.SetCell(2, 9, "below");
  sheet.ReserveRows(1000);
  EXPECT_EQ(sheet.RowCount(), 5);
  EXPECT_EQ(sheet.ColCount(), 3);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kThree));
  EXPECT_EQ(sheet.Cell(2, 9), "below");
  EXPECT_TRUE(sheet.Cell(1, 999).isNull());
}

// The room an import has faulted in beside it: a block beyond each column's written rows, as large
// as the rows reserved need, and never read by the store before it writes it there, so that
// whatever is in it when the rows come (here a pattern over every byte) shows in no cell.
TEST(Worksheet, TheSpareRoomLiesBeyondEachColumnsRowsAndIsNeverRead) {
  Worksheet sheet = Sheet(kThree, 1, 2);
  sheet.SetCell(2, 9, "below");
  sheet.ReserveRows(1000);
  const std::vector<MemoryBlock> spare = sheet.SpareRoom();
  // One block for each of the three columns, the title column included.
  ASSERT_EQ(spare.size(), 3u);
  for (const MemoryBlock& block : spare) {
    // Rows 0 to 999 fit without a new allocation; at most rows 0 to 9 are written.
    EXPECT_GE(block.bytes, (1000 - 10) * sizeof(std::uint64_t));
    std::memset(block.data, 0xA5, block.bytes);
  }
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kThree));
  EXPECT_EQ(sheet.Cell(2, 9), "below");
  EXPECT_TRUE(sheet.Cell(1, 999).isNull());
  // This write jumps over rows 5 to 599, which lie in the memory just filled with the pattern.
  // They now come before a written row, yet must still read as null, so the two reads below test
  // both ends of the gap.
  sheet.SetCell(1, 600, "600");
  EXPECT_EQ(sheet.Cell(1, 600), "600");
  EXPECT_TRUE(sheet.Cell(1, 599).isNull());
  EXPECT_TRUE(sheet.Cell(1, 11).isNull());
}

} // namespace
} // namespace alphacalc
