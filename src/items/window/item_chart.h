#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

class QPainter;
class QPointF;

namespace alphacalc {

// The ticks of a value axis: round values a step apart, the step 1, 2, 2.5 or 5 times a power of
// ten, the first at or below low and the last at or above high, at most maxIntervals steps
// between them. low == high (one value, or equal values) spans a tenth of the value on either
// side (one unit around zero). decimals is the number of decimals that shows every tick exactly.
struct AxisTicks {
  std::vector<double> values;
  double step = 0;
  int decimals = 0;
};
AxisTicks RoundTicks(double low, double high, int maxIntervals = 5);

// One statistic per row of the chart (an item, or a component of the scree).
struct ChartPoint {
  QString label;
  std::optional<double> value; // undefined: "—" where the dot would be
  bool marked = false;         // drawn in the warning colour, e.g. an item whose deletion raises alpha
};

struct ItemChartData {
  QString title;
  QString seriesName;
  QString markedName; // the legend of marked points (shown when one is marked)
  std::vector<ChartPoint> points;
  std::optional<double> reference; // the line at the scale's value
  QString referenceName;
  // The reference's value follows its name in the legend when it is a figure of the data (the
  // scale's alpha: "尺度のα係数 0.942"); a fixed line (zero, an eigenvalue of 1) is named alone,
  // its name saying its value.
  bool referenceValueInLegend = false;
  // The axes' titles: of the values (empty: the series' name) and of the points (empty: "項目", or
  // "成分" for a joined series, as a scree plot's points are the components in order).
  QString valueTitle;
  QString pointTitle;
  // Shown in the plot's place when no point has a value (empty: "表示できる値がありません"); the
  // axis then spans the reference alone, closely.
  QString noValuesText;
  bool connected = false; // the dots joined in order, as a scree plot joins them
  QChar decimalSeparator = QLatin1Char('.');
};

// A dot chart painted by hand: a dot per point against a line at the reference, on an axis whose
// round ticks span the values shown, each axis with its title. Labels are never shortened: few
// points with short labels stand side by side under the plot; many points or a long label put one
// row per point down the side, each with its value at the right. No point with a value gives the
// message instead of the points. The chart asks for the room its labels need (minimumSizeHint), so
// that a scroll area around it scrolls rather than squeezing. Every text is drawn through the
// style's drawItemText.
class ItemChart : public QWidget {
  Q_OBJECT
 public:
  explicit ItemChart(QWidget* parent = nullptr);

  void SetData(ItemChartData data);
  const ItemChartData& Data() const { return m_data; }
  // Points down the side, one row each (else side by side under the plot).
  bool RowsDownTheSide() const;
  // The ticks of the value axis drawn now (none when nothing has a value).
  AxisTicks Ticks() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Layout;
  struct Canvas;
  Layout Measure() const;
  // The parts of Measure: the value axis (its ticks, their labels, the axes' titles), the title
  // and the legend, then the plot as the message, as rows down the side or side by side, each
  // giving the chart's minimum size.
  void MeasureAxis(Layout& layout) const;
  void MeasureHeader(Layout& layout) const;
  QSize PlaceMessage(Layout& layout) const;
  QSize PlaceRows(Layout& layout, int widestLabel) const;
  QSize PlaceColumns(Layout& layout, int widestLabel) const;
  // The value with the decimals given and the user's decimal separator.
  QString Number(double value, int decimals) const;

  void PaintHeader(Canvas& canvas) const;
  void PaintRows(Canvas& canvas) const;
  void PaintColumns(Canvas& canvas) const;
  void PaintNoValues(Canvas& canvas) const;
  // The joining line, broken at undefined points, then each defined point's dot over it, at
  // centre(i, value).
  void PaintSeries(Canvas& canvas, const std::function<QPointF(int, double)>& centre) const;

  ItemChartData m_data;
};

} // namespace alphacalc
