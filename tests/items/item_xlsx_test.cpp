// The item analysis as a workbook: the figures a spreadsheet computes with, checked against the
// reference values of tests/items/reference/items_reference.py (worked_example.expected.json).
#include "items/item_xlsx.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "datafiles/import_formats.h"
#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};

// Takes the column before the row, both counted from 1. A cell that is not a number, an empty one
// included, is reported with its place and text, and 0 is returned, so the caller's own comparison
// still runs.
double Number(const Worksheet& sheet, int col, int row) {
  bool ok = false;
  const double value = sheet.Cell(col, row).toDouble(&ok);
  EXPECT_TRUE(ok) << "cell " << col << "," << row << ": " << sheet.Cell(col, row).toStdString();
  return value;
}

// The tolerance is relative for figures above 1 in size and a flat 1e-12 below: 3.5 may be off by
// 3.5e-12, 0.2 by 1e-12. The floor of 1 keeps an expected 0 from demanding exact equality.
void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

// A workbook keeps a number in 16 significant digits (libxlsxwriter's rendering).
void ExpectSame(double actual, double expected, const std::string& what) {
  // Rounding to 16 digits shifts a value by at most 5e-16 of itself, which the 1e-15 covers. The
  // tolerance has no floor, so an expected 0 must come back as exactly 0.
  EXPECT_NEAR(actual, expected, 1e-15 * std::abs(expected)) << what;
}

TEST(ItemXlsx, HoldsTheScaleFiguresAndTheItemTableAsNumbers) {
  QTemporaryDir dir;
  const QString output = dir.filePath("items.xlsx");
  QString message;
  // Fatal on failure, since everything after it reads the workbook written here; the message tells
  // why the command refused.
  ASSERT_EQ(RunCli({"items", testing_files::Fixture("worked_example.csv"), output, "--format", "xlsx"}, kUtf8,
                   &message),
            0)
      << message.toStdString();
  QFile file(testing_files::Fixture("worked_example.expected.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();

  // The workbook read back: row 1 of the worksheet is the sheet's first row.
  const Worksheet sheet = ImportDataFile(output, kUtf8);
  // The order is that of the sheet's rows: the loop below counts up one row per entry, so a figure
  // added to the sheet needs its entry at the same place here.
  const struct {
    const char* title;
    double value;
  } figures[] = {
      {"項目数", expected["items"].toDouble()},
      {"観測数", expected["observations"].toDouble()},
      {"除外した観測数", expected["dropped"].toDouble()},
      {"クロンバックのα係数", expected["alpha"].toDouble()},
      {"標準化α係数", expected["standardized_alpha"].toDouble()},
      {"項目間相関の平均", expected["mean_inter_item_r"].toDouble()},
      {"α係数の 95% 信頼区間 (Feldt) 下限", expected["alpha_ci"]["lower"].toDouble()},
      {"α係数の 95% 信頼区間 (Feldt) 上限", expected["alpha_ci"]["upper"].toDouble()},
      {"尺度得点の平均", expected["scale_mean"].toDouble()},
      {"尺度得点の標準偏差", expected["scale_sd"].toDouble()},
  };
  // After the ten figures this stands at 11, the empty row; the column titles are then row 12 and
  // the items start at row 13.
  int row = 1;
  for (const auto& figure : figures) {
    EXPECT_EQ(sheet.Cell(1, row), QString::fromUtf8(figure.title));
    ExpectClose(Number(sheet, 2, row), figure.value, figure.title);
    ++row;
  }
  // An empty row, the column titles, one row per item.
  EXPECT_EQ(sheet.Cell(1, row), "");
  ++row;
  EXPECT_EQ(sheet.Cell(1, row), "項目");
  // The last of the six statistics: keys[0] is read from column 2 and keys[5] from column 7.
  EXPECT_EQ(sheet.Cell(7, row), "削除時標準化α");
  const char* keys[] = {"mean", "sd", "r", "r_drop", "alpha_if_deleted", "std_alpha_if_deleted"};
  for (const QJsonValue& item : expected["item_statistics"].toArray()) {
    // Advanced before use, so that after the loop it still stands on the last item's row, which
    // the closing check compares with.
    ++row;
    EXPECT_EQ(sheet.Cell(1, row), item["label"].toString());
    for (int k = 0; k < 6; ++k)
      ExpectClose(Number(sheet, k + 2, row), item[keys[k]].toDouble(), keys[k]);
  }
  // RowCount is one more than the last filled row, so equality means that nothing follows the item
  // table when no range is declared.
  EXPECT_EQ(sheet.RowCount() - 1, row);
}

// The reliability figures in the workbook are those of the JSON output of the same analysis, to
// the last bit of the double: the further item columns, then the coefficient sheet.
TEST(ItemXlsx, HoldsTheReliabilityFiguresAsNumbers) {
  QTemporaryDir dir;
  const QString data = testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_C.csv"));
  // Shared by both runs: the bootstrap intervals of the two outputs can only be compared when the
  // resamples and the seed are the same.
  const QStringList options{"--missing", "listwise", "--reverse", "auto", "--bootstrap", "30", "--seed", "5"};
  QString message;
  ASSERT_EQ(RunCli(QStringList{"items", data, dir.filePath("items.xlsx"), "--format", "xlsx"} + options,
                   kUtf8, &message),
            0)
      << message.toStdString();
  ASSERT_EQ(RunCli(QStringList{"items", data, dir.filePath("items.json"), "--format", "json"} + options,
                   kUtf8, &message),
            0)
      << message.toStdString();
  QFile file(dir.filePath("items.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();

  const Worksheet items = ImportDataFile(dir.filePath("items.xlsx"), kUtf8);
  // Looked up by its title instead of counted from the figures above it; the bound ends the search
  // if the title is absent.
  int heading = 1;
  while (heading <= items.RowCount() && items.Cell(1, heading) != "項目")
    ++heading;
  const char* titles[] = {"削除時ω", "削除時λ2", "削除時λ6", "削除時GLB", "第1主成分負荷", "逆転"};
  // The columns after the seven of the plain table: titles[0] in column 8 up to titles[5] in
  // column 13.
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(items.Cell(8 + c, heading), QString::fromUtf8(titles[c]));
  // One key fewer than there are titles: column 13 holds a word, not a number, and is checked
  // apart.
  const char* keys[] = {"omega_if_deleted", "lambda2_if_deleted", "lambda6_if_deleted", "glb_if_deleted",
                        "pc1_loading"};
  const QJsonArray statistics = json["item_statistics"].toArray();
  // Without this an empty array would let the loop below pass with nothing compared.
  ASSERT_EQ(statistics.size(), 5);
  const QStringList reversed = QStringList{"C4", "C5"};
  for (int j = 0; j < statistics.size(); ++j) {
    const int row = heading + 1 + j;
    const QString label = statistics[j]["label"].toString();
    EXPECT_EQ(items.Cell(1, row), label);
    for (int c = 0; c < 5; ++c)
      ExpectSame(Number(items, 8 + c, row), statistics[j][keys[c]].toDouble(), keys[c]);
    // A reversed item carries the word itself, any other an empty cell.
    EXPECT_EQ(items.Cell(13, row), reversed.contains(label) ? "逆転" : "") << j;
  }

  // The third argument names the sheet to read; the item table came from the call without it.
  const Worksheet coefficients =
      ImportDataFile(dir.filePath("items.xlsx"), kUtf8, QStringLiteral("信頼性係数"));
  EXPECT_EQ(coefficients.Cell(1, 1), "係数");
  EXPECT_EQ(coefficients.Cell(4, 1), "下限 (95%)");
  // The row of a coefficient by its name and the start of its method (none: an empty cell).
  const auto row = [&](const char* name, const char* method) {
    // A coefficient can have several rows, one per method, as omega has for the delta method and
    // the bootstrap, so the name alone does not settle the row.
    const QString start = QString::fromUtf8(method);
    for (int r = 2; r <= coefficients.RowCount(); ++r) {
      const QString cell = coefficients.Cell(6, r);
      // Every text starts with the empty string, so an empty method has to be matched by an empty
      // cell; startsWith alone could take GLB's bootstrap row for its plain one.
      if (coefficients.Cell(1, r) == QString::fromUtf8(name) &&
          (start.isEmpty() ? cell.isEmpty() : cell.startsWith(start)))
        return r;
    }
    // The lambda returns a value, which rules out a fatal assertion; it reports the missing row
    // and falls back on the title row, so the remaining cells are still checked.
    ADD_FAILURE() << name << " " << method;
    return 1;
  };
  const QJsonObject raw = json["coefficients"].toObject();
  const QJsonObject standardized = json["standardized_coefficients"].toObject();
  // Column 2 is the raw coefficient, 3 the standardized one, 4 and 5 the lower and upper ends of
  // an interval. The entry GLB, bootstrap, 5 thus finds GLB's bootstrap row and compares its upper
  // end with element 1 of the JSON pair. Five items split into two and three in 10 ways, hence the
  // method text of the split-half minimum.
  const struct {
    const char* name;
    const char* method;
    int column;
    double expected;
  } cells[] = {
      {"λ2", "", 2, raw["lambda2"].toDouble()},
      {"λ2", "", 3, standardized["lambda2"].toDouble()},
      {"λ6", "", 2, raw["lambda6"].toDouble()},
      {"GLB", "", 2, raw["glb"].toDouble()},
      {"GLB", "", 3, standardized["glb"].toDouble()},
      {"折半係数の最小 (β)", "10 通りの折半", 2, raw["split_half"]["min"].toDouble()},
      {"ω (全体) [一因子モデル]", "デルタ法", 2, raw["omega"]["total"].toDouble()},
      {"ω (全体) [一因子モデル]", "デルタ法", 4, raw["omega"]["ci"]["lower"].toDouble()},
      {"ω (全体) [一因子モデル]", "デルタ法", 5, raw["omega"]["ci"]["upper"].toDouble()},
      {"α係数 (λ3)", "Duhachek", 4, json["alpha_ci_duhachek"]["lower"].toDouble()},
      {"α係数 (λ3)", "Duhachek", 5, json["alpha_ci_duhachek"]["upper"].toDouble()},
      {"ω (全体) [一因子モデル]", "ブートストラップ", 4,
       json["bootstrap"]["intervals"]["omega"][0].toDouble()},
      {"ω (全体) [一因子モデル]", "ブートストラップ", 5,
       json["bootstrap"]["intervals"]["omega"][1].toDouble()},
      {"GLB", "ブートストラップ", 5, json["bootstrap"]["intervals"]["glb"][1].toDouble()},
  };
  for (const auto& cell : cells) {
    ExpectSame(Number(coefficients, cell.column, row(cell.name, cell.method)), cell.expected,
               std::string(cell.name) + " " + cell.method + " column " + std::to_string(cell.column));
  }
  // The items reversed follow the table.
  bool named = false;
  // The line's row is not fixed, so the whole sheet is searched for the exact text, and one hit is
  // kept.
  for (int r = 2; r <= coefficients.RowCount(); ++r)
    named = named || coefficients.Cell(1, r) == "逆転した項目: C4, C5";
  EXPECT_TRUE(named);
}

// If the file can't be opened the failure is recorded and an empty object returned; the caller's
// check of the eigenvalue count then stops the test.
QJsonObject ReliabilityReference(const QString& name) {
  QFile file(testing_files::FixtureOf(QStringLiteral("reliability"), name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Beside the coefficients, the eigenvalues with how many exceed 1, the items suggested for
// reversing, and per item the one-factor model's figures and the answers: bfi's conscientiousness
// items (listwise, C4 and C5 reversed) against psych (psych_fixtures.R: eigenvalues, shares) and
// lavaan (omega_fixtures.R: loadings, residual variances) under tests/reliability/reference.
TEST(ItemXlsx, HoldsTheEigenvaluesTheSuggestionAndTheItemsModelFiguresAndAnswers) {
  QTemporaryDir dir;
  const QString data = testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_C.csv"));
  QString message;
  ASSERT_EQ(RunCli({"items", data, dir.filePath("items.xlsx"), "--format", "xlsx", "--missing", "listwise",
                    "--reverse", "auto"},
                   kUtf8, &message),
            0)
      << message.toStdString();
  const QJsonObject psych = ReliabilityReference(QStringLiteral("bfi_C_keyed.json"));
  const QJsonObject lavaan = ReliabilityReference(QStringLiteral("omega_bfi_conscientiousness.json"));
  const Worksheet sheet = ImportDataFile(dir.filePath("items.xlsx"), kUtf8, QStringLiteral("信頼性係数"));
  // Gives the first row whose first cell is exactly the title. A missing title is reported and row
  // 1 returned, which the order checks below then tend to catch as well.
  const auto rowOf = [&](const QString& title) {
    for (int r = 1; r <= sheet.RowCount(); ++r) {
      if (sheet.Cell(1, r) == title) return r;
    }
    ADD_FAILURE() << title.toStdString();
    return 1;
  };
  // The items reversed, then those suggested, after the notes.
  const int reversed = rowOf(QStringLiteral("逆転した項目: C4, C5"));
  EXPECT_EQ(sheet.Cell(1, reversed + 1), "逆転の提案 (元の項目の第1主成分への負荷量が負): C4, C5 (適用済み)");

  const int eigenvalues = rowOf(QStringLiteral("相関行列の固有値"));
  EXPECT_GT(eigenvalues, reversed + 1);
  const QJsonArray expected = psych["eigenvalues"].toArray();
  ASSERT_EQ(expected.size(), 5);
  // One eigenvalue per item, in columns 2 to 6 and in the order of the reference; the tolerance is
  // relative to each value.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Number(sheet, 2 + i, eigenvalues), expected[i].toDouble(), 1e-9 * expected[i].toDouble());
  }
  // Five items have five eigenvalues, so the row must end at column 6.
  EXPECT_EQ(sheet.Cell(7, eigenvalues), "");
  // 2.42 only, by psych's values.
  EXPECT_EQ(sheet.Cell(1, eigenvalues + 1), "1 を超える固有値の数");
  EXPECT_EQ(Number(sheet, 2, eigenvalues + 1), 1);

  const int heading = rowOf(QStringLiteral("項目"));
  EXPECT_GT(heading, eigenvalues + 1);
  const QStringList titles{"項目",         "ω負荷量",      "残差分散",     "欠測",         "回答の分布 1",
                           "回答の分布 2", "回答の分布 3", "回答の分布 4", "回答の分布 5", "回答の分布 6"};
  for (int c = 0; c < titles.size(); ++c)
    EXPECT_EQ(sheet.Cell(c + 1, heading), titles[c]) << c;
  // The titles fill columns 1 to 10; an eleventh would mean an answer column beyond 6.
  EXPECT_EQ(sheet.Cell(titles.size() + 1, heading), "");
  const QJsonArray answers = psych["frequencies"].toArray();
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    const int row = heading + 1 + j;
    EXPECT_EQ(sheet.Cell(1, row), lavaan["items"][j].toString());
    // The tolerances below are shares of the reference values, which must therefore be positive: a
    // loading left negative in the reference would give a negative tolerance and fail.
    const double loading = lavaan["loadings"][j].toDouble();
    const double residual = lavaan["residual_variances"][j].toDouble();
    EXPECT_NEAR(Number(sheet, 2, row), loading, 1e-6 * loading);
    EXPECT_NEAR(Number(sheet, 3, row), residual, 1e-6 * residual);
    // Shares are counts over counts: psych's to its 15 digits.
    const QJsonObject item = answers[j].toObject();
    EXPECT_NEAR(Number(sheet, 4, row), item["missing"].toDouble(), 1e-14);
    for (int v = 0; v < 6; ++v) {
      // Ties the share to its column before comparing: v = 0 is answer 1 in column 5, v = 5 is
      // answer 6 in column 10.
      ASSERT_EQ(item["values"][v].toInt(), v + 1);
      EXPECT_NEAR(Number(sheet, 5 + v, row), item["shares"][v].toDouble(), 1e-14) << v;
    }
  }
  // The fifth item's row is the last one filled.
  EXPECT_EQ(sheet.RowCount() - 1, heading + 5);
}

// A declared range under the item table: its ends as numbers, what was done with an answer outside
// it, how many there were, then each (the worked example's Q1 2 in observation 1 and Q3 6 in
// observation 3 lie outside 2.5 to 5, by hand).
TEST(ItemXlsx, HoldsTheDeclaredRangeAndTheAnswersOutsideIt) {
  QTemporaryDir dir;
  const QString output = dir.filePath("items.xlsx");
  QString message;
  // No --out-of-range is given, so the answers outside the range are listed but stay in the
  // analysis.
  ASSERT_EQ(RunCli({"items", testing_files::Fixture("worked_example.csv"), output, "--format", "xlsx",
                    "--range", "2.5,5"},
                   kUtf8, &message),
            0)
      << message.toStdString();
  const Worksheet sheet = ImportDataFile(output, kUtf8);
  // The ten figures, an empty row, the titles, three items, an empty row.
  const int range = 1 + 10 + 1 + 1 + 3 + 1;
  EXPECT_EQ(sheet.Cell(1, range - 2), "Q3");
  EXPECT_EQ(sheet.Cell(1, range), "回答の範囲");
  // Both ends have exact binary values, so plain equality holds after the round trip.
  EXPECT_EQ(Number(sheet, 2, range), 2.5);
  EXPECT_EQ(Number(sheet, 3, range), 5);
  EXPECT_EQ(sheet.Cell(1, range + 1), "範囲外の回答の扱い");
  EXPECT_EQ(sheet.Cell(2, range + 1), "そのまま分析する");
  EXPECT_EQ(sheet.Cell(1, range + 2), "範囲外の回答の数");
  EXPECT_EQ(Number(sheet, 2, range + 2), 2);
  // The list's titles stand in row 21, two rows below the count in row 19.
  EXPECT_EQ(sheet.Cell(1, range + 4), "項目");
  EXPECT_EQ(sheet.Cell(2, range + 4), "観測番号");
  EXPECT_EQ(sheet.Cell(3, range + 4), "値");
  // Compared as text: item, observation number and the answer as given.
  EXPECT_EQ((QStringList{sheet.Cell(1, range + 5), sheet.Cell(2, range + 5), sheet.Cell(3, range + 5)}),
            (QStringList{"Q1", "1", "2"}));
  EXPECT_EQ((QStringList{sheet.Cell(1, range + 6), sheet.Cell(2, range + 6), sheet.Cell(3, range + 6)}),
            (QStringList{"Q3", "3", "6"}));
  // Two answers lie outside, so the list and the sheet end at row 23.
  EXPECT_EQ(sheet.RowCount() - 1, range + 6);
}

} // namespace
} // namespace alphacalc
