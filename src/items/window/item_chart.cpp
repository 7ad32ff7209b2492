/*
 * Lays out and paints a dot chart of optional values against an optional reference line. Measure
 * derives a complete Layout from the data and the font: first the axis, then the header, then one
 * of three plot arrangements. The size hints and the paint event each call it afresh, so the only
 * stored state is m_data and no cached layout can go stale. A paint event wraps the Layout and a
 * painter in a Canvas, paints the header and then the matching plot. The Place and Paint methods
 * work in pairs: the room one adds up is the room the other divides, so their margins and gaps
 * must change together.
 */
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
  // Built by multiplication because powers of ten up to 10^22 are exact doubles. The sign of
  // exponent is ignored; Scaled chooses between dividing and multiplying.
  double power = 1;
  for (int i = 0; i < std::abs(exponent); ++i)
    power *= 10;
  return power;
}

// n * q * 10^exponent as the double nearest to that decimal value.
double Scaled(long long n, int q, int exponent) {
  // A negative exponent divides by an exact power instead of multiplying by an inexact fraction,
  // so only one rounding occurs: 3 * 10 / 100 gives the double nearest 0.3, whereas 3 * 0.1 gives
  // 0.30000000000000004.
  const double units = static_cast<double>(n) * q;
  return exponent < 0 ? units / PowerOfTen(-exponent) : units * PowerOfTen(exponent);
}

// Steps of q * 10^(p - 1): q / 10 is the 1, 2, 2.5 or 5 of the step.
constexpr int kStepUnits[] = {10, 20, 25, 50};

constexpr int kMargin = 8;
constexpr int kGap = 10;
// Between a line of tick labels and the axis title under it.
constexpr int kTitleGap = 2;
// In pixels, so a dot is 8 wide; PlaceColumns derives its narrowest column from this.
constexpr int kDotRadius = 4;
// Five intervals mean at most six ticks, which bounds the number of tick labels that axisWidth and
// the plot height must hold.
constexpr int kMaxIntervals = 5;
// The width set aside for a legend symbol, including the space before its text.
constexpr int kLegendSymbol = 20;
// At most this many points stand side by side; more go down the side.
constexpr int kMaxColumns = 12;
// The lines of text the message's box is high.
constexpr int kMessageLines = 4;

// The dots, lines and stripes have fixed colours, while text and background come from the widget's
// palette.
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

// Tries steps from fine to coarse and takes the first that covers the range in at most
// maxIntervals steps. For 0.62 to 0.87 with 5 intervals, 0.05 would need 6 steps (0.60 to 0.90),
// so 0.1 is taken, giving 0.6, 0.7, 0.8 and 0.9.
AxisTicks RoundTicks(double low, double high, int maxIntervals) {
  AxisTicks ticks;
  // Empty ticks are the answer for a range that cannot be drawn; paintEvent and PaintNoValues
  // check the number of ticks before using them.
  if (!std::isfinite(low) || !std::isfinite(high) || maxIntervals < 1) return ticks;
  if (low > high) std::swap(low, high);
  // A zero range would send log10 to minus infinity. A single 0.8 becomes 0.72 to 0.88, which
  // yields ticks from 0.70 to 0.90 in steps of 0.05.
  if (low == high) {
    const double half = low == 0 ? 1 : std::abs(low) / 10;
    low -= half;
    high += half;
  }
  // A tick a hair off low or high (its quotient 22.9999999) counts as at it.
  constexpr double kSlack = 1e-9;
  // Starts a decade below the ideal step's own. There the range still spans at least ten times
  // maxIntervals steps, so the search cannot begin past the finest step that fits. For 0.25 over 5
  // intervals the ideal is 0.05, and the search starts at 0.001.
  int p = static_cast<int>(std::floor(std::log10((high - low) / maxIntervals))) - 1;
  for (;; ++p) {
    for (const int q : kStepUnits) {
      const double step = Scaled(1, q, p - 1);
      // The ticks are handled as whole multiples of the step, rounded outwards so that both ends
      // of the range lie on the axis.
      const auto first = static_cast<long long>(std::floor(low / step + kSlack));
      auto last = static_cast<long long>(std::ceil(high / step - kSlack));
      if (last - first > maxIntervals) continue;
      // Keeps at least two ticks, since the painters divide by the distance between the first and
      // the last.
      if (last == first) ++last;
      // Each tick is computed from its own multiple, not by adding the step repeatedly, so
      // rounding errors do not build up along the axis.
      for (long long n = first; n <= last; ++n)
        ticks.values.push_back(Scaled(n, q, p - 1));
      ticks.step = step;
      // A step is q * 10^(p - 1), which needs 1 - p decimals, or one fewer when q ends in zero.
      // With p = -1, q = 25 is a step of 0.25 and gives 2, while q = 10 is 0.1 and gives 1.
      ticks.decimals = std::max(0, 1 - p - (q % 10 == 0 ? 1 : 0));
      return ticks;
    }
  }
}

// Where everything goes, in the widget's coordinates, from the data and the font alone.
struct ItemChart::Layout {
  // Set from the number of points and the label widths even when noValues is true, although the
  // message then takes the place of either arrangement.
  bool rows = false;
  // No point has a value: the message in the plot's place, the axis (if any) of the reference.
  bool noValues = false;
  // Empty when there is neither a value nor a reference, or when the range is not finite.
  AxisTicks ticks;
  int lineHeight = 0;
  int titleTop = kMargin;
  int legendTop = 0;
  std::vector<LegendEntry> legend;
  QString valueTitle;
  QString pointTitle;
  QString message;
  int valueDecimals = 3;
  // The title and the legend: where they end and how wide they are.
  int headerBottom = 0;
  // Raises the minimum width in Measure so that the title and the legend are not cut off.
  int headerWidth = 0;
  int tickLabelWidth = 0;
  int axisWidth = 0;
  int labelWidth = 0;
  int valueWidth = 0;
  int rowHeight = 0;
  // The narrowest width of a column; PaintColumns widens it when the widget has room to spare.
  int columnWidth = 0;
  // Side by side: the top of the value axis's title, above the plot.
  int valueTitleTop = 0;
  int plotTop = 0;
  int plotHeight = 0; // side by side: the plot's height; down the side: the rows' height
  QSize minimum;

  // Under a horizontal axis: its tick labels, then its title.
  int UnderAxis() const { return 2 + lineHeight + kTitleGap + lineHeight; }
};

// The painter of one paint event and what every part of the chart draws with.
struct ItemChart::Canvas {
  // The painter is opened on the widget and stays active as long as the Canvas lives, so a Canvas
  // belongs inside a paint event. The layout is moved in and is constant from then on.
  Canvas(ItemChart* chart, Layout measured)
      : painter(chart), layout(std::move(measured)), drawer(chart->style()), colours(chart->palette()),
        metrics(chart->fontMetrics()) {
    painter.setRenderHint(QPainter::Antialiasing);
  }

  // The tick loops set the grid pen once and call this between their lines, so they count on
  // drawItemText putting the painter's pen back, as QStyle's own version does.
  void Text(const QRect& rect, int flags, const QString& line) {
    drawer->drawItemText(&painter, rect, flags, colours, true, line, QPalette::Text);
  }
  // Leaves the painter without a pen and with a filled brush, so whoever draws a line or an
  // outline afterwards must set its own pen, and its own brush for a closed shape or a path.
  void Dot(const QPointF& at, bool marked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(marked ? kMarkedColour : kDotColour);
    painter.drawEllipse(at, kDotRadius, kDotRadius);
  }
  void ReferencePen() { painter.setPen(QPen(kReferenceColour, 2, Qt::DashLine)); }
  void GridPen() { painter.setPen(QPen(kGridColour, 1)); }

  QPainter painter;
  const Layout layout;
  QStyle* const drawer;
  const QPalette colours;
  const QFontMetrics metrics;
};

ItemChart::ItemChart(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// The data must be stored before Measure runs, because Measure reads m_data. The minimum size is
// then renewed, the surrounding layout is told, and a repaint is scheduled.
void ItemChart::SetData(ItemChartData data) {
  m_data = std::move(data);
  setMinimumSize(Measure().minimum);
  updateGeometry();
  update();
}

bool ItemChart::RowsDownTheSide() const {
  return Measure().rows;
}

// With no point values but a finite reference, these are the close ticks around that reference.
AxisTicks ItemChart::Ticks() const {
  return Measure().ticks;
}

QSize ItemChart::minimumSizeHint() const {
  return Measure().minimum;
}

// Prefers at least 480 by 280 pixels, and more when the labels need it.
QSize ItemChart::sizeHint() const {
  const QSize minimum = Measure().minimum;
  return {std::max(minimum.width(), 480), std::max(minimum.height(), 280)};
}

// The minimum size rests on font metrics, so a new font or style makes the stored one wrong. The
// event goes on to QWidget in either case.
void ItemChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    setMinimumSize(Measure().minimum);
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

// QString::number writes a dot whatever the locale and no group separators, so replacing the dot
// is enough: 0.8421 with 3 decimals and a comma gives 0,842.
QString ItemChart::Number(double value, int decimals) const {
  QString text = QString::number(value, 'f', decimals);
  text.replace(QLatin1Char('.'), m_data.decimalSeparator);
  return text;
}

// The order matters: MeasureHeader needs noValues and valueDecimals from MeasureAxis, and the
// Place methods need the tick label width and the header's bottom edge.
ItemChart::Layout ItemChart::Measure() const {
  Layout layout;
  const QFontMetrics metrics = fontMetrics();
  layout.lineHeight = metrics.height();
  MeasureAxis(layout);
  MeasureHeader(layout);
  int widestLabel = 0;
  for (const ChartPoint& point : m_data.points)
    widestLabel = std::max(widestLabel, metrics.horizontalAdvance(point.label));
  // A label wider than eight zeros in the current font moves all points into rows, as does a
  // thirteenth point.
  const int columnLimit = metrics.horizontalAdvance(QStringLiteral("00000000"));
  layout.rows = m_data.points.size() > static_cast<std::size_t>(kMaxColumns) || widestLabel > columnLimit;
  const QSize size = layout.noValues ? PlaceMessage(layout)
                     : layout.rows   ? PlaceRows(layout, widestLabel)
                                     : PlaceColumns(layout, widestLabel);
  // The plot's width does not account for the header, so the wider of the two decides.
  layout.minimum = {std::max(size.width(), layout.headerWidth + 2 * kMargin), size.height()};
  return layout;
}

void ItemChart::MeasureAxis(Layout& layout) const {
  double low = 0;
  double high = 0;
  bool any = false;
  // The first value sets both ends, so the axis is not drawn towards zero by the initial values of
  // low and high.
  const auto include = [&](double value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  };
  for (const ChartPoint& point : m_data.points) {
    if (point.value) include(*point.value);
  }
  // Must be read before the reference is included, since include sets any for the reference too.
  layout.noValues = !any;
  if (!layout.noValues) {
    // Widens the range to the reference, so its line falls between the first and last tick and
    // inside the plot.
    if (m_data.reference) include(*m_data.reference);
    layout.ticks = RoundTicks(low, high, kMaxIntervals);
  } else if (m_data.reference) {
    // Nothing to compare with the reference: an axis close around it (a twentieth of it either
    // side), not one that reaches past the values a coefficient takes.
    const double value = *m_data.reference;
    // A reference of 0.8 gives 0.76 to 0.84, with ticks 0.02 apart. For zero the half is zero, and
    // RoundTicks spreads the equal ends to -1 and 1.
    const double half = std::abs(value) / 20;
    layout.ticks = RoundTicks(value - half, value + half, kMaxIntervals);
  }
  // A decimal beyond the ticks' resolves a tenth of a step.
  layout.valueDecimals = std::max(3, layout.ticks.decimals + 1);
  const QFontMetrics metrics = fontMetrics();
  for (const double tick : layout.ticks.values)
    layout.tickLabelWidth =
        std::max(layout.tickLabelWidth, metrics.horizontalAdvance(Number(tick, layout.ticks.decimals)));
  // The titles are settled here because their widths enter into the minimum sizes and the painters
  // use the same strings.
  layout.valueTitle = m_data.valueTitle.isEmpty() ? m_data.seriesName : m_data.valueTitle;
  layout.pointTitle = !m_data.pointTitle.isEmpty() ? m_data.pointTitle
                      : m_data.connected           ? tr("成分")
                                                   : tr("項目");
  // The value axis: each tick's label centred on it, apart from its neighbours, and its title.
  layout.axisWidth =
      std::max({240, static_cast<int>(layout.ticks.values.size()) * (layout.tickLabelWidth + kGap),
                metrics.horizontalAdvance(layout.valueTitle)});
}

void ItemChart::MeasureHeader(Layout& layout) const {
  // The dots' entries where dots are drawn; the line's with its value where that is a figure.
  if (!layout.noValues) {
    layout.legend.push_back({LegendSymbol::Dot, m_data.seriesName});
    if (std::any_of(m_data.points.begin(), m_data.points.end(), [](const ChartPoint& p) { return p.marked; }))
      layout.legend.push_back({LegendSymbol::MarkedDot, m_data.markedName});
  }
  // The reference is listed even when no point has a value, since PaintNoValues still draws its
  // line.
  if (m_data.reference) {
    QString entry = m_data.referenceName;
    if (m_data.referenceValueInLegend)
      entry += QStringLiteral(" ") + Number(*m_data.reference, layout.valueDecimals);
    layout.legend.push_back({LegendSymbol::Line, entry});
  }
  const QFontMetrics metrics = fontMetrics();
  int legendWidth = 0;
  // Adds up the same steps by which PaintHeader moves x: symbol, text, two gaps.
  for (const LegendEntry& entry : layout.legend)
    legendWidth += kLegendSymbol + metrics.horizontalAdvance(entry.text) + 2 * kGap;
  // Without a title the legend moves up into its place. The legend's line is kept even when the
  // legend is empty.
  layout.legendTop = layout.titleTop + (m_data.title.isEmpty() ? 0 : layout.lineHeight + 4);
  layout.headerBottom = layout.legendTop + layout.lineHeight + kGap;
  layout.headerWidth = std::max(metrics.horizontalAdvance(m_data.title), legendWidth);
}

QSize ItemChart::PlaceMessage(Layout& layout) const {
  layout.message = m_data.noValuesText.isEmpty() ? tr("表示できる値がありません") : m_data.noValuesText;
  layout.plotTop = layout.headerBottom;
  layout.plotHeight = kMessageLines * layout.lineHeight;
  const int messageWidth = fontMetrics().horizontalAdvance(layout.message) + 2 * kGap;
  // Without ticks there is only the framed box, so no room is added for tick labels or an axis
  // title.
  if (layout.ticks.values.empty())
    return {kMargin + messageWidth + kMargin, layout.plotTop + layout.plotHeight + kMargin};
  // Labels are centred on their ticks, so the first and the last reach half a label beyond the
  // plot; that half is added on both sides.
  return {kMargin + layout.tickLabelWidth / 2 + std::max(layout.axisWidth, messageWidth) +
              layout.tickLabelWidth / 2 + kMargin,
          layout.plotTop + layout.plotHeight + layout.UnderAxis() + kMargin};
}

// The width runs from left to right as PaintRows places things: labels, gap, axis with half a tick
// label at either end, gap, values. At the minimum width PaintRows therefore gets exactly
// axisWidth for its plot.
QSize ItemChart::PlaceRows(Layout& layout, int widestLabel) const {
  const QFontMetrics metrics = fontMetrics();
  for (const ChartPoint& point : m_data.points) {
    if (point.value)
      layout.valueWidth =
          std::max(layout.valueWidth, metrics.horizontalAdvance(Number(*point.value, layout.valueDecimals)));
  }
  // Undefined values show a dash in this column, so it must fit even if it is wider than the
  // numbers.
  layout.valueWidth = std::max(layout.valueWidth, metrics.horizontalAdvance(QStringLiteral("—")));
  // The points' title heads the column of labels, on the line of the upper tick labels.
  layout.labelWidth = std::max(widestLabel, metrics.horizontalAdvance(layout.pointTitle));
  layout.rowHeight = layout.lineHeight + 6;
  // Leaves one line between the header and the plot for the upper tick labels and the points'
  // title.
  layout.plotTop = layout.headerBottom + layout.lineHeight + 4;
  layout.plotHeight = std::max<int>(1, static_cast<int>(m_data.points.size())) * layout.rowHeight;
  return {kMargin + layout.labelWidth + kGap + layout.tickLabelWidth / 2 + layout.axisWidth +
              layout.tickLabelWidth / 2 + kGap + layout.valueWidth + kMargin,
          layout.plotTop + layout.plotHeight + layout.UnderAxis() + kMargin};
}

QSize ItemChart::PlaceColumns(Layout& layout, int widestLabel) const {
  const QFontMetrics metrics = fontMetrics();
  layout.columnWidth = std::max(widestLabel, metrics.horizontalAdvance(QStringLiteral("—"))) + kGap;
  // A column is at least 4 * 4 + 10 = 26 pixels wide, so neighbouring dots stay apart even under
  // very short labels.
  layout.columnWidth = std::max(layout.columnWidth, 4 * kDotRadius + kGap);
  // The value axis's title above the plot, then half a line for the top tick's label.
  layout.valueTitleTop = layout.headerBottom;
  layout.plotTop = layout.headerBottom + layout.lineHeight + kTitleGap + layout.lineHeight / 2;
  // Gives each tick label a line of its own plus 4 pixels: six ticks at a line height of 30 need 6
  // * 34 = 204, while at 16 the floor of 160 applies.
  layout.plotHeight = std::max(160, static_cast<int>(layout.ticks.values.size()) * (layout.lineHeight + 4));
  const int n = std::max<int>(1, static_cast<int>(m_data.points.size()));
  const int columns = std::max(n * layout.columnWidth, metrics.horizontalAdvance(layout.pointTitle));
  // Under the plot the points' labels, then the points' title.
  return {std::max(kMargin + layout.tickLabelWidth + kGap + columns + kMargin,
                   kMargin + metrics.horizontalAdvance(layout.valueTitle) + kMargin),
          layout.plotTop + layout.plotHeight + 4 + layout.lineHeight + kTitleGap + layout.lineHeight +
              kMargin};
}

// The case without values comes first because PaintNoValues copes with empty ticks itself. The
// other two read the first and last tick, so with fewer than two, as an infinite value causes,
// only the header is painted.
void ItemChart::paintEvent(QPaintEvent*) {
  Canvas canvas(this, Measure());
  PaintHeader(canvas);
  if (canvas.layout.noValues)
    PaintNoValues(canvas);
  else if (canvas.layout.ticks.values.size() < 2)
    return;
  else if (canvas.layout.rows)
    PaintRows(canvas);
  else
    PaintColumns(canvas);
}

void ItemChart::PaintHeader(Canvas& canvas) const {
  const Layout& layout = canvas.layout;
  if (!m_data.title.isEmpty())
    canvas.Text(QRect(kMargin, layout.titleTop, width() - 2 * kMargin, layout.lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, m_data.title);
  int x = kMargin;
  const double middle = layout.legendTop + layout.lineHeight / 2.0;
  for (const LegendEntry& entry : layout.legend) {
    if (entry.symbol == LegendSymbol::Line) {
      canvas.ReferencePen();
      // The line is 16 pixels long and the dot is centred at 20 / 2 - 2 = 8, so both kinds of
      // symbol share the same middle.
      canvas.painter.drawLine(QPointF(x, middle), QPointF(x + kLegendSymbol - 4, middle));
    } else {
      canvas.Dot(QPointF(x + kLegendSymbol / 2.0 - 2, middle), entry.symbol == LegendSymbol::MarkedDot);
    }
    x += kLegendSymbol;
    const int w = canvas.metrics.horizontalAdvance(entry.text);
    canvas.Text(QRect(x, layout.legendTop, w, layout.lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                entry.text);
    x += w + 2 * kGap;
  }
}

// The caller supplies centre, which maps an index and a value to a position, so rows and columns
// share this code.
void ItemChart::PaintSeries(Canvas& canvas, const std::function<QPointF(int, double)>& centre) const {
  QPainterPath joined;
  bool joining = false;
  const int n = static_cast<int>(m_data.points.size());
  // When the series is not connected the loop does not run, and the path stays empty.
  for (int i = 0; m_data.connected && i < n; ++i) {
    const std::optional<double>& value = m_data.points[static_cast<std::size_t>(i)].value;
    if (!value) {
      // The next defined point then begins a new stretch with moveTo. For the values 1, 2,
      // undefined, 4 the line joins the first two, and the last shows as a dot alone.
      joining = false;
      continue;
    }
    if (joining)
      joined.lineTo(centre(i, *value));
    else
      joined.moveTo(centre(i, *value));
    joining = true;
  }
  canvas.painter.setPen(QPen(kDotColour, 1.5));
  // The legend's dots leave a filled brush behind, with which drawPath would fill the area under
  // the joining line.
  canvas.painter.setBrush(Qt::NoBrush);
  canvas.painter.drawPath(joined);
  for (int i = 0; i < n; ++i) {
    const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
    if (point.value) canvas.Dot(centre(i, *point.value), point.marked);
  }
}

// Extra width goes to the plot, as the value column is placed from the right edge; the rows keep
// their measured height. Stripes come first, then grid, reference and dots, each over the one
// before.
void ItemChart::PaintRows(Canvas& canvas) const {
  const Layout& layout = canvas.layout;
  const std::vector<double>& ticks = layout.ticks.values;
  const double axisLow = ticks.front();
  const double axisHigh = ticks.back();
  const int plotLeft = kMargin + layout.labelWidth + kGap + layout.tickLabelWidth / 2;
  const int valueLeft = width() - kMargin - layout.valueWidth;
  const int plotRight = valueLeft - kGap - layout.tickLabelWidth / 2;
  const int plotWidth = std::max(1, plotRight - plotLeft);
  // Linear from the first tick to the last: with plotLeft 100, plotWidth 300 and ticks from 0.6 to
  // 0.9, the value 0.7 lands at 200.
  const auto x = [&](double value) {
    return plotLeft + (value - axisLow) / (axisHigh - axisLow) * plotWidth;
  };
  const int top = layout.plotTop;
  const int bottom = top + layout.plotHeight;
  const int n = static_cast<int>(m_data.points.size());
  // Shades the second, fourth and further even rows, so the eye can follow a label across to its
  // value.
  for (int i = 1; i < n; i += 2)
    canvas.painter.fillRect(
        QRect(kMargin, top + i * layout.rowHeight, width() - 2 * kMargin, layout.rowHeight), kStripeColour);

  canvas.GridPen();
  const int tickWidth = layout.tickLabelWidth + kGap;
  // Each label appears above and below the plot, so the axis can be read from either end of a long
  // list.
  for (const double tick : ticks) {
    const double at = x(tick);
    canvas.painter.drawLine(QPointF(at, top), QPointF(at, bottom));
    const QString label = Number(tick, layout.ticks.decimals);
    canvas.Text(QRect(static_cast<int>(at) - tickWidth / 2, top - layout.lineHeight - 2, tickWidth,
                      layout.lineHeight),
                Qt::AlignCenter, label);
    canvas.Text(QRect(static_cast<int>(at) - tickWidth / 2, bottom + 2, tickWidth, layout.lineHeight),
                Qt::AlignCenter, label);
  }
  canvas.Text(QRect(kMargin, top - layout.lineHeight - 2, layout.labelWidth, layout.lineHeight),
              Qt::AlignRight | Qt::AlignVCenter, layout.pointTitle);
  canvas.Text(QRect(plotLeft, bottom + 2 + layout.lineHeight + kTitleGap, plotWidth, layout.lineHeight),
              Qt::AlignCenter, layout.valueTitle);
  if (m_data.reference) {
    canvas.ReferencePen();
    canvas.painter.drawLine(QPointF(x(*m_data.reference), top), QPointF(x(*m_data.reference), bottom));
  }

  for (int i = 0; i < n; ++i) {
    const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
    const int rowTop = top + i * layout.rowHeight;
    canvas.Text(QRect(kMargin, rowTop, layout.labelWidth, layout.rowHeight),
                Qt::AlignRight | Qt::AlignVCenter, point.label);
    canvas.Text(QRect(valueLeft, rowTop, layout.valueWidth, layout.rowHeight),
                Qt::AlignRight | Qt::AlignVCenter,
                point.value ? Number(*point.value, layout.valueDecimals) : QStringLiteral("—"));
  }
  PaintSeries(canvas, [&](int i, double value) {
    return QPointF(x(value), top + i * layout.rowHeight + layout.rowHeight / 2.0);
  });
}

// Works upwards from the widget's bottom edge, so extra height goes to the plot; at the minimum
// height the plot has exactly the height PlaceColumns gave it.
void ItemChart::PaintColumns(Canvas& canvas) const {
  const Layout& layout = canvas.layout;
  const std::vector<double>& ticks = layout.ticks.values;
  const double axisLow = ticks.front();
  const double axisHigh = ticks.back();
  const int n = static_cast<int>(m_data.points.size());
  const int plotLeft = kMargin + layout.tickLabelWidth + kGap;
  const int plotRight = width() - kMargin;
  // Shares spare width evenly: 500 pixels for 5 points make columns of 100, unless the measured
  // width is larger.
  const int columnWidth = std::max(layout.columnWidth, (plotRight - plotLeft) / std::max(1, n));
  const int top = layout.plotTop;
  // Under the plot the points' labels, then the points' title.
  const int pointTitleTop = height() - kMargin - layout.lineHeight;
  const int bottom = pointTitleTop - kTitleGap - layout.lineHeight - 4;
  const int plotHeight = std::max(1, bottom - top);
  // Subtracts from bottom because Qt's y coordinate grows downwards, so larger values come out
  // higher.
  const auto y = [&](double value) { return bottom - (value - axisLow) / (axisHigh - axisLow) * plotHeight; };
  // The grid and the reference line end with the last column, which integer division can leave a
  // few pixels short of plotRight.
  const int right = plotLeft + n * columnWidth;

  canvas.Text(QRect(kMargin, layout.valueTitleTop, width() - 2 * kMargin, layout.lineHeight),
              Qt::AlignLeft | Qt::AlignVCenter, layout.valueTitle);
  canvas.GridPen();
  for (const double tick : ticks) {
    const double at = y(tick);
    canvas.painter.drawLine(QPointF(plotLeft, at), QPointF(right, at));
    canvas.Text(QRect(kMargin, static_cast<int>(at) - layout.lineHeight / 2, layout.tickLabelWidth,
                      layout.lineHeight),
                Qt::AlignRight | Qt::AlignVCenter, Number(tick, layout.ticks.decimals));
  }
  if (m_data.reference) {
    canvas.ReferencePen();
    canvas.painter.drawLine(QPointF(plotLeft, y(*m_data.reference)), QPointF(right, y(*m_data.reference)));
  }
  for (int i = 0; i < n; ++i) {
    const ChartPoint& point = m_data.points[static_cast<std::size_t>(i)];
    const int columnLeft = plotLeft + i * columnWidth;
    canvas.Text(QRect(columnLeft, bottom + 4, columnWidth, layout.lineHeight), Qt::AlignCenter, point.label);
    // PaintSeries draws nothing for an undefined value, so the dash marks its column just above
    // the plot's lower edge.
    if (!point.value)
      canvas.Text(QRect(columnLeft, bottom - layout.lineHeight - 2, columnWidth, layout.lineHeight),
                  Qt::AlignCenter, QStringLiteral("—"));
  }
  canvas.Text(QRect(plotLeft, pointTitleTop, std::max(right, plotRight) - plotLeft, layout.lineHeight),
              Qt::AlignCenter, layout.pointTitle);
  PaintSeries(canvas, [&](int i, double value) {
    return QPointF(plotLeft + i * columnWidth + columnWidth / 2.0, y(value));
  });
}

// Draws the frame, then the axis and the reference line if there are ticks, and the message last.
// Without a reference the ticks are empty, and only the frame and the message appear.
void ItemChart::PaintNoValues(Canvas& canvas) const {
  const Layout& layout = canvas.layout;
  const std::vector<double>& ticks = layout.ticks.values;
  const int plotLeft = kMargin + layout.tickLabelWidth / 2;
  const int plotRight = width() - kMargin - layout.tickLabelWidth / 2;
  const int plotWidth = std::max(1, plotRight - plotLeft);
  const int top = layout.plotTop;
  const int bottom = top + layout.plotHeight;
  canvas.GridPen();
  canvas.painter.setBrush(Qt::NoBrush);
  canvas.painter.drawRect(QRect(plotLeft, top, plotWidth, layout.plotHeight));
  if (ticks.size() >= 2) {
    const double axisLow = ticks.front();
    const double axisHigh = ticks.back();
    const auto x = [&](double value) {
      return plotLeft + (value - axisLow) / (axisHigh - axisLow) * plotWidth;
    };
    const int tickWidth = layout.tickLabelWidth + kGap;
    for (const double tick : ticks) {
      const double at = x(tick);
      canvas.painter.drawLine(QPointF(at, top), QPointF(at, bottom));
      canvas.Text(QRect(static_cast<int>(at) - tickWidth / 2, bottom + 2, tickWidth, layout.lineHeight),
                  Qt::AlignCenter, Number(tick, layout.ticks.decimals));
    }
    canvas.Text(QRect(plotLeft, bottom + 2 + layout.lineHeight + kTitleGap, plotWidth, layout.lineHeight),
                Qt::AlignCenter, layout.valueTitle);
    if (m_data.reference) {
      canvas.ReferencePen();
      canvas.painter.drawLine(QPointF(x(*m_data.reference), top), QPointF(x(*m_data.reference), bottom));
    }
  }
  // The message on the chart's ground, over the lines.
  const int messageWidth = canvas.metrics.horizontalAdvance(layout.message) + 2 * kGap;
  // PlaceMessage made the plot at least as wide as this box, so centring keeps it within the
  // frame.
  const QRect message(plotLeft + (plotWidth - messageWidth) / 2,
                      top + (layout.plotHeight - layout.lineHeight) / 2, messageWidth, layout.lineHeight);
  // Filled with the palette's Base colour, the widget's own background, so grid and reference
  // lines do not run through the text.
  canvas.painter.fillRect(message.adjusted(0, -2, 0, 2), canvas.colours.color(QPalette::Base));
  canvas.Text(message, Qt::AlignCenter, layout.message);
}

} // namespace alphacalc
