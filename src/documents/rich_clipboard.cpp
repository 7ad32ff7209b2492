/*
 * Turns tables into clipboard data in two renderings. TableMimeData makes the tab-separated text
 * and passes it with its one table to TablesMimeData, which joins the tables' HTML in a single
 * page and sets both formats on one item.
 */
#include "documents/rich_clipboard.h"

#include <cmath>

#include <QLocale>
#include <QMimeData>

#include "documents/html_writer.h"

namespace alphacalc {

namespace {

QString Field(const Cell& cell) {
  switch (cell.kind) {
  case Cell::Kind::Number:
  case Cell::Kind::Bounded:
    // NaN and the infinities leave an empty field, so a spreadsheet gets no word in a column of
    // numbers.
    if (!std::isfinite(cell.value)) return {};
    return QString::number(cell.value, 'g', QLocale::FloatingPointShortest);
  case Cell::Kind::Empty:
    return {};
  case Cell::Kind::Text:
  case Cell::Kind::Interval:
    break;
  }
  QString text = cell.Rendered();
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  }
  return text;
}

} // namespace

QString TableTabSeparated(const Table& table) {
  QString text;
  for (const std::vector<Row>* rows : {&table.header, &table.body}) {
    for (const Row& row : *rows) {
      QStringList fields;
      for (const Cell& cell : row) {
        fields << Field(cell);
        // A cell with span 3 gives its own field and two empty ones, which keeps later cells under
        // their headings.
        for (int covered = 1; covered < cell.span; ++covered)
          fields << QString();
      }
      text += fields.join(u'\t') + u'\n';
    }
  }
  return text;
}

std::unique_ptr<QMimeData> TableMimeData(const Table& table) {
  return TablesMimeData({table}, TableTabSeparated(table));
}

std::unique_ptr<QMimeData> TablesMimeData(const std::vector<Table>& tables, const QString& text) {
  auto data = std::make_unique<QMimeData>();
  QString html = QStringLiteral("<html><head><meta charset=\"utf-8\" /></head><body>\n");
  for (const Table& table : tables)
    html += TableHtml(table);
  data->setHtml(html + QStringLiteral("</body></html>\n"));
  data->setText(text);
  return data;
}

} // namespace alphacalc
