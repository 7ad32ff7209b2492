#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "textio/errors.h"
#include "worksheet/worksheet.h"

// Worksheets as the tests build and compare them: rows inside the grid, each from column 0.
namespace alphacalc::testing_grid {

using Grid = std::vector<std::vector<QString>>;

inline Grid Shown(const Worksheet& sheet) {
  Grid rows(static_cast<std::size_t>(sheet.RowCount()));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      rows[static_cast<std::size_t>(r)].push_back(sheet.Cell(c, r));
  }
  return rows;
}

// A worksheet of exactly these rows, the current cell left where a new worksheet has it.
inline Worksheet SheetOf(const Grid& rows) {
  Worksheet sheet;
  sheet.SetRowCount(static_cast<int>(rows.size()));
  sheet.SetColCount(static_cast<int>(rows[0].size()));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      sheet.SetCell(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  }
  return sheet;
}

// A new worksheet (titles as the window sets them) with rows[0] as the labels and each further
// row an observation.
inline Worksheet LabelledSheet(const Grid& rows) {
  Worksheet sheet;
  sheet.Initialise();
  sheet.SetColCount(static_cast<int>(rows[0].size()) + 1);
  sheet.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      sheet.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
  }
  return sheet;
}

// A worksheet laid out as the window keeps it: titles in row 0 and column 0, the labels in row 1,
// one observation per row below.
inline Worksheet DataSheet(const QStringList& labels, const std::vector<QStringList>& observations) {
  Worksheet sheet;
  sheet.SetColCount(static_cast<int>(labels.size()) + 1);
  sheet.SetRowCount(static_cast<int>(observations.size()) + 2);
  sheet.SetCell(0, 1, Worksheet::LabelRowTitle());
  for (int j = 1; j <= labels.size(); ++j) {
    sheet.SetCell(j, 0, Worksheet::VariableTitle(j));
    sheet.SetCell(j, 1, labels[j - 1]);
  }
  for (int i = 1; i <= static_cast<int>(observations.size()); ++i) {
    sheet.SetCell(0, i + 1, Worksheet::ObservationTitle(i));
    const QStringList& values = observations[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= values.size(); ++j)
      sheet.SetCell(j, i + 1, values[j - 1]);
  }
  return sheet;
}

// One line a row, each cell in brackets, so that a failure shows the whole grid.
inline std::string Describe(const Grid& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (const QString& cell : row)
      text += "[" + cell.toStdString() + "]";
    text += "\n";
  }
  return text;
}

// What an import starts from: the worksheet as the window holds it after its first display, with
// the user's entries in the labels and the one observation, and a text kept outside the grid.
inline Worksheet UserSheet() {
  Worksheet sheet;
  sheet.Initialise();
  sheet.SetCell(1, 1, "old a");
  sheet.SetCell(2, 1, "old b");
  sheet.SetCell(1, 2, "s1");
  sheet.SetCell(2, 2, "s2");
  sheet.SetCell(1, 4, "stale"); // outside the grid until an import grows it
  return sheet;
}

// UserSheet as the grid shows it: what an import that fails before changing anything leaves.
inline const Grid kUserGrid = {
    {"", "変数 1", "変数 2"}, {" 変数ラベル", "old a", "old b"}, {"1番目", "s1", "s2"}};

// The error box's text of what action raises, or "" when it completes.
template <typename Action> QString ErrorBoxTextOf(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return ErrorBoxText(error);
  }
  return QString();
}

// One file of an import's table of cases: the error it ends with and the grid it leaves.
struct ImportCase {
  const char* fixture;
  QString error; // as the error box shows it; "" when the import completes
  Grid after;
};

inline void PrintTo(const ImportCase& c, std::ostream* os) {
  *os << c.fixture;
}

} // namespace alphacalc::testing_grid
