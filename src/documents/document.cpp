/*
 * Builds table cells and answers the questions about a table's layout that do not depend on a file
 * format. The factories fill only the fields their kind uses and leave the defaults in the others;
 * Rendered later picks the formatter by kind.
 */
#include "documents/document.h"

#include <algorithm>
#include <utility>

#include "documents/apa_numbers.h"

namespace alphacalc {

Cell Cell::Empty(int span) {
  Cell cell;
  cell.span = span;
  return cell;
}

Cell Cell::Text(const QString& text, int span) {
  return Styled({{text, false, false}}, span);
}

Cell Cell::Italic(const QString& text, int span) {
  return Styled({{text, true, false}}, span);
}

Cell Cell::Styled(Runs runs, int span) {
  Cell cell;
  cell.kind = Kind::Text;
  cell.runs = std::move(runs);
  cell.span = span;
  return cell;
}

Cell Cell::Number(double value, int digits) {
  Cell cell;
  cell.kind = Kind::Number;
  cell.value = value;
  cell.digits = digits;
  return cell;
}

Cell Cell::Bounded(double value, int digits) {
  Cell cell = Number(value, digits);
  cell.kind = Kind::Bounded;
  return cell;
}

Cell Cell::Interval(double lower, double upper, int digits, bool bounded) {
  // The lower end is kept in value, so Rendered has to pass value and upper, in this order.
  Cell cell = Number(lower, digits);
  cell.kind = Kind::Interval;
  cell.upper = upper;
  cell.bounded = bounded;
  return cell;
}

QString Cell::Rendered() const {
  switch (kind) {
  case Kind::Empty:
    return {};
  case Kind::Text:
    return PlainText(runs);
  case Kind::Number:
    return ApaNumber(value, digits);
  case Kind::Bounded:
    return ApaBounded(value, digits);
  case Kind::Interval:
    return ApaInterval(value, upper, digits, bounded);
  }
  return {};
}

int Table::ColumnCount() const {
  int columns = 0;
  for (const std::vector<Row>* rows : {&header, &body}) {
    for (const Row& row : *rows) {
      int width = 0;
      // A span below 1 still counts as one column. A row with spans 1, 3 and 0 is 5 wide.
      for (const Cell& cell : row)
        width += std::max(cell.span, 1);
      columns = std::max(columns, width);
    }
  }
  return columns;
}

CellRules Table::RulesOf(bool inHeader, int rowIndex, const Cell& cell) const {
  CellRules rules;
  if (inHeader) {
    rules.top = rowIndex == 0;
    // A cell over several columns gets its own rule in whichever heading row it stands, unless it
    // is an empty spacer.
    rules.bottom =
        rowIndex == static_cast<int>(header.size()) - 1 || (cell.span > 1 && cell.kind != Cell::Kind::Empty);
  } else {
    // With headings present, the last heading row's bottom rule already separates them from the
    // body.
    rules.top = rowIndex == 0 && header.empty();
    rules.bottom = rowIndex == static_cast<int>(body.size()) - 1;
  }
  return rules;
}

QString PlainText(const Runs& runs) {
  QString text;
  for (const Run& run : runs)
    text += run.text;
  return text;
}

DecimalParts SplitAtDecimalPoint(const QString& rendered) {
  const qsizetype point = rendered.indexOf(u'.');
  // "12.30" splits into "12" and ".30". An em dash or "∞" has no point and goes wholly to the
  // left.
  if (point < 0) return {rendered, {}};
  return {rendered.left(point), rendered.mid(point)};
}

} // namespace alphacalc
