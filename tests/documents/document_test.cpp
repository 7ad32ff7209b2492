#include "documents/document.h"

#include <limits>

#include <gtest/gtest.h>

namespace alphacalc {
namespace {

TEST(DocumentModel, CellsRenderByTheirKind) {
  const double undefined = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Cell cell;
    const char16_t* rendered;
    bool aligned;
  };
  const Case cases[] = {
      {Cell::Empty(), u"", false},
      {Cell::Text(QStringLiteral("A1")), u"A1", false},
      {Cell::Styled({{QStringLiteral("r"), true, false}, {QStringLiteral(" item-total"), false, false}}),
       u"r item-total", false},
      {Cell::Number(4.8, 2), u"4.80", true},
      {Cell::Number(-12.345, 1), u"\u221212.3", true},
      {Cell::Bounded(-0.05, 2), u"\u2212.05", true},
      {Cell::Bounded(undefined, 3), u"\u2014", true},
      {Cell::Interval(0.7249, 0.7564, 3, true), u"[.725, .756]", false},
      {Cell::Interval(-1.5, 2.25, 1, false), u"[\u22121.5, 2.2]", false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(each.cell.Rendered(), QString::fromUtf16(each.rendered));
    EXPECT_EQ(each.cell.IsAligned(), each.aligned) << each.cell.Rendered().toStdString();
  }
}

TEST(DocumentModel, DecimalPointSplitsTheRendering) {
  struct Case {
    const char16_t* rendered;
    const char16_t* left;
    const char16_t* right;
  };
  constexpr Case kCases[] = {{u"\u2212.05", u"\u2212", u".05"},
                             {u"12.30", u"12", u".30"},
                             {u"2709", u"2709", u""},
                             {u"\u2014", u"\u2014", u""}};
  for (const Case& each : kCases) {
    const DecimalParts parts = SplitAtDecimalPoint(QString::fromUtf16(each.rendered));
    EXPECT_EQ(parts.left, QString::fromUtf16(each.left));
    EXPECT_EQ(parts.right, QString::fromUtf16(each.right));
  }
}

// Two heading rows, the first with an empty cell over two columns and a heading spanning two;
// three body rows.
Table SpannedTable() {
  Table table;
  table.header.push_back({Cell::Empty(2), Cell::Text(QStringLiteral("95% CI"), 2)});
  table.header.push_back({Cell::Text(QStringLiteral("Coefficient")), Cell::Text(QStringLiteral("Estimate")),
                          Cell::Text(QStringLiteral("Lower")), Cell::Text(QStringLiteral("Upper"))});
  for (int i = 0; i < 3; ++i)
    table.body.push_back({Cell::Text(QStringLiteral("x")), Cell::Bounded(0.5, 2), Cell::Bounded(0.4, 2),
                          Cell::Bounded(0.6, 2)});
  return table;
}

TEST(DocumentModel, ColumnsCountTheSpans) {
  Table table = SpannedTable();
  EXPECT_EQ(table.ColumnCount(), 4);
  table.body.push_back({Cell::Text(QStringLiteral("wide"), 3), Cell::Empty(), Cell::Empty()});
  EXPECT_EQ(table.ColumnCount(), 5);
}

TEST(DocumentModel, RulesOnlyAboveAndUnderTheHeadingsAndUnderTheBody) {
  const Table table = SpannedTable();
  struct Case {
    bool inHeader;
    int row;
    int cell;
    bool top;
    bool bottom;
  };
  // The empty cell over two columns has no rule under it; the spanning heading has one, and so do
  // the last heading row and the last body row.
  constexpr Case kCases[] = {{true, 0, 0, true, false},   {true, 0, 1, true, true},
                             {true, 1, 0, false, true},   {true, 1, 3, false, true},
                             {false, 0, 0, false, false}, {false, 1, 2, false, false},
                             {false, 2, 0, false, true},  {false, 2, 3, false, true}};
  for (const Case& each : kCases) {
    const Row& row = (each.inHeader ? table.header : table.body)[static_cast<std::size_t>(each.row)];
    const CellRules rules = table.RulesOf(each.inHeader, each.row, row[static_cast<std::size_t>(each.cell)]);
    EXPECT_EQ(rules.top, each.top) << each.inHeader << " row " << each.row << " cell " << each.cell;
    EXPECT_EQ(rules.bottom, each.bottom) << each.inHeader << " row " << each.row << " cell " << each.cell;
  }
  Table headless;
  headless.body = table.body;
  EXPECT_TRUE(headless.RulesOf(false, 0, headless.body[0][0]).top);
  EXPECT_FALSE(headless.RulesOf(false, 1, headless.body[1][0]).top);
}

} // namespace
} // namespace alphacalc
