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
#include "support/files.h"
#include "support/qt_printers.h"
#include "worksheet/import.h"

namespace alphacalc {
namespace {

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};

double Number(const Worksheet& sheet, int col, int row) {
  bool ok = false;
  const double value = sheet.Cell(col, row).toDouble(&ok);
  EXPECT_TRUE(ok) << "cell " << col << "," << row << ": " << sheet.Cell(col, row).toStdString();
  return value;
}

void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

TEST(ItemXlsx, HoldsTheScaleFiguresAndTheItemTableAsNumbers) {
  QTemporaryDir dir;
  const QString output = dir.filePath("items.xlsx");
  QString message;
  ASSERT_EQ(RunCli({"items", testing_files::Fixture("worked_example.csv"), output, "--format", "xlsx"}, kUtf8,
                   &message),
            0)
      << message.toStdString();
  QFile file(testing_files::Fixture("worked_example.expected.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();

  // The workbook read back: row 1 of the worksheet is the sheet's first row.
  const Worksheet sheet = ImportDataFile(output, kUtf8);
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
  EXPECT_EQ(sheet.Cell(7, row), "削除時標準化α");
  const char* keys[] = {"mean", "sd", "r", "r_drop", "alpha_if_deleted", "std_alpha_if_deleted"};
  for (const QJsonValue& item : expected["item_statistics"].toArray()) {
    ++row;
    EXPECT_EQ(sheet.Cell(1, row), item["label"].toString());
    for (int k = 0; k < 6; ++k)
      ExpectClose(Number(sheet, k + 2, row), item[keys[k]].toDouble(), keys[k]);
  }
  EXPECT_EQ(sheet.RowCount() - 1, row);
}

} // namespace
} // namespace alphacalc
