#pragma once

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QWidget>

// What a window shows, as drawn: its image (kept under the build folder for a person to look at),
// how much of an area is more than its background, and how many rows of a table are in sight.
namespace alphacalc::testing_paint {

// The widget as grab() draws it, saved as renders/NAME.png in the build folder.
inline QImage Rendered(QWidget& widget, const QString& name) {
  const QImage image = widget.grab().toImage();
  QDir().mkpath(QStringLiteral(ALPHACALC_RENDERS));
  image.save(QStringLiteral(ALPHACALC_RENDERS "/") + name + QStringLiteral(".png"));
  return image;
}

// The share of the pixels in rect (of image) whose colour differs clearly from background: text,
// lines and shading; 0 for an area left blank.
inline double InkShare(const QImage& image, const QRect& rect, const QColor& background) {
  const QRect area = rect.intersected(image.rect());
  if (area.isEmpty()) return 0;
  long long inked = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int difference = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                             std::abs(c.blue() - background.blue());
      if (difference > 60) ++inked;
    }
  }
  return static_cast<double>(inked) / (static_cast<double>(area.width()) * area.height());
}

// The rect of a child in its window's image (grab() of the window, device pixel ratio 1).
inline QRect RectIn(const QWidget& window, const QWidget& child) {
  return QRect(child.mapTo(&window, QPoint(0, 0)), child.size());
}

// The rows of the table whole in its viewport.
inline int RowsInSight(const QTableView& table) {
  int rows = 0;
  for (int row = 0; row < table.model()->rowCount(); ++row) {
    const int top = table.rowViewportPosition(row);
    if (top >= 0 && top + table.rowHeight(row) <= table.viewport()->height() && !table.isRowHidden(row))
      ++rows;
  }
  return rows;
}

// The columns of the table whole in its viewport.
inline int ColumnsInSight(const QTableView& table) {
  int columns = 0;
  for (int column = 0; column < table.model()->columnCount(); ++column) {
    const int left = table.columnViewportPosition(column);
    if (left >= 0 && left + table.columnWidth(column) <= table.viewport()->width()) ++columns;
  }
  return columns;
}

} // namespace alphacalc::testing_paint
