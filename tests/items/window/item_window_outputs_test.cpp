#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/window/chart_export.h"
#include "items/window/item_chart.h"
#include "items/window/item_window.h"
#include "platform/pdf_text.h"
#include "support/document_text.h"
#include "support/responders.h"
#include "support/screenshots.h"
#include "textio/translations.h"
#include "worksheet/csv.h"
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
    ASSERT_TRUE(png.loadFromData(testing_documents::FileBytes(stem + ".png"), "PNG"));
    // Twice the pixels of the chart as it is laid out in the window.
    EXPECT_EQ(png.size(), chart->size() * 2);
    // The chart drawn, not a blank picture.
    EXPECT_GT(testing_window::DarkPixels(png, png.rect()), 100);

    SaveChartAs(stem + ".SVG");
    const QStringList texts = SvgTexts(testing_documents::FileBytes(stem + ".SVG"));
    // A line of text may come in pieces, one a word.
    const QString all = texts.join(QString()).remove(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QString(chart->Data().title).remove(QLatin1Char(' ')))) << all.toStdString();
    for (const ChartPoint& point : chart->Data().points)
      EXPECT_TRUE(texts.contains(point.label))
          << point.label.toStdString() << " not in " << all.toStdString();

    SaveChartAs(stem + ".pdf");
    const QByteArray pdf = testing_documents::FileBytes(stem + ".pdf");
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
  EXPECT_EQ(testing_documents::FileBytes(kept), "old");
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing/chart.png"))));
  // A cancelled prompt writes nothing and tells nothing.
  m_user.messages.clear();
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->SaveChartButton, Qt::LeftButton);
  EXPECT_TRUE(m_user.messages.empty());
}

// The texts of the cells of an HTML page's tables (well-formed XML), one a cell, in their order.
QStringList TableCells(const QString& html) {
  QDomDocument document;
  EXPECT_TRUE(document.setContent(html)) << "the HTML does not parse";
  QStringList cells;
  const QDomNodeList elements = document.elementsByTagName(QStringLiteral("td"));
  for (int i = 0; i < elements.size(); ++i)
    cells << elements.item(i).toElement().text().simplified();
  return cells;
}

// Whether a pixel of image is near colour (the chart's dots, drawn smooth).
bool HasColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
              std::abs(pixel.blue() - colour.blue()) <
          30)
        return true;
    }
  }
  return false;
}

// The worked example (tests/items/fixtures), whose figures tests/items/reference/items_reference.py
// computed: alpha 0.2143, standardized 0.4017, mean inter-item r 0.1829, the sum's mean 12 and SD
// 2.1602.
class WorkedExampleTest : public testing::Test {
 protected:
  void SetUp() override {
    Worksheet sheet;
    ImportCsvFile(sheet, QStringLiteral(ALPHACALC_TESTS_ROOT "/items/fixtures/worked_example.csv"),
                  m_settings);
    m_window =
        new ItemAnalysisWindow(AnalyseWorksheet(sheet, MissingData::Error, 0.95L, m_settings), m_settings);
    m_window->resize(1240, 680);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  }
  void TearDown() override { delete m_window; }

  const TextSettings m_settings{CodePage::Utf8(), QLatin1Char('.')};
  ScriptedUser m_user;
  QTemporaryDir m_dir;
  ItemAnalysisWindow* m_window = nullptr;
};

// By hand from those figures, in the APA's renderings: bounded by 1 without the leading zero.
const QStringList kApaFigures{QStringLiteral(".21"), QStringLiteral(".40"), QStringLiteral(".18"),
                              QStringLiteral("12.00"), QStringLiteral("2.16")};

TEST_F(WorkedExampleTest, TheCopyHoldsTheApaTablesAndTheTabSeparatedText) {
  QApplication::clipboard()->clear();
  QTest::mouseClick(m_window->CopyButton, Qt::LeftButton);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The text is the tab-separated text the window has always copied.
  ASSERT_TRUE(data->hasText());
  EXPECT_EQ(data->text(), ItemAnalysisTsv(m_window->Analysis(), false, QLatin1Char('.')));
  EXPECT_TRUE(data->text().contains(QStringLiteral("\t0.214285714")));
  // The HTML: tables with only horizontal rules, the figures in the APA's renderings.
  ASSERT_TRUE(data->hasHtml());
  const QString html = data->html();
  const QStringList cells = TableCells(html);
  for (const QString& figure : kApaFigures)
    EXPECT_TRUE(cells.contains(figure))
        << figure.toStdString() << " not among " << cells.join(" | ").toStdString();
  EXPECT_FALSE(cells.contains(QStringLiteral("0.21")));
  EXPECT_TRUE(html.contains(QStringLiteral("border-top")));
  EXPECT_FALSE(html.contains(QStringLiteral("border-left")));
  // Each item a row of the item tables.
  for (const char* item : {"Q1", "Q2", "Q3"})
    EXPECT_TRUE(cells.contains(QString::fromLatin1(item))) << item;
}

// "文書に保存..." in each format, in Japanese and in English: the file holds the figures, the words
// of the language in effect and the chart.
TEST_F(WorkedExampleTest, TheDocumentSavedInEachFormatAndLanguage) {
  Translations translations;
  const struct {
    QString language;
    QString words; // of the paragraph, in the language
    QString chartTitle;
  } languages[] = {
      {QStringLiteral("ja"), QStringLiteral("クロンバック"), QStringLiteral("項目を削除したときのα係数")},
      {QStringLiteral("en"), QStringLiteral("Cronbach"), QString()}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.language.toStdString());
    ASSERT_TRUE(translations.Install(language.language));
    // The window's words in the language (its chart's title among them), as a window made now has.
    ItemAnalysisWindow window(m_window->Analysis(), m_settings);
    window.show();
    const QString title = window.Chart->Data().title;
    if (!language.chartTitle.isEmpty()) {
      EXPECT_EQ(title, language.chartTitle);
    }
    for (const QString& ending :
         {QStringLiteral(".docx"), QStringLiteral(".odt"), QStringLiteral(".html"), QStringLiteral(".PDF")}) {
      SCOPED_TRACE(ending.toStdString());
      const QString path = m_dir.filePath(language.language + ending);
      m_user.WillAnswer(path);
      QTest::mouseClick(window.SaveDocumentButton, Qt::LeftButton);
      ASSERT_FALSE(m_user.prompts.empty());
      if (language.language == u"ja") {
        EXPECT_EQ(m_user.prompts.back().title, u"文書の保存");
        EXPECT_EQ(m_user.prompts.back().filter,
                  u"Word 文書 (*.docx)|*.docx|OpenDocument テキスト (*.odt)|*.odt|"
                  u"HTML (*.html)|*.html|PDF (*.pdf)|*.pdf");
      }
      ASSERT_TRUE(m_user.messages.empty()) << m_user.messages[0].text.toStdString();
      const QByteArray bytes = testing_documents::FileBytes(path);
      ASSERT_FALSE(bytes.isEmpty());
      const QString text = testing_documents::DocumentText(path);
      bool chart = false; // a picture of the chart in it
      if (ending == u".docx" || ending == u".odt") {
        for (const auto& [name, content] : testing_documents::ReadZip(bytes).entries)
          chart =
              chart || (QString::fromStdString(name).contains(ending == u".docx" ? "media/" : "Pictures/") &&
                        (content.startsWith("\x89PNG") || content.contains("<svg")));
      } else if (ending == u".html") {
        chart = bytes.contains("src=\"data:image/svg+xml;base64,") ||
                bytes.contains("src=\"data:image/png;base64,");
      } else {
        // The chart on the last page: its dots in their colours where the page is drawn.
        const QString page = QString::number(pdf_text::PageCount(path));
        const QString picture = m_dir.filePath(language.language + QStringLiteral("_page"));
        pdf_text::Run(QStringLiteral("pdftoppm"),
                      {"-png", "-r", "72", "-singlefile", "-f", page, "-l", page, path, picture});
        chart = HasColour(QImage(picture + QStringLiteral(".png")), QColor(31, 94, 168)) &&
                HasColour(QImage(picture + QStringLiteral(".png")), QColor(200, 40, 40));
      }
      const QString squeezed = QString(text).remove(QLatin1Char(' '));
      for (const QString& figure : kApaFigures)
        EXPECT_TRUE(squeezed.contains(figure)) << figure.toStdString() << " not in " << text.toStdString();
      EXPECT_TRUE(text.contains(language.words)) << text.toStdString();
      EXPECT_TRUE(squeezed.contains(QString(title).remove(QLatin1Char(' ')))) << text.toStdString();
      EXPECT_TRUE(chart);
    }
  }
  ASSERT_TRUE(translations.Install(QStringLiteral("ja")));
}

TEST_F(WorkedExampleTest, ADocumentOfAnotherEndingIsRefused) {
  const QString path = m_dir.filePath(QStringLiteral("analysis.txt"));
  m_user.WillAnswer(path);
  QTest::mouseClick(m_window->SaveDocumentButton, Qt::LeftButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_TRUE(m_user.messages[0].text.startsWith(
      QStringLiteral("名前の末尾が .docx, .odt, .html, .pdf のいずれでもないため、文書を保存できません: ") +
      path))
      << m_user.messages[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(path));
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
  ASSERT_TRUE(
      png.loadFromData(testing_documents::FileBytes(dir.filePath(QStringLiteral("scree.png"))), "PNG"));
  EXPECT_EQ(png.size(), chart.sizeHint() * 2);
  const Figure figure = ChartFigure(chart, size);
  // Points at 96 pixels to the inch.
  EXPECT_EQ(figure.size, QSizeF(size) * 0.75);
  EXPECT_TRUE(SvgTexts(figure.svg).contains(QStringLiteral("固有値")));
}

} // namespace
} // namespace alphacalc
