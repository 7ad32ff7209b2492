#include "items/window/dimensionality_view.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include "items/figures.h"
#include "items/note_words.h"
#include "items/window/item_window.h"

// The item analysis window's fit line under omega and its tab of dimensionality, drawn offscreen
// (the pictures go to the build's screenshots folder), against lavaan's fit and psych's omega of
// the 25 bfi items with five factors (tests/reliability/reference/model_fixtures.R).
namespace alphacalc {
namespace {

QJsonObject Fixture() {
  QFile file(QStringLiteral(ALPHACALC_TESTS_ROOT "/reliability/fixtures/model_bfi_25.json"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object();
}

ItemAnalysis Analysed(const QJsonObject& fixture) {
  const QJsonArray rows = fixture["covariance"].toArray();
  const int k = static_cast<int>(rows.size());
  const double n = fixture["observations"].toDouble();
  ItemAnalysisInput input;
  input.k = k;
  input.observations = static_cast<int>(n);
  input.covariances = RealMatrix(k, k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      input.covariances(i + 1, j + 1) = rows[i].toArray()[j].toDouble() * n / (n - 1.0);
  for (const QJsonValue& label : fixture["items"].toArray())
    input.labels.push_back(label.toString());
  input.request.factors = 5;
  return AnalyseItems(input);
}

QString Three(double value) {
  return QString::number(value, 'f', 3);
}

void Save(QWidget& widget, const QString& name) {
  QDir().mkpath(QStringLiteral(ALPHACALC_SCREENSHOTS));
  EXPECT_TRUE(widget.grab().save(QStringLiteral(ALPHACALC_SCREENSHOTS "/") + name));
}

// Every header section at least as wide as its title.
void ExpectTitlesFit(const QTableView& table, const QStandardItemModel& model) {
  const QFontMetrics metrics(table.horizontalHeader()->font());
  for (int column = 0; column < model.columnCount(); ++column) {
    const QString title = model.horizontalHeaderItem(column)->text();
    EXPECT_GE(table.horizontalHeader()->sectionSize(column), metrics.horizontalAdvance(title))
        << title.toStdString();
  }
}

TEST(DimensionalityView, TheFitUnderOmegaAndOmegaHierarchicalWithItsLoadings) {
  const QJsonObject fixture = Fixture();
  const ItemAnalysis analysis = Analysed(fixture);
  ItemAnalysisWindow w(analysis, TextSettings{CodePage::Utf8(), QLatin1Char('.')});
  w.resize(1200, 900);
  w.show();

  // The line under omega's row: lavaan's figures at the window's three decimals, spanning the
  // table, marked with the poor-fit note (lavaan's CFI of the 25 bfi items as one factor is 0.58).
  const QJsonObject lavaan = fixture["fit"].toObject();
  ASSERT_LT(lavaan["cfi"].toDouble(), 0.95);
  const QString omegaName = CoefficientName(FindCoefficient("omega"));
  int omegaRow = -1;
  for (int row = 0; row < w.CoefficientModel->rowCount(); ++row)
    if (w.CoefficientModel->item(row, 0)->text() == omegaName) omegaRow = row;
  ASSERT_GE(omegaRow, 0);
  const QStandardItem* fit = w.CoefficientModel->item(omegaRow + 1, 0);
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(fit->text().startsWith("一因子モデルの適合度: CFI ")) << fit->text().toStdString();
  // The row shows the indices read first and fits the table's width; the whole line (chisq, df,
  // p, the interval and the close fit's p) and the note are its tip.
  EXPECT_LE(QFontMetrics(w.CoefficientTable->font()).horizontalAdvance(fit->text()) + 8,
            w.CoefficientTable->viewport()->width());
  EXPECT_TRUE(fit->toolTip().contains("χ² " + QString::number(lavaan["chisq"].toDouble(), 'f', 4)))
      << fit->toolTip().toStdString();
  for (const char* index : {"cfi", "tli", "rmsea", "srmr"})
    EXPECT_TRUE(
        fit->text().contains(QString::fromLatin1(index).toUpper() + " " + Three(lavaan[index].toDouble())))
        << index << " " << fit->text().toStdString();
  EXPECT_EQ(w.CoefficientTable->columnSpan(omegaRow + 1, 0), w.CoefficientModel->columnCount());
  EXPECT_TRUE(fit->toolTip().startsWith("一因子モデルの適合が悪く")) << fit->toolTip().toStdString();
  EXPECT_FALSE(fit->text().contains("χ²"));
  Save(w, "item_window_fit.png");

  // The tab: psych's figures and loadings, every item's row and every title in its place.
  const int tab = w.Tabs->indexOf(w.Dimensionality);
  ASSERT_GE(tab, 0);
  EXPECT_EQ(w.Tabs->tabText(tab), "次元性");
  w.Tabs->setCurrentIndex(tab);
  QJsonObject psych;
  for (const QJsonValue& record : fixture["schmid_leiman"].toArray())
    if (record.toObject()["factors"].toInt() == 5) psych = record.toObject();
  const DimensionalityView& view = *w.Dimensionality;
  EXPECT_TRUE(view.SummaryLabel->text().contains("ωh (階層的 ω) = " + Three(psych["omega_h"].toDouble())))
      << view.SummaryLabel->text().toStdString();
  EXPECT_TRUE(view.SummaryLabel->text().contains("Schmid–Leiman (探索的)"));
  EXPECT_EQ(view.LoadingTable->horizontalHeader()->count(), 1 + 1 + 5 + 2);
  EXPECT_EQ(view.LoadingModel->horizontalHeaderItem(2)->text(), "F1*");
  ASSERT_EQ(view.LoadingModel->rowCount(), 25);
  const QJsonArray general = psych["general_loadings"].toArray();
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(view.LoadingModel->item(i, 1)->text(), Three(general[i].toDouble())) << i;
  EXPECT_EQ(view.GroupModel->rowCount(), 5);
  ExpectTitlesFit(*view.LoadingTable, *view.LoadingModel);
  ExpectTitlesFit(*view.GroupTable, *view.GroupModel);
  // Rows show (the table is not squeezed to nothing) and the scree has its eigenvalues.
  int visible = 0;
  for (int i = 0; i < view.LoadingModel->rowCount(); ++i)
    visible += view.LoadingTable->visualRect(view.LoadingModel->index(i, 0))
                   .intersects(view.LoadingTable->viewport()->rect());
  EXPECT_GE(visible, 5);
  EXPECT_EQ(view.Scree->Data().points.size(), 25u);
  Save(w, "item_window_dimensionality.png");
}

} // namespace
} // namespace alphacalc
