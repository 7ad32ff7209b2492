#pragma once

#include <vector>

#include <QString>

#include "documents/document.h"
#include "documents/graphics/picture_export.h"

class QWidget;

// A widget's picture (its paintEvent and its children's, at its size) as a painting of
// picture_export.h, and the rich copy of a table onto the application's clipboard.
namespace alphacalc {

// The widget painting itself onto the painter: its own drawing stays vectors in SVG and PDF.
Painting WidgetPainting(QWidget& widget);

// Saves the widget's picture to path in format (replaced only once complete).
void SaveWidgetPicture(QWidget& widget, const QString& path, PictureFormat format);

// The widget's picture as a document's figure (SVG and PNG).
Figure WidgetFigure(QWidget& widget);

// Puts the table on the clipboard as HTML and as tab-separated text (rich_clipboard.h).
void CopyTableToClipboard(const Table& table);
// Puts the tables on the clipboard as HTML, with text as the tab-separated text.
void CopyTablesToClipboard(const std::vector<Table>& tables, const QString& text);

} // namespace alphacalc
