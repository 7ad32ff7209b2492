#pragma once

#include <vector>

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

// What an item view asks its style to draw: each cell's text with the elide mode the style applies
// to it, and each header label's text as the style finally draws it, with the rectangle it is
// drawn in and the width the text needs in the painter's font (a text wider than its rectangle
// is cut off at its edge).
namespace alphacalc::testing_paint {

struct DrawnText {
  QString text;
  Qt::TextElideMode elideMode;
  QRect rect;
  int width;
};

class TextRecordingStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
        drawn.push_back(
            {item->text, item->textElideMode, item->rect, item->fontMetrics.horizontalAdvance(item->text)});
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // Header labels reach the screen through here, already elided where the style elides them.
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    drawn.push_back({text, Qt::ElideNone, rect, painter->fontMetrics().horizontalAdvance(text)});
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
  }

  mutable std::vector<DrawnText> drawn;
};

} // namespace alphacalc::testing_paint
