#include "items/window/item_window.h"

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "items/item_report.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "textio/code_page.h"
#include "worksheet/spreadsheet_import.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

class ItemWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  // The worked example's labels and values, set as one change of the grid (rows[0] the labels).
  void Fill(const std::vector<std::vector<const char*>>& rows) {
    Grid()->Replace([&] {
      Sheet().SetColCount(static_cast<int>(rows[0].size()) + 1);
      Sheet().SetRowCount(static_cast<int>(rows.size()) + 1);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
          Sheet().SetCells(static_cast<int>(c) + 1, static_cast<int>(r) + 1, QString::fromUtf8(rows[r][c]));
      }
    });
  }
  void FillWorkedExample() {
    Fill({{"Q1", "Q2", "Q3"}, {"2", "3", "4"}, {"4", "4", "5"}, {"3", "5", "6"}, {"5", "4", "3"}});
  }

  QList<ItemAnalysisWindow*> AnalysisWindows() const { return m_window->findChildren<ItemAnalysisWindow*>(); }

  ScriptedUser m_user;
  QTemporaryDir m_dir;
};

TEST_F(ItemWindowTest, CtrlIOpensTheWindowWithTheTableMarkedRowsAndTheChart) {
  FillWorkedExample();
  QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(AnalysisWindows().size(), 1);
  ItemAnalysisWindow* w = AnalysisWindows()[0];
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "項目分析");
  EXPECT_TRUE(m_user.messages.empty());
  // Alpha 3/14 by hand; Q1's corrected item-total correlation is -0.25 / sqrt(1.25 * 2.75) < 0.
  EXPECT_TRUE(w->ScaleLabel->text().contains("クロンバックのα係数 = 0.21429"));
  ASSERT_EQ(w->ItemModel->rowCount(), 3);
  EXPECT_EQ(w->ItemModel->item(0, 0)->text(), "Q1");
  EXPECT_EQ(w->ItemModel->item(0, 4)->text(), "-0.1348400");
  for (int row = 0; row < 3; ++row) {
    const bool marked = w->ItemModel->item(row, 3)->background().style() != Qt::NoBrush;
    EXPECT_EQ(marked, row == 0) << row;
  }
  // Bars: alpha without each item, by hand 8/11, -4/3, 4/9; the line at the scale's alpha.
  const QList<QAbstractSeries*> series = w->Chart->chart()->series();
  ASSERT_EQ(series.size(), 2);
  const QBarSet* bars = static_cast<QBarSeries*>(series[0])->barSets().at(0);
  const double byHand[] = {8.0 / 11, -4.0 / 3, 4.0 / 9};
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(bars->at(j), byHand[j], 1e-15);
  const QList<QPointF> line = static_cast<QLineSeries*>(series[1])->points();
  ASSERT_EQ(line.size(), 2);
  EXPECT_NEAR(line[0].y(), 3.0 / 14, 1e-15);
  EXPECT_EQ(line[1].y(), line[0].y());
}

TEST_F(ItemWindowTest, TheGridsContextMenuOffersTheAnalysisAndTheTextBeingTypedCounts) {
  FillWorkedExample();
  // The user is typing a new label for Q1 when asking for the analysis.
  Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
  QTest::keyClick(Grid(), Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, Grid());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "first");

  const QPoint at = Grid()->visualRect(Grid()->model()->index(2, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(Grid()->viewport(), &event);
  ASSERT_TRUE(m_window->GridMenu->isVisible());
  ASSERT_EQ(m_window->GridMenu->actions().size(), 1);
  QAction* action = m_window->GridMenu->actions()[0];
  EXPECT_EQ(action->text(), "項目分析...");
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  m_window->GridMenu->hide();
  action->trigger();
  ASSERT_EQ(AnalysisWindows().size(), 1);
  EXPECT_EQ(AnalysisWindows()[0]->Analysis().items[0].label, "first");
}

TEST_F(ItemWindowTest, ConversionErrorsAndFaultsShowAsTheCalculationShowsThemAndNoWindowOpens) {
  const struct {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    MessageResponder::Kind kind;
    const char* text;
  } cases[] = {
      {"a text that is no number",
       {{"a", "b"}, {"1", "2"}, {"2", "x"}},
       MessageResponder::Kind::Message,
       "データ・エラー ===> 2 番目 - 第 2 変数  ===> x"},
      {"an empty cell",
       {{"a", "b"}, {"", "2"}, {"2", "3"}},
       MessageResponder::Kind::Message,
       "データ・エラー ===> 1 番目 - 第 1 変数  ===> "},
      // One observation: every covariance is 0, and alpha's 0 / 0 faults.
      {"one observation",
       {{"a", "b"}, {"1", "2"}},
       MessageResponder::Kind::Error,
       "不正な浮動小数点数演算命令."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_user.messages.clear();
    Fill(c.rows);
    QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(m_user.messages.size(), 1u);
    EXPECT_EQ(m_user.messages[0].kind, c.kind);
    EXPECT_EQ(m_user.messages[0].text, QString::fromUtf8(c.text));
    EXPECT_TRUE(AnalysisWindows().isEmpty());
  }
}

TEST_F(ItemWindowTest, CopiesTheTableSavesTextOrCsvAndClosingEndsNothing) {
  FillWorkedExample();
  QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(AnalysisWindows().size(), 1);
  QPointer<ItemAnalysisWindow> w = AnalysisWindows()[0];

  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
  EXPECT_EQ(copied[0], ItemTableTitles().join('\t'));
  EXPECT_TRUE(copied[1].startsWith("Q1\t3.5\t1.2909944487358056\t")) << copied[1].toStdString();

  const QString csv = m_dir.filePath("items.CSV");
  const QString text = m_dir.filePath("items.txt");
  m_user.WillAnswer(csv);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(text);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  ASSERT_EQ(m_user.prompts.size(), 3u);
  EXPECT_TRUE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].filter,
            "テキスト (*.txt)|*.txt|CSV (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
  EXPECT_EQ(testing_files::Content(csv).rfind(
                "label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted\r\nQ1,", 0),
            0u);
  EXPECT_TRUE(testing_files::ReportLines(text).contains("クロンバックのα係数 =  0.21429"));
  // A name ending in ".xlsx" gives the workbook (its content: tests/items/item_xlsx_test.cpp).
  const QString xlsx = m_dir.filePath("items.XLSX");
  m_user.WillAnswer(xlsx);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  EXPECT_EQ(XlsxSheetNames(xlsx), QStringList{"項目分析"});

  // A failing save shows the error box and leaves the window open.
  m_user.WillAnswer(m_dir.filePath("missing/items.txt"));
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_TRUE(w->isVisible());

  QTest::mouseClick(w->CloseButton, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(m_launcher->isVisible());
  EXPECT_TRUE(m_window->isVisible());
}

} // namespace
} // namespace alphacalc
