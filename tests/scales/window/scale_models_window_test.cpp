#include "scales/window/scale_models_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "scales/window/scale_definitions.h"
#include "scales/window/scales_window.h"
#include "support/drawn_text.h"
#include "support/drawn_window.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_window.h"
#include "worksheet/csv.h"

// The tab of the bifactor and higher-order models in the window "尺度ごとの分析", over
// HolzingerSwineford1939's three scales: the expected figures are lavaan's and semTools'
// (tests/reliability/reference/model_fixtures.R wrote model_holzinger_swineford.json from the same
// data as tests/scales/fixtures/holzinger_swineford.csv), shown in 7 decimals.
namespace alphacalc {
namespace {

using testing_files::FixtureOf;

QJsonObject Expected() {
  QFile file(FixtureOf(QStringLiteral("reliability"), QStringLiteral("model_holzinger_swineford.json")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object();
}

class ScaleModelsWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    InstallScaleEntries();
    WorksheetWindowFixture::SetUp();
  }
  ScalesWindow* Analyse(const QString& keys) {
    Grid()->Replace([&] {
      ImportCsvFile(Sheet(), FixtureOf(QStringLiteral("scales"), QStringLiteral("holzinger_swineford.csv")),
                    m_application.Settings());
    });
    ScaleDefinitions::Of(*m_window).scales = ParseKeys(keys);
    for (QAction* action : m_window->GridMenu->actions()) {
      if (action->text() == QStringLiteral("尺度ごとの分析")) action->trigger();
    }
    const QList<ScalesWindow*> windows = m_window->findChildren<ScalesWindow*>();
    return windows.size() == 1 ? windows[0] : nullptr;
  }
};

// A row of the figures' table by its title.
int Row(const QStandardItemModel& model, const QString& title) {
  for (int r = 0; r < model.rowCount(); ++r) {
    if (model.headerData(r, Qt::Vertical).toString() == title) return r;
  }
  ADD_FAILURE() << title.toStdString() << " not a row";
  return 0;
}

// The models are fitted while the window is up and answering; then their figures stand side by
// side under the models' names, the Heywood case of the bifactor model flagged.
TEST_F(ScaleModelsWindowTest, FitsWhileTheWindowIsLiveThenShowsBothModels) {
  ScalesWindow* w = Analyse(QStringLiteral("visual: x1 x2 x3\ntextual: x4 x5 x6\nspeed: x7 x8 x9"));
  ASSERT_NE(w, nullptr);
  ScaleModelsView* view = w->ModelsView;
  // The window is open, its other tables filled, before the models are done: the fit is on a
  // thread of its own and tells the window through its event loop.
  ASSERT_TRUE(view->Fitting());
  EXPECT_FALSE(w->Analysis().models.has_value());
  EXPECT_EQ(w->ScaleModel->rowCount(), 3);
  EXPECT_EQ(view->StatusLabel->text(), "双因子モデルと高次因子モデルを推定しています…");
  EXPECT_EQ(view->FigureModel->rowCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([view] { return !view->Fitting(); }, 20000));
  ASSERT_TRUE(w->Analysis().models.has_value());

  const QJsonObject expected = Expected();
  const QJsonObject b = expected["bifactor"].toObject(), h = expected["higher_order"].toObject();
  const QStandardItemModel& figures = *view->FigureModel;
  ASSERT_EQ(figures.columnCount(), 2);
  EXPECT_EQ(figures.headerData(0, Qt::Horizontal).toString(), "双因子モデル");
  EXPECT_EQ(figures.headerData(1, Qt::Horizontal).toString(), "高次因子モデル");
  const auto shown = [&](const QString& row, int model) {
    return figures.index(Row(figures, row), model).data().toString();
  };
  const struct {
    const char* row;
    int model;
    double value;
  } cases[] = {
      {"ω_h (一般因子)", 0, b["omega_h"].toDouble()},
      {"ω total", 0, b["omega_total"].toDouble()},
      {"ECV", 0, b["ecv"].toDouble()},
      {"ω_ho (二次因子)", 1, h["omega_higher"].toDouble()},
      {"ω total", 1, h["omega_total"].toDouble()},
      {"CFI", 0, b["fit"]["cfi"].toDouble()},
      {"RMSEA", 1, h["fit"]["rmsea"].toDouble()},
      {"SRMR", 1, h["fit"]["srmr"].toDouble()},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(shown(QString::fromUtf8(c.row), c.model).toDouble(), c.value, 1e-6)
        << c.row << " " << c.model;
  // Where a model has no such figure, a dash.
  EXPECT_EQ(shown(QStringLiteral("ECV"), 1), "—");
  EXPECT_EQ(shown(QStringLiteral("不適解"), 0), "あり");
  EXPECT_EQ(shown(QStringLiteral("不適解"), 1), "なし");
  EXPECT_EQ(shown(QStringLiteral("自由度"), 0), QString::number(b["fit"]["df"].toInt()));
  EXPECT_TRUE(view->NotesLabel->text().contains(
      QStringLiteral("双因子モデル: 不適解 (項目 x1 の残差分散が 0 です。0 に固定して推定しました)")));

  // The scales' figures of both models, and the items' loadings.
  ASSERT_EQ(view->ScaleModel->rowCount(), 3);
  ASSERT_EQ(view->ScaleModel->columnCount(), 3);
  EXPECT_EQ(view->ScaleModel->headerData(0, Qt::Horizontal).toString(), "尺度の ω_h\n(双因子モデル)");
  EXPECT_NEAR(view->ScaleModel->index(1, 0).data().toString().toDouble(),
              b["subscale_omega_h"].toArray()[1].toDouble(), 1e-6);
  EXPECT_NEAR(view->ScaleModel->index(2, 1).data().toString().toDouble(),
              h["scale_omega"].toArray()[2].toDouble(), 1e-6);
  ASSERT_EQ(view->ItemModel->rowCount(), 9);
  ASSERT_EQ(view->ItemModel->columnCount(), 5);
  EXPECT_NEAR(view->ItemModel->index(0, 0).data().toString().toDouble(),
              b["general_loadings"].toArray()[0].toDouble(), 1e-5);

  // Drawn: the tab in sight, every figure row and both models' titles whole, the largest residual
  // as lavResiduals has it (x4 with x7, 0.147015863 in the fixture) and the RMSEA's interval as
  // fitMeasures has it (0.02342125 to 0.08000375).
  w->Tabs->setCurrentWidget(view);
  w->show();
  QApplication::processEvents();
  testing_paint::TextRecordingStyle style;
  const QList<QWidget*> widgets = view->findChildren<QWidget*>();
  for (QWidget* widget : widgets)
    widget->setStyle(&style);
  const QImage image = testing_paint::Rendered(*w, QStringLiteral("scale_models_tab"));
  for (QWidget* widget : widgets)
    widget->setStyle(nullptr);
  EXPECT_EQ(testing_paint::RowsInSight(*view->FigureTable), figures.rowCount());
  EXPECT_EQ(testing_paint::ColumnsInSight(*view->FigureTable), 2);
  EXPECT_EQ(testing_paint::ColumnsInSight(*view->ScaleTable), 3);
  for (const char* title : {"双因子モデル", "高次因子モデル", "ω_h (一般因子)", "RMSEA の 90% 信頼区間",
                            "0.0234213 ～ 0.0800038", "残差相関の大きい項目対 1", "x4–x7 0.1470159"}) {
    const auto at =
        std::find_if(style.drawn.begin(), style.drawn.end(),
                     [&](const testing_paint::DrawnText& d) { return d.text == QString::fromUtf8(title); });
    ASSERT_NE(at, style.drawn.end()) << title << " is not drawn";
    EXPECT_LE(at->width, at->rect.width()) << title << " does not fit";
  }
  EXPECT_GT(testing_paint::InkShare(image, testing_paint::RectIn(*w, *view->NotesLabel),
                                    w->palette().color(QPalette::Window)),
            0.0);

  // Copied as shown: the tab's tables one after another.
  QGuiApplication::clipboard()->clear();
  w->CopyTable();
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t双因子モデル\t高次因子モデル")))
      << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("不適解\tあり\tなし")));
  w->close();
}

// One scale: the tab says why there are no models, and has no figures to show.
TEST_F(ScaleModelsWindowTest, OneScaleShowsTheNotesAlone) {
  ScalesWindow* w = Analyse(QStringLiteral("visual: x1 x2 x3"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([w] { return !w->ModelsView->Fitting(); }, 20000));
  ScaleModelsView* view = w->ModelsView;
  EXPECT_EQ(view->ScaleModel->columnCount(), 0);
  EXPECT_EQ(view->ItemModel->columnCount(), 0);
  EXPECT_EQ(view->NotesLabel->text(), "双因子モデルには尺度が 2 つ以上必要です (尺度 1)\n"
                                      "高次因子モデルには尺度が 3 つ以上必要です (尺度 1)");
  w->close();
}

} // namespace
} // namespace alphacalc
