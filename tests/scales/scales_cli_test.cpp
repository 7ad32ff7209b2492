#include "cli/cli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "datafiles/spreadsheet_import.h"
#include "items/item_report.h"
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

  // A JSON value as the outputs render it.
  static std::string Rendered(const QJsonValue& value) { return JsonText(value).toStdString(); }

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
  // columns, member for member (the answers' shares included), after its name, its items and its
  // row of the scales' table.
  ASSERT_EQ(
      Run({"items", "bfi_complete.csv", "items.json", "--columns", "N1,N2, N3,N4,N5", "--format", "json"},
          &message),
      0)
      << message.toStdString();
  std::string items = Content("items.json");
  ASSERT_EQ(items.rfind("{\"items\": 5, ", 0), 0u);
  items = items.substr(std::string("{\"items\": 5, ").size());
  items.resize(items.size() - 2); // the CR LF line end; the closing brace closes the scale's object
  const QJsonObject scale = document["scales"].toArray()[3].toObject();
  const std::string row =
      "{\"label\": \"N5\", \"reversed\": false}], \"score_mean\": " + Rendered(scale["score_mean"]) +
      ", \"score_sd\": " + Rendered(scale["score_sd"]) + ", \"omega\": " + Rendered(scale["omega"]) + ", ";
  EXPECT_NE(text.find(row + items), std::string::npos) << row + items;
  EXPECT_EQ(scale["omega"].toDouble(),
            scale["coefficients"].toObject()["omega"].toObject()["total"].toDouble());

  // The same bytes on one thread as on the machine's cores.
  ASSERT_EQ(Run({"scales", "bfi_complete.csv", "one.json", "--keys", "bfi.keys", "--format", "json",
                 "--threads", "1"},
                &message),
            0)
      << message.toStdString();
  EXPECT_EQ(Content("one.json"), text);
}

// The scales' table of the report and of CSV carries each scale's omega; two items have none ("—",
// empty). Omega of the three outgoing items from lavaan (tests/scales/fixtures/two_items.json).
TEST_F(ScalesCliTest, TheScalesTableCarriesOmegaUndefinedForTwoItems) {
  const QStringList keys{"--scale", "pair: -A1 A2", "--scale", "outgoing: E3 E4 -E1"};
  QString message;
  ASSERT_EQ(Run(QStringList{"scales", "bfi_complete.csv", "out.txt"} + keys, &message), 0)
      << message.toStdString();
  const QStringList report = QString::fromStdString(Content("out.txt")).split("\r\n");
  const qsizetype heading =
      report.indexOf(QRegularExpression("^ *尺度 *項目数 .*クロンバックのα係数 *ω \\(全体\\)$"));
  ASSERT_GT(heading, 0) << Content("out.txt");
  // The dash takes two of the field's 15 columns.
  EXPECT_TRUE(report[heading + 1].endsWith("             —")) << report[heading + 1].toStdString();
  // 0.656908076 to the report's seven places.
  EXPECT_TRUE(report[heading + 2].endsWith(" 0.6569081")) << report[heading + 2].toStdString();

  ASSERT_EQ(Run(QStringList{"scales", "bfi_complete.csv", "out.csv", "--format", "csv"} + keys, &message), 0)
      << message.toStdString();
  const QStringList csv = QString::fromStdString(Content("out.csv")).split("\r\n");
  EXPECT_EQ(csv[0], "scale,items,observations,dropped,score_mean,score_sd,alpha,omega");
  EXPECT_TRUE(csv[1].startsWith("pair,2,2436,0,") && csv[1].endsWith(",")) << csv[1].toStdString();
  EXPECT_NEAR(csv[2].section(',', 7).toDouble(), 0.656908076256409, 1e-6) << csv[2].toStdString();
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

// The workbook: the sheet "尺度" with the scales' table and the three tables, against R
// (tests/scales/fixtures/bfi_listwise.json: psych's alpha, lavaan's omega, plain R for the scores
// and correlations of listwise deletion per scale), then each scale's item analysis; the scores
// as a workbook of their own.
TEST_F(ScalesCliTest, WritesTheWorkbookAndTheScoresAsNumbers) {
  QString message;
  ASSERT_EQ(Run({"scales", "bfi.csv", "out.xlsx", "--keys", "bfi.keys", "--missing", "listwise", "--format",
                 "xlsx", "--scores", "scores.XLSX"},
                &message),
            0)
      << message.toStdString();
  QFile file(Fixture("bfi_listwise.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
  const TextSettings settings{CodePage::Utf8(), QLatin1Char('.')};
  const auto near = [](const QString& cell, const QJsonValue& value, const std::string& what) {
    if (value.isNull()) {
      EXPECT_EQ(cell, "") << what;
      return;
    }
    bool ok = false;
    EXPECT_NEAR(cell.toDouble(&ok), value.toDouble(), 1e-9) << what << ": " << cell.toStdString();
    EXPECT_TRUE(ok) << what;
  };

  EXPECT_EQ(XlsxSheetNames(QDir::current().filePath("out.xlsx")),
            (QStringList{"尺度", "agree", "conscientious", "extraversion", "neuroticism", "openness"}));
  const Worksheet table = ImportDataFile(QDir::current().filePath("out.xlsx"), settings, "尺度");
  EXPECT_EQ(table.Cell(1, 1), "尺度");
  EXPECT_EQ(table.Cell(7, 1), "ω (全体)");
  const QJsonArray scales = expected["scales"].toArray();
  for (int s = 0; s < 5; ++s) {
    const QJsonObject e = scales[s].toObject();
    const std::string name = e["name"].toString().toStdString();
    EXPECT_EQ(table.Cell(1, s + 2), e["name"].toString());
    near(table.Cell(2, s + 2), e["items"], name + " items");
    near(table.Cell(3, s + 2), e["observations"], name + " observations");
    near(table.Cell(4, s + 2), e["score_mean"], name + " score mean");
    near(table.Cell(5, s + 2), e["score_sd"], name + " score SD");
    near(table.Cell(6, s + 2), e["alpha"], name + " alpha");
    if (!e["omega_heywood"].toBool()) near(table.Cell(7, s + 2), e["omega"], name + " omega");
  }
  // Each table after an empty row: its title, the scales' names, a row per scale or item.
  int row = 7;
  for (const char* key : {"scale_correlations", "corrected_correlations", "item_scale_correlations"}) {
    EXPECT_EQ(table.Cell(1, row), "") << key;
    EXPECT_FALSE(table.Cell(1, row + 1).isEmpty()) << key;
    EXPECT_EQ(table.Cell(2, row + 2), "agree") << key;
    row += 3;
    const QJsonArray rows = expected[key].toArray();
    for (qsizetype u = 0; u < rows.size(); ++u, ++row) {
      for (int s = 0; s < 5; ++s)
        near(table.Cell(s + 2, row), rows[u].toArray()[s], std::string(key) + " row " + std::to_string(u));
    }
  }
  EXPECT_EQ(table.Cell(1, row - 1), "O5");
  EXPECT_EQ(table.RowCount() - 1, row - 1);

  // A scale's sheet is its item analysis as `items --format xlsx` lays it out.
  const Worksheet agree = ImportDataFile(QDir::current().filePath("out.xlsx"), settings, "agree");
  EXPECT_EQ(agree.Cell(1, 4), "クロンバックのα係数");
  near(agree.Cell(2, 4), scales[0].toObject()["alpha"], "agree's sheet alpha");
  EXPECT_EQ(agree.Cell(1, 13), "A1");

  // The scores: observation 66 has no agree or neuroticism score (its A2 and N4 are missing).
  const Worksheet scores = ImportDataFile(QDir::current().filePath("scores.XLSX"), settings);
  EXPECT_EQ(scores.Cell(1, 1), "observation");
  EXPECT_EQ(scores.Cell(6, 1), "openness");
  ASSERT_EQ(scores.RowCount() - 2, 2800);
  const QJsonArray means = expected["mean_scores"].toArray();
  for (int i = 1; i <= 2800; ++i) {
    EXPECT_EQ(scores.Cell(1, i + 1), QString::number(i));
    for (int s = 0; s < 5; ++s)
      near(scores.Cell(s + 2, i + 1), means[i - 1].toArray()[s], "score of observation " + std::to_string(i));
  }
  EXPECT_EQ(scores.Cell(2, 67), "");
}

// Sheets are named after the scales within Excel's rules: no : \ / ? * [ ], at most 31
// characters, no two alike but for case (the summary's "尺度" included).
TEST_F(ScalesCliTest, NamesTheSheetsAsExcelAllows) {
  QString message;
  ASSERT_EQ(Run({"scales", "bfi.csv", "out.xlsx", "--missing", "listwise", "--format", "xlsx", "--scale",
                 "a/b: A1 A2", "--scale", "A_B: A3 A4", "--scale", "尺度: A5 C1", "--scale",
                 "'quoted' [x]: C2 C3", "--scale", "\"0123456789012345678901234567890123456789\": C4 C5"},
                &message),
            0)
      << message.toStdString();
  EXPECT_EQ(
      XlsxSheetNames(QDir::current().filePath("out.xlsx")),
      (QStringList{"尺度", "a_b", "A_B (2)", "尺度 (2)", "quoted' _x_", "0123456789012345678901234567890"}));
}

// Nothing is written when a file cannot be: an existing output stays as it was.
TEST_F(ScalesCliTest, AWorkbookThatCannotBeCompletedChangesNothing) {
  testing_files::Write("out.xlsx", "earlier");
  QString message;
  EXPECT_EQ(Run({"scales", "bfi.csv", "out.xlsx", "--keys", "bfi.keys", "--missing", "listwise", "--format",
                 "xlsx", "--scores", "no such folder/scores.xlsx"},
                &message),
            1);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(Content("out.xlsx"), "earlier");
  EXPECT_EQ(Run({"scales", "bfi.csv", "out.txt", "--keys", "bfi.keys", "--missing", "listwise", "--scores",
                 "no such folder/scores.xlsx"},
                &message),
            1);
  EXPECT_FALSE(QFile::exists("out.txt"));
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
      {{}, 2, "scales には --keys か --scale のどちらか一方を指定してください"},
      {{"--keys", "bfi.keys", "--scale", "a: A1 A2"},
       2,
       "scales には --keys か --scale のどちらか一方を指定してください"},
      {{"--keys", "bfi.keys", "--matrix"}, 2, "usage: "},
      {{"--keys", "bfi.keys", "--format", "xml"}, 2, "--format の値が正しくありません"},
      {{"--keys", "bfi.keys", "--range", "6,1"}, 2, "--range の値が正しくありません"},
      {{"--keys", "bfi.keys", "--out-of-range", "missing"}, 2, "--out-of-range は --range と一緒に使います"},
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

// A declared range: the report says it beside the reflection it gives, and each scale's item
// analysis lists its items' answers outside it, in every format.
TEST_F(ScalesCliTest, EachScaleListsItsAnswersOutsideTheDeclaredRange) {
  testing_files::Write("typed.csv", "a,b,c,d\n1,2,3,4\n2,7,3,3\n3,3,4,2\n4,5,0,1\n5,4,5,2\n1,2,2,4\n");
  const QStringList keys{"--scale", "x: a b -d", "--scale", "y: b c", "--range", "1,5"};
  QString message;
  ASSERT_EQ(Run(QStringList{"scales", "typed.csv", "out.txt"} + keys, &message), 0) << message.toStdString();
  const QStringList report = QString::fromStdString(Content("out.txt")).split("\r\n");
  // 1 + 5, where the answers' own ends would give 0 + 7.
  EXPECT_EQ(report.mid(5, 2),
            (QStringList{"逆転項目 = (最大値 + 最小値) − 値、最大値 + 最小値 = 6", "回答の範囲 = 1 ～ 5"}));
  const qsizetype x = report.indexOf("尺度 ＝ x: a b -d");
  const qsizetype y = report.indexOf("尺度 ＝ y: b c");
  ASSERT_TRUE(x > 0 && y > x);
  // Each item analysis opens with its title, a blank line, the range and what was done with the
  // answers outside it, then their count.
  EXPECT_EQ(report.mid(x + 2, 10).indexOf("範囲外の回答の数 =        1"), 4);
  EXPECT_EQ(report.mid(y + 2, 10).indexOf("範囲外の回答の数 =        2"), 4);
  EXPECT_TRUE(report.mid(y + 2, 12).contains("              c              4              0"));

  ASSERT_EQ(Run(QStringList{"scales", "typed.csv", "out.json", "--format", "json", "--out-of-range",
                            "missing", "--missing", "listwise"} +
                    keys,
                &message),
            0)
      << message.toStdString();
  const QJsonArray scales = Json("out.json")["scales"].toArray();
  // x loses observation 2 (b's 7), y also observation 4 (c's 0).
  EXPECT_EQ(scales[0]["observations"].toInt(), 5);
  EXPECT_EQ(scales[1]["observations"].toInt(), 4);
  EXPECT_EQ(scales[1]["out_of_range"].toArray().size(), 2);
  EXPECT_EQ(scales[1]["out_of_range"][1].toObject(),
            (QJsonObject{{"item", "c"}, {"observation", 4}, {"value", 0}}));
  EXPECT_TRUE(scales[0]["out_of_range_as_missing"].toBool());

  ASSERT_EQ(Run(QStringList{"scales", "typed.csv", "out.csv", "--format", "csv"} + keys, &message), 0)
      << message.toStdString();
  const QStringList csv = QString::fromStdString(Content("out.csv")).split("\r\n");
  EXPECT_EQ(csv.count("item,observation,value"), 2);
  EXPECT_EQ(csv.count("b,2,7"), 2) << "b is an item of both scales";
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
      {{"items", "bfi.csv", "out.txt", "--columns", "A1,A2", "--matrix"},
       2,
       "--columns は --matrix ではなくデータファイルに"},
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
