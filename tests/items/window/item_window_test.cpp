#include "items/window/item_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "datafiles/spreadsheet_import.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/item_tables.h"
#include "items/window/item_chart.h"
#include "support/drawn_text.h"
#include "support/drawn_window.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "textio/code_page.h"
#include "textio/number_fields.h"
#include "textio/number_text.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

class ItemWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  // The entry is installed as the program's start installs it, before the window is made.
  void SetUp() override {
    InstallItemAnalysisEntry();
    WorksheetWindowFixture::SetUp();
  }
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
  // A figure as the window shows it: 3 decimals unless the setting says otherwise, no sign on a
  // figure that rounds to zero.
  QString Shown(const std::optional<double>& value, int decimals = 3) const {
    if (!value) return QStringLiteral("—");
    QString text = QString::fromStdString(RealField(static_cast<long double>(*value), 0, decimals));
    if (text.startsWith('-') && text.count('0') == text.size() - 2) text.remove(0, 1);
    return text.replace(QLatin1Char('.'), m_application.Settings().decimalSeparator);
  }
  QString Interval(const std::optional<double>& lower, const std::optional<double>& upper) const {
    return Shown(lower) + " ～ " + Shown(upper);
  }
  // The coefficient table's row of this coefficient, cell by cell.
  QList<QString> CoefficientRow(ItemAnalysisWindow* w, const QString& name) const {
    for (int row = 0; row < w->CoefficientModel->rowCount(); ++row) {
      if (w->CoefficientModel->item(row, 0)->text() != name) continue;
      QList<QString> texts;
      for (int column = 0; column < w->CoefficientModel->columnCount(); ++column)
        texts << w->CoefficientModel->item(row, column)->text();
      return texts;
    }
    ADD_FAILURE() << name.toStdString() << " not in the table";
    return QList<QString>(w->CoefficientModel->columnCount());
  }
  QStringList Titles(const QStandardItemModel* model) const {
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
      titles << model->horizontalHeaderItem(column)->text();
    return titles;
  }
  // Lets the windows take what was just changed: their analysis again waits for the change to be
  // told, then runs on a thread of its own.
  void Settle() const {
    QCoreApplication::processEvents();
    for (ItemAnalysisWindow* w : AnalysisWindows())
      w->WaitForAnalysis();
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
  EXPECT_TRUE(w->ScaleLabel->text().contains("クロンバックのα係数 = 0.214"));
  ASSERT_EQ(w->ItemModel->rowCount(), 3);
  EXPECT_EQ(w->ItemModel->item(0, 0)->text(), "Q1");
  EXPECT_EQ(w->ItemModel->item(0, 4)->text(), "-0.135");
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
  EXPECT_TRUE(chart.referenceValueInLegend);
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
  w->WaitForAnalysis();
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

TEST_F(ItemWindowTest, ConversionErrorsFaultsAndAnEmptyWorksheetAreToldAndNoWindowOpens) {
  const struct {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    MessageResponder::Kind kind;
    const char* text;
  } cases[] = {
      {"a text that is no number, as the calculation tells it",
       {{"a", "b"}, {"1", "2"}, {"2", "x"}},
       MessageResponder::Kind::Message,
       "データ・エラー ===> 2 番目 - 第 2 変数  ===> x"},
      // One observation: every covariance is 0, and alpha's 0 / 0 faults.
      {"one observation",
       {{"a", "b"}, {"1", "2"}},
       MessageResponder::Kind::Error,
       "不正な浮動小数点数演算命令."},
      {"values all blank",
       {{"a", "b"}, {"", " "}, {" ", ""}},
       MessageResponder::Kind::Error,
       "分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください."},
      // A grid without observations has no column of values to select (an import can leave it so).
      {"no observation",
       {{"a", "b"}},
       MessageResponder::Kind::Error,
       "分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください."},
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

TEST_F(ItemWindowTest, TheNewWorksheetAsItStartsIsToldToHaveNoValue) {
  // Two variables, one observation, every cell as the first activation leaves it.
  QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].text,
            "分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください.");
  EXPECT_TRUE(AnalysisWindows().isEmpty());
}

TEST_F(ItemWindowTest, AnEmptyCellIsNamedByItsLabelAndTheObservationsWithOneCanBeLeftOut) {
  // b is empty in observation 3 (and a in observation 5).
  Fill({{"a", "b", "c"},
        {"1", "2", "2"},
        {"2", "3", "3"},
        {"3", "", "4"},
        {"4", "4", "5"},
        {"", "5", "5"},
        {"2", "2", "3"}});
  const QString said = "観測 3 の変数「b」(第 2 変数) のセルが空です";
  const QString asked = said + "。\n空のセルをどう扱って分析しますか?";
  // Cancelled: nothing opens, nothing more is said.
  m_user.WillAnswerChoice(-1);
  QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Question);
  EXPECT_EQ(m_user.messages[0].text, asked);
  ASSERT_EQ(m_user.choices.size(), 1u);
  EXPECT_EQ(m_user.choices[0], (QStringList{"リストワイズ", "ペアワイズ", "完全情報最尤法"}));
  EXPECT_TRUE(AnalysisWindows().isEmpty());

  // Pairwise: every answer kept, the window's choice and its scale figures say so.
  m_user.messages.clear();
  m_user.WillAnswerChoice(1);
  {
    ItemAnalysisWindow* pairwise = OpenAnalysis();
    ASSERT_NE(pairwise, nullptr);
    EXPECT_EQ(pairwise->Options().missing, MissingData::Pairwise);
    EXPECT_EQ(pairwise->MissingChoice->currentText(), "ペアワイズ");
    EXPECT_EQ(pairwise->Analysis().observations, 6);
    EXPECT_TRUE(pairwise->ScaleLabel->text().contains("欠測値の扱い = ペアワイズ"));
    EXPECT_TRUE(pairwise->ScaleLabel->text().contains("項目ごとの回答数 = a 5, b 5, c 6"));
    // FIML chosen in the window: analysed again at once.
    pairwise->MissingChoice->setCurrentIndex(3);
    Settle();
    EXPECT_EQ(pairwise->Analysis().gaps->method, GapMethod::Fiml);
    EXPECT_TRUE(pairwise->ScaleLabel->text().contains("欠測値の扱い = 完全情報最尤法"));
    EXPECT_TRUE(pairwise->ScaleLabel->text().contains("欠測パターン数 = 3"));
    // Drawn: the method's choice and the scale figures' lines whole.
    EXPECT_TRUE(pairwise->grab().save(QDir::current().filePath("item_window_fiml.png")));
    EXPECT_GE(pairwise->ScaleLabel->width(), pairwise->ScaleLabel->sizeHint().width());
    EXPECT_GE(pairwise->MissingChoice->width(), pairwise->MissingChoice->sizeHint().width());
    EXPECT_TRUE(pairwise->ScaleLabel->isVisible());
    delete pairwise;
    QApplication::setActiveWindow(m_window);
  }

  // Listwise: the analysis of the four complete observations, as the window's choice says.
  m_user.messages.clear();
  m_user.WillAnswerChoice(0);
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(w->Analysis().observations, 4);
  EXPECT_EQ(w->Analysis().dropped, 2);
  EXPECT_EQ(w->Options().missing, MissingData::Listwise);
  EXPECT_EQ(w->MissingChoice->currentText(), "リストワイズ削除");
  const ItemAnalysis listwise =
      AnalyseWorksheet(Sheet(), MissingData::Listwise, 0.95L, m_application.Settings());
  EXPECT_EQ(w->Analysis().alpha, listwise.alpha);

  // The first choice again: the same words in the error box, and the window stays as it was.
  m_user.messages.clear();
  w->MissingChoice->setCurrentIndex(0);
  Settle();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, said + ".");
  EXPECT_EQ(w->MissingChoice->currentText(), "リストワイズ削除");
  EXPECT_EQ(w->Analysis().dropped, 2);
  // Every way of handling them is offered, each described.
  ASSERT_EQ(w->MissingChoice->count(), static_cast<int>(MissingDataChoices().size()));
  for (int i = 0; i < w->MissingChoice->count(); ++i)
    EXPECT_FALSE(w->MissingChoice->itemData(i, Qt::ToolTipRole).toString().isEmpty()) << i;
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
  const QString json = m_dir.filePath("items.Json");
  const QString other = m_dir.filePath("items.out");
  m_user.WillAnswer(csv);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(text);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(json);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  m_user.WillAnswer(other);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  ASSERT_EQ(m_user.prompts.size(), 5u);
  EXPECT_TRUE(m_user.prompts[0].save);
  // Every format the window writes is offered.
  EXPECT_EQ(m_user.prompts[0].filter,
            "テキスト (*.txt)|*.txt|CSV (*.csv)|*.csv|JSON (*.json)|*.json|Excel ブック (*.xlsx)|*.xlsx");
  // Each file as `alphacalc-cli items --format …` writes it of the same worksheet (which saves
  // the analysis of AnalyseWorksheet with SaveItemAnalysis); any other name the text report.
  const ItemAnalysis cli = Analysed(ReverseItems::None);
  const struct {
    QString path;
    ItemsFormat format;
  } saved[] = {{csv, ItemsFormat::Csv},
               {text, ItemsFormat::Text},
               {json, ItemsFormat::Json},
               {other, ItemsFormat::Text}};
  for (const auto& file : saved) {
    SCOPED_TRACE(file.path.toStdString());
    const QString expected = m_dir.filePath("expected");
    SaveItemAnalysis(cli, expected, file.format, m_application.Settings());
    EXPECT_EQ(testing_files::Content(file.path), testing_files::Content(expected));
  }
  EXPECT_EQ(testing_files::Content(csv).rfind("label,mean,sd,r,r_drop,alpha_if_deleted,", 0), 0u);
  EXPECT_TRUE(testing_files::ReportLines(text).contains("クロンバックのα係数 =  0.21429"));
  EXPECT_EQ(testing_files::Content(json).rfind("{\"items\": 3, ", 0), 0u) << testing_files::Content(json);
  // A name ending in ".xlsx" gives the workbook (its content: tests/items/item_xlsx_test.cpp).
  const QString xlsx = m_dir.filePath("items.XLSX");
  m_user.WillAnswer(xlsx);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  EXPECT_EQ(XlsxSheetNames(xlsx), (QStringList{"項目分析", "信頼性係数", "モデル"}));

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

TEST_F(ItemWindowTest, TheCoefficientTableHasOneRowACoefficientWithItsIntervalsSideBySide) {
  FillReverseKeyed();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  const ItemAnalysis& a = w->Analysis();
  const GuttmanLambdas& raw = a.reliability.raw;
  const GuttmanLambdas& standard = a.reliability.standardized;
  EXPECT_EQ(Titles(w->CoefficientModel), (QStringList{"係数", "素点", "標準化", "95% 区間 (Feldt)",
                                                      "95% 区間 (Duhachek)", "95% 区間 (デルタ法)"}));
  // Alpha once, with Feldt's and Duhachek's intervals.
  EXPECT_EQ(
      CoefficientRow(w, "α係数 (λ3)"),
      (QList<QString>{"α係数 (λ3)", Shown(static_cast<double>(a.alpha)),
                      Shown(static_cast<double>(*a.standardizedAlpha)),
                      Interval(static_cast<double>(*a.ciLower), static_cast<double>(*a.ciUpper)),
                      Interval(a.reliability.alphaInterval.lower, a.reliability.alphaInterval.upper), ""}));
  const struct {
    const char* name;
    std::optional<double> raw, standardized;
  } lambdas[] = {{"λ1", raw.lambda1, standard.lambda1},
                 {"λ2", raw.lambda2, standard.lambda2},
                 {"λ4 (折半係数の最大)", raw.lambda4, standard.lambda4},
                 {"λ5", raw.lambda5, standard.lambda5},
                 {"λ6", raw.lambda6, standard.lambda6},
                 {"折半係数の最小 (β)", raw.splitHalf.min, standard.splitHalf.min},
                 {"折半係数の平均", raw.splitHalf.mean, standard.splitHalf.mean},
                 {"GLB", raw.glb, standard.glb}};
  for (const auto& lambda : lambdas) {
    SCOPED_TRACE(lambda.name);
    EXPECT_EQ(CoefficientRow(w, QString::fromUtf8(lambda.name)),
              (QList<QString>{QString::fromUtf8(lambda.name), Shown(lambda.raw), Shown(lambda.standardized),
                              "", "", ""}));
  }
  const OmegaFit& omega = a.reliability.omega;
  EXPECT_EQ(CoefficientRow(w, "ω (全体) [一因子モデル]"),
            (QList<QString>{"ω (全体) [一因子モデル]", Shown(omega.total), "—", "", "",
                            omega.lower || omega.upper ? Interval(omega.lower, omega.upper) : "—"}));
  // Nine coefficients and the line of the fit of omega's model under its row.
  EXPECT_EQ(w->CoefficientModel->rowCount(), 10 + 1);
  // Four items split three ways into halves of two: said in the notes.
  EXPECT_TRUE(w->NotesLabel->text().split('\n').contains(
      "折半法の係数 (λ4, β, 平均) は 3 通りの折半から求めました (すべての折半)"))
      << w->NotesLabel->text().toStdString();
  // The items' further figures beside the report's columns.
  const int first = static_cast<int>(ItemTableTitles().size());
  EXPECT_EQ(w->ItemModel->horizontalHeaderItem(first + 4)->text(), "第1主成分負荷");
  for (int j = 0; j < 4; ++j) {
    const ItemStatistics& item = a.items[static_cast<std::size_t>(j)];
    EXPECT_EQ(w->ItemModel->item(j, first)->text(), Shown(item.omegaIfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 1)->text(), Shown(item.lambda2IfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 2)->text(), Shown(item.lambda6IfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 3)->text(), Shown(item.glbIfDeleted));
    EXPECT_EQ(w->ItemModel->item(j, first + 4)->text(), Shown(item.pc1Loading));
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
  Settle();
  sameAnalysis(w->Analysis(), Analysed(ReverseItems::Listed, {"Q2"}));
  EXPECT_EQ(w->ItemModel->item(1, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(
      w->NotesLabel->text().split('\n').contains("逆転の提案 (元の項目の第1主成分への負荷量が負): Q4"));
  EXPECT_NE(w->CoefficientModel->item(0, 1)->text(),
            Shown(static_cast<double>(Analysed(ReverseItems::None).alpha)));

  // The suggestion reverses exactly Q4, Q2 back as given.
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  w->WaitForAnalysis();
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
  Settle();
  sameAnalysis(w->Analysis(), Analysed(ReverseItems::None));
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(ItemWindowTest, EachCheckBoxReversesItsOwnItemWhenTwoShareALabel) {
  FillReverseKeyed({"Q", "Q", "Q3", "Q4"});
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // The second "Q" is reversed, not the first; the box of the first stays clear.
  w->ItemModel->setData(w->ItemModel->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  Settle();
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
  // Then the first as well, through the view (the space key on its box): both boxes checked, both
  // items reversed. The table is refilled only once the view has been told of the change: the
  // model's own signals end on the rows they began with.
  QStandardItem* first = w->ItemModel->item(0, 0);
  bool refilledUnderTheModel = false;
  QObject::connect(w->ItemModel, &QStandardItemModel::itemChanged, w, [&](QStandardItem* changed) {
    refilledUnderTheModel |= w->ItemModel->item(0, 0) != changed;
  });
  w->ItemTable->setCurrentIndex(w->ItemModel->index(0, 0));
  QTest::keyClick(w->ItemTable, Qt::Key_Space);
  EXPECT_EQ(w->ItemModel->item(0, 0), first);
  EXPECT_FALSE(refilledUnderTheModel);
  Settle();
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
  // The scale's figure is named with its value; the fixed lines below (zero, an eigenvalue of 1)
  // by their names alone.
  EXPECT_TRUE(w->Chart->Data().referenceValueInLegend);

  w->ChartChoice->setCurrentIndex(2);
  std::vector<std::optional<double>> loadings;
  for (const ItemStatistics& item : a.items)
    loadings.push_back(item.pc1Loading);
  EXPECT_EQ(values(), loadings);
  EXPECT_EQ(w->Chart->Data().reference, 0.0);
  EXPECT_FALSE(w->Chart->Data().referenceValueInLegend);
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
  EXPECT_FALSE(w->Chart->Data().referenceValueInLegend);

  // The choice stays when the analysis changes.
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  w->WaitForAnalysis();
  EXPECT_EQ(w->Chart->Data().points.size(), eigenvalues.size());
  EXPECT_TRUE(w->Chart->Data().connected);
}

TEST_F(ItemWindowTest, TheOmegaChartOfALongScaleSaysWhyItHasNoPoints) {
  // 61 items (one more than the analysis fits the scale without each item for), 80 observations
  // of a pattern with variance in every item.
  const int k = 61;
  Grid()->Replace([&] {
    Sheet().SetColCount(k + 1);
    Sheet().SetRowCount(80 + 2);
    for (int c = 1; c <= k; ++c) {
      Sheet().SetCell(c, 1, QStringLiteral("Q%1").arg(c));
      for (int r = 1; r <= 80; ++r)
        Sheet().SetCell(c, r + 1, QString::number(1 + (r * 7 + c * (r % 5 + 1)) % 5));
    }
  });
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  w->ChartChoice->setCurrentIndex(1);
  const ItemChartData& chart = w->Chart->Data();
  ASSERT_EQ(chart.points.size(), static_cast<std::size_t>(k));
  for (const ChartPoint& point : chart.points)
    EXPECT_FALSE(point.value) << point.label.toStdString();
  EXPECT_EQ(chart.noValuesText, "項目が 60 を超えるため、項目を削除したときのω係数は計算していません");
  // Alpha without each item is there at any length: its chart has points and no such words.
  const QString why = chart.noValuesText;
  w->ChartChoice->setCurrentIndex(0);
  EXPECT_NE(w->Chart->Data().noValuesText, why);
  EXPECT_TRUE(w->Chart->Data().points[0].value);
}

TEST_F(ItemWindowTest, TheSettingsAnalyseAgainAtOnce) {
  Grid()->Replace([&] {
    ImportCsvFile(Sheet(), testing_files::FixtureOf("items", "reverse_keyed.csv"), m_application.Settings());
  });
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LevelBox->value(), 95.0);
  // 90 %: Feldt's interval as tests/items/reference/items_reference.py gives it
  // (reverse_keyed_level_90.expected.json), the titles at the level.
  w->LevelBox->setValue(90.0);
  Settle();
  EXPECT_EQ(w->Analysis().level, 0.9L);
  ASSERT_TRUE(w->Analysis().ciLower && w->Analysis().ciUpper);
  EXPECT_NEAR(static_cast<double>(*w->Analysis().ciLower), -1.6215886237878745, 1e-12);
  EXPECT_NEAR(static_cast<double>(*w->Analysis().ciUpper), 0.6931840229819417, 1e-12);
  EXPECT_EQ(w->CoefficientModel->horizontalHeaderItem(3)->text(), "90% 区間 (Feldt)");
  EXPECT_TRUE(m_user.messages.empty());
  // The saved report says the same level.
  const QString json = m_dir.filePath("level.json");
  m_user.WillAnswer(json);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  const QJsonObject saved =
      QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(json))).object();
  EXPECT_EQ(saved["alpha_ci"].toObject()["level"].toDouble(), 0.9);
}

TEST_F(ItemWindowTest, ThreeDecimalsShowUnlessSetAndTheCopyKeepsEveryDigit) {
  FillWorkedExample();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // Alpha 3/14 = 0.2142857..., by hand; Q1's mean 3.5 and SD sqrt(5/3) = 1.2909944...
  EXPECT_EQ(CoefficientRow(w, "α係数 (λ3)")[1], "0.214");
  EXPECT_EQ(w->ItemModel->item(0, 1)->text(), "3.500");
  EXPECT_EQ(w->ItemModel->item(0, 2)->text(), "1.291");
  // lambda2 without Q2 is 0 by hand (Q1 and Q3: lambda1 = 1 - 2.5 / 1.5 = -2/3, the root of
  // 2 (2 x 0.25) over 1.5 = 2/3); computed a rounding error below it, it shows without a sign.
  EXPECT_EQ(w->ItemModel->item(1, static_cast<int>(ItemTableTitles().size()) + 1)->text(), "0.000");
  w->DigitsBox->setValue(5);
  EXPECT_EQ(CoefficientRow(w, "α係数 (λ3)")[1], "0.21429");
  EXPECT_EQ(w->ItemModel->item(0, 2)->text(), "1.29099");
  EXPECT_TRUE(w->ScaleLabel->text().contains("クロンバックのα係数 = 0.21429"));
  // The copy: every digit of the double.
  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("\nクロンバックのα係数\t0.21428571428571427\n")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("\nQ1\t3.5\t1.2909944487358056\t")) << copied.toStdString();
}

TEST_F(ItemWindowTest, TheScaleScoreIsLabelledAsTheItemsSumOrTheirMean) {
  FillWorkedExample();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // The totals 9, 13, 14, 12 (by hand): mean 12, SD sqrt(14/3) = 2.1602469; over the 3 items 4 and
  // 0.7200823.
  EXPECT_TRUE(w->ScaleLabel->text().contains("尺度得点 (項目の合計) の平均 = 12.000"))
      << w->ScaleLabel->text().toStdString();
  EXPECT_TRUE(w->ScaleLabel->text().contains("尺度得点 (項目の合計) の標準偏差 = 2.160"));
  w->ScoreChoice->setCurrentIndex(1);
  EXPECT_TRUE(w->ScaleLabel->text().contains("尺度得点 (項目の平均) の平均 = 4.000"))
      << w->ScaleLabel->text().toStdString();
  EXPECT_TRUE(w->ScaleLabel->text().contains("尺度得点 (項目の平均) の標準偏差 = 0.720"));
  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
  EXPECT_TRUE(copied.contains("尺度得点の平均\t12"));
  EXPECT_TRUE(copied.contains("尺度得点 (項目の平均) の平均\t4"));
}

TEST_F(ItemWindowTest, IntervalLimitsBeyondZeroToOneAreNoted) {
  FillWorkedExample();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  // Feldt's lower limit -4.18477 (tests/items/reference/items_reference.py), Duhachek's -1.29167 and
  // 1.72025 (R psych, tests/reliability/fixtures/worked_example.json), shown as computed.
  const QStringList notes = w->NotesLabel->text().split('\n');
  EXPECT_TRUE(
      notes.contains("注: α係数の信頼区間 (Feldt) の下限 -4.18477 は信頼性係数の範囲 (0 ～ 1) の外にあります "
                     "(計算のまま示します)"))
      << w->NotesLabel->text().toStdString();
  EXPECT_TRUE(
      notes.contains("注: α係数の信頼区間 (Duhachek) の下限 -1.29167 と上限 1.72025 は信頼性係数の範囲 (0 ～ "
                     "1) の外にあります (計算のまま示します)"))
      << w->NotesLabel->text().toStdString();
  EXPECT_EQ(CoefficientRow(w, "α係数 (λ3)")[4], "-1.292 ～ 1.720");
}

TEST_F(ItemWindowTest, WhatIsOffSaysWhyAndThePartsCanBeHidden) {
  FillWorkedExample();
  // Without a copy of the data nothing can be analysed again.
  auto* fixed = new ItemAnalysisWindow(Analysed(ReverseItems::None), m_application.Settings(), m_window);
  const QList<QWidget*> off{fixed->SuggestionButton, fixed->BootstrapButton, fixed->SettingsBox};
  for (QWidget* control : off) {
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(control->toolTip(), "この窓にはデータの写しがないため、分析し直せません");
  }
  delete fixed;
  // With it: the worked example suggests reversing Q1 (its corrected item-total r is negative);
  // once followed, the button says so.
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Analysis().suggestedReverse, QStringList{"Q1"});
  EXPECT_TRUE(w->SuggestionButton->isEnabled());
  EXPECT_EQ(w->SuggestionButton->toolTip(), "第1主成分への負荷量が負の項目 (Q1) を逆転します");
  QTest::mouseClick(w->SuggestionButton, Qt::LeftButton);
  w->WaitForAnalysis();
  EXPECT_FALSE(w->SuggestionButton->isEnabled());
  EXPECT_EQ(w->SuggestionButton->toolTip(), "提案どおりに逆転してあります");
  EXPECT_TRUE(w->BootstrapButton->isEnabled());
  EXPECT_TRUE(w->SettingsBox->isEnabled());
  // Items that all go together (every pair of these three correlates positively) suggest nothing.
  w->close();
  Fill({{"a", "b", "c"}, {"1", "1", "2"}, {"2", "3", "2"}, {"3", "3", "4"}, {"4", "5", "4"}});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Analysis().suggestedReverse.isEmpty());
  EXPECT_FALSE(w->SuggestionButton->isEnabled());
  EXPECT_EQ(w->SuggestionButton->toolTip(),
            "第1主成分への負荷量が負の項目がないため、逆転の提案はありません");

  w->ShowItemsBox->setChecked(false);
  w->ShowCoefficientsBox->setChecked(false);
  EXPECT_FALSE(w->Tabs->isTabVisible(0));
  EXPECT_TRUE(w->Tabs->isTabVisible(1));
  EXPECT_FALSE(w->CoefficientTable->isVisible());
  EXPECT_TRUE(w->NotesArea->isVisible());
  w->ShowItemsBox->setChecked(true);
  w->ShowCoefficientsBox->setChecked(true);
  EXPECT_TRUE(w->Tabs->isTabVisible(0));
  EXPECT_TRUE(w->CoefficientTable->isVisible());
}

TEST_F(ItemWindowTest, TheDeclaredRangeReachesTheAnalysisAndTheAnswersOutsideItAreListed) {
  FillWorkedExample();
  // An analyser that notes what it is asked and answers with an analysis that lists two answers
  // outside the range: the window's part alone.
  std::vector<AnalysisOptions> asked;
  const ItemAnalysis given = Analysed(ReverseItems::None);
  const auto analyser = [&](const AnalysisOptions& options) {
    asked.push_back(options);
    ItemAnalysis analysis = given;
    if (options.request.range) {
      analysis.range = options.request.range;
      analysis.outOfRangeAsMissing = options.request.outOfRangeAsMissing;
      analysis.outOfRange = {{1, 3, 9.0L}, {0, 4, 0.5L}};
      analysis.outOfRangeCount = 2;
    }
    return analysis;
  };
  auto* w = new ItemAnalysisWindow(given, m_application.Settings(), m_window, analyser);
  w->show();
  // The ends start at the smallest and largest answer: 2 and 6 in the worked example.
  EXPECT_EQ(w->RangeMinBox->value(), 2.0);
  EXPECT_EQ(w->RangeMaxBox->value(), 6.0);
  EXPECT_FALSE(w->Tabs->isTabVisible(3));
  w->RangeMinBox->setValue(1.0);
  w->RangeMaxBox->setValue(5.0);
  Settle();
  EXPECT_TRUE(asked.empty());
  w->RangeBox->setChecked(true);
  Settle();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_TRUE(asked[0].request.range);
  EXPECT_EQ(asked[0].request.range->min, 1.0L);
  EXPECT_EQ(asked[0].request.range->max, 5.0L);
  EXPECT_FALSE(asked[0].request.outOfRangeAsMissing);
  EXPECT_TRUE(w->OutOfRangeLabel->isVisible());
  EXPECT_EQ(w->OutOfRangeLabel->text(), "回答の範囲 1 ～ 5 の外の回答が 2 件あります "
                                        "(そのまま分析しました)。一覧は「範囲外の回答」のタブにあります");
  EXPECT_TRUE(w->Tabs->isTabVisible(3));
  EXPECT_EQ(w->Tabs->tabText(3), "範囲外の回答");
  EXPECT_EQ(Titles(w->OutOfRangeModel), (QStringList{"項目", "観測番号", "値"}));
  ASSERT_EQ(w->OutOfRangeModel->rowCount(), 2);
  const auto row = [w](int r) {
    return QStringList{w->OutOfRangeModel->item(r, 0)->text(), w->OutOfRangeModel->item(r, 1)->text(),
                       w->OutOfRangeModel->item(r, 2)->text()};
  };
  EXPECT_EQ(row(0), (QStringList{"Q2", "3", "9"}));
  EXPECT_EQ(row(1), (QStringList{"Q1", "4", "0.5"}));

  w->OutOfRangeMissingBox->setChecked(true);
  Settle();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].request.outOfRangeAsMissing);
  EXPECT_TRUE(w->OutOfRangeLabel->text().contains("(欠測として扱いました)"));
  // Ends the wrong way round analyse nothing and say so; the range shown stays.
  m_user.messages.clear();
  w->RangeMinBox->setValue(7.0);
  Settle();
  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].text, "回答の範囲の下限が上限より大きくなっています.");
  EXPECT_EQ(w->RangeMinBox->value(), 1.0);
  // No range: none asked for, and nothing listed.
  w->RangeBox->setChecked(false);
  Settle();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_FALSE(asked[2].request.range);
  EXPECT_FALSE(w->OutOfRangeLabel->isVisible());
  EXPECT_FALSE(w->Tabs->isTabVisible(3));
  delete w;
}

TEST_F(ItemWindowTest, AnAnswerOutsideTheDeclaredRangeIsListedAndCanBeTakenAsEmpty) {
  // The worked example with a 9 typed for Q2's 4 in observation 2.
  Fill({{"Q1", "Q2", "Q3"}, {"2", "3", "4"}, {"4", "9", "5"}, {"3", "5", "6"}, {"5", "4", "3"}});
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  w->RangeMinBox->setValue(1);
  w->RangeMaxBox->setValue(6);
  w->RangeBox->setChecked(true);
  Settle();
  ASSERT_EQ(w->OutOfRangeModel->rowCount(), 1);
  EXPECT_EQ(w->OutOfRangeModel->item(0, 0)->text(), "Q2");
  EXPECT_EQ(w->OutOfRangeModel->item(0, 1)->text(), "2");
  EXPECT_EQ(w->OutOfRangeModel->item(0, 2)->text(), "9");
  EXPECT_TRUE(w->OutOfRangeLabel->text().startsWith(
      "回答の範囲 1 ～ 6 の外の回答が 1 件あります (そのまま分析しました)"));
  EXPECT_EQ(w->Analysis().observations, 4);
  // As an empty cell, left out with its observation: the other three remain.
  w->MissingChoice->setCurrentIndex(1);
  w->OutOfRangeMissingBox->setChecked(true);
  Settle();
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(w->Analysis().observations, 3);
  EXPECT_EQ(w->Analysis().dropped, 1);
  EXPECT_TRUE(w->OutOfRangeLabel->text().contains("(欠測として扱いました)"));
  // The copy carries the range and the list.
  QTest::mouseClick(w->CopyButton, Qt::LeftButton);
  const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
  EXPECT_TRUE(copied.contains("回答の範囲\t1\t6"));
  EXPECT_TRUE(copied.contains("Q2\t2\t9"));
}

// The window as drawn at its default size: headers with every column, the rows in sight, the
// tables' areas not blank, every label whole, and all of it on a laptop's screen.
class DrawnWindowTest : public ItemWindowTest {
 protected:
  void ExpectDrawn(ItemAnalysisWindow* w, const QString& name, int rowsExpected) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // 1366 x 768 less a title bar and a panel.
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 700);
    EXPECT_LE(w->minimumSizeHint().height(), w->height());
    testing_paint::TextRecordingStyle style;
    const QList<QWidget*> recorded{w->ItemTable, w->ItemTable->horizontalHeader(), w->CoefficientTable,
                                   w->CoefficientTable->horizontalHeader()};
    for (QWidget* widget : recorded)
      widget->setStyle(&style);
    const QImage items = testing_paint::Rendered(*w, name + "_items");
    for (const auto& [table, model, rows] : {std::tuple{w->ItemTable, w->ItemModel, rowsExpected},
                                             std::tuple{w->CoefficientTable, w->CoefficientModel, 10}}) {
      SCOPED_TRACE(model == w->ItemModel ? "items" : "coefficients");
      EXPECT_GT(model->columnCount(), 0);
      EXPECT_EQ(table->horizontalHeader()->count(), model->columnCount());
      EXPECT_GT(table->horizontalHeader()->height(), 0);
      EXPECT_EQ(table->model()->rowCount(), model->rowCount());
      EXPECT_GE(testing_paint::RowsInSight(*table), rows);
      // The table's rows are drawn: text and shading cover a fair share of its viewport's first rows.
      const QRect viewport = testing_paint::RectIn(*w, *table->viewport());
      const QRect firstRows(viewport.topLeft(),
                            QSize(viewport.width(), table->rowHeight(0) * std::min(rows, 3)));
      EXPECT_GT(testing_paint::InkShare(items, firstRows, table->palette().color(QPalette::Base)), 0.02);
      EXPECT_GT(testing_paint::InkShare(items, testing_paint::RectIn(*w, *table->horizontalHeader()),
                                        table->horizontalHeader()->palette().color(QPalette::Button)),
                0.02);
    }
    // Every coefficient's column in sight, and every label drawn whole.
    EXPECT_EQ(testing_paint::ColumnsInSight(*w->CoefficientTable), w->CoefficientModel->columnCount());
    ASSERT_FALSE(style.drawn.empty());
    for (const testing_paint::DrawnText& drawn : style.drawn) {
      if (drawn.text.isEmpty() || drawn.rect.right() < 0) continue;
      EXPECT_LE(drawn.width, drawn.rect.width()) << drawn.text.toStdString();
    }
    for (QWidget* widget : recorded)
      widget->setStyle(nullptr);
    w->Tabs->setCurrentIndex(1);
    testing_paint::Rendered(*w, name + "_answers");
    w->Tabs->setCurrentIndex(2);
    testing_paint::Rendered(*w, name + "_chart");
  }
};

TEST_F(DrawnWindowTest, TheWorkedExample) {
  FillWorkedExample();
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  ExpectDrawn(w, "item_window_worked_example", 3);
}

TEST_F(DrawnWindowTest, TwentyFiveItemsOfTheBfi) {
  Grid()->Replace([&] {
    ImportCsvFile(Sheet(), testing_files::FixtureOf("scales", "bfi_complete.csv"), m_application.Settings());
  });
  ItemAnalysisWindow* w = OpenAnalysis();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->ItemModel->rowCount(), 25);
  ExpectDrawn(w, "item_window_bfi25", 8);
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
  w->WaitForAnalysis();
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
  // The table shows them in a column of their own, beside the coefficients' other intervals.
  EXPECT_EQ(w->CoefficientModel->rowCount(), 10 + 1); // with the fit line under omega
  EXPECT_EQ(Titles(w->CoefficientModel).last(), "95% 区間 (ブートストラップ)");
  // The resampled figures in the order of the bootstrap's lists.
  const struct {
    const char* name;
    std::size_t figure;
  } figures[] = {{"α係数 (λ3)", 0}, {"ω (全体) [一因子モデル]", 1}, {"λ2", 2}, {"λ6", 3}, {"GLB", 4}};
  for (const auto& figure : figures)
    EXPECT_EQ(CoefficientRow(w, QString::fromUtf8(figure.name)).last(),
              Interval(expected.bootstrap->lower[figure.figure], expected.bootstrap->upper[figure.figure]))
        << figure.name;
  EXPECT_EQ(CoefficientRow(w, "λ1").last(), "");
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
    // Seven decimals, as the comparisons with lavaan and psych take them.
    m_shown->DigitsBox->setValue(7);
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
  const int first =
      static_cast<int>(ItemTableTitles().size() + ItemColumnCaptions(ItemColumnGroup::Reliability).size());
  EXPECT_EQ(w->ItemModel->columnCount(), first + 2);
  EXPECT_EQ(Column("ω負荷量"), first);
  EXPECT_EQ(Column("残差分散"), first + 1);
  const QJsonArray loadings = m_lavaan["loadings"].toArray();
  const QJsonArray residuals = m_lavaan["residual_variances"].toArray();
  const QJsonArray answers = m_psych["frequencies"].toArray();
  ASSERT_EQ(w->ItemModel->rowCount(), 5);
  // The answers in a table of their own, a column per value (bfi's answers are 1 to 6).
  EXPECT_EQ(Titles(w->AnswerModel), (QStringList{"項目", "1", "2", "3", "4", "5", "6", "欠測"}));
  ASSERT_EQ(w->AnswerModel->rowCount(), 5);
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    ExpectAsLavaan(Read(w->ItemModel->item(j, first)->text(), ','), loadings[j].toDouble(), "loading");
    ExpectAsLavaan(Read(w->ItemModel->item(j, first + 1)->text(), ','), residuals[j].toDouble(), "residual");
    // psych's shares of each value (after reversing) and of the empty cells over all 2,800 rows,
    // with the decimals set and the user's separator.
    const QJsonObject item = answers[j].toObject();
    EXPECT_EQ(w->AnswerModel->item(j, 0)->text(), w->Analysis().items[j].label);
    QStringList expected(6, FormatFixed(0, QLatin1Char(',')));
    for (int v = 0; v < item["values"].toArray().size(); ++v)
      expected[item["values"][v].toInt() - 1] = FormatFixed(item["shares"][v].toDouble(), QLatin1Char(','));
    expected << FormatFixed(item["missing"].toDouble(), QLatin1Char(','));
    QStringList shown;
    for (int column = 1; column < w->AnswerModel->columnCount(); ++column)
      shown << w->AnswerModel->item(j, column)->text();
    EXPECT_EQ(shown, expected);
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
  // The answers packed in one field, as the copy has always had them.
  EXPECT_EQ(c4[9], FrequencyCell(m_shown->Analysis().items[3], QLatin1Char(',')));
  EXPECT_TRUE(c4[9].startsWith("1: 0,")) << c4[9].toStdString();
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
  // The values of the items counted (A's twelve distinct values are more than ten: no shares). C's
  // answers: 2, 2, 2, 2, 2 and 1 of the 11 given, its empty cell 1 of 12 rows; E's all 3.
  EXPECT_EQ(Titles(w->AnswerModel), (QStringList{"項目", "1", "2", "3", "4", "5", "6", "欠測"}));
  const auto answers = [w](int row) {
    QStringList cells;
    for (int column = 1; column < w->AnswerModel->columnCount(); ++column)
      cells << w->AnswerModel->item(row, column)->text();
    return cells;
  };
  EXPECT_EQ(answers(0), (QStringList{"—", "—", "—", "—", "—", "—", "0.000"}));
  EXPECT_EQ(answers(1), (QStringList{"0.182", "0.182", "0.182", "0.182", "0.182", "0.091", "0.083"}));
  EXPECT_EQ(answers(2), (QStringList{"0.000", "0.000", "1.000", "0.000", "0.000", "0.000", "0.000"}));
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
