#include "scales/window/scales_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "items/item_report.h"
#include "items/window/item_window.h"
#include "recovery/recovery_file.h"
#include "scales/window/scale_definitions.h"
#include "scales/window/scale_editor.h"
#include "support/drawn_window.h"
#include "support/event_loops.h"
#include "support/failing_allocation.h"
#include "support/files.h"
#include "support/responders.h"
#include "support/worksheet_grid.h"
#include "support/worksheet_window.h"
#include "textio/number_text.h"
#include "worksheet/csv.h"
#include "worksheet/window/recovery_keeper.h"

// The scales in the worksheet window. Expected figures come from R psych's scoreItems through
// tests/scales/reference/scoreitems_fixtures.R (tests/scales/fixtures/*.json), or from the
// GUI-free AnalyseScales where the test shows that the window shows what the library computes.
namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::FixtureOf;

QJsonObject Expected(const QString& name) {
  QFile file(FixtureOf(QStringLiteral("scales"), name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

class ScalesWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  // The entries are installed as the program's start installs them, before the window is made.
  void SetUp() override {
    InstallItemAnalysisEntry();
    InstallScaleEntries();
    WorksheetWindowFixture::SetUp();
  }
  void Import(const QString& name) {
    Grid()->Replace(
        [&] { ImportCsvFile(Sheet(), FixtureOf(QStringLiteral("scales"), name), m_application.Settings()); });
  }
  // The worksheet's rows, rows[0] the labels.
  void Fill(const std::vector<QStringList>& rows) {
    Grid()->Replace([&] { Sheet() = testing_grid::DataSheet(rows[0], {rows.begin() + 1, rows.end()}); });
  }
  QAction* Entry(const QString& caption) const {
    for (QAction* action : m_window->GridMenu->actions()) {
      if (action->text() == caption) return action;
    }
    ADD_FAILURE() << caption.toStdString() << " not in the grid menu";
    return nullptr;
  }
  ScaleEditor* OpenEditor() {
    Entry(QStringLiteral("尺度の定義..."))->trigger();
    const QList<ScaleEditor*> editors = m_window->findChildren<ScaleEditor*>();
    return editors.size() == 1 ? editors[0] : nullptr;
  }
  QList<ScalesWindow*> ScalesWindows() const { return m_window->findChildren<ScalesWindow*>(); }
  ScalesWindow* Analyse() {
    Entry(QStringLiteral("尺度ごとの分析"))->trigger();
    const QList<ScalesWindow*> windows = ScalesWindows();
    return windows.size() == 1 ? windows[0] : nullptr;
  }
  std::vector<Scale>& Scales() { return ScaleDefinitions::Of(*m_window).scales; }
  void UsePsychKeys() {
    Scales() = ReadKeysFile(FixtureOf(QStringLiteral("scales"), QStringLiteral("bfi.keys")));
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  std::vector<QString> ErrorTexts() const {
    std::vector<QString> texts;
    for (const ScriptedUser::Message& message : m_user.messages) {
      if (message.kind == MessageResponder::Kind::Error) texts.push_back(message.text);
    }
    return texts;
  }

  ScriptedUser m_user;
  QTemporaryDir m_dir;
};

// The keys as the editor's lines say them.
QStringList Lines(const std::vector<Scale>& scales) {
  QStringList lines;
  for (const Scale& scale : scales)
    lines << KeysLine(scale);
  return lines;
}

TEST_F(ScalesWindowTest, TheEditorBuildsScalesFromTheLabelsAndKeepsThemWithTheWindow) {
  Fill({{"Q1", "Q2", "my item", "-R"}, {"1", "2", "3", "4"}, {"2", "3", "4", "1"}, {"3", "3", "1", "2"}});
  ScaleEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), "尺度の定義");
  ASSERT_EQ(editor->LabelList->count(), 4);
  EXPECT_EQ(editor->LabelList->item(2)->text(), "my item");

  editor->AddScale();
  editor->AddItems({"Q1", "my item", "Q1"});
  // The reverse box of the second item.
  editor->ItemTable->item(1, 1)->setCheckState(Qt::Checked);
  editor->AddScale();
  editor->LabelList->item(1)->setSelected(true);
  editor->LabelList->item(3)->setSelected(true);
  QTest::mouseClick(editor->AddItemButton, Qt::LeftButton);
  // A name typed over the default one; an empty one keeps it.
  editor->ScaleList->item(1)->setText(QStringLiteral("  second "));
  editor->ScaleList->item(0)->setText(QStringLiteral(" "));
  EXPECT_EQ(Lines(Scales()), (QStringList{"尺度1: Q1 -\"my item\"", "second: Q2 \"-R\""}));

  editor->ScaleList->setCurrentRow(0);
  editor->ItemTable->selectRow(0);
  QTest::mouseClick(editor->RemoveItemButton, Qt::LeftButton);
  EXPECT_EQ(Lines(Scales()), (QStringList{"尺度1: -\"my item\"", "second: Q2 \"-R\""}));
  QTest::mouseClick(editor->RemoveScaleButton, Qt::LeftButton);
  EXPECT_EQ(Lines(Scales()), QStringList{"second: Q2 \"-R\""});
  // A new scale takes the first name not in use.
  editor->AddScale();
  EXPECT_EQ(Scales().back().name, "尺度1");

  // Closed and opened again, the editor shows the window's definitions; another worksheet window
  // has its own.
  editor->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->ScaleList->count(), 2);
  EXPECT_EQ(editor->ScaleList->item(0)->text(), "second");
  ASSERT_EQ(editor->ItemTable->rowCount(), 2);
  EXPECT_EQ(editor->ItemTable->item(1, 0)->text(), "-R");
  auto* other = new TFRdRawDt;
  m_application.CreateForm(other);
  EXPECT_TRUE(ScaleDefinitions::Of(*other).scales.empty());
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(ScalesWindowTest, ColumnsSelectedByTheirTitlesStandReadyInTheEditor) {
  Fill({{"A", "B", "C"}, {"1", "2", "3"}, {"2", "3", "3"}});
  QHeaderView* titles = Grid()->horizontalHeader();
  for (const auto& [col, keys] : {std::pair{1, Qt::NoModifier}, std::pair{3, Qt::ControlModifier}})
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, keys,
                      QPoint(titles->sectionViewportPosition(col - 1) + 5, titles->height() / 2));
  ScaleEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  editor->AddScale();
  QTest::mouseClick(editor->AddItemButton, Qt::LeftButton);
  EXPECT_EQ(Lines(Scales()), QStringList{"尺度1: A C"});
}

TEST_F(ScalesWindowTest, KeysFilesRoundTripAndABadOneChangesNothing) {
  Import(QStringLiteral("bfi_complete.csv"));
  ScaleEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  m_user.WillAnswer(FixtureOf(QStringLiteral("scales"), QStringLiteral("bfi.keys")));
  QTest::mouseClick(editor->OpenButton, Qt::LeftButton);
  ASSERT_EQ(editor->ScaleList->count(), 5);
  EXPECT_EQ(Lines(Scales()).first(), "agree: -A1 A2 A3 A4 A5");
  EXPECT_EQ(editor->ItemTable->item(0, 1)->checkState(), Qt::Checked);
  EXPECT_EQ(editor->ItemTable->item(1, 1)->checkState(), Qt::Unchecked);
  const QStringList psych = Lines(Scales());

  // Saved as UTF-8 keys, one scale a line, and read back the same.
  editor->ScaleList->item(0)->setText(QStringLiteral("協調性"));
  const QString saved = Path(QStringLiteral("mine.keys"));
  m_user.WillAnswer(saved);
  QTest::mouseClick(editor->SaveButton, Qt::LeftButton);
  ASSERT_TRUE(ErrorTexts().empty());
  const std::string bytes = Content(saved);
  EXPECT_EQ(bytes.substr(0, std::string("協調性: -A1 A2 A3 A4 A5").size()), "協調性: -A1 A2 A3 A4 A5");
  const std::vector<Scale> before = Scales();
  Scales().clear();
  m_user.WillAnswer(saved);
  QTest::mouseClick(editor->OpenButton, Qt::LeftButton);
  EXPECT_EQ(Lines(Scales()), Lines(before));

  // Files that cannot be used: an error box naming the line, the definitions as they were; a
  // cancelled question keeps them too.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } bad[] = {
      {"one item", "a: A1 A2\nb: C1\n", "2 行目"},
      {"no UTF-8", "a: A1 \xff\n", "UTF-8"},
      {"no scale", "# nothing\n", "尺度が 1 つも定義されていません"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    const QString path = Path(QString::fromUtf8(c.name) + QStringLiteral(".keys"));
    testing_files::Write(path, c.bytes);
    m_user.messages.clear();
    m_user.WillAnswer(path);
    QTest::mouseClick(editor->OpenButton, Qt::LeftButton);
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_TRUE(ErrorTexts()[0].contains(QString::fromUtf8(c.says))) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Lines(Scales()), Lines(before));
    EXPECT_EQ(editor->ScaleList->count(), 5);
  }
  m_user.messages.clear();
  m_user.WillAnswer(FixtureOf(QStringLiteral("scales"), QStringLiteral("bfi.keys")));
  m_user.WillAnswerQuestion(false);
  QTest::mouseClick(editor->OpenButton, Qt::LeftButton);
  EXPECT_EQ(Lines(Scales()), Lines(before));
  m_user.WillAnswer(FixtureOf(QStringLiteral("scales"), QStringLiteral("bfi.keys")));
  QTest::mouseClick(editor->OpenButton, Qt::LeftButton); // answered はい
  EXPECT_EQ(Lines(Scales()), psych);
}

TEST_F(ScalesWindowTest, DefinitionsThatCannotBeUsedAreNeitherSavedNorAnalysed) {
  Fill({{"A", "B", "C"}, {"1", "2", "3"}, {"2", "3", "3"}, {"3", "1", "2"}});
  const QString kept = Path(QStringLiteral("kept.keys"));
  testing_files::Write(kept, "old: A B\n");
  ScaleEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  const struct {
    const char* name;
    std::vector<Scale> scales;
    const char* says;
  } cases[] = {
      {"none", {}, "尺度が 1 つも定義されていません"},
      {"one item", {{"x", {{"A", false}, {"B", false}}, {}}, {"y", {{"C", false}}, {}}}, "2 番目の尺度"},
      {"a name twice",
       {{"x", {{"A", false}, {"B", false}}, {}}, {"x", {{"B", false}, {"C", false}}, {}}},
       "2 番目の尺度: 尺度名 \"x\" は 1 番目の尺度 でも使われています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scales() = c.scales;
    m_user.messages.clear();
    QTest::mouseClick(editor->SaveButton, Qt::LeftButton);
    // Told before any prompt.
    EXPECT_TRUE(m_user.prompts.empty());
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_TRUE(ErrorTexts()[0].contains(QString::fromUtf8(c.says))) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(Content(kept), "old: A B\n");
    QTest::mouseClick(editor->AnalyseButton, Qt::LeftButton);
    EXPECT_EQ(ErrorTexts().size(), 2u);
    EXPECT_TRUE(ScalesWindows().isEmpty());
  }
}

// The scales' table, the correlations and the item-scale correlations of the bfi's five scales
// against psych's scoreItems; shown with 7 decimals.
TEST_F(ScalesWindowTest, TheWindowShowsPsychsFiguresOfTheBfiScales) {
  Import(QStringLiteral("bfi_complete.csv"));
  UsePsychKeys();
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(w->windowTitle(), "尺度ごとの分析");
  const QJsonObject expected = Expected(QStringLiteral("bfi_complete.json"));
  const QJsonArray scales = expected["scales"].toArray();
  ASSERT_EQ(w->ScaleModel->rowCount(), 5);
  const auto shown = [](const QStandardItemModel* model, int row, int col) {
    return model->item(row, col)->text().toDouble();
  };
  for (int s = 0; s < 5; ++s) {
    const QJsonObject scale = scales[s].toObject();
    EXPECT_EQ(w->ScaleModel->item(s, 0)->text(), scale["name"].toString());
    EXPECT_EQ(w->ScaleModel->item(s, 1)->text(), "5");
    EXPECT_EQ(w->ScaleModel->item(s, 2)->text(), QString::number(scale["observations"].toInt()));
    EXPECT_NEAR(shown(w->ScaleModel, s, 3), scale["score_mean"].toDouble(), 5.1e-8);
    EXPECT_NEAR(shown(w->ScaleModel, s, 4), scale["score_sd"].toDouble(), 5.1e-8);
    EXPECT_NEAR(shown(w->ScaleModel, s, 5), scale["alpha"].toDouble(), 5.1e-8);
    // Omega: the scale's own item analysis, as the library has it.
    const std::optional<double> omega = w->Analysis().scales[s].analysis.reliability.omega.total;
    EXPECT_EQ(w->ScaleModel->item(s, 6)->text(),
              omega ? FormatFixed(*omega, QLatin1Char('.')) : QStringLiteral("—"));
  }
  const struct {
    const QStandardItemModel* model;
    const char* member;
  } tables[] = {{w->CorrelationModel, "scale_correlations"},
                {w->CorrectedModel, "corrected_correlations"},
                {w->ItemScaleModel, "item_scale_correlations"}};
  for (const auto& table : tables) {
    SCOPED_TRACE(table.member);
    const QJsonArray rows = expected[table.member].toArray();
    ASSERT_EQ(table.model->rowCount(), rows.size());
    ASSERT_EQ(table.model->columnCount(), 5);
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(shown(table.model, r, c), rows[r].toArray()[c].toDouble(), 5.1e-8) << r << "," << c;
    }
    EXPECT_EQ(table.model->headerData(4, Qt::Horizontal).toString(), "openness");
  }
  EXPECT_EQ(w->ItemScaleModel->headerData(24, Qt::Vertical).toString(), "O5");
  EXPECT_TRUE(w->SummaryLabel->text().contains("agree:A1"));

  // The table in sight, copied as shown; Ctrl+C does the same.
  w->Tabs->setCurrentIndex(1);
  QApplication::setActiveWindow(w);
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(w->CorrelationTable, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "\tagree\tconscientious\textraversion\tneuroticism\topenness");
  EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 0, 1), "agree\t1.0000000");
  EXPECT_EQ(lines[2].section(QLatin1Char('\t'), 1, 1), w->CorrelationModel->item(1, 0)->text());
}

TEST_F(ScalesWindowTest, ListwiseAndTotalsChosenInTheEditorReachTheAnalysis) {
  Import(QStringLiteral("bfi.csv"));
  UsePsychKeys();
  // With empty cells, the question which method to take them by; cancelled, no window.
  m_user.WillAnswerChoice(-1);
  EXPECT_EQ(Analyse(), nullptr);
  EXPECT_TRUE(ErrorTexts().empty());
  ASSERT_EQ(m_user.choices.size(), 1u);
  ScaleEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  editor->ListwiseBox->setChecked(true);
  editor->TotalsBox->setChecked(true);
  QTest::mouseClick(editor->AnalyseButton, Qt::LeftButton);
  ASSERT_EQ(ScalesWindows().size(), 1);
  ScalesWindow* w = ScalesWindows()[0];
  const QJsonArray scales = Expected(QStringLiteral("bfi_listwise.json"))["scales"].toArray();
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(w->ScaleModel->item(s, 2)->text(),
              QString::number(scales[s].toObject()["observations"].toInt()));
    EXPECT_NEAR(w->ScaleModel->item(s, 5)->text().toDouble(), scales[s].toObject()["alpha"].toDouble(),
                5.1e-8);
  }
  EXPECT_EQ(w->Analysis().scoreKind, ScoreKind::Sum);
  EXPECT_TRUE(w->SummaryLabel->text().contains("項目の合計"));
}

// Empty cells met without a choice: the method asked for, then chosen in the window, each
// analysis at once. The agreeableness scale's alpha is psych's pairwise alpha(), its omega lavaan's
// FIML fit (tests/reliability/reference/missing_fixtures.R), to the window's seven decimals.
TEST_F(ScalesWindowTest, AnEmptyCellAsksForAMethodAndTheWindowsChoiceAnalysesAgain) {
  Import(QStringLiteral("bfi.csv"));
  UsePsychKeys();
  QFile file(QString::fromUtf8(ALPHACALC_TESTS_ROOT) + "/reliability/fixtures/gaps_bfi_agree.json");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject agree = QJsonDocument::fromJson(file.readAll()).object();
  const auto first = [](const QJsonValue& value) { return value.isArray() ? value.toArray()[0] : value; };
  const double alpha = first(agree["pairwise"].toObject()["alpha"].toObject()["raw_alpha"]).toDouble();
  const double omega = first(agree["fiml"].toObject()["omega"].toObject()["total"]).toDouble();

  m_user.WillAnswerChoice(1);
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ErrorTexts().empty());
  EXPECT_EQ(w->Analysis().missing, MissingData::Pairwise);
  EXPECT_EQ(w->MissingChoice->currentText(), "ペアワイズ");
  EXPECT_NEAR(w->ScaleModel->item(0, 5)->text().toDouble(), alpha, 5.1e-8);
  EXPECT_TRUE(
      w->SummaryLabel->text().contains("欠測値の扱い = ペアワイズ　　一部の項目だけによる得点: agree "));

  w->MissingChoice->setCurrentText("完全情報最尤法");
  EXPECT_EQ(w->Analysis().missing, MissingData::Fiml);
  EXPECT_NEAR(w->ScaleModel->item(0, 6)->text().toDouble(), omega, 1e-6);
  EXPECT_TRUE(w->SummaryLabel->text().contains("欠測値の扱い = 完全情報最尤法"));
  // Drawn: the choice beside the summary, its longest method whole.
  EXPECT_TRUE(w->grab().save(QDir::current().filePath("scales_window_fiml.png")));
  EXPECT_TRUE(w->MissingChoice->isVisible());
  EXPECT_GE(w->MissingChoice->width(), w->MissingChoice->sizeHint().width());
  EXPECT_GT(w->SummaryLabel->height(), 0);
}

TEST_F(ScalesWindowTest, AScalesRowOpensItsItemAnalysis) {
  Import(QStringLiteral("bfi_complete.csv"));
  UsePsychKeys();
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  const QRect row = w->ScaleTable->visualRect(w->ScaleModel->index(1, 0));
  // A double-click: the press and release of the first click, then the second press as the
  // double-click event.
  QTest::mouseClick(w->ScaleTable->viewport(), Qt::LeftButton, {}, row.center());
  QMouseEvent twice(QEvent::MouseButtonDblClick, row.center(),
                    w->ScaleTable->viewport()->mapToGlobal(row.center()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w->ScaleTable->viewport(), &twice);
  const QList<ItemAnalysisWindow*> opened = w->findChildren<ItemAnalysisWindow*>();
  ASSERT_EQ(opened.size(), 1);
  const ItemAnalysis& analysis = opened[0]->Analysis();
  ASSERT_EQ(analysis.items.size(), 5u);
  EXPECT_EQ(analysis.items[3].label, "C4");
  EXPECT_TRUE(analysis.items[3].reversed);
  EXPECT_EQ(analysis.reversed, (QStringList{"C4", "C5"}));
  EXPECT_TRUE(opened[0]->NotesLabel->text().contains("逆転した項目: C4, C5"));
  // psych's alpha of conscientiousness.
  EXPECT_NEAR(
      static_cast<double>(analysis.alpha),
      Expected(QStringLiteral("bfi_complete.json"))["scales"].toArray()[1].toObject()["alpha"].toDouble(),
      1e-9);
  EXPECT_TRUE(opened[0]->isVisible());
  EXPECT_EQ(opened[0]->windowTitle(), "項目分析 — conscientious");
  // psych's score of the scale, the mean of its keyed items (4.268, SD 0.962), labelled so, as the
  // scales' table has it.
  const QJsonObject psych = Expected(QStringLiteral("bfi_complete.json"))["scales"].toArray()[1].toObject();
  EXPECT_EQ(opened[0]->ScoreChoice->currentText(), "項目の平均");
  EXPECT_TRUE(opened[0]->ScaleLabel->text().contains("尺度得点 (項目の平均) の平均 = " +
                                                     QString::number(psych["score_mean"].toDouble(), 'f', 3)))
      << opened[0]->ScaleLabel->text().toStdString();
  EXPECT_TRUE(opened[0]->ScaleLabel->text().contains("尺度得点 (項目の平均) の標準偏差 = " +
                                                     QString::number(psych["score_sd"].toDouble(), 'f', 3)));
  EXPECT_NEAR(w->ScaleModel->item(1, 3)->text().toDouble(), psych["score_mean"].toDouble(), 5.1e-8);
  // The suggestion (C4 and C5 of the items as given) is the keys', followed; the bootstrap runs on
  // the scale's observations.
  EXPECT_EQ(analysis.suggestedReverse, (QStringList{"C4", "C5"}));
  EXPECT_FALSE(opened[0]->SuggestionButton->isEnabled());
  EXPECT_EQ(opened[0]->SuggestionButton->toolTip(), "提案どおりに逆転してあります");
  EXPECT_TRUE(opened[0]->BootstrapButton->isEnabled());
  EXPECT_TRUE(opened[0]->SettingsBox->isEnabled());
  EXPECT_EQ(opened[0]->ItemModel->item(3, 0)->checkState(), Qt::Checked);
  // As drawn: the scale's five items in sight under their headers.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(opened[0]));
  const QImage drawn = testing_paint::Rendered(*opened[0], "scale_item_window");
  EXPECT_EQ(opened[0]->ItemTable->horizontalHeader()->count(), opened[0]->ItemModel->columnCount());
  EXPECT_EQ(testing_paint::RowsInSight(*opened[0]->ItemTable), 5);
  EXPECT_GT(testing_paint::InkShare(drawn,
                                    testing_paint::RectIn(*opened[0], *opened[0]->ItemTable->viewport()),
                                    opened[0]->ItemTable->palette().color(QPalette::Base)),
            0.02);
  testing_paint::Rendered(*w, "scales_window");
}

TEST_F(ScalesWindowTest, AScalesItemWindowReversesOverEveryScalesValues) {
  Import(QStringLiteral("mixed_range.csv"));
  Scales() = {{"s1", {{"X1", false}, {"X2", true}, {"X3", false}}, {}},
              {"s2", {{"Y1", false}, {"X4", true}}, {}}};
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  ItemAnalysisWindow* items = w->OpenItemAnalysis(0);
  ASSERT_NE(items, nullptr);
  // psych's scoreItems (tests/scales/fixtures/mixed_range.json): X2 reversed as 7 - X2, 7 the
  // largest plus the smallest value of every scale's items (s1's own are 1 to 5); s1's alpha and
  // mean score 3.
  const QJsonObject psych = Expected(QStringLiteral("mixed_range.json"));
  EXPECT_EQ(psych["reflection"].toInt(), 7);
  const QJsonObject s1 = psych["scales"].toArray()[0].toObject();
  EXPECT_NEAR(static_cast<double>(items->Analysis().alpha), s1["alpha"].toDouble(), 1e-12);
  ASSERT_TRUE(items->Analysis().scaleMean);
  EXPECT_NEAR(static_cast<double>(*items->Analysis().scaleMean) / 3, s1["score_mean"].toDouble(), 1e-12);
  EXPECT_TRUE(items->ScaleLabel->text().contains("尺度得点 (項目の平均) の平均 = 3.000"))
      << items->ScaleLabel->text().toStdString();
  // Reversing X3 there too reflects it over the same ends: its mean 7 less its mean as given.
  const double given = static_cast<double>(*items->Analysis().items[2].mean);
  items->ItemModel->setData(items->ItemModel->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  QCoreApplication::processEvents();
  items->WaitForAnalysis();
  ASSERT_TRUE(items->Analysis().items[2].reversed);
  EXPECT_NEAR(static_cast<double>(*items->Analysis().items[2].mean), 7 - given, 1e-12);
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(ScalesWindowTest, ItemsThatAreNoLabelsAndCellsThatAreNoNumbersShowTheErrorBoxAndNoWindow) {
  const struct {
    const char* name;
    std::vector<QStringList> rows;
    const char* says;
  } cases[] = {
      {"a label renamed", {{"A", "B", "Cx"}, {"1", "2", "3"}, {"2", "3", "3"}}, "\"C\""},
      {"a text", {{"A", "B", "C"}, {"1", "2", "3"}, {"2", "x", "3"}}, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.rows);
    Scales() = {{"s", {{"A", false}, {"B", false}, {"C", true}}, {}}};
    m_user.messages.clear();
    const testing_grid::Grid before = testing_grid::Shown(Sheet());
    EXPECT_EQ(Analyse(), nullptr);
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_TRUE(ErrorTexts()[0].contains(QString::fromUtf8(c.says))) << ErrorTexts()[0].toStdString();
    EXPECT_EQ(testing_grid::Shown(Sheet()), before);
  }
}

TEST_F(ScalesWindowTest, SavesTheReportAndTheScores) {
  Import(QStringLiteral("bfi_complete.csv"));
  UsePsychKeys();
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  const QString scores = Path(QStringLiteral("scores.csv"));
  m_user.WillAnswer(scores);
  QTest::mouseClick(w->SaveScoresButton, Qt::LeftButton);
  const QStringList lines = QString::fromStdString(Content(scores)).split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "observation,agree,conscientious,extraversion,neuroticism,openness");
  // psych's scores of the first observation: 4, 2.8, 3.8, 2.8, 3.
  EXPECT_EQ(lines[1], "1,4,2.8,3.8,2.8,3");
  EXPECT_EQ(lines.size(), 2436 + 2);
  // The same scores as a workbook, every score a number that reads back to the same text.
  const QString workbook = Path(QStringLiteral("scores.xlsx"));
  m_user.WillAnswer(workbook);
  QTest::mouseClick(w->SaveScoresButton, Qt::LeftButton);
  const Worksheet read = ImportDataFile(workbook, m_application.Settings(), QStringLiteral("尺度得点"));
  ASSERT_EQ(read.ColCount(), 7);
  ASSERT_EQ(read.RowCount(), 2436 + 2);
  for (int row : {1, 2, 2436 + 1}) {
    QStringList cells;
    for (int col = 1; col < read.ColCount(); ++col)
      cells << read.Cell(col, row);
    EXPECT_EQ(cells.join(u','), lines[row - 1]) << "row " << row;
  }

  // Every format the prompts write is in their lists.
  EXPECT_EQ(m_user.prompts[0].filter, "CSV (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
  const QString report = Path(QStringLiteral("report.json"));
  m_user.WillAnswer(report);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  EXPECT_EQ(m_user.prompts.back().filter,
            "テキスト (*.txt)|*.txt|CSV (*.csv)|*.csv|JSON (*.json)|*.json|Excel ブック (*.xlsx)|*.xlsx");
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(Content(report))).object();
  EXPECT_EQ(json["scales"].toArray().size(), 5);
  // The whole analysis as a workbook: the scales' sheet lists the five scales as the report does.
  const QString book = Path(QStringLiteral("report.xlsx"));
  m_user.WillAnswer(book);
  QTest::mouseClick(w->SaveButton, Qt::LeftButton);
  const Worksheet scalesSheet = ImportDataFile(book, m_application.Settings(), QStringLiteral("尺度"));
  QStringList names;
  for (int row = 2; row <= 6; ++row)
    names << scalesSheet.Cell(1, row);
  EXPECT_EQ(names.join(u','), "agree,conscientious,extraversion,neuroticism,openness");
  EXPECT_TRUE(m_user.messages.empty());
}

// The scores go to the worksheet as the add-variable button adds columns: one inserted column a
// scale at the right end, told to the views as such, then its cells, as typing tells them.
class ScoresToWorksheetTest : public ScalesWindowTest {
 protected:
  // The folder outlives each test's windows, whose keepers write their last copy as they go.
  static void SetUpTestSuite() { s_recovery = std::make_unique<QTemporaryDir>(); }
  static void TearDownTestSuite() { s_recovery.reset(); }
  void SetUp() override {
    SetRecoveryFolder(s_recovery->path());
    ScalesWindowTest::SetUp();
  }
  void TearDown() override { SetRecoveryFolder(QString()); }

  static inline std::unique_ptr<QTemporaryDir> s_recovery;
};

TEST_F(ScoresToWorksheetTest, AddsOneColumnAScaleAtTheRightEndWithTheScores) {
  Import(QStringLiteral("bfi_complete.csv"));
  UsePsychKeys();
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  // The current cell somewhere in the middle: the columns still go to the end.
  Grid()->setCurrentIndex(Grid()->model()->index(3, 2));
  const testing_grid::Grid before = testing_grid::Shown(Sheet());
  QSignalSpy inserted(&Grid()->Model(), &QAbstractItemModel::columnsInserted);
  QSignalSpy changed(&Grid()->Model(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&Grid()->Model(), &QAbstractItemModel::modelReset);
  QTest::mouseClick(w->AddScoresButton, Qt::LeftButton);
  EXPECT_TRUE(m_user.messages.empty());

  ASSERT_EQ(Sheet().ColCount(), 26 + 5);
  EXPECT_EQ(Sheet().RowCount(), 2436 + 2);
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(inserted.count(), 5);
  const QJsonArray psych = Expected(QStringLiteral("bfi_complete.json"))["mean_scores"].toArray();
  for (int s = 0; s < 5; ++s) {
    const int col = 26 + s;
    EXPECT_EQ(inserted[s][1].toInt(), col - 1);
    EXPECT_EQ(inserted[s][2].toInt(), col - 1);
    EXPECT_EQ(Sheet().Cell(col, 0), Worksheet::VariableTitle(col));
    EXPECT_EQ(Sheet().Cell(col, 1), w->Analysis().scales[s].scale.name);
    for (int i = 1; i <= 2436; ++i) {
      const OptionalReal score = w->Analysis().Score(s, i);
      ASSERT_TRUE(score);
      ASSERT_EQ(Sheet().Cell(col, i + 1), ShortestNumber(score)) << i;
      ASSERT_NEAR(Sheet().Cell(col, i + 1).toDouble(), psych[i - 1].toArray()[s].toDouble(), 1e-12) << i;
    }
  }
  // The cells of each new column were told changed, the whole column.
  ASSERT_EQ(changed.count(), 5);
  EXPECT_EQ(changed[4][0].value<QModelIndex>(), Grid()->model()->index(0, 29));
  EXPECT_EQ(changed[4][1].value<QModelIndex>(), Grid()->model()->index(2436, 29));
  // The variables before them as they were.
  for (std::size_t r = 1; r < before.size(); ++r) {
    for (std::size_t c = 0; c < before[r].size(); ++c)
      ASSERT_EQ(Sheet().Cell(static_cast<int>(c), static_cast<int>(r)), before[r][c]);
  }
  // The current cell where it was.
  EXPECT_EQ(Sheet().Col(), 3);
  EXPECT_EQ(Sheet().Row(), 4);
  EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(3, 2));
  // The recovery copy holds the worksheet as it is now.
  RecoveryKeeper* keeper = m_window->Recovery();
  ASSERT_NE(keeper, nullptr);
  EXPECT_TRUE(keeper->HoldsContentNoFileHas());
  keeper->Flush();
  EXPECT_EQ(testing_grid::Shown(ReadRecoveryCopy(keeper->CopyPath())), testing_grid::Shown(Sheet()));
}

TEST_F(ScoresToWorksheetTest, AnObservationWithoutAScoreKeepsABlankCellAndAChangedWorksheetIsRefused) {
  Fill({{"A", "B", "C"}, {"1", "2", "4"}, {"2", "", "3"}, {"3", "1", "2"}, {"4", "4", "1"}});
  Scales() = {{"ab", {{"A", false}, {"B", false}}, {}}, {"ac", {{"A", false}, {"C", true}}, {}}};
  ScaleDefinitions::Of(*m_window).missing = MissingData::Listwise;
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->AddScoresButton, Qt::LeftButton);
  ASSERT_EQ(Sheet().ColCount(), 6);
  // Means by hand; C reversed as 1 + 4 - C over the values of A, B and C: 1, 2, 3, 4.
  EXPECT_EQ(testing_grid::Shown(Sheet())[1][4], "ab");
  const QStringList ab{"1.5", " ", "2", "4"}, ac{"1", "2", "3", "4"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Sheet().Cell(4, i + 1), ab[i - 1]) << i;
    EXPECT_EQ(Sheet().Cell(5, i + 1), ac[i - 1]) << i;
  }

  // An observation added since: the scores no longer fit, and nothing changes.
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  const testing_grid::Grid before = testing_grid::Shown(Sheet());
  QTest::mouseClick(w->AddScoresButton, Qt::LeftButton);
  ASSERT_EQ(ErrorTexts().size(), 1u);
  EXPECT_TRUE(ErrorTexts()[0].contains("観測の数")) << ErrorTexts()[0].toStdString();
  EXPECT_EQ(testing_grid::Shown(Sheet()), before);
}

TEST_F(ScoresToWorksheetTest, MemoryRunningOutWhileTheScoresAreWrittenLeavesTheWorksheetAsItWas) {
  // 2,000 observations whose means of three answers are mostly long texts (2.3333333333333335),
  // each kept in an allocation of its own.
  std::vector<QStringList> rows{{"A", "B", "C", "D"}};
  for (int i = 0; i < 2000; ++i)
    rows.push_back({QString::number(1 + i % 5), QString::number(1 + i / 5 % 5),
                    QString::number(1 + i / 25 % 5), QString::number(1 + i / 125 % 5)});
  Fill(rows);
  Scales() = {{"abc", {{"A", false}, {"B", false}, {"C", false}}, {}},
              {"abd", {{"A", false}, {"B", false}, {"D", true}}, {}}};
  ScalesWindow* w = Analyse();
  ASSERT_NE(w, nullptr);
  Grid()->setCurrentIndex(Grid()->model()->index(2, 1));
  const testing_grid::Grid before = testing_grid::Shown(Sheet());

  // Armed as the second scale's column stands at the end, after the first scale's was written.
  std::optional<testing_memory::FailingAllocation> failing;
  long nth = 0;
  int inserted = 0;
  QObject::connect(&Grid()->Model(), &QAbstractItemModel::columnsInserted, [&] {
    if (++inserted == 2) failing.emplace(nth);
  });
  const auto click = [&] {
    inserted = 0;
    m_user.messages.clear();
    QTest::mouseClick(w->AddScoresButton, Qt::LeftButton);
  };
  // How many allocations the second column takes when none fails, most of them its scores'.
  nth = 1L << 40;
  click();
  ASSERT_TRUE(failing.has_value());
  const long made = failing->Made();
  failing.reset();
  ASSERT_EQ(Sheet().ColCount(), 7);
  EXPECT_EQ(Sheet().Cell(6, 1), "abd");
  EXPECT_GT(made, 1000);
  for (int col = 6; col >= 5; --col) {
    Sheet().SetSelection(col, 2);
    Grid()->DelCol();
  }
  ASSERT_EQ(testing_grid::Shown(Sheet()), before);
  Grid()->setCurrentIndex(Grid()->model()->index(2, 1));

  // An allocation in the middle of the second column's scores fails (Qt itself is not written to
  // survive a failed allocation, so none of its own is chosen): neither column stays.
  for (const long middle : {made / 4, made / 2, 3 * made / 4}) {
    nth = middle;
    click();
    ASSERT_TRUE(failing.has_value());
    EXPECT_TRUE(failing->Failed()) << middle;
    failing.reset();
    ASSERT_EQ(ErrorTexts().size(), 1u) << middle;
    ASSERT_EQ(Sheet().ColCount(), 5) << "allocation " << middle;
    ASSERT_EQ(testing_grid::Shown(Sheet()), before) << "allocation " << middle;
    EXPECT_EQ(Grid()->model()->columnCount(), 4) << middle;
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(2, 1)) << middle;
  }
}

// The definitions outlive the program's end with the worksheet, in its recovery copy, and come back
// with it. Each Start is a program of its own over the same folder of copies.
class ScalesRecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallScaleEntries();
    SetRecoveryFolder(m_dir.filePath("recovery"));
  }
  void TearDown() override {
    End();
    SetRecoveryFolder(QString());
  }

  void Start() {
    m_application = std::make_unique<Application>();
    auto* launcher = new TForm;
    m_application->CreateForm(launcher);
    launcher->Show();
    m_window = new TFRdRawDt;
    m_application->CreateForm(m_window);
    FRdRawDt = m_window;
    m_window->Show();
    QApplication::setActiveWindow(m_window);
  }
  void End() {
    m_window = nullptr;
    m_application.reset();
    testing_window::LetEventLoopsRunAgain();
  }

  QStringList Copies() const { return QDir(m_dir.filePath("recovery")).entryList({"*.copy"}, QDir::Files); }
  std::size_t Questions() const {
    return static_cast<std::size_t>(
        std::count_if(m_user.messages.begin(), m_user.messages.end(),
                      [](const auto& m) { return m.kind == MessageResponder::Kind::Question; }));
  }
  ScaleEditor* OpenEditor() { return ScaleEditor::Open(*m_window); }
  const ScaleDefinitions& Definitions() const { return ScaleDefinitions::Of(*m_window); }

  // Two scales made in the editor, with a reversed item, listwise and sums chosen.
  void DefineScales() {
    ScaleEditor* editor = OpenEditor();
    editor->AddScale();
    editor->AddItems({"A", "B"});
    editor->ItemTable->item(1, 1)->setCheckState(Qt::Checked);
    editor->AddScale();
    editor->AddItems({"B", "C"});
    editor->ScaleList->item(1)->setText(QStringLiteral("第二の尺度"));
    editor->ListwiseBox->setChecked(true);
    editor->TotalsBox->setChecked(true);
    editor->close();
  }
  void ExpectScalesDefined() {
    EXPECT_EQ(Lines(Definitions().scales), (QStringList{"尺度1: A -B", "第二の尺度: B C"}));
    EXPECT_EQ(Definitions().missing, MissingData::Listwise);
    EXPECT_EQ(Definitions().scoreKind, ScoreKind::Sum);
    // The editor shows them.
    ScaleEditor* editor = OpenEditor();
    ASSERT_EQ(editor->ScaleList->count(), 2);
    EXPECT_EQ(editor->ScaleList->item(1)->text(), "第二の尺度");
    EXPECT_TRUE(editor->ListwiseBox->isChecked());
    EXPECT_TRUE(editor->TotalsBox->isChecked());
    ASSERT_EQ(editor->ItemTable->rowCount(), 2);
    EXPECT_EQ(editor->ItemTable->item(1, 1)->checkState(), Qt::Checked);
    EXPECT_TRUE(editor->grab().save(QDir::current().filePath("scale_editor_restored.png")));
  }

  QTemporaryDir m_dir;
  ScriptedUser m_user;
  std::unique_ptr<Application> m_application;
  TFRdRawDt* m_window = nullptr;
};

TEST_F(ScalesRecoveryTest, DefinitionsComeBackAfterTheCalculationEndedTheProgram) {
  Start();
  m_window->StringGrid1->Replace([&] {
    m_window->Sheet() =
        testing_grid::DataSheet({"A", "B", "C"}, {{"1", "2", "3"}, {"2", "3", "3"}, {"3", "1", "2"}});
  });
  DefineScales();
  m_user.WillAnswer(m_dir.filePath("report.txt"));
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);
  ASSERT_TRUE(m_application->Terminated());
  End();
  ASSERT_EQ(Copies().size(), 1u);

  Start();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(m_window->Sheet().Cell(3, 4), "2");
  ExpectScalesDefined();
}

// Scales defined over a worksheet that a file holds are content no file has: the copy keeps them
// (with the worksheet) until a keys file holds them.
TEST_F(ScalesRecoveryTest, DefinitionsAloneKeepTheCopyUntilAKeysFileHoldsThem) {
  const QString csv = m_dir.filePath("data.csv");
  testing_files::Write(csv, "A,B,C\n1,2,3\n2,3,3\n");
  Start();
  m_user.WillAnswer(csv);
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  ASSERT_EQ(m_window->Sheet().Cell(3, 3), "3");
  EXPECT_FALSE(m_window->Recovery()->HoldsContentNoFileHas());
  DefineScales();
  EXPECT_TRUE(m_window->Recovery()->HoldsContentNoFileHas());
  // A CSV export puts the worksheet in a file, not the scales.
  m_user.WillAnswer(m_dir.filePath("saved.csv"));
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  EXPECT_TRUE(m_window->Recovery()->HoldsContentNoFileHas());
  End();
  ASSERT_EQ(Copies().size(), 1u);

  Start();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(m_window->Sheet().Cell(3, 3), "3");
  ExpectScalesDefined();
  m_user.WillAnswer(m_dir.filePath("saved.csv"));
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  m_user.WillAnswer(m_dir.filePath("mine.keys"));
  QTest::mouseClick(OpenEditor()->SaveButton, Qt::LeftButton);
  EXPECT_FALSE(m_window->Recovery()->HoldsContentNoFileHas());
  // A change after the save is in no file again.
  OpenEditor()->ListwiseBox->setChecked(false);
  EXPECT_TRUE(m_window->Recovery()->HoldsContentNoFileHas());
  OpenEditor()->ListwiseBox->setChecked(true);
  EXPECT_FALSE(m_window->Recovery()->HoldsContentNoFileHas());
  End();
  EXPECT_EQ(Copies(), QStringList());

  Start();
  EXPECT_EQ(Questions(), 1u); // none since the last start
  EXPECT_TRUE(Definitions().scales.empty());
}

} // namespace
} // namespace alphacalc
