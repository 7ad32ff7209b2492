/*
 * Draws the alphaDeleted values of kItems as one dot to a row, through a callback on a QPainter,
 * so that a test can pass it with kChartSize to FigureOf and get one drawing as both SVG and PNG.
 */
#pragma once

#include <QPainter>
#include <QSize>

#include "documents/apa_numbers.h"
#include "fixture_document.h"

// A small dot chart of the fixture's items (α if each is deleted), painted by hand as a window's
// chart is: axes, ticks, labels in English and Japanese.
namespace alphacalc::testing_documents {

inline constexpr QSize kChartSize(480, 280);

inline void PaintChart(QPainter& painter) {
  painter.fillRect(QRect(QPoint(0, 0), kChartSize), Qt::white);
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 1));
  const QRect plot(70, 20, 380, 200);
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  const double low = 0.60, high = 0.80;
  // Maps α linearly onto the plot's width: 0.60 falls on 70, 0.70 on 260 and 0.80 on 450. Nothing
  // clips, so a value outside that range would be drawn beyond the axis.
  const auto x = [&](double value) { return plot.left() + (value - low) / (high - low) * plot.width(); };
  for (int tick = 0; tick <= 4; ++tick) {
    const double value = low + tick * 0.05;
    painter.drawLine(QPointF(x(value), plot.bottom()), QPointF(x(value), plot.bottom() + 5));
    painter.drawText(QRectF(x(value) - 30, plot.bottom() + 6, 60, 18), Qt::AlignHCenter,
                     ApaBounded(value, 2));
  }
  painter.drawText(QRect(plot.left(), plot.bottom() + 28, plot.width(), 20), Qt::AlignHCenter,
                   QStringLiteral("\u03b1 if the item is deleted / 項目削除時の \u03b1"));
  int row = 0;
  for (const ItemFigures& item : kItems) {
    // Rows lie 38 pixels apart from y = 40, so the fifth is at 192, above the axis at 219; a sixth
    // would fall at 230, below it.
    const double y = plot.top() + 20 + row++ * 38;
    painter.drawText(QRectF(10, y - 9, 50, 18), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromLatin1(item.label));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(x(item.alphaDeleted), y), 4, 4);
  }
}

} // namespace alphacalc::testing_documents
