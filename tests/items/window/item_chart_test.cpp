#include "items/window/item_chart.h"

#include <QApplication>
#include <QPixmap>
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
  data.referenceValueInLegend = true;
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
  // fixed reference named alone.
  for (const char* tick : {"0", "1", "2", "3", "基準"}) {
    EXPECT_TRUE(std::any_of(style.drawn.begin(), style.drawn.end(), [&](const testing_paint::DrawnText& d) {
      return d.text == tick;
    })) << tick;
  }
  chart.setStyle(nullptr);
}

// What a chart of data draws at its minimum size: every text with its rectangle, and the chart's
// rectangle. The image is kept under the build folder, named after the case, to be looked at.
struct Drawing {
  std::vector<testing_paint::DrawnText> texts;
  QRect rect;
  QSize minimum;

  int Count(const QString& text) const {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(),
                                          [&](const testing_paint::DrawnText& d) { return d.text == text; }));
  }
  // Every text inside the chart, whole in its rectangle, and apart from every other.
  void ExpectEachWholeAndApart() const {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const testing_paint::DrawnText& d = texts[i];
      EXPECT_LE(d.width, d.rect.width()) << d.text.toStdString();
      EXPECT_TRUE(rect.contains(d.rect)) << d.text.toStdString();
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(d.rect.intersects(texts[j].rect))
            << d.text.toStdString() << " / " << texts[j].text.toStdString();
    }
  }
};

Drawing Drawn(const ItemChartData& data, const QString& image) {
  testing_paint::TextRecordingStyle style;
  ItemChart chart;
  chart.SetData(data);
  chart.setStyle(&style);
  chart.resize(chart.minimumSizeHint());
  style.drawn.clear();
  const QPixmap pixmap = chart.grab();
  pixmap.save(QStringLiteral("item_chart_%1.png").arg(image));
  Drawing drawing{style.drawn, chart.rect(), chart.minimumSizeHint()};
  chart.setStyle(nullptr);
  return drawing;
}

ItemChartData Items(int n, std::optional<double> reference) {
  ItemChartData data;
  data.title = QStringLiteral("項目を削除したときのω係数");
  data.seriesName = QStringLiteral("削除時ω係数");
  data.markedName = QStringLiteral("削除するとω係数が上がる項目");
  data.reference = reference;
  data.referenceName = QStringLiteral("尺度のω係数");
  data.referenceValueInLegend = true;
  for (int i = 1; i <= n; ++i)
    data.points.push_back({QStringLiteral("Q%1").arg(i), 0.5 + 0.1 * (i % 3), i == 3});
  return data;
}

TEST(ItemChart, EachAxisHasItsTitleBesideItsTicksInEitherLayout) {
  const struct {
    const char* name;
    int points;
    bool connected;
    QString valueTitle, pointTitle; // given (empty: the defaults)
    QString valueShown, pointShown;
    bool rows;
  } cases[] = {
      // The defaults: the series' name for the values, the items (a joined series: the components).
      {"side_by_side", 5, false, "", "", "削除時ω係数", "項目", false},
      {"down_the_side", 20, false, "", "", "削除時ω係数", "項目", true},
      {"scree", 5, true, "", "", "削除時ω係数", "成分", false},
      {"titles_given", 20, false, "ω係数", "質問項目", "ω係数", "質問項目", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemChartData data = Items(c.points, 0.6);
    data.connected = c.connected;
    data.valueTitle = c.valueTitle;
    data.pointTitle = c.pointTitle;
    const Drawing drawing = Drawn(data, QStringLiteral("axes_%1").arg(QString::fromUtf8(c.name)));
    EXPECT_EQ(drawing.Count(c.pointShown), 1);
    // The series' name also stands in the legend when it is the value axis's title.
    EXPECT_EQ(drawing.Count(c.valueShown), c.valueTitle.isEmpty() ? 2 : 1);
    drawing.ExpectEachWholeAndApart();
    // The value axis's title lies beyond its tick labels: under the lower ones down the side, above
    // the upper ones side by side; the points' title heads the labels, or lies under them.
    const auto rectOf = [&](const QString& text, bool last) {
      QRect found;
      for (const testing_paint::DrawnText& d : drawing.texts) {
        if (d.text == text && (found.isNull() || last)) found = d.rect;
      }
      return found;
    };
    const QRect valueTitle = rectOf(c.valueShown, true);
    // Ticks by hand for 0.5 to 0.7: steps of 0.05.
    const QRect lowTick = rectOf(QStringLiteral("0.50"), true);
    const QRect highTick = rectOf(QStringLiteral("0.70"), false);
    const QRect firstLabel = rectOf(QStringLiteral("Q1"), false);
    const QRect pointTitle = rectOf(c.pointShown, false);
    ASSERT_FALSE(lowTick.isNull() || highTick.isNull() || firstLabel.isNull());
    if (c.rows) {
      EXPECT_GT(valueTitle.top(), lowTick.bottom());
      EXPECT_LT(pointTitle.bottom(), firstLabel.top());
      EXPECT_EQ(pointTitle.right(), firstLabel.right()) << "over the labels, as they are aligned";
    } else {
      EXPECT_LT(valueTitle.bottom(), highTick.top());
      EXPECT_GT(pointTitle.top(), firstLabel.bottom());
    }
  }
}

TEST(ItemChart, TheLegendNamesAFixedLineAloneAndAFigureWithItsValue) {
  // The legend's texts by hand: values 0.5 to 0.7 with the line inside give ticks 0.50 to 0.70 in
  // steps of 0.05, so the line's value with three decimals, in the user's separator.
  const struct {
    const char* name;
    double reference;
    const char* referenceName;
    bool valueInLegend;
    const char* legend;
  } cases[] = {
      {"the scale's figure", 0.6, "尺度のω係数", true, "尺度のω係数 0,600"},
      {"zero", 0.6, "ゼロ", false, "ゼロ"},
      {"an eigenvalue of one", 0.6, "固有値 1", false, "固有値 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemChartData data = Items(5, c.reference);
    data.referenceName = QString::fromUtf8(c.referenceName);
    data.referenceValueInLegend = c.valueInLegend;
    data.decimalSeparator = QLatin1Char(',');
    const Drawing drawing = Drawn(data, QStringLiteral("legend"));
    EXPECT_EQ(drawing.Count(QString::fromUtf8(c.legend)), 1);
    // The legend's row: the dots, the marked dot (Q3 is marked), the line; nothing else there.
    const int legendTop = std::find_if(drawing.texts.begin(), drawing.texts.end(), [](const auto& d) {
                            return d.text == QStringLiteral("削除するとω係数が上がる項目");
                          })->rect.top();
    QStringList legend;
    for (const testing_paint::DrawnText& d : drawing.texts) {
      if (d.rect.top() == legendTop) legend << d.text;
    }
    EXPECT_EQ(legend,
              (QStringList{"削除時ω係数", "削除するとω係数が上がる項目", QString::fromUtf8(c.legend)}));
  }
}

TEST(ItemChart, NoPointWithAValueGivesTheMessageAndAnAxisCloseAroundTheReference) {
  // Seventy items without omega if deleted (not computed past sixty), the scale's omega 0.95.
  ItemChartData data = Items(70, 0.95);
  for (ChartPoint& point : data.points) {
    point.value.reset();
    point.marked = false;
  }
  data.noValuesText = QStringLiteral("項目が 60 を超えるため計算していません");
  ItemChart chart;
  chart.SetData(data);
  // By hand: 0.95 and a twentieth of it either side, 0.9025 to 0.9975, in steps of 0.02.
  const std::vector<double> ticks = chart.Ticks().values;
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_DOUBLE_EQ(ticks.front(), 0.9);
  EXPECT_DOUBLE_EQ(ticks.back(), 1.0);
  const Drawing drawing = Drawn(data, QStringLiteral("no_values_70_items"));
  EXPECT_EQ(drawing.Count(data.noValuesText), 1);
  EXPECT_EQ(drawing.Count(QStringLiteral("—")), 0);
  EXPECT_EQ(drawing.Count(QStringLiteral("Q1")), 0) << "no row of an item without its value";
  for (const char* tick : {"0.90", "0.92", "1.00"})
    EXPECT_EQ(drawing.Count(QString::fromUtf8(tick)), 1) << tick;
  // The legend has the line alone, with the value a decimal beyond the ticks'; the axis its title.
  EXPECT_EQ(drawing.Count(QStringLiteral("尺度のω係数 0.950")), 1);
  EXPECT_EQ(drawing.Count(QStringLiteral("削除時ω係数")), 1);
  EXPECT_EQ(drawing.Count(QStringLiteral("削除するとω係数が上がる項目")), 0);
  drawing.ExpectEachWholeAndApart();
  // The title, the legend, the message's four lines and the axis: some twelve lines, not seventy rows.
  EXPECT_LT(drawing.minimum.height(), 15 * QFontMetrics(chart.font()).height());

  // Neither values nor a line: the message alone, the default one when none is given.
  data.reference.reset();
  data.noValuesText.clear();
  const Drawing bare = Drawn(data, QStringLiteral("no_values_no_line"));
  QStringList texts;
  for (const testing_paint::DrawnText& d : bare.texts)
    texts << d.text;
  EXPECT_EQ(texts, (QStringList{"項目を削除したときのω係数", "表示できる値がありません"}));
  bare.ExpectEachWholeAndApart();
}

} // namespace
} // namespace alphacalc
