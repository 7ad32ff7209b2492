#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <QString>

#include "worksheet/worksheet.h"

// The worksheet as the tests compare it: its rows inside the grid, each from column 0.
namespace alphacalc::testing_grid {

using Grid = std::vector<std::vector<QString>>;

inline Grid Shown(const Worksheet& sheet) {
  Grid rows(static_cast<std::size_t>(sheet.RowCount()));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      rows[static_cast<std::size_t>(r)].push_back(sheet.Cells(c, r));
  }
  return rows;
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
