#include "cli/cli.h"

#include <regex>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;

class ScalesCliTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    for (const char* name : {"bfi_complete.csv", "bfi.csv", "bfi.keys", "mixed_range.csv"})
      QFile::copy(Fixture(name), name);
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."}, TextSettings(), message);
  }
  static QJsonObject Json(const QString& path) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(Content(path)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Content(path);
    return document.object();
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

// The JSON document: the scales, each with its name, its keyed items and the members of the item
// analysis of its items as `items --columns` writes them, then the three tables.
TEST_F(ScalesCliTest, JsonHoldsEachScalesItemAnalysisAndTheTables) {
  QString message;
  ASSERT_EQ(
      Run({"scales", "bfi_complete.csv", "out.json", "--keys", "bfi.keys", "--format", "json"}, &message), 0)
      << message.toStdString();
  const std::string text = Content("out.json");
  EXPECT_EQ(
      text.rfind("{\"scales\": [{\"name\": \"agree\", \"items\": [{\"label\": \"A1\", \"reversed\": true}, "
                 "{\"label\": \"A2\", \"reversed\": false}, ",
                 0),
      0u)
      << text.substr(0, 200);
  const QJsonObject document = Json("out.json");
  EXPECT_EQ(document.keys(), (QStringList{"corrected_correlations", "item_scale_correlations",
                                          "scale_correlations", "scales"}));
  EXPECT_EQ(document["scales"].toArray().size(), 5);
  EXPECT_EQ(document["item_scale_correlations"].toArray().size(), 25);
  EXPECT_EQ(document["item_scale_correlations"].toArray()[0].toArray().size(), 5);
  EXPECT_EQ(document["scale_correlations"].toArray()[2].toArray()[2].toDouble(), 1.0);

  // Neuroticism keys no item the other way: its object is that of the item analysis of its
  // columns, member for member, after its name and items, but for the answers' shares, which a
  // scale's analysis does not count (null).
  ASSERT_EQ(
      Run({"items", "bfi_complete.csv", "items.json", "--columns", "N1,N2, N3,N4,N5", "--format", "json"},
          &message),
      0)
      << message.toStdString();
  std::string items = Content("items.json");
  ASSERT_EQ(items.rfind("{\"items\": 5, ", 0), 0u);
  items = items.substr(std::string("{\"items\": 5, ").size());
  items.resize(items.size() - 2); // the CR LF line end; the closing brace closes the scale's object
  items = std::regex_replace(items, std::regex("\"frequencies\": \\{[^}]*\\}"), "\"frequencies\": null");
  const std::string neuroticism = "{\"label\": \"N5\", \"reversed\": false}], " + items;
  EXPECT_NE(text.find(neuroticism), std::string::npos) << neuroticism;
}

TEST_F(ScalesCliTest, WritesTheScoresAsCsvMeansOrSumsEmptyWhereAnObservationHasNone) {
  QString message;
  ASSERT_EQ(Run({"scales", "bfi.csv", "out.txt", "--keys", "bfi.keys", "--missing", "listwise", "--scores",
                 "scores.csv"},
                &message),
            0)
      << message.toStdString();
  const QStringList lines = QString::fromStdString(Content("scores.csv")).split("\r\n");
  ASSERT_EQ(lines.size(), 2800 + 2); // the heading, the observations, the last line end
  EXPECT_EQ(lines[0], "observation,agree,conscientious,extraversion,neuroticism,openness");
  // Observation 1 (R's bfi[1, ]) and observation 66, whose A2 and N4 are missing.
  EXPECT_EQ(lines[1], "1,4,2.8,3.8,2.8,3");
  EXPECT_EQ(lines[66], "66,,5,2.6,,4.8");
  EXPECT_NE(Content("out.txt").find("尺度得点 = 項目の平均"), std::string::npos);

  ASSERT_EQ(Run({"scales", "bfi.csv", "-", "--scale", "agree: -A1 A2 A3 A4 A5", "--scale", "calm: -N1 -N2",
                 "--missing", "listwise", "--scores", "sums.csv", "--totals", "--format", "csv"},
                &message),
            0)
      << message.toStdString();
  const QStringList sums = QString::fromStdString(Content("sums.csv")).split("\r\n");
  EXPECT_EQ(sums[0], "observation,agree,calm");
  // 7 - 2 + 4 + 3 + 4 + 4 and 7 - 3 + 7 - 4.
  EXPECT_EQ(sums[1], "1,20,7");
}

TEST_F(ScalesCliTest, RefusesBadDefinitionsAndUsageWritingNothing) {
  testing_files::Write("unknown.keys", "agree: -A1 A2\r\nother: A3 X9\r\n");
  testing_files::Write("twice.keys", "a: A1 A2\nb: A3 A4\na: A5 A1\n");
  const struct {
    QStringList arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"--keys", "unknown.keys"}, 1, "2 行目: 項目 \"X9\" はデータの変数ラベルにありません."},
      {{"--keys", "twice.keys"}, 1, "3 行目: 尺度名 \"a\" は 1 行目 でも使われています."},
      {{"--scale", "a: A1"}, 1, "--scale 1 番目: 尺度 \"a\" の項目が 2 つ未満です."},
      {{"--scale", "a: A1 A2", "--scale", "b A3 A4"}, 1, "--scale 2 番目: 尺度の定義は"},
      {{"--keys", "missing.keys"}, 1, ""},
      {{"--scale", "a: A1 A2", "--missing", "error"}, 1, "データ・エラー ===> 66 番目 - 第 2 変数"},
      {{}, 2, "scales takes either --keys or --scale"},
      {{"--keys", "bfi.keys", "--scale", "a: A1 A2"}, 2, "scales takes either --keys or --scale"},
      {{"--keys", "bfi.keys", "--matrix"}, 2, "usage: "},
      {{"--keys", "bfi.keys", "--format", "xml"}, 2, "--format needs one of its values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QString message;
    EXPECT_EQ(
        Run(QStringList{"scales", "bfi.csv", "out.txt", "--scores", "scores.csv"} + c.arguments, &message),
        c.status);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_FALSE(QFile::exists("out.txt"));
    EXPECT_FALSE(QFile::exists("scores.csv"));
  }
}

TEST_F(ScalesCliTest, ItemsTakesTheColumnsNamedAndOnlyThem) {
  const struct {
    QStringList arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"items", "bfi.csv", "out.txt", "--columns", "A1,X9"},
       1,
       "--columns: 項目 \"X9\" はデータの変数ラベルにありません."},
      {{"items", "bfi.csv", "out.txt", "--keys", "bfi.keys"}, 2, "usage: "},
      {{"items", "bfi.csv", "out.txt", "--columns", "A1,A2", "--matrix"}, 2, "--columns needs a data file"},
      {{"raw", "bfi.csv", "out.txt", "--columns", "A1,A2"}, 2, "usage: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), c.status);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_FALSE(QFile::exists("out.txt"));
  }
  // Z, a column no scale names, holds 100 everywhere; the analysis of the others does not see it.
  QString message;
  ASSERT_EQ(Run({"items", "mixed_range.csv", "out.json", "--columns", "X3,X1", "--format", "json"}, &message),
            0);
  const QJsonObject analysis = Json("out.json");
  EXPECT_EQ(analysis["items"].toInt(), 2);
  EXPECT_EQ(analysis["item_statistics"].toArray()[0].toObject()["label"].toString(), "X3");
  EXPECT_EQ(analysis["item_statistics"].toArray()[1].toObject()["label"].toString(), "X1");
}

} // namespace
} // namespace alphacalc
