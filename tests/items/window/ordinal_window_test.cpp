/*
 * Drives a real item analysis window from CSV import to a bootstrap run and holds its ordinal
 * figures against reference values read from JSON. The fixture imports the data and opens the
 * window with the keyboard; the single test then walks that window through one sequence: box on,
 * digits raised, table copied, window drawn, bootstrap run, box off. Each step starts from the
 * state the one before it left, so the steps can't be reordered freely. Results computed in the
 * background are waited for before the table is read.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "items/window/item_window.h"
#include "support/drawn_text.h"
#include "support/drawn_window.h"
#include "support/files.h"
#include "support/worksheet_window.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

// The ordinal figures in the window "項目分析": the box asks for them, they come from a thread of
// their own into their block of the coefficient table, with their notes. Expected values:
// tests/reliability/reference/ordinal_fixtures.R (polycor, psych, lavaan with semTools), which
// writes tests/reliability/fixtures/ordinal/.
namespace alphacalc {
namespace {

// Text that doesn't parse gives an empty object, whose values read as 0, so a broken reference
// appears as failed comparisons and not as a parse error.
QJsonObject Reference(const QString& name) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(testing_files::FixtureOf(
                                     QStringLiteral("reliability"), "ordinal/" + name))))
      .object();
}

class OrdinalWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    InstallItemAnalysisEntry();
    WorksheetWindowFixture::SetUp();
  }
  // Null unless exactly one analysis window hangs below m_window: a shortcut that opens nothing,
  // or a second window, stops the test at its first assertion.
  ItemAnalysisWindow* Open(const QString& csv) {
    Grid()->Replace([&] {
      ImportCsvFile(Sheet(), testing_files::FixtureOf(QStringLiteral("reliability"), "ordinal/" + csv),
                    m_application.Settings());
    });
    QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
    const QList<ItemAnalysisWindow*> windows = m_window->findChildren<ItemAnalysisWindow*>();
    return windows.size() == 1 ? windows[0] : nullptr;
  }
  // The row of the coefficient table whose first cell is text, -1 for none.
  static int RowOf(ItemAnalysisWindow* w, const QString& text) {
    // The first match wins. Column 0 must hold an item in every row, since item() gives null for a
    // cell that was never set.
    for (int row = 0; row < w->CoefficientModel->rowCount(); ++row)
      if (w->CoefficientModel->item(row, 0)->text() == text) return row;
    return -1;
  }
};

TEST_F(OrdinalWindowTest, TheBoxAddsTheOrdinalBlockWithTheFiguresOfRAndTheirNotes) {
  ItemAnalysisWindow* w = Open(QStringLiteral("bfi_A.csv"));
  ASSERT_NE(w, nullptr);
  const QString title = QStringLiteral("順序尺度の信頼性係数 (ポリコリック相関)");
  EXPECT_FALSE(w->OrdinalBox->isChecked());
  EXPECT_EQ(RowOf(w, title), -1);
  // With 12 plain rows, numbered 0 to 11, the title must come at 12 or later, so the block follows
  // the plain rows and isn't mixed in with them.
  const int plainRows = w->CoefficientModel->rowCount();

  w->OrdinalBox->setChecked(true);
  QCoreApplication::processEvents();
  w->WaitForAnalysis();
  // The block is there at once, its figures once the thread is done.
  ASSERT_GE(RowOf(w, title), plainRows);
  w->WaitForOrdinal();
  EXPECT_FALSE(w->OrdinalPending());
  ASSERT_TRUE(w->Analysis().ordinal.has_value());
  // Seven digits round a figure below 1 by at most 0.00000005, well inside the 1e-6 allowed below;
  // three digits could be off by 0.0005.
  w->DigitsBox->setValue(7);
  QCoreApplication::processEvents();

  const QJsonObject expected = Reference(QStringLiteral("bfi_A.json"));
  const struct {
    const char* caption;
    const char* id;
  } figures[] = {{"順序α係数", "alpha"},
                 {"順序λ2", "lambda2"},
                 {"順序λ6", "lambda6"},
                 {"順序GLB", "glb"},
                 {"カテゴリカルω", "omega_categorical"},
                 {"潜在反応のω", "omega_latent"}};
  int previous = RowOf(w, title);
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure.id);
    const int row = RowOf(w, QString::fromUtf8(figure.caption));
    // The figures must follow the title without a gap: a title in row 12 puts them in rows 13 to
    // 18. After the loop, previous is the row of the last figure, which the drawing steps use.
    ASSERT_EQ(row, previous + 1);
    previous = row;
    EXPECT_NEAR(w->CoefficientModel->item(row, 1)->text().replace(',', '.').toDouble(),
                expected.value(figure.id).toDouble(), 1e-6);
  }
  EXPECT_TRUE(w->NotesLabel->text().contains(QStringLiteral("潜在反応の信頼性")));
  EXPECT_TRUE(w->NotesLabel->text().contains(QStringLiteral("観測された尺度得点")));
  // The copy carries them in full.
  w->CopyTable();
  const QString copied = QGuiApplication::clipboard()->text();
  // The title must end its line, so piece 0 of the split is the title and piece 1 the first
  // figure's line.
  const qsizetype block = copied.indexOf(title + QLatin1Char('\n'));
  ASSERT_GE(block, 0);
  const QStringList alphaLine = copied.mid(block).split(QLatin1Char('\n'))[1].split(QLatin1Char('\t'));
  ASSERT_EQ(alphaLine.size(), 2);
  EXPECT_EQ(alphaLine[0], QStringLiteral("順序α係数"));
  EXPECT_NEAR(alphaLine[1].toDouble(), expected.value("alpha").toDouble(), 1e-6);

  // Drawn, the table scrolled to the block: its rows, every text whole.
  w->DigitsBox->setValue(3);
  QCoreApplication::processEvents();
  w->resize(1300, 700);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->CoefficientTable->scrollTo(w->CoefficientModel->index(previous, 0));
  testing_paint::TextRecordingStyle style;
  w->CoefficientTable->setStyle(&style);
  testing_paint::Rendered(*w, QStringLiteral("item_window_ordinal"));
  // The table doesn't own the style, which is local to this test, so it is taken off before the
  // window can outlive it.
  w->CoefficientTable->setStyle(nullptr);
  // Nothing follows the block: its last figure is also the table's last row.
  EXPECT_EQ(w->CoefficientTable->model()->rowCount(), previous + 1);
  QStringList drawnTexts;
  for (const testing_paint::DrawnText& drawn : style.drawn) {
    if (drawn.text.isEmpty() || drawn.rect.right() < 0) continue;
    drawnTexts << drawn.text;
    EXPECT_LE(drawn.width, drawn.rect.width()) << drawn.text.toStdString();
  }
  for (const auto& figure : figures)
    EXPECT_TRUE(drawnTexts.contains(QString::fromUtf8(figure.caption))) << figure.caption;

  // The bootstrap resamples them too: their intervals in its column, each about its figure.
  w->ResamplesBox->setValue(40);
  w->StartBootstrap();
  QElapsedTimer clock;
  clock.start();
  // qWait keeps the event loop turning while the bootstrap runs. The limit of one minute turns a
  // run that never ends into a failure instead of a hang.
  while (w->BootstrapRunning() && clock.elapsed() < 60000)
    QTest::qWait(10);
  ASSERT_FALSE(w->BootstrapRunning());
  const int bootstrapColumn = w->CoefficientModel->columnCount() - 1;
  EXPECT_TRUE(w->CoefficientModel->horizontalHeaderItem(bootstrapColumn)
                  ->text()
                  .contains(QStringLiteral("ブートストラップ")));
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure.id);
    // A cell such as "0.612 ～ 0.781" splits into two bounds; one without an interval leaves a
    // single piece and stops here.
    const QStringList bounds =
        w->CoefficientModel->item(RowOf(w, QString::fromUtf8(figure.caption)), bootstrapColumn)
            ->text()
            .split(QStringLiteral(" ～ "));
    ASSERT_EQ(bounds.size(), 2);
    const double value = expected.value(figure.id).toDouble();
    EXPECT_LT(bounds[0].toDouble(), value);
    EXPECT_GT(bounds[1].toDouble(), value);
  }

  // Off again: the block goes.
  w->OrdinalBox->setChecked(false);
  QCoreApplication::processEvents();
  w->WaitForAnalysis();
  EXPECT_EQ(RowOf(w, title), -1);
  EXPECT_FALSE(w->Analysis().ordinal.has_value());
}

} // namespace
} // namespace alphacalc
