/*
 * Passes a widget's drawing to picture export as a callback, so the saved file and the document
 * figure come from the same painting at the widget's current size.
 */
#include "documents/window/widget_picture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include "documents/rich_clipboard.h"

namespace alphacalc {

Painting WidgetPainting(QWidget& widget) {
  // Holds the widget by reference: it must outlive the painting.
  return [&widget](QPainter& painter) {
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  };
}

void SaveWidgetPicture(QWidget& widget, const QString& path, PictureFormat format) {
  SavePicture(path, format, widget.size(), WidgetPainting(widget));
}

Figure WidgetFigure(QWidget& widget) {
  return FigureOf(widget.size(), WidgetPainting(widget));
}

void CopyTableToClipboard(const Table& table) {
  // The clipboard takes ownership of the data, hence release().
  QApplication::clipboard()->setMimeData(TableMimeData(table).release());
}

void CopyTablesToClipboard(const std::vector<Table>& tables, const QString& text) {
  QApplication::clipboard()->setMimeData(TablesMimeData(tables, text).release());
}

} // namespace alphacalc
