#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "items/item_inputs.h"
#include "items/window/chart_export.h"
#include "items/window/item_chart.h"
#include "items/window/item_window.h"
#include "platform/pdf_text.h"
#include "support/responders.h"
#include "support/screenshots.h"
#include "worksheet/worksheet.h"

namespace alphacalc {
namespace {

// Four items, the fourth keyed the other way: every chart mode has points, a marked one included.
Worksheet ReverseKeyed() {
  const std::vector<std::vector<const char*>> rows{
      {"Q1", "Q2", "Q3", "Q4"}, {"1", "2", "2", "4"}, {"2", "1", "3", "5"}, {"3", "3", "2", "3"},
      {"4", "5", "4", "2"},     {"5", "4", "5", "1"}, {"2", "3", "1", "4"}, {"4", "4", "5", "3"},
      {"3", "2", "4", "2"},     {"5", "5", "4", "2"}, {"1", "2", "1", "5"}};
  Worksheet sheet;
  sheet.SetColCount(static_cast<int>(rows[0].size()) + 1);
  sheet.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      sheet.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, QString::fromUtf8(rows[r][c]));
  }
  return sheet;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Every text of an SVG's text elements, each element's text a line.
QStringList SvgTexts(const QByteArray& svg) {
  QDomDocument document;
  EXPECT_TRUE(document.setContent(svg)) << "the SVG does not parse";
  QStringList texts;
  const QDomNodeList elements = document.elementsByTagName(QStringLiteral("text"));
  for (int i = 0; i < elements.size(); ++i)
    texts << elements.item(i).toElement().text();
  return texts;
}

class ItemWindowOutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    const Worksheet sheet = ReverseKeyed();
    m_window =
        new ItemAnalysisWindow(AnalyseWorksheet(sheet, MissingData::Error, 0.95L, m_settings), m_settings);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  }
  void TearDown() override { delete m_window; }

  // The chart tab in sight with the chart of mode.
  void ShowChart(ItemAnalysisWindow::ChartMode mode) {
    m_window->Tabs->setCurrentIndex(m_window->Tabs->indexOf(m_window->ChartArea->parentWidget()));
    m_window->ChartChoice->setCurrentIndex(static_cast<int>(mode));
    QApplication::processEvents();
  }
  // "図を保存..." clicked, the prompt answered with path.
  void SaveChartAs(const QString& path) {
    m_user.WillAnswer(path);
    QTest::mouseClick(m_window->SaveChartButton, Qt::LeftButton);
  }

  TextSettings m_settings;
  ScriptedUser m_user;
  QTemporaryDir m_dir;
  ItemAnalysisWindow* m_window = nullptr;
};

TEST_F(ItemWindowOutputsTest, TheChartInEachModeSavedAsPngSvgAndPdf) {
  using Mode = ItemAnalysisWindow::ChartMode;
  for (const Mode mode : {Mode::AlphaIfDeleted, Mode::OmegaIfDeleted, Mode::Loadings, Mode::Scree}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ShowChart(mode);
    ItemChart* chart = m_window->Chart;
    ASSERT_TRUE(chart->isVisible());
    testing_window::KeepScreenshot(*m_window,
                                   QStringLiteral("item_window_chart_%1").arg(static_cast<int>(mode)));
    const QString stem = m_dir.filePath(QStringLiteral("chart%1").arg(static_cast<int>(mode)));

    SaveChartAs(stem + ".png");
    ASSERT_EQ(m_user.prompts.size(), 1u);
    EXPECT_TRUE(m_user.prompts.back().save);
    EXPECT_EQ(m_user.prompts.back().title, u"図の保存");
    EXPECT_EQ(m_user.prompts.back().filter,
              u"PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg|PDF (*.pdf)|*.pdf");
    QImage png;
    ASSERT_TRUE(png.loadFromData(Contents(stem + ".png"), "PNG"));
    // Twice the pixels of the chart as it is laid out in the window.
    EXPECT_EQ(png.size(), chart->size() * 2);
    // The chart drawn, not a blank picture.
    EXPECT_GT(testing_window::DarkPixels(png, png.rect()), 100);

    SaveChartAs(stem + ".SVG");
    const QStringList texts = SvgTexts(Contents(stem + ".SVG"));
    // A line of text may come in pieces, one a word.
    const QString all = texts.join(QString()).remove(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QString(chart->Data().title).remove(QLatin1Char(' ')))) << all.toStdString();
    for (const ChartPoint& point : chart->Data().points)
      EXPECT_TRUE(texts.contains(point.label))
          << point.label.toStdString() << " not in " << all.toStdString();

    SaveChartAs(stem + ".pdf");
    const QByteArray pdf = Contents(stem + ".pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Every font the chart's texts use is embedded (pdffonts: name, type, encoding, emb, sub, uni,
    // object, id).
    const QStringList fonts =
        pdf_text::Fonts(stem + ".pdf").split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
      const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      ASSERT_GE(fields.size(), 5);
      EXPECT_EQ(fields[fields.size() - 5], u"yes") << line.toStdString();
    }
    // Its text holds the chart's title and labels.
    const QString text = pdf_text::Lines(stem + ".pdf").join(QLatin1Char(' ')).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QString(chart->Data().title).remove(QLatin1Char(' ')))) << text.toStdString();
    for (const ChartPoint& point : chart->Data().points)
      EXPECT_TRUE(text.contains(point.label)) << point.label.toStdString();
    EXPECT_TRUE(m_user.messages.empty());
    m_user.prompts.clear();
  }
}

TEST_F(ItemWindowOutputsTest, AChartNotSavedIsToldAndLeavesTheFileAsItWas) {
  ShowChart(ItemAnalysisWindow::ChartMode::AlphaIfDeleted);
  const QString kept = m_dir.filePath(QStringLiteral("kept.jpg"));
  {
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  const struct {
    QString path;
    QString told;
  } cases[] = {
      // A name whose ending names no picture format: refused, the endings named.
      {kept,
       QStringLiteral("名前の末尾が .png, .svg, .pdf のいずれでもないため、図を保存できません: ") + kept},
      // A folder that does not exist: the file error.
      {m_dir.filePath(QStringLiteral("missing/chart.png")), QStringLiteral("不正なファイル名 - ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    m_user.messages.clear();
    SaveChartAs(c.path);
    ASSERT_EQ(m_user.messages.size(), 1u);
    EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
    EXPECT_TRUE(m_user.messages[0].text.startsWith(c.told)) << m_user.messages[0].text.toStdString();
  }
  EXPECT_EQ(Contents(kept), "old");
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing/chart.png"))));
  // A cancelled prompt writes nothing and tells nothing.
  m_user.messages.clear();
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->SaveChartButton, Qt::LeftButton);
  EXPECT_TRUE(m_user.messages.empty());
}

// The chart tab not in sight: the picture takes the size the chart asks for.
TEST(ChartPicture, AChartOutOfSightAtTheSizeItAsksFor) {
  ItemChart chart;
  ItemChartData data;
  data.title = QStringLiteral("固有値");
  data.seriesName = QStringLiteral("固有値");
  data.points = {{QStringLiteral("1"), 2.0, false}, {QStringLiteral("2"), 0.5, false}};
  chart.SetData(data);
  const QSize size = ChartPictureSize(chart);
  EXPECT_EQ(size, chart.sizeHint());
  QTemporaryDir dir;
  SaveChartPicture(chart, size, dir.filePath(QStringLiteral("scree.png")));
  QImage png;
  ASSERT_TRUE(png.loadFromData(Contents(dir.filePath(QStringLiteral("scree.png"))), "PNG"));
  EXPECT_EQ(png.size(), chart.sizeHint() * 2);
  const Figure figure = ChartFigure(chart, size);
  // Points at 96 pixels to the inch.
  EXPECT_EQ(figure.size, QSizeF(size) * 0.75);
  EXPECT_TRUE(SvgTexts(figure.svg).contains(QStringLiteral("固有値")));
}

} // namespace
} // namespace alphacalc
