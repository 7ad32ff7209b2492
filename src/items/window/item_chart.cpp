#include "items/window/item_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace alphacalc {

namespace {

// 10^exponent, exact for the exponents a tick step can have.
double PowerOfTen(int exponent) {
  double power = 1;
  for (int i = 0; i < std::abs(exponent); ++i)
    power *= 10;
  return power;
}

// n * q * 10^exponent as the double nearest to that decimal value.
double Scaled(long long n, int q, int exponent) {
  const double units = static_cast<double>(n) * q;
  return exponent < 0 ? units / PowerOfTen(-exponent) : units * PowerOfTen(exponent);
}

// Steps of q * 10^(p - 1): q / 10 is the 1, 2, 2.5 or 5 of the step.
constexpr int kStepUnits[] = {10, 20, 25, 50};

constexpr int kMargin = 8;
constexpr int kGap = 10;
constexpr int kDotRadius = 4;
constexpr int kMaxIntervals = 5;
constexpr int kLegendSymbol = 20;
// At most this many points stand side by side; more go down the side.
constexpr int kMaxColumns = 12;

const QColor kDotColour(31, 94, 168);
const QColor kMarkedColour(200, 40, 40);
const QColor kReferenceColour(230, 140, 20);
const QColor kGridColour(215, 215, 215);
const QColor kStripeColour(244, 244, 244);

enum class LegendSymbol { Dot, MarkedDot, Line };
struct LegendEntry {
  LegendSymbol symbol;
  QString text;
};

} // namespace

AxisTicks RoundTicks(double low, double high, int maxIntervals) {
  AxisTicks ticks;
  if (!std::isfinite(low) || !std::isfinite(high) || maxIntervals < 1) return ticks;
  if (low > high) std::swap(low, high);
  if (low == high) {
    const double half = low == 0 ? 1 : std::abs(low) / 10;
    low -= half;
    high += half;
  }
  // A tick a hair off low or high (its quotient 22.9999999) counts as at it.
  constexpr double kSlack = 1e-9;
  int p = static_cast<int>(std::floor(std::log10((high - low) / maxIntervals))) - 1;
  for (;; ++p) {
    for (const int q : kStepUnits) {
      const double step = Scaled(1, q, p - 1);
      const auto first = static_cast<long long>(std::floor(low / step + kSlack));
      auto last = static_cast<long long>(std::ceil(high / step - kSlack));
      if (last - first > maxIntervals) continue;
      if (last == first) ++last;
      for (long long n = first; n <= last; ++n)
        ticks.values.push_back(Scaled(n, q, p - 1));
      ticks.step = step;
      ticks.decimals = std::max(0, 1 - p - (q % 10 == 0 ? 1 : 0));
      return ticks;
    }
  }
}

// Where everything goes, in the widget's coordinates, from the data and the font alone.
struct ItemChart::Layout {
  bool rows = false;
  AxisTicks ticks;
  int lineHeight = 0;
  int titleTop = kMargin;
  int legendTop = 0;
  std::vector<LegendEntry> legend;
  int valueDecimals = 3;
  int legendWidth = 0;
  int tickLabelWidth = 0;
  int labelWidth = 0;
  int valueWidth = 0;
  int rowHeight = 0;
  int columnWidth = 0;
  int plotTop = 0;
  int plotHeight = 0; // side by side: the plot's height; down the side: the rows' height
  int minimumPlotWidth = 0;
  QSize minimum;
};

ItemChart::ItemChart(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void ItemChart::SetData(ItemChartData data) {
  m_data = std::move(data);
  setMinimumSize(Measure().minimum);
  updateGeometry();
  update();
}

bool ItemChart::RowsDownTheSide() const {
  return Measure().rows;
}

AxisTicks ItemChart::Ticks() const {
  return Measure().ticks;
}

QSize ItemChart::minimumSizeHint() const {
  return Measure().minimum;
}

QSize ItemChart::sizeHint() const {
  const QSize minimum = Measure().minimum;
  return {std::max(minimum.width(), 480), std::max(minimum.height(), 280)};
}

void ItemChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    setMinimumSize(Measure().minimum);
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

QString ItemChart::Number(double value, int decimals) const {
  QString text = QString::number(value, 'f', decimals);
  text.replace(QLatin1Char('.'), m_data.decimalSeparator);
  return text;
}

ItemChart::Layout ItemChart::Measure() const {
  Layout layout;
  const QFontMetrics metrics = fontMetrics();
  layout.lineHeight = metrics.height();

  double low = 0;
  double high = 0;
  bool any = false;
  const auto include = [&](double value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  };
  for (const ChartPoint& point : m_data.points) {
    if (point.value) include(*point.value);
  }
  if (m_data.reference) include(*m_data.reference);
  if (!any) include(0);
  layout.ticks = RoundTicks(low, high, kMaxIntervals);
  // A decimal beyond the ticks' resolves a tenth of a step.
  layout.valueDecimals = std::max(3, layout.ticks.decimals + 1);
  for (const double tick : layout.ticks.values)
    layout.tickLabelWidth =
        std::max(layout.tickLabelWidth, metrics.horizontalAdvance(Number(tick, layout.ticks.decimals)));

  int widestLabel = 0;
  for (const ChartPoint& point : m_data.points)
    widestLabel = std::max(widestLabel, metrics.horizontalAdvance(point.label));
  const int columnLimit = metrics.horizontalAdvance(QStringLiteral("00000000"));
  layout.rows = m_data.points.size() > static_cast<std::size_t>(kMaxColumns) || widestLabel > columnLimit;

  layout.legend.push_back({LegendSymbol::Dot, m_data.seriesName});
  if (std::any_of(m_data.points.begin(), m_data.points.end(), [](const ChartPoint& p) { return p.marked; }))
    layout.legend.push_back({LegendSymbol::MarkedDot, m_data.markedName});
  if (m_data.reference)
    layout.legend.push_back({LegendSymbol::Line, m_data.referenceName + QStringLiteral(" ") +
                                                     Number(*m_data.reference, layout.valueDecimals)});
  for (const LegendEntry& entry : layout.legend)
    layout.legendWidth += kLegendSymbol + metrics.horizontalAdvance(entry.text) + 2 * kGap;

  layout.legendTop = layout.titleTop + (m_data.title.isEmpty() ? 0 : layout.lineHeight + 4);
  const int headerBottom = layout.legendTop + layout.lineHeight + kGap;
  const int headerWidth = std::max(metrics.horizontalAdvance(m_data.title), layout.legendWidth);
  const int n = static_cast<int>(m_data.points.size());
  const int tickCount = static_cast<int>(layout.ticks.values.size());

  if (layout.rows) {
    for (const ChartPoint& point : m_data.points) {
      if (point.value)
        layout.valueWidth = std::max(layout.valueWidth,
                                     metrics.horizontalAdvance(Number(*point.value, layout.valueDecimals)));
    }
    layout.valueWidth = std::max(layout.valueWidth, metrics.horizontalAdvance(QStringLiteral("—")));
    layout.labelWidth = widestLabel;
    layout.rowHeight = layout.lineHeight + 6;
    // The tick labels above and below the rows, each centred on its tick, apart from its neighbours.
    layout.plotTop = headerBottom + layout.lineHeight + 4;
    layout.plotHeight = std::max(1, n) * layout.rowHeight;
    layout.minimumPlotWidth = std::max(240, tickCount * (layout.tickLabelWidth + kGap));
    const int width = kMargin + layout.labelWidth + kGap + layout.tickLabelWidth / 2 +
                      layout.minimumPlotWidth + layout.tickLabelWidth / 2 + kGap + layout.valueWidth +
                      kMargin;
    const int height = layout.plotTop + layout.plotHeight + 4 + layout.lineHeight + kMargin;
    layout.minimum = {std::max(width, headerWidth + 2 * kMargin), height};
  } else {
    layout.columnWidth = std::max(widestLabel, metrics.horizontalAdvance(QStringLiteral("—"))) + kGap;
    layout.columnWidth = std::max(layout.columnWidth, 4 * kDotRadius + kGap);
    layout.plotTop = headerBottom + layout.lineHeight / 2;
    layout.plotHeight = std::max(160, tickCount * (layout.lineHeight + 4));
    const int width = kMargin + layout.tickLabelWidth + kGap + std::max(1, n) * layout.columnWidth + kMargin;
    const int height = layout.plotTop + layout.plotHeight + 4 + layout.lineHeight + kMargin;
    layout.minimum = {std::max(width, headerWidth + 2 * kMargin), height};
  }
  return layout;
}

void ItemChart::paintEvent(QPaintEvent*) {
  const Layout layout = Measure();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();
  QStyle* const drawer = style();
  const auto text = [&](const QRect& rect, int flags, const QString& line) {
    drawer->drawItemText(&painter, rect, flags, colours, true, line, QPalette::Text);
  };
  const QFontMetrics metrics = fontMetrics();

  if (!m_data.title.isEmpty())
    text(QRect(kMargin, layout.titleTop, width() - 2 * kMargin, layout.lineHeight),
         Qt::AlignLeft | Qt::AlignVCenter, m_data.title);
  QPen referencePen(kReferenceColour, 2, Qt::DashLine);
  const auto dot = [&](const QPointF& at, bool marked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(marked ? kMarkedColour : kDotColour);
    painter.drawEllipse(at, kDotRadius, kDotRadius);
  };
  {
    int x = kMargin;
    const double middle = layout.legendTop + layout.lineHeight / 2.0;
    for (const LegendEntry& entry : layout.legend) {
      if (entry.symbol == LegendSymbol::Line) {
        painter.setPen(referencePen);
        painter.drawLine(QPointF(x, middle), QPointF(x + kLegendSymbol - 4, middle));
      } else {
        dot(QPointF(x + kLegendSymbol / 2.0 - 2, middle), entry.symbol == LegendSymbol::MarkedDot);
      }
      x += kLegendSymbol;
      const int w = metrics.horizontalAdvance(entry.text);
      text(QRect(x, layout.legendTop, w, layout.lineHeight), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
      x += w + 2 * kGap;
    }
  }

  const std::vector<double>& ticks = layout.ticks.values;
  if (ticks.size() < 2) return;
  const double axisLow = ticks.front();
  const double axisHigh = ticks.back();
  const int n = static_cast<int>(m_data.points.size());
  const auto tickText = [&](double tick) { return Number(tick, layout.ticks.decimals); };
  QPen joinPen(kDotColour, 1.5);
  QPainterPath joined;
  bool joining = false;
  const auto join = [&](const QPointF& at, bool defined) {
    if (!m_data.connected) return;
    if (!defined) {
      joining = false;
      return;
    }
    if (joining)
      joined.lineTo(at);
    else
      joined.moveTo(at);
    joining = true;
  };
  // The joining line, then each defined point's dot over it, at centre(i, value).
  const auto drawPoints = [&](const auto& centre) {
    painter.setPen(joinPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(joined);
    for (int i = 0; i < n; ++i) {
      const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
      if (point.value) dot(centre(i, *point.value), point.marked);
    }
  };

  if (layout.rows) {
    const int plotLeft = kMargin + layout.labelWidth + kGap + layout.tickLabelWidth / 2;
    const int valueLeft = width() - kMargin - layout.valueWidth;
    const int plotRight = valueLeft - kGap - layout.tickLabelWidth / 2;
    const int plotWidth = std::max(1, plotRight - plotLeft);
    const auto x = [&](double value) {
      return plotLeft + (value - axisLow) / (axisHigh - axisLow) * plotWidth;
    };
    const int top = layout.plotTop;
    const int bottom = top + layout.plotHeight;
    for (int i = 0; i < n; ++i) {
      if (i % 2 == 1)
        painter.fillRect(QRect(kMargin, top + i * layout.rowHeight, width() - 2 * kMargin, layout.rowHeight),
                         kStripeColour);
    }
    painter.setPen(QPen(kGridColour, 1));
    for (const double tick : ticks) {
      const double at = x(tick);
      painter.drawLine(QPointF(at, top), QPointF(at, bottom));
      const QString label = tickText(tick);
      const int w = layout.tickLabelWidth + kGap;
      text(QRect(static_cast<int>(at) - w / 2, top - layout.lineHeight - 2, w, layout.lineHeight),
           Qt::AlignCenter, label);
      text(QRect(static_cast<int>(at) - w / 2, bottom + 2, w, layout.lineHeight), Qt::AlignCenter, label);
    }
    if (m_data.reference) {
      painter.setPen(referencePen);
      painter.drawLine(QPointF(x(*m_data.reference), top), QPointF(x(*m_data.reference), bottom));
    }
    for (int i = 0; i < n; ++i) {
      const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
      const int rowTop = top + i * layout.rowHeight;
      text(QRect(kMargin, rowTop, layout.labelWidth, layout.rowHeight), Qt::AlignRight | Qt::AlignVCenter,
           point.label);
      const QRect valueRect(valueLeft, rowTop, layout.valueWidth, layout.rowHeight);
      const double middle = rowTop + layout.rowHeight / 2.0;
      if (point.value) {
        join(QPointF(x(*point.value), middle), true);
        text(valueRect, Qt::AlignRight | Qt::AlignVCenter, Number(*point.value, layout.valueDecimals));
      } else {
        join({}, false);
        text(valueRect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("—"));
      }
    }
    drawPoints([&](int i, double value) {
      return QPointF(x(value), top + i * layout.rowHeight + layout.rowHeight / 2.0);
    });
  } else {
    const int plotLeft = kMargin + layout.tickLabelWidth + kGap;
    const int plotRight = width() - kMargin;
    const int columnWidth = std::max(layout.columnWidth, (plotRight - plotLeft) / std::max(1, n));
    const int top = layout.plotTop;
    const int bottom = height() - kMargin - layout.lineHeight - 4;
    const int plotHeight = std::max(1, bottom - top);
    const auto y = [&](double value) {
      return bottom - (value - axisLow) / (axisHigh - axisLow) * plotHeight;
    };
    const int right = plotLeft + n * columnWidth;
    painter.setPen(QPen(kGridColour, 1));
    for (const double tick : ticks) {
      const double at = y(tick);
      painter.drawLine(QPointF(plotLeft, at), QPointF(right, at));
      text(QRect(kMargin, static_cast<int>(at) - layout.lineHeight / 2, layout.tickLabelWidth,
                 layout.lineHeight),
           Qt::AlignRight | Qt::AlignVCenter, tickText(tick));
    }
    if (m_data.reference) {
      painter.setPen(referencePen);
      painter.drawLine(QPointF(plotLeft, y(*m_data.reference)), QPointF(right, y(*m_data.reference)));
    }
    for (int i = 0; i < n; ++i) {
      const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
      const int columnLeft = plotLeft + i * columnWidth;
      const double middle = columnLeft + columnWidth / 2.0;
      text(QRect(columnLeft, bottom + 4, columnWidth, layout.lineHeight), Qt::AlignCenter, point.label);
      if (point.value) {
        join(QPointF(middle, y(*point.value)), true);
      } else {
        join({}, false);
        text(QRect(columnLeft, bottom - layout.lineHeight - 2, columnWidth, layout.lineHeight),
             Qt::AlignCenter, QStringLiteral("—"));
      }
    }
    drawPoints([&](int i, double value) {
      return QPointF(plotLeft + i * columnWidth + columnWidth / 2.0, y(value));
    });
  }
}

} // namespace alphacalc
