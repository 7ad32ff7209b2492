#include "items/window/item_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/item_tables.h"
#include "items/window/item_chart.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "textio/code_page.h"
#include "textio/number_text.h"
#include "worksheet/import.h"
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
          Sheet().SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, QString::fromUtf8(rows[r][c]));
      }
    });
  }
  void FillWorkedExample() {
    Fill({{"Q1", "Q2", "Q3"}, {"2", "3", "4"}, {"4", "4", "5"}, {"3", "5", "6"}, {"5", "4", "3"}});
  }

  // Four items, the fourth keyed the other way.
  void FillReverseKeyed(const std::vector<const char*>& labels = {"Q1", "Q2", "Q3", "Q4"}) {
    Fill({labels,
          {"1", "2", "2", "4"},
          {"2", "1", "3", "5"},
          {"3", "3", "2", "3"},
          {"4", "5", "4", "2"},
          {"5", "4", "5", "1"},
          {"2", "3", "1", "4"},
          {"4", "4", "5", "3"},
          {"3", "2", "4", "2"},
          {"5", "5", "4", "2"},
          {"1", "2", "1", "5"}});
  }
  ItemAnalysis Analysed(ReverseItems reverse, const QStringList& labels = {}) {
    ReliabilityRequest request;
    request.reverse = reverse;
    request.reverseLabels = labels;
    return AnalyseWorksheet(Sheet(), MissingData::Error, 0.95L, m_application.Settings(), request);
  }
  ItemAnalysisWindow* OpenAnalysis() {
    QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
    const QList<ItemAnalysisWindow*> windows = AnalysisWindows();
    return windows.size() == 1 ? windows[0] : nullptr;
  }
  // The coefficient table's row whose first cell is name and whose method is method.
  QList<QString> CoefficientRow(ItemAnalysisWindow* w, const QString& name,
                                const QString& method = {}) const {
    for (int row = 0; row < w->CoefficientModel->rowCount(); ++row) {
      if (w->CoefficientModel->item(row, 0)->text() != name) continue;
      if (!method.isEmpty() && w->CoefficientModel->item(row, 5)->text() != method) continue;
      QList<QString> texts;
      for (int column = 0; column < w->CoefficientModel->columnCount(); ++column)
        texts << w->CoefficientModel->item(row, column)->text();
      return texts;
    }
    ADD_FAILURE() << name.toStdString() << " not in the table";
    return QList<QString>(6);
  }
  QString Fixed(const std::optional<double>& value) const {
    return value ? FormatFixed(static_cast<long double>(*value), m_application.Settings().decimalSeparator)
                 : QStringLiteral("—");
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
  // Dots: alpha without each item, by hand 8/11, -4/3, 4/9 (Q1's and Q3's above 3/14); the line at the
  // scale's alpha; round ticks from -1.5 to 1 in steps of 0.5.
  const ItemChartData& chart = w->Chart->Data();
  ASSERT_EQ(chart.points.size(), 3u);
  const double byHand[] = {8.0 / 11, -4.0 / 3, 4.0 / 9};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(chart.points[j].label, w->Analysis().items[j].label);
    ASSERT_TRUE(chart.points[j].value);
    EXPECT_NEAR(*chart.points[j].value, byHand[j], 1e-15);
    EXPECT_EQ(chart.points[j].marked, j != 1);
  }
  ASSERT_TRUE(chart.reference);
  EXPECT_NEAR(*chart.reference, 3.0 / 14, 1e-15);
  EXPECT_EQ(w->Chart->Ticks().values, (std::vector<double>{-1.5, -1, -0.5, 0, 0.5, 1}));
  EXPECT_FALSE(w->Chart->RowsDownTheSide());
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

TEST_F(ItemWindowTest, CtrlIOnColumnsSelectedByTheirTitlesAnalysesJustThose) {
  FillWorkedExample();
  const auto clickTitle = [this](int col, Qt::KeyboardModifiers keys) {
    QHeaderView* titles = Grid()->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, keys,
                      QPoint(titles->sectionViewportPosition(col - 1) + 5, titles->height() / 2));
  };
  clickTitle(3, Qt::NoModifier);
  clickTitle(1, Qt::ControlModifier);
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // Q1 and Q3 in the grid's order; alpha of the two by hand: sums of squares 5 and 5, of the total
  // 6, so 2 (1 - 10/6) = -4/3.
  ASSERT_EQ(w->Analysis().items.size(), 2u);
  EXPECT_EQ(w->Analysis().items[0].label, "Q1");
  EXPECT_EQ(w->Analysis().items[1].label, "Q3");
  EXPECT_NEAR(static_cast<double>(w->Analysis().alpha), -4.0 / 3, 1e-15);
  // Reversing there analyses the same two columns.
  ReliabilityRequest q3;
  q3.reverse = ReverseItems::Listed;
  q3.reverseLabels = QStringList{"Q3"};
  w->Reverse(q3);
  ASSERT_EQ(w->Analysis().items.size(), 2u);
  EXPECT_TRUE(w->Analysis().items[1].reversed);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The title's context menu offers the entry for the selected columns.
  clickTitle(2, Qt::NoModifier);
  clickTitle(3, Qt::ShiftModifier);
  QHeaderView* titles = Grid()->horizontalHeader();
  const QPoint at(titles->sectionViewportPosition(1) + 5, titles->height() / 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, titles->viewport()->mapToGlobal(at));
  QApplication::sendEvent(titles->viewport(), &event);
  ASSERT_TRUE(m_window->GridMenu->isVisible());
  m_window->GridMenu->hide();
  m_window->GridMenu->actions()[0]->trigger();
  ASSERT_EQ(AnalysisWindows().size(), 1);
  ASSERT_EQ(AnalysisWindows()[0]->Analysis().items.size(), 2u);
  EXPECT_EQ(AnalysisWindows()[0]->Analysis().items[0].label, "Q2");
  AnalysisWindows()[0]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // One column alone is no scale: said so, and no window opens.
  clickTitle(2, Qt::NoModifier);
  QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(AnalysisWindows().isEmpty());
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_TRUE(m_user.messages[0].text.startsWith("項目分析には 2 つ以上の列が要ります"));
  m_user.messages.clear();

  // A cell clicked: every column again.
  const QRect cell = Grid()->visualRect(Grid()->model()->index(1, 1));
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Analysis().items.size(), 3u);
  EXPECT_TRUE(m_user.messages.empty());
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
  // The CSV's first columns, then the columns of the coefficients beyond alpha.
  const std::string saved = testing_files::Content(csv);
  EXPECT_EQ(saved.rfind("label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted,", 0), 0u) << saved;
  EXPECT_NE(saved.find("\r\nQ1,"), std::string::npos) << saved;
  EXPECT_TRUE(testing_files::ReportLines(text).contains("クロンバックのα係数 =  0.21429"));
  // A name ending in ".xlsx" gives the workbook (its content: tests/items/item_xlsx_test.cpp).
  const QString xlsx = m_dir.filePath("items.XLSX");
  m_user.WillAnswer(xlsx);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  EXPECT_EQ(XlsxSheetNames(xlsx), (QStringList{"項目分析", "信頼性係数"}));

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

TEST_F(ItemWindowTest, TheCoefficientTableShowsTheAnalysisFiguresWithTheirIntervalsAndMethods) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  const ItemAnalysis& a = w->Analysis();
  const GuttmanLambdas& raw = a.reliability.raw;
  const GuttmanLambdas& standard = a.reliability.standardized;
  EXPECT_EQ(w->CoefficientModel->horizontalHeaderItem(3)->text(), "下限 (95%)");
  EXPECT_EQ(CoefficientRow(w, "α係数 (λ3)", "Feldt"),
            (QList<QString>{"α係数 (λ3)", Fixed(static_cast<double>(a.alpha)),
                            Fixed(static_cast<double>(*a.standardizedAlpha)),
                            Fixed(static_cast<double>(*a.ciLower)), Fixed(static_cast<double>(*a.ciUpper)),
                            "Feldt"}));
  EXPECT_EQ(
      CoefficientRow(w, "α係数 (λ3)", "Duhachek (漸近)").mid(3, 2),
      (QList<QString>{Fixed(a.reliability.alphaInterval.lower), Fixed(a.reliability.alphaInterval.upper)}));
  const struct {
    const char* name;
    std::optional<double> raw, standardized;
  } lambdas[] = {{"λ1", raw.lambda1, standard.lambda1},
                 {"λ2", raw.lambda2, standard.lambda2},
                 {"λ4 (折半法の最大)", raw.lambda4, standard.lambda4},
                 {"λ5", raw.lambda5, standard.lambda5},
                 {"λ6", raw.lambda6, standard.lambda6},
                 {"折半法の最小 (β)", raw.splitHalf.min, standard.splitHalf.min},
                 {"折半法の平均", raw.splitHalf.mean, standard.splitHalf.mean},
                 {"GLB", raw.glb, standard.glb}};
  for (const auto& lambda : lambdas) {
    SCOPED_TRACE(lambda.name);
    const QList<QString> row = CoefficientRow(w, QString::fromUtf8(lambda.name));
    EXPECT_EQ(row[1], Fixed(lambda.raw));
    EXPECT_EQ(row[2], Fixed(lambda.standardized));
  }
  // Four items split three ways into halves of two.
  EXPECT_EQ(CoefficientRow(w, "GLB")[5], "");
  EXPECT_EQ(CoefficientRow(w, "λ4 (折半法の最大)")[5], "3 通りの折半");
  const OmegaFit& omega = a.reliability.omega;
  EXPECT_EQ(CoefficientRow(w, "ω (合計)"),
            (QList<QString>{"ω (合計)", Fixed(omega.total), "—", Fixed(omega.lower), Fixed(omega.upper),
                            omega.heywood ? "不適解 (区間なし)" : "デルタ法"}));
  // The items' further figures beside the report's columns.
  const int first = static_cast<int>(ItemTableTitles().size());
  EXPECT_EQ(w->ItemModel->horizontalHeaderItem(first + 4)->text(), "第1主成分負荷");
  for (int j = 0; j < 4; ++j) {
    const ItemStatistics& item = a.items[static_cast<std::size_t>(j)];
    EXPECT_EQ(w->ItemModel->item(j, first)->text(), Fixed(item.omegaIfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 1)->text(), Fixed(item.lambda2IfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 2)->text(), Fixed(item.lambda6IfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 3)->text(), Fixed(item.glbIfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 4)->text(), Fixed(item.pc1Loading));
  }
  // The copy carries the coefficients in full precision.
  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\nλ6\t" + ShortestNumber(*raw.lambda6) + "\t" +
                                                            ShortestNumber(*standard.lambda6) + "\t\t\t\n"))
      << QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(ItemWindowTest, ACheckBoxReversesItsItemAsTheReverseOptionDoesAndTheSuggestionReversesTheSuggested) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  const QStringList suggested = w->Analysis().suggestedReverse;
  ASSERT_EQ(suggested, QStringList{"Q4"});
  EXPECT_TRUE(w->Analysis().reversed.isEmpty());
  ASSERT_TRUE(w->SuggestionButton->isEnabled());

  const auto sameAnalysis = [](const ItemAnalysis& shown, const ItemAnalysis& expected) {
    EXPECT_EQ(shown.reversed, expected.reversed);
    EXPECT_EQ(shown.alpha, expected.alpha);
    EXPECT_EQ(shown.reliability.raw.lambda2, expected.reliability.raw.lambda2);
    EXPECT_EQ(shown.reliability.raw.glb, expected.reliability.raw.glb);
    EXPECT_EQ(shown.reliability.omega.total, expected.reliability.omega.total);
    for (std::size_t j = 0; j < expected.items.size(); ++j) {
      EXPECT_EQ(shown.items[j].mean, expected.items[j].mean) << j;
      EXPECT_EQ(shown.items[j].alphaIfDeleted, expected.items[j].alphaIfDeleted) << j;
      EXPECT_EQ(shown.items[j].reversed, expected.items[j].reversed) << j;
    }
  };
  // Q2's box, as the view sets it when clicked.
  ASSERT_TRUE(w->ItemModel->item(1, 0)->isCheckable());
  w->ItemModel->setData(w->ItemModel->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  sameAnalysis(w->Analysis(), Analysed(ReverseItems::Listed, {"Q2"}));
  EXPECT_EQ(w->ItemModel->item(1, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(
      w->NotesLabel->text().split('\n').contains("逆転の提案 (元の項目の第1主成分への負荷量が負): Q4"));
  EXPECT_NE(w->CoefficientModel->item(0, 1)->text(),
            Fixed(static_cast<double>(Analysed(ReverseItems::None).alpha)));

  // The suggestion reverses exactly Q4, Q2 back as given.
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  sameAnalysis(w->Analysis(), Analysed(ReverseItems::Auto));
  EXPECT_EQ(w->Analysis().reversed, suggested);
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(w->ItemModel->item(row, 0)->checkState(), row == 3 ? Qt::Checked : Qt::Unchecked) << row;
  EXPECT_FALSE(w->SuggestionButton->isEnabled());
  EXPECT_TRUE(w->NotesLabel->text().split('\n').contains(
      "逆転の提案 (元の項目の第1主成分への負荷量が負): Q4 (適用済み)"));
  // Reversed, no item loads negatively any more.
  for (const ItemStatistics& item : w->Analysis().items)
    EXPECT_FALSE(w->Analysis().PossiblyReversed(item)) << item.label.toStdString();

  // Unchecking it analyses the items as given again.
  w->ItemModel->setData(w->ItemModel->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
  sameAnalysis(w->Analysis(), Analysed(ReverseItems::None));
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(ItemWindowTest, EachCheckBoxReversesItsOwnItemWhenTwoShareALabel) {
  FillReverseKeyed({"Q", "Q", "Q3", "Q4"});
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // The second "Q" is reversed, not the first; the box of the first stays clear.
  w->ItemModel->setData(w->ItemModel->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_EQ(w->Analysis().items.size(), 4u);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(w->Analysis().items[j].reversed, j == 1) << j;
    EXPECT_EQ(w->ItemModel->item(j, 0)->checkState(), j == 1 ? Qt::Checked : Qt::Unchecked) << j;
  }
  // Reversing an item keeps its variance and turns its mean to max + min less it: 6 - 3.1.
  const ItemAnalysis given = Analysed(ReverseItems::None);
  EXPECT_EQ(w->Analysis().items[0].mean, given.items[0].mean);
  ASSERT_TRUE(w->Analysis().items[1].mean);
  EXPECT_NEAR(static_cast<double>(*w->Analysis().items[1].mean), 6.0 - 3.1, 1e-12);
  EXPECT_NE(w->Analysis().alpha, given.alpha);
  // Then the first as well: both boxes checked, both items reversed.
  w->ItemModel->setData(w->ItemModel->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(w->Analysis().items[j].reversed, j < 2) << j;
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(ItemWindowTest, TheChartShowsTheChosenStatistic) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  const ItemAnalysis& a = w->Analysis();
  const auto values = [w] {
    std::vector<std::optional<double>> shown;
    for (const ChartPoint& point : w->Chart->Data().points)
      shown.push_back(point.value);
    return shown;
  };
  w->ChartChoice->setCurrentIndex(1);
  std::vector<std::optional<double>> omegas;
  for (const ItemStatistics& item : a.items)
    omegas.push_back(item.omegaIfDeleted);
  EXPECT_EQ(values(), omegas);
  EXPECT_EQ(w->Chart->Data().reference, a.reliability.omega.total);

  w->ChartChoice->setCurrentIndex(2);
  std::vector<std::optional<double>> loadings;
  for (const ItemStatistics& item : a.items)
    loadings.push_back(item.pc1Loading);
  EXPECT_EQ(values(), loadings);
  EXPECT_EQ(w->Chart->Data().reference, 0.0);
  for (std::size_t j = 0; j < 4; ++j)
    EXPECT_EQ(w->Chart->Data().points[j].marked, j == 3) << j;

  w->ChartChoice->setCurrentIndex(3);
  ASSERT_TRUE(a.reliability.components);
  const std::vector<double>& eigenvalues = a.reliability.components->eigenvalues;
  ASSERT_EQ(w->Chart->Data().points.size(), eigenvalues.size());
  for (std::size_t i = 0; i < eigenvalues.size(); ++i) {
    EXPECT_EQ(w->Chart->Data().points[i].label, QString::number(i + 1));
    EXPECT_EQ(w->Chart->Data().points[i].value, eigenvalues[i]);
  }
  EXPECT_TRUE(w->Chart->Data().connected);
  EXPECT_EQ(w->Chart->Data().reference, 1.0);

  // The choice stays when the analysis changes.
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  EXPECT_EQ(w->Chart->Data().points.size(), eigenvalues.size());
  EXPECT_TRUE(w->Chart->Data().connected);
}

// Lets the event loop run until the window's bootstrap has ended (or a minute has passed).
bool BootstrapEnds(ItemAnalysisWindow* w) {
  QElapsedTimer clock;
  clock.start();
  while (w->BootstrapRunning() && clock.elapsed() < 60000)
    QTest::qWait(10);
  return !w->BootstrapRunning();
}

TEST_F(ItemWindowTest, TheBootstrapRunsBesideTheWindowAndGivesTheIntervalsOfTheAnalysis) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  w->ResamplesBox->setValue(200);
  w->SeedBox->setValue(7);
  QTest::mouseClick(w->BootstrapButton, Qt::LeftButton);
  EXPECT_TRUE(w->CancelButton->isEnabled() || !w->BootstrapRunning());
  ASSERT_TRUE(BootstrapEnds(w));
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_FALSE(w->CancelButton->isEnabled());
  EXPECT_EQ(w->BootstrapProgress->value(), 200);

  ReliabilityRequest request;
  request.reverse = ReverseItems::Auto;
  request.bootstrap = 200;
  request.seed = 7;
  const ItemAnalysis expected =
      AnalyseWorksheet(Sheet(), MissingData::Error, 0.95L, m_application.Settings(), request);
  ASSERT_TRUE(w->Analysis().bootstrap);
  ASSERT_TRUE(expected.bootstrap);
  EXPECT_EQ(w->Analysis().reversed, expected.reversed);
  EXPECT_EQ(w->Analysis().bootstrap->lower, expected.bootstrap->lower);
  EXPECT_EQ(w->Analysis().bootstrap->upper, expected.bootstrap->upper);
  // The table shows them, with their method.
  const QList<QString> omega = CoefficientRow(w, "ω (合計)", "ブートストラップ (200 回, パーセンタイル法)");
  EXPECT_EQ(omega[3], Fixed(expected.bootstrap->lower[kBootstrapOmega]));
  EXPECT_EQ(omega[4], Fixed(expected.bootstrap->upper[kBootstrapOmega]));
}

TEST_F(ItemWindowTest, TheBootstrapCanBeCancelledAndTheWindowClosedWhileItRuns) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  w->ResamplesBox->setValue(1000000);
  QTest::mouseClick(w->BootstrapButton, Qt::LeftButton);
  ASSERT_TRUE(w->BootstrapRunning());
  EXPECT_FALSE(w->BootstrapButton->isEnabled());
  QTest::qWait(100);
  QTest::mouseClick(w->CancelButton, Qt::LeftButton);
  ASSERT_TRUE(BootstrapEnds(w));
  EXPECT_FALSE(w->Analysis().bootstrap);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_TRUE(w->BootstrapButton->isEnabled());

  // Closed mid-run: the window stops the worker and goes; the program goes on.
  QPointer<ItemAnalysisWindow> closing = w;
  QTest::mouseClick(w->BootstrapButton, Qt::LeftButton);
  ASSERT_TRUE(w->BootstrapRunning());
  QTest::qWait(50);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  QTest::qWait(50);
  EXPECT_TRUE(m_window->isVisible());
  EXPECT_TRUE(m_user.messages.empty());
}

// The reference scripts' figures: tests/reliability/reference/omega_fixtures.R (lavaan) and
// psych_fixtures.R (psych), both for bfi's conscientiousness items with C4 and C5 reversed.
QJsonObject ReliabilityReference(const char* name) {
  QFile file(testing_files::FixtureOf(QStringLiteral("reliability"), QString::fromUtf8(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QJsonDocument::fromJson(file.readAll()).object();
}

// A number as the window or the clipboard writes it, read back with the separator given.
double Read(QString text, QChar separator = QLatin1Char('.')) {
  bool ok = false;
  const double value = text.replace(separator, QLatin1Char('.')).toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return value;
}

// omega's figures agree with lavaan to 1e-6 relative; the window rounds them to 7 decimals.
void ExpectAsLavaan(double shown, double lavaan, const std::string& what) {
  EXPECT_NEAR(shown, lavaan, 1e-6 * std::abs(lavaan) + 5e-8) << what;
}

// bfi's conscientiousness items, listwise, the suggested items reversed, shown with a comma as the
// decimal separator: the items' one-factor figures and answers, the eigenvalues above 1.
class BfiWindowTest : public ItemWindowTest {
 protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    const Worksheet sheet =
        ImportDataFile(testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_C.csv")),
                       TextSettings{CodePage::Utf8(), QLatin1Char('.')});
    ReliabilityRequest request;
    request.reverse = ReverseItems::Auto;
    m_shown = new ItemAnalysisWindow(
        AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, m_settings, request), m_settings, m_window);
    m_shown->show();
  }
  void TearDown() override {
    delete m_shown.data();
    ItemWindowTest::TearDown();
  }
  // The item table's column of this title.
  int Column(const QString& title) const {
    for (int column = 0; column < m_shown->ItemModel->columnCount(); ++column) {
      if (m_shown->ItemModel->horizontalHeaderItem(column)->text() == title) return column;
    }
    ADD_FAILURE() << title.toStdString();
    return 0;
  }

  const TextSettings m_settings{CodePage::Utf8(), QLatin1Char(',')};
  QPointer<ItemAnalysisWindow> m_shown;
  const QJsonObject m_lavaan = ReliabilityReference("omega_bfi_conscientiousness.json");
  const QJsonObject m_psych = ReliabilityReference("bfi_C_keyed.json");
};

TEST_F(BfiWindowTest, TheItemTableShowsTheOmegaLoadingsResidualVariancesAndAnswers) {
  ItemAnalysisWindow* w = m_shown;
  ASSERT_EQ(w->Analysis().reversed, (QStringList{"C4", "C5"}));
  // The new columns follow every column the table had.
  const int first = static_cast<int>(ItemTableTitles().size() + ExtraItemTitles().size());
  EXPECT_EQ(w->ItemModel->columnCount(), first + 3);
  EXPECT_EQ(Column("ω負荷量"), first);
  EXPECT_EQ(Column("残差分散"), first + 1);
  EXPECT_EQ(Column("回答の分布"), first + 2);
  const QJsonArray loadings = m_lavaan["loadings"].toArray();
  const QJsonArray residuals = m_lavaan["residual_variances"].toArray();
  const QJsonArray answers = m_psych["frequencies"].toArray();
  ASSERT_EQ(w->ItemModel->rowCount(), 5);
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    ExpectAsLavaan(Read(w->ItemModel->item(j, first)->text(), ','), loadings[j].toDouble(), "loading");
    ExpectAsLavaan(Read(w->ItemModel->item(j, first + 1)->text(), ','), residuals[j].toDouble(), "residual");
    // psych's shares of each value (after reversing) and of the empty cells over all 2,800 rows,
    // in the report's rendering with the user's separator.
    QStringList expected;
    const QJsonObject item = answers[j].toObject();
    for (int v = 0; v < item["values"].toArray().size(); ++v)
      expected << QString::number(item["values"][v].toInt()) + ": " +
                      FormatFixed(item["shares"][v].toDouble(), QLatin1Char(','));
    expected << "欠測: " + FormatFixed(item["missing"].toDouble(), QLatin1Char(','));
    EXPECT_EQ(w->ItemModel->item(j, first + 2)->text(), expected.join(", "));
  }
  // psych's eigenvalues of the correlation matrix: one above 1 (2.42, then 0.83).
  int above = 0;
  for (const QJsonValue value : m_psych["eigenvalues"].toArray())
    above += value.toDouble() > 1 ? 1 : 0;
  EXPECT_EQ(above, 1);
  EXPECT_EQ(w->EigenvalueLabel->text(), "1 を超える固有値の数 = 1");
}

TEST_F(BfiWindowTest, TheCopyCarriesTheNewColumnsTheScaleFiguresTheEigenvaluesAndTheNotes) {
  QTest::mouseClick(m_shown->CopyButton, Qt::LeftButton);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  // The first line from line `from` on that starts so, split into its fields.
  const auto line = [&](const QString& start, qsizetype from = 0) {
    for (qsizetype i = from; i < lines.size(); ++i) {
      if (lines[i].startsWith(start)) return lines[i].split('\t');
    }
    ADD_FAILURE() << start.toStdString() << " not copied";
    return QStringList();
  };
  // The items' further figures: the columns they had, then the new ones.
  const QStringList heading = line("項目\t削除時ω");
  EXPECT_EQ(heading, (QStringList{"項目", "削除時ω", "削除時λ2", "削除時λ6", "削除時GLB", "第1主成分負荷",
                                  "逆転", "ω負荷量", "残差分散", "回答の分布"}));
  const QStringList c4 = line("C4\t", lines.indexOf(heading.join('\t')));
  ASSERT_EQ(c4.size(), heading.size());
  EXPECT_EQ(c4[6], "逆転");
  ExpectAsLavaan(Read(c4[7]), m_lavaan["loadings"][3].toDouble(), "C4 loading");
  ExpectAsLavaan(Read(c4[8]), m_lavaan["residual_variances"][3].toDouble(), "C4 residual");
  EXPECT_EQ(c4[9], m_shown->ItemModel->item(3, m_shown->ItemModel->columnCount() - 1)->text());
  // The scale figures: bfi's 2,800 rows, 93 with an empty cell among C1..C5 (psych counts 2,707
  // complete ones), the level of the interval as the workbook titles it.
  EXPECT_EQ(line("観測数\t"), (QStringList{"観測数", "2707"}));
  EXPECT_EQ(line("除外した観測数\t"), (QStringList{"除外した観測数", "93"}));
  for (const char* title : {"項目間相関の平均\t", "尺度得点の平均\t", "尺度得点の標準偏差\t",
                            "α係数の 95% 信頼区間 (Feldt) 下限\t"})
    EXPECT_EQ(line(QString::fromUtf8(title)).size(), 2) << title;
  EXPECT_EQ(Read(line("クロンバックのα係数\t")[1]), static_cast<double>(m_shown->Analysis().alpha));
  // psych's eigenvalues (1e-9 relative), then how many exceed 1.
  const QStringList eigenvalues = line("相関行列の固有値\t");
  const QJsonArray psych = m_psych["eigenvalues"].toArray();
  ASSERT_EQ(eigenvalues.size(), 1 + psych.size());
  for (int i = 0; i < psych.size(); ++i)
    EXPECT_NEAR(Read(eigenvalues[i + 1]), psych[i].toDouble(), 1e-9 * psych[i].toDouble()) << i;
  EXPECT_EQ(line("1 を超える固有値の数\t"), (QStringList{"1 を超える固有値の数", "1"}));
  // The notes the window shows under the coefficients, each a line of its own.
  EXPECT_TRUE(lines.contains("逆転した項目: C4, C5"));
  EXPECT_TRUE(lines.contains("逆転の提案 (元の項目の第1主成分への負荷量が負): C4, C5 (適用済み)"));
  for (const QString& note : m_shown->NotesLabel->text().split('\n'))
    EXPECT_TRUE(lines.contains(note)) << note.toStdString();
}

TEST_F(ItemWindowTest, ManyValuesNoEigenvaluesAndLabelsWithTabsOrLineEndsStayInTheirCells) {
  // "A\tB" holds a tab, "C\nD" a line end; A takes eleven values, E never varies (so the
  // correlation matrix, and its eigenvalues, are undefined).
  std::vector<std::vector<const char*>> rows{{"A\tB", "C\nD", "E"}};
  const char* a[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  const char* c[] = {"2", "1", "3", "5", "4", "6", "2", "3", "", "4", "5", "1"};
  for (int i = 0; i < 12; ++i)
    rows.push_back({a[i], c[i], "3"});
  Fill(rows);
  ReliabilityRequest request;
  auto* w = new ItemAnalysisWindow(
      AnalyseWorksheet(Sheet(), MissingData::Listwise, 0.95L, m_application.Settings(), request),
      TextSettings{CodePage::Utf8(), QLatin1Char('.')}, m_window);
  const int answers = w->ItemModel->columnCount() - 1;
  EXPECT_EQ(w->ItemModel->horizontalHeaderItem(answers)->text(), "回答の分布");
  // Twelve distinct values are more than ten: no shares. C's empty cell is 1 of 12 rows.
  EXPECT_EQ(w->ItemModel->item(0, answers)->text(), "—");
  EXPECT_EQ(w->ItemModel->item(1, answers)->text(),
            "1: 0.1818182, 2: 0.1818182, 3: 0.1818182, 4: 0.1818182, 5: 0.1818182, 6: 0.0909091, "
            "欠測: 0.0833333");
  EXPECT_EQ(w->ItemModel->item(2, answers)->text(), "3: 1.0000000, 欠測: 0.0000000");
  EXPECT_EQ(w->EigenvalueLabel->text(), "1 を超える固有値の数 = —");

  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  // Every line of a block has as many fields as its heading; the labels' tab and line end are blanks.
  const QStringList blocks = copied.split("\n\n");
  ASSERT_GE(blocks.size(), 2);
  for (int b = 0; b < 2; ++b) {
    const QStringList lines = blocks[b].split('\n');
    ASSERT_EQ(lines.size(), 4) << blocks[b].toStdString();
    const qsizetype fields = lines[0].count('\t');
    for (const QString& text : lines)
      EXPECT_EQ(text.count('\t'), fields) << text.toStdString();
    EXPECT_TRUE(lines[1].startsWith("A B\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("C D\t")) << lines[2].toStdString();
  }
  EXPECT_TRUE(copied.contains("\n相関行列の固有値\n1 を超える固有値の数\n")) << copied.toStdString();
  delete w;
}

} // namespace
} // namespace alphacalc
