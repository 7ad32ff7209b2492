#include <condition_variable>
#include <mutex>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <gtest/gtest.h>

#include "items/item_analysis.h"
#include "items/item_report.h"
#include "items/window/item_window.h"

// The analysis of the window "項目分析" on a thread of its own: the window stays live while it
// runs, its cancel keeps the figures shown, a newer request supersedes an older one, and a window
// closed meanwhile drops the result. The analyser waits at a gate the test opens, so that "while it
// runs" is a state the test holds, not a time.
namespace alphacalc {
namespace {

QJsonObject Fixture() {
  QFile file(QStringLiteral(ALPHACALC_TESTS_ROOT "/reliability/fixtures/model_bfi_25.json"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The covariance analysis of the fixture as options ask for it.
ItemAnalysis Analysed(const QJsonObject& fixture, const AnalysisOptions& options) {
  const QJsonArray rows = fixture["covariance"].toArray();
  const int k = static_cast<int>(rows.size());
  const double n = fixture["observations"].toDouble();
  ItemAnalysisInput input;
  input.k = k;
  input.observations = static_cast<int>(n);
  input.level = options.level;
  input.request = options.request;
  input.covariances = RealMatrix(k, k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      input.covariances(i + 1, j + 1) = rows[i].toArray()[j].toDouble() * n / (n - 1.0);
  for (const QJsonValue& label : fixture["items"].toArray())
    input.labels.push_back(label.toString());
  return AnalyseItems(input);
}

// Holds every analysis until opened; counts the analyses started and ended.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int started = 0;
  int ended = 0;

  void Open() {
    const std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  void WaitForStarted(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started >= count; });
  }
  void WaitForEnded(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ended >= count; });
  }
};

ItemAnalysisWindow::Analyser GatedAnalyser(const QJsonObject& fixture, std::shared_ptr<Gate> gate) {
  return [fixture, gate](const AnalysisOptions& options) {
    {
      std::unique_lock<std::mutex> lock(gate->mutex);
      ++gate->started;
      gate->changed.notify_all();
      gate->changed.wait(lock, [&] { return gate->open; });
    }
    ItemAnalysis analysis = Analysed(fixture, options);
    const std::lock_guard<std::mutex> lock(gate->mutex);
    ++gate->ended;
    gate->changed.notify_all();
    return analysis;
  };
}

QString Tsv(const ItemAnalysis& analysis) {
  return ItemAnalysisTsv(analysis, false, QLatin1Char('.'));
}

QString CoefficientCells(const ItemAnalysisWindow& w) {
  QString cells;
  for (int row = 0; row < w.CoefficientModel->rowCount(); ++row)
    for (int column = 0; column < w.CoefficientModel->columnCount(); ++column)
      if (const QStandardItem* item = w.CoefficientModel->item(row, column)) cells += item->text() + u'|';
  return cells;
}

class BackgroundAnalysis : public testing::Test {
 protected:
  BackgroundAnalysis() : m_fixture(Fixture()), m_gate(std::make_shared<Gate>()) {}
  std::unique_ptr<ItemAnalysisWindow> NewWindow() {
    AnalysisOptions options;
    auto w = std::make_unique<ItemAnalysisWindow>(Analysed(m_fixture, options),
                                                  TextSettings{CodePage::Utf8(), QLatin1Char('.')}, nullptr,
                                                  GatedAnalyser(m_fixture, m_gate), options);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
  }
  // A change of the level box, told to the window: its analysis starts and waits at the gate.
  void AskForLevel(ItemAnalysisWindow& w, double percent, int started) {
    w.LevelBox->setValue(percent);
    QCoreApplication::processEvents();
    m_gate->WaitForStarted(started);
  }
  QJsonObject m_fixture;
  std::shared_ptr<Gate> m_gate;
};

TEST_F(BackgroundAnalysis, TheWindowStaysLiveWhileItRunsAndItsCancelKeepsTheFiguresShown) {
  std::unique_ptr<ItemAnalysisWindow> w = NewWindow();
  w->show();
  const QString before = Tsv(w->Analysis());
  const QString cellsBefore = CoefficientCells(*w);
  EXPECT_FALSE(w->AnalysisRunning());
  EXPECT_FALSE(w->AnalysisLabel->isVisibleTo(w.get()));
  EXPECT_FALSE(w->AnalysisCancelButton->isVisibleTo(w.get()));

  AskForLevel(*w, 90.0, 1);
  ASSERT_TRUE(w->AnalysisRunning());
  // The window's thread is free: a timer fires and a display setting redraws the table at once.
  bool fired = false;
  QTimer::singleShot(0, w.get(), [&fired] { fired = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
  w->DigitsBox->setValue(5);
  QCoreApplication::processEvents();
  EXPECT_NE(CoefficientCells(*w), cellsBefore);
  w->DigitsBox->setValue(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(CoefficientCells(*w), cellsBefore);
  // It says that it is computing (a busy bar: the analysis tells no share) and offers the cancel.
  EXPECT_TRUE(w->AnalysisLabel->isVisibleTo(w.get()));
  EXPECT_EQ(w->AnalysisLabel->text(), QStringLiteral("計算中…"));
  EXPECT_TRUE(w->AnalysisProgress->isVisibleTo(w.get()));
  EXPECT_EQ(w->AnalysisProgress->maximum(), 0);
  EXPECT_TRUE(w->AnalysisCancelButton->isVisibleTo(w.get()));
  EXPECT_TRUE(w->AnalysisCancelButton->isEnabled());
  EXPECT_FALSE(w->BootstrapButton->isEnabled());
  QDir().mkpath(QStringLiteral(ALPHACALC_SCREENSHOTS));
  EXPECT_TRUE(w->grab().save(QStringLiteral(ALPHACALC_SCREENSHOTS "/item_window_computing.png")));

  w->AnalysisCancelButton->click();
  EXPECT_FALSE(w->AnalysisRunning());
  EXPECT_FALSE(w->AnalysisCancelButton->isVisibleTo(w.get()));
  EXPECT_DOUBLE_EQ(w->LevelBox->value(), 95.0);
  // The cancelled analysis ends on its own; its result is dropped.
  m_gate->Open();
  m_gate->WaitForEnded(1);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(Tsv(w->Analysis()), before);
  EXPECT_EQ(CoefficientCells(*w), cellsBefore);
  EXPECT_EQ(w->Analysis().level, 0.95L);
  EXPECT_TRUE(w->BootstrapButton->isEnabled());
}

TEST_F(BackgroundAnalysis, TheNewestRequestIsShownAsTheSynchronousAnalysisHasIt) {
  std::unique_ptr<ItemAnalysisWindow> w = NewWindow();
  AskForLevel(*w, 90.0, 1);
  AskForLevel(*w, 80.0, 2);
  m_gate->Open();
  w->WaitForAnalysis();
  m_gate->WaitForEnded(2);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->AnalysisRunning());
  EXPECT_FALSE(w->AnalysisProgress->isVisibleTo(w.get()));
  AnalysisOptions expected;
  expected.level = 0.80L;
  const ItemAnalysis synchronous = Analysed(m_fixture, expected);
  EXPECT_EQ(w->Analysis().level, synchronous.level);
  EXPECT_EQ(Tsv(w->Analysis()), Tsv(synchronous));
  EXPECT_DOUBLE_EQ(w->LevelBox->value(), 80.0);
}

TEST_F(BackgroundAnalysis, AWindowClosedWhileItRunsGoesAtOnceAndDropsTheResult) {
  std::unique_ptr<ItemAnalysisWindow> w = NewWindow();
  AskForLevel(*w, 90.0, 1);
  w.reset();
  // Gone without waiting for the analysis, which still waits at the gate.
  {
    const std::lock_guard<std::mutex> lock(m_gate->mutex);
    EXPECT_EQ(m_gate->ended, 0);
  }
  m_gate->Open();
  m_gate->WaitForEnded(1);
  QCoreApplication::processEvents();
  // Its result, had it been posted to the window gone, would crash here.
  QCoreApplication::processEvents();
}

} // namespace
} // namespace alphacalc
