// The thread count a front end gives reaches every parallel part of the item analysis: the means
// and covariances, the fits of the scales without an item and the bootstrap; the figures are the
// same on any count.
#include "items/item_analysis.h"
#include "items/item_inputs.h"

#include <algorithm>
#include <random>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/thread_count.h"
#include "cli/cli.h"
#include "items/item_report.h"
#include "support/files.h"
#include "support/started_threads.h"
#include "support/worksheet_grid.h"

namespace alphacalc {
namespace {

using testing_threads::MostThreadsStartedBy;

// Answers of one factor: observation i's answer to item j is its common part plus noise, 1..7.
ObservationMatrix FactorAnswers(int N, int k) {
  std::mt19937 random(20261219);
  ObservationMatrix x(N, k);
  for (int i = 0; i < N; ++i) {
    const int common = static_cast<int>(random() % 4);
    for (int j = 0; j < k; ++j)
      x.Append(static_cast<long double>(1 + common + static_cast<int>(random() % 4)));
  }
  return x;
}

Worksheet FactorSheet(int N, int k) {
  const ObservationMatrix x = FactorAnswers(N, k);
  QStringList labels;
  for (int j = 1; j <= k; ++j)
    labels << QStringLiteral("Q%1").arg(j);
  std::vector<QStringList> rows;
  for (int i = 1; i <= N; ++i) {
    QStringList row;
    for (int j = 1; j <= k; ++j)
      row << QString::number(static_cast<int>(x(i, j)));
    rows.push_back(row);
  }
  return testing_grid::DataSheet(labels, rows);
}

std::string Json(const ItemAnalysis& analysis, const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("analysis.json"));
  SaveItemAnalysis(analysis, path, ItemsFormat::Json, TextSettings{CodePage::Utf8(), QLatin1Char('.')});
  return testing_files::Content(path);
}

// Ten items, no bootstrap: on one thread nothing is started; on four, the fits of the scales
// without an item (ten of them, one after another on each thread) run on three more.
TEST(ItemThreads, TheFitsOfObservationsRunOnTheThreadsGiven) {
  const int N = 300, k = 10;
  const ObservationMatrix x = FactorAnswers(N, k);
  std::vector<QString> labels;
  for (int j = 1; j <= k; ++j)
    labels.push_back(QStringLiteral("Q%1").arg(j));
  QTemporaryDir dir;
  std::string outputs[2];
  int started[2] = {};
  for (int run = 0; run < 2; ++run) {
    const int threads = run == 0 ? 1 : 4;
    ItemAnalysis analysis;
    started[run] = MostThreadsStartedBy(
        [&] { analysis = AnalyseObservations(x, N, 0, labels, 0.95L, {}, nullptr, threads); });
    ASSERT_TRUE(analysis.reliability.omega.total.has_value());
    outputs[run] = Json(analysis, dir);
  }
  EXPECT_EQ(started[0], 0);
  EXPECT_GE(started[1], 3);
  EXPECT_EQ(outputs[0], outputs[1]);
}

// Three items and a bootstrap: the means, covariances and fits of three items start at most three
// threads more, so four workers at once are the bootstrap's.
TEST(ItemThreads, TheRequestsThreadsReachTheBootstrapOfAWorksheet) {
  const Worksheet sheet = FactorSheet(200, 3);
  const TextSettings settings{CodePage::Utf8(), QLatin1Char('.')};
  QTemporaryDir dir;
  std::string outputs[2];
  int started[2] = {};
  for (int run = 0; run < 2; ++run) {
    ReliabilityRequest request;
    request.bootstrap = 100;
    request.seed = 5;
    request.threads = run == 0 ? 1 : 4;
    ItemAnalysis analysis;
    started[run] = MostThreadsStartedBy(
        [&] { analysis = AnalyseWorksheet(sheet, MissingData::Error, 0.95L, settings, request); });
    ASSERT_TRUE(analysis.bootstrap.has_value());
    outputs[run] = Json(analysis, dir);
  }
  // One worker draws the resamples while the caller waits for it.
  EXPECT_EQ(started[0], 1);
  EXPECT_GE(started[1], 4);
  EXPECT_EQ(outputs[0], outputs[1]);
}

// --threads on the command line is the count the analysis runs on.
TEST(ItemThreads, TheCommandLinesThreadsReachTheAnalysis) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("survey.csv"));
  {
    const Worksheet sheet = FactorSheet(200, 3);
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "Q1,Q2,Q3\n";
    for (int i = 2; i < sheet.RowCount(); ++i)
      text += (sheet.Cell(1, i) + "," + sheet.Cell(2, i) + "," + sheet.Cell(3, i) + "\n").toUtf8();
    file.write(text);
  }
  int started[2] = {};
  for (int run = 0; run < 2; ++run) {
    const QString threads = run == 0 ? QStringLiteral("1") : QStringLiteral("4");
    QString message;
    int status = -1;
    started[run] = MostThreadsStartedBy([&] {
      status = RunCli({"items", data, dir.filePath("out" + threads), "--bootstrap", "100", "--seed", "5",
                       "--threads", threads, "--encoding", "UTF-8"},
                      TextSettings(), &message);
    });
    ASSERT_EQ(status, 0) << message.toStdString();
  }
  EXPECT_EQ(started[0], 1);
  EXPECT_GE(started[1], 4);
  EXPECT_EQ(testing_files::Content(dir.filePath("out1")), testing_files::Content(dir.filePath("out4")));
}

} // namespace
} // namespace alphacalc
