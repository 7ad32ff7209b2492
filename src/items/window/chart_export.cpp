/*
 * Draws a chart into a picture file or a document figure without touching the chart on screen.
 * Both ways go through WithCopy, which sets up a hidden twin for the length of one call.
 * SaveChartByPrompt adds the size, the dialog and the wait cursor around the saving.
 */
#include "items/window/chart_export.h"

#include <stdexcept>

#include "documents/graphics/picture_export.h"
#include "documents/window/widget_picture.h"
#include "platform/save_formats.h"
#include "platform/wait_cursor.h"

namespace alphacalc {

namespace {

// A chart of its own with the data, font and palette of the one shown, at size: the one shown
// keeps its place and size in the window while its picture is drawn.
template <typename Use> auto WithCopy(const ItemChart& chart, QSize size, Use use) {
  // The copy lives only until use returns, so use must not hand back anything that refers to it.
  ItemChart copy;
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  copy.setFont(chart.font());
  copy.setPalette(chart.palette());
  copy.SetData(chart.Data());
  // Each dimension takes the larger value: 300 x 500 with a least size of 400 x 200 gives 400 x
  // 500.
  copy.resize(size.expandedTo(copy.minimumSizeHint()));
  return use(copy);
}

} // namespace

QSize ChartPictureSize(const ItemChart& chart) {
  const QSize least = chart.minimumSizeHint();
  if (chart.isVisible()) return chart.size().expandedTo(least);
  return chart.sizeHint().expandedTo(least);
}

void SaveChartPicture(const ItemChart& chart, QSize size, const QString& path) {
  // Checked before the copy is made, so a name with another ending fails without any drawing.
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format)
    throw std::runtime_error(
        ItemChart::tr("名前の末尾が .png, .svg, .pdf のいずれでもないため、図を保存できません: %1")
            .arg(path)
            .toStdString());
  WithCopy(chart, size, [&](ItemChart& copy) { SaveWidgetPicture(copy, path, *format); });
}

Figure ChartFigure(const ItemChart& chart, QSize size) {
  return WithCopy(chart, size, [](ItemChart& copy) { return WidgetFigure(copy); });
}

bool SaveChartByPrompt(TSaveDialog& prompt, const ItemChart& chart) {
  const QSize size = ChartPictureSize(chart);
  const SaveFormats formats{
      {ItemChart::tr("PNG 画像"), QStringLiteral(".png"), {}},
      {ItemChart::tr("SVG 画像"), QStringLiteral(".svg"), {}},
      {QStringLiteral("PDF"), QStringLiteral(".pdf"), {}},
  };
  prompt.Title = ItemChart::tr("図の保存");
  prompt.Filter = SaveFilter(formats);
  if (!prompt.Execute()) return false;
  WaitCursor wait;
  // The ending of the file name decides the format, not the filter picked in the dialog. An
  // exception from here passes to the caller, with the wait cursor object destroyed on the way.
  SaveChartPicture(chart, size, prompt.FileName);
  return true;
}

} // namespace alphacalc
