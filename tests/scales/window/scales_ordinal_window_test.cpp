/*
 * Runs the scales window once over the bfi data with ordinal figures switched on, and compares
 * what its table shows with reference values in JSON. The test goes from data to definitions to
 * window, then ticks the box, waits for the computation and reads the model. It then opens an item
 * analysis from the same window, and finally paints the table through a recording style to check
 * that each text fits its place.
 */
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "items/window/item_window.h"
#include "scales/scale_keys.h"
#include "scales/window/scale_definitions.h"
#include "scales/window/scales_window.h"
#include "support/drawn_text.h"
#include "support/drawn_window.h"
#include "support/files.h"
#include "support/worksheet_window.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

// The ordinal figures in the window "尺度ごとの分析": each scale's, on psych's keys of the bfi.
// Expected values: tests/reliability/reference/ordinal_fixtures.R (polycor, psych, lavaan with
// semTools on each bfi scale keyed as psych keys it), which writes tests/reliability/fixtures/ordinal/.
namespace alphacalc {
namespace {

using testing_files::FixtureOf;

QJsonObject Reference(const QString& name) {
  // Text that does not parse gives an empty object, whose members all read as 0, so it shows up as
  // failed comparisons rather than as an error here.
  return QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(
                                     FixtureOf(QStringLiteral("reliability"), "ordinal/" + name))))
      .object();
}

class ScalesOrdinalWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    InstallItemAnalysisEntry();
    InstallScaleEntries();
    WorksheetWindowFixture::SetUp();
  }
};

TEST_F(ScalesOrdinalWindowTest, TheBoxShowsEachScalesOrdinalFiguresAsRHasThem) {
  Grid()->Replace([&] {
    ImportCsvFile(Sheet(), FixtureOf(QStringLiteral("reliability"), QStringLiteral("ordinal/bfi25.csv")),
                  m_application.Settings());
  });
  // OpenScalesWindow receives only the worksheet window, so the data and the scales must both be
  // in place before it is called.
  ScaleDefinitions::Of(*m_window).scales =
      ReadKeysFile(FixtureOf(QStringLiteral("scales"), QStringLiteral("bfi.keys")));
  ScalesWindow* w = OpenScalesWindow(*m_window);
  ASSERT_NE(w, nullptr);
  // Hiding a tab keeps its index, so this one stays valid while the box shows and hides the tab.
  const int ordinalTab = w->Tabs->indexOf(w->OrdinalTable);
  EXPECT_FALSE(w->Tabs->isTabVisible(ordinalTab));

  w->OrdinalBox->setChecked(true);
  EXPECT_TRUE(w->Tabs->isTabVisible(ordinalTab));
  w->WaitForOrdinal();
  EXPECT_FALSE(w->OrdinalPending());
  ASSERT_EQ(w->OrdinalModel->rowCount(), 5);
  const char* const ids[] = {"alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent"};
  ASSERT_EQ(w->OrdinalModel->columnCount(), 7);
  // Row s is compared with cases[s], so this order must follow the order of the scales in
  // bfi.keys.
  const char* const cases[] = {"bfi_A.json", "bfi_C.json", "bfi_E.json", "bfi_N.json", "bfi_O.json"};
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(cases[s]);
    const QJsonObject expected = Reference(QString::fromLatin1(cases[s]));
    for (int c = 0; c < 6; ++c) {
      const QString shown = w->OrdinalModel->item(s, c + 1)->text().replace(',', '.');
      EXPECT_NEAR(shown.toDouble(), expected.value(ids[c]).toDouble(), 1e-6) << ids[c];
    }
  }
  EXPECT_TRUE(w->OrdinalNotesLabel->isVisibleTo(w));
  EXPECT_TRUE(w->OrdinalNotesLabel->text().contains(QStringLiteral("潜在反応の信頼性")));

  // A scale's item analysis opened now has them too.
  ItemAnalysisWindow* items = w->OpenItemAnalysis(0);
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->OrdinalBox->isChecked());

  // Drawn: the tab's header and rows, every text whole.
  w->resize(1100, 560);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->Tabs->setCurrentIndex(ordinalTab);
  testing_paint::TextRecordingStyle style;
  w->OrdinalTable->setStyle(&style);
  // A style set on a widget does not reach its children, so the header needs its own call.
  w->OrdinalTable->horizontalHeader()->setStyle(&style);
  testing_paint::Rendered(*w, QStringLiteral("scales_window_ordinal"));
  // setStyle takes no ownership. Both widgets must let go of the local style before an ASSERT
  // below can leave the function.
  w->OrdinalTable->setStyle(nullptr);
  w->OrdinalTable->horizontalHeader()->setStyle(nullptr);
  EXPECT_EQ(w->OrdinalTable->horizontalHeader()->count(), 7);
  EXPECT_GE(testing_paint::RowsInSight(*w->OrdinalTable), 5);
  EXPECT_EQ(testing_paint::ColumnsInSight(*w->OrdinalTable), 7);
  // With nothing recorded, the loop below would pass without checking a text.
  ASSERT_FALSE(style.drawn.empty());
  for (const testing_paint::DrawnText& drawn : style.drawn) {
    if (drawn.text.isEmpty() || drawn.rect.right() < 0) continue;
    EXPECT_LE(drawn.width, drawn.rect.width()) << drawn.text.toStdString();
  }

  w->OrdinalBox->setChecked(false);
  EXPECT_FALSE(w->Tabs->isTabVisible(ordinalTab));
}

} // namespace
} // namespace alphacalc
