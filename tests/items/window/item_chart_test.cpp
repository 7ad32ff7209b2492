#include "items/window/item_chart.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "support/drawn_text.h"

namespace alphacalc {
namespace {

TEST(RoundTicks, StepsOfOneTwoTwoAndAHalfOrFiveSpanTheValuesShown) {
  // Each expectation worked by hand: the smallest step of 1, 2, 2.5 or 5 x 10^n that covers
  // [low, high] with at most five steps, from the last multiple at or below low to the first at or
  // above high.
  const struct {
    const char* name;
    double low, high;
    std::vector<double> ticks;
    int decimals;
  } cases[] = {
      {"zero to one", 0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1},
      {"reversed arguments", 1, 0, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1},
      {"ends on ticks, quotients a hair off", 0.2, 0.8, {0.2, 0.4, 0.6, 0.8}, 1},
      {"negative alpha of the worked example", -4.0 / 3, 8.0 / 11, {-1.5, -1, -0.5, 0, 0.5, 1}, 1},
      {"negative to positive in quarters", -0.47, 0.63, {-0.5, -0.25, 0, 0.25, 0.5, 0.75}, 2},
      {"loadings around zero", -0.62, 0.81, {-1, -0.5, 0, 0.5, 1}, 1},
      {"tiny spread", 0.9419, 0.942, {0.9419, 0.94192, 0.94194, 0.94196, 0.94198, 0.942}, 5},
      {"tiny spread with the scale's value", 0.9419, 0.9425, {0.9418, 0.942, 0.9422, 0.9424, 0.9426}, 4},
      {"one value: a tenth either side", 0.5, 0.5, {0.45, 0.475, 0.5, 0.525, 0.55}, 3},
      {"equal values at zero: one either side", 0, 0, {-1, -0.5, 0, 0.5, 1}, 1},
      {"equal negative values", -3, -3, {-3.4, -3.2, -3, -2.8, -2.6}, 1},
      {"eigenvalues", 0.2, 5.3, {0, 2, 4, 6}, 0},
      {"thousands", 1234, 5678, {1000, 2000, 3000, 4000, 5000, 6000}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisTicks ticks = RoundTicks(c.low, c.high);
    ASSERT_EQ(ticks.values.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i)
      EXPECT_DOUBLE_EQ(ticks.values[i], c.ticks[i]) << i;
    EXPECT_EQ(ticks.decimals, c.decimals);
  }
}

TEST(RoundTicks, NothingForValuesThatAreNoNumbers) {
  EXPECT_TRUE(RoundTicks(0, std::numeric_limits<double>::infinity()).values.empty());
  EXPECT_TRUE(RoundTicks(std::numeric_limits<double>::quiet_NaN(), 1).values.empty());
}

// A chart of n items with long Japanese labels, values 0.9419 + a ten-thousandth now and then.
ItemChartData LongLabels(int n) {
  ItemChartData data;
  data.title = QStringLiteral("項目を削除したときのα係数");
  data.seriesName = QStringLiteral("削除時α係数");
  data.markedName = QStringLiteral("削除するとα係数が上がる項目");
  data.referenceName = QStringLiteral("尺度のα係数");
  data.reference = 0.94195;
  for (int i = 1; i <= n; ++i) {
    const double value = 0.9419 + (i % 3) * 0.0001;
    data.points.push_back({QStringLiteral("Q%1 私は仕事を最後まできちんとやり遂げるほうだと思う").arg(i),
                           i == 2 ? std::optional<double>() : value, value > *data.reference});
  }
  return data;
}

TEST(ItemChart, DrawsEveryLabelWholeInAScrollAreaForAnyNumberOfItems) {
  for (const int n : {2, 20, 60}) {
    SCOPED_TRACE(n);
    testing_paint::TextRecordingStyle style;
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* chart = new ItemChart;
    chart->SetData(LongLabels(n));
    area.setWidget(chart);
    area.resize(420, 300);
    chart->setStyle(&style);
    area.show();
    QApplication::processEvents();
    EXPECT_TRUE(chart->RowsDownTheSide());
    EXPECT_GE(chart->width(), chart->minimumSizeHint().width());
    EXPECT_GE(chart->height(), chart->minimumSizeHint().height());
    // The long labels do not fit 420 pixels: the chart scrolls rather than squeezes.
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);
    if (n >= 20) {
      EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    }

    style.drawn.clear();
    chart->grab();
    for (const testing_paint::DrawnText& drawn : style.drawn) {
      EXPECT_LE(drawn.width, drawn.rect.width()) << drawn.text.toStdString();
      EXPECT_TRUE(chart->rect().contains(drawn.rect)) << drawn.text.toStdString();
    }
    std::vector<QRect> labels;
    for (const ChartPoint& point : chart->Data().points) {
      const auto drawn =
          std::count_if(style.drawn.begin(), style.drawn.end(),
                        [&](const testing_paint::DrawnText& d) { return d.text == point.label; });
      EXPECT_EQ(drawn, 1) << point.label.toStdString();
      for (const testing_paint::DrawnText& d : style.drawn) {
        if (d.text != point.label) continue;
        for (const QRect& other : labels)
          EXPECT_FALSE(other.intersects(d.rect)) << point.label.toStdString();
        labels.push_back(d.rect);
      }
    }
    // Neighbouring values read apart; the undefined one says so.
    const auto shown = [&](const QString& text) {
      return std::any_of(style.drawn.begin(), style.drawn.end(),
                         [&](const testing_paint::DrawnText& d) { return d.text == text; });
    };
    // By hand: values 0.9419 to 0.9421 (two items: the second undefined, 0.9420 and the line at
    // 0.94195) give ticks 0.94190 to 0.94210 in steps of 0.00005 (0.94195 to 0.94200 in steps of
    // 0.00001); the values with a decimal more.
    EXPECT_TRUE(shown(n == 2 ? "0.94196" : "0.94205"));
    EXPECT_TRUE(shown("0.942000"));
    EXPECT_TRUE(shown("—"));
    EXPECT_TRUE(shown("尺度のα係数 0.941950"));
    // The axis spans the values, not 0 to 1.
    const AxisTicks ticks = chart->Ticks();
    EXPECT_DOUBLE_EQ(ticks.values.front(), n == 2 ? 0.94195 : 0.9419);
    EXPECT_DOUBLE_EQ(ticks.values.back(), n == 2 ? 0.942 : 0.9421);
    chart->setStyle(nullptr);
  }
}

TEST(ItemChart, FewShortLabelsStandSideBySideAndAreDrawnWhole) {
  testing_paint::TextRecordingStyle style;
  ItemChart chart;
  ItemChartData data;
  data.seriesName = QStringLiteral("固有値");
  data.reference = 1;
  data.referenceName = QStringLiteral("基準");
  data.connected = true;
  data.decimalSeparator = QLatin1Char(',');
  for (int i = 1; i <= 12; ++i)
    data.points.push_back({QString::number(i), 3.0 / i, false});
  chart.SetData(data);
  chart.setStyle(&style);
  chart.resize(chart.minimumSizeHint());
  EXPECT_FALSE(chart.RowsDownTheSide());
  chart.grab();
  for (int i = 1; i <= 12; ++i) {
    const auto it =
        std::find_if(style.drawn.begin(), style.drawn.end(),
                     [&](const testing_paint::DrawnText& d) { return d.text == QString::number(i); });
    ASSERT_NE(it, style.drawn.end()) << i;
    EXPECT_LE(it->width, it->rect.width());
  }
  // Ticks by hand for 0.25 to 3: halves would take six steps, so whole numbers from 0 to 3; the
  // reference in the user's decimal separator.
  for (const char* tick : {"0", "1", "2", "3", "基準 1,000"}) {
    EXPECT_TRUE(std::any_of(style.drawn.begin(), style.drawn.end(), [&](const testing_paint::DrawnText& d) {
      return d.text == tick;
    })) << tick;
  }
  chart.setStyle(nullptr);
}

} // namespace
} // namespace alphacalc
