#pragma once

#include <QSize>
#include <QString>

#include "documents/document.h"
#include "items/window/item_chart.h"
#include "platform/dialogs.h"

// The item chart as a picture of its own: saved as PNG, SVG or PDF by the name's ending, or placed
// in a document as a figure. The picture is the chart as the window draws it, at the size given.
namespace alphacalc {

// The size a picture of the chart takes: the chart's own while it is laid out in sight, else the
// size it asks for (sizeHint), never less than its labels need.
QSize ChartPictureSize(const ItemChart& chart);

// The chart of data drawn at size in the chart's font, as a file whose name ends in ".png", ".svg"
// or ".pdf" (in any case), replaced only once the new one is complete. Another ending is refused
// with a message that names the endings; a failed write raises InputOutputError.
void SaveChartPicture(const ItemChart& chart, QSize size, const QString& path);

// The same picture as a document's figure (SVG and PNG), without number or title.
Figure ChartFigure(const ItemChart& chart, QSize size);

// The prompt "図の保存" (PNG, SVG, PDF), then the chart in sight saved at ChartPictureSize under the
// wait cursor. False when the prompt was cancelled.
bool SaveChartByPrompt(TSaveDialog& prompt, const ItemChart& chart);

} // namespace alphacalc
