#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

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
  bool connected = false; // the dots joined in order, as a scree plot joins them
  QChar decimalSeparator = QLatin1Char('.');
};

// A dot chart painted by hand: a dot per point against a line at the reference, on an axis whose
// round ticks span the values shown. Labels are never shortened: few points with short labels
// stand side by side under the plot; many points or a long label put one row per point down the
// side, each with its value at the right. The chart asks for the room its labels need
// (minimumSizeHint), so that a scroll area around it scrolls rather than squeezing. Every text is
// drawn through the style's drawItemText.
class ItemChart : public QWidget {
  Q_OBJECT
 public:
  explicit ItemChart(QWidget* parent = nullptr);

  void SetData(ItemChartData data);
  const ItemChartData& Data() const { return m_data; }
  // Points down the side, one row each (else side by side under the plot).
  bool RowsDownTheSide() const;
  // The ticks of the value axis drawn now.
  AxisTicks Ticks() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Layout;
  Layout Measure() const;
  // The value with the decimals given and the user's decimal separator.
  QString Number(double value, int decimals) const;

  ItemChartData m_data;
};

} // namespace alphacalc
