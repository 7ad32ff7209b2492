#include <cmath>
#include <optional>
#include <string>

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

// The ordinal figures of alphacalc-cli items and scales. Expected values:
// tests/reliability/reference/ordinal_fixtures.R (R polycor's two-step polychoric correlations
// and thresholds, psych's alpha, splitHalf, guttman and glb.algebraic of that matrix, lavaan's
// cfa(ordered = TRUE, std.lv = TRUE) with semTools' compRelSEM), which writes each case's answers
// (CSV) and figures (JSON) under tests/reliability/fixtures/ordinal/.
namespace alphacalc {
namespace {

using testing_files::Content;

const QString kFixtures = QStringLiteral(ALPHACALC_TESTS_ROOT "/reliability/fixtures/ordinal/");

QJsonObject ReadObject(const QString& path) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(Content(path))).object();
}

std::optional<double> Optional(const QJsonValue& value) {
  return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// The same number to the tolerance, or both undefined (null).
void ExpectNear(const QJsonValue& actual, const QJsonValue& expected, double tolerance,
                const std::string& what) {
  const std::optional<double> a = Optional(actual), e = Optional(expected);
  ASSERT_EQ(a.has_value(), e.has_value()) << what;
  if (e) {
    EXPECT_NEAR(*a, *e, tolerance) << what;
  }
}

void ExpectNearArrays(const QJsonArray& actual, const QJsonArray& expected, double tolerance,
                      const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const std::string at = what + "[" + std::to_string(i) + "]";
    if (expected[i].isArray())
      ExpectNearArrays(actual[i].toArray(), expected[i].toArray(), tolerance, at);
    else
      ExpectNear(actual[i], expected[i], tolerance, at);
  }
}

class CliOrdinalTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."}, TextSettings(), message);
  }

  // The "ordinal" object of items' JSON for a fixture's answers.
  static QJsonObject OrdinalOf(const QString& name, const QStringList& more = {}) {
    QString message;
    EXPECT_EQ(
        Run(QStringList{"items", kFixtures + name + ".csv", "out.json", "--format", "json", "--ordinal"} +
                more,
            &message),
        0)
        << message.toStdString();
    return ReadObject("out.json").value("ordinal").toObject();
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

// bfi's scales (six answers), ability's items (two: tetrachoric), a very skewed item, an item with
// one answer, two items, codes with gaps between them and a table with empty cells: each figure
// as R has it, to 1e-6.
TEST_F(CliOrdinalTest, ItemsGiveTheOrdinalFiguresOfR) {
  for (const char* name : {"bfi_A", "bfi_C", "bfi_E", "bfi_N", "bfi_O", "ability", "skewed", "one_category",
                           "two_items", "gaps", "empty_cells"}) {
    SCOPED_TRACE(name);
    const QJsonObject expected = ReadObject(kFixtures + name + ".json");
    const QJsonObject ordinal = OrdinalOf(name);
    ASSERT_FALSE(ordinal.isEmpty());
    ExpectNearArrays(ordinal.value("polychoric").toArray(), expected.value("rho").toArray(), 1e-6, "rho");
    ExpectNearArrays(ordinal.value("thresholds").toArray(), expected.value("thresholds").toArray(), 1e-6,
                     "thresholds");
    for (const char* figure : {"alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent"})
      ExpectNear(ordinal.value(figure), expected.value(figure), 1e-6, figure);
  }
}

// psych's correct = 0.5: the empty cells counted as 0.5 before the thresholds and the correlation.
TEST_F(CliOrdinalTest, TheCorrectionCountsEmptyCellsAsHalf) {
  const QJsonObject expected = ReadObject(kFixtures + "empty_cells.json");
  const QJsonObject ordinal = OrdinalOf("empty_cells", {"--polychoric-correction"});
  ExpectNear(ordinal.value("polychoric").toArray()[0].toArray()[1],
             expected.value("rho_corrected").toArray()[0].toArray()[1], 1e-6, "rho_corrected");
}

// The notes say what the figures describe, then name the item with one answer.
TEST_F(CliOrdinalTest, NotesDescribeTheFiguresAndNameTheItemWithOneAnswer) {
  const QJsonArray notes = OrdinalOf("one_category").value("notes").toArray();
  ASSERT_GE(notes.size(), 3);
  EXPECT_TRUE(notes[0].toString().contains(QStringLiteral("潜在反応"))) << notes[0].toString().toStdString();
  EXPECT_TRUE(notes[1].toString().contains(QStringLiteral("尺度得点"))) << notes[1].toString().toStdString();
  EXPECT_TRUE(notes[2].toString().startsWith(QStringLiteral("K "))) << notes[2].toString().toStdString();
}

// The report and CSV give the same figures: the report to its five decimals, CSV whole.
TEST_F(CliOrdinalTest, ReportAndCsvGiveTheFigures) {
  const QJsonObject expected = ReadObject(kFixtures + "bfi_A.json");
  QString message;
  ASSERT_EQ(Run({"items", kFixtures + "bfi_A.csv", "out.txt", "--ordinal"}, &message), 0)
      << message.toStdString();
  ASSERT_EQ(Run({"items", kFixtures + "bfi_A.csv", "out.csv", "--format", "csv", "--ordinal"}, &message), 0)
      << message.toStdString();
  const QStringList report = QString::fromUtf8(Content("out.txt")).split(QStringLiteral("\r\n"));
  const QStringList csv = QString::fromUtf8(Content("out.csv")).split(QStringLiteral("\r\n"));
  const struct {
    const char* caption;
    const char* id;
  } figures[] = {{"順序α係数", "alpha"},
                 {"順序λ2", "lambda2"},
                 {"順序λ6", "lambda6"},
                 {"順序GLB", "glb"},
                 {"カテゴリカルω", "omega_categorical"},
                 {"潜在反応のω", "omega_latent"}};
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure.id);
    const double value = expected.value(figure.id).toDouble();
    const QString caption = QString::fromUtf8(figure.caption);
    const auto line = std::find_if(report.begin(), report.end(), [&](const QString& text) {
      return text.trimmed().startsWith(caption + QLatin1Char(' '));
    });
    ASSERT_NE(line, report.end());
    EXPECT_NEAR(line->mid(line->indexOf(caption) + caption.size()).trimmed().toDouble(), value, 5e-6);
    const auto table = std::find_if(csv.begin(), csv.end(), [](const QString& text) {
      return text.startsWith(QStringLiteral("ordinal_figure,"));
    });
    const auto row = std::find_if(table, csv.end(), [&](const QString& text) {
      return text.startsWith(QString::fromLatin1(figure.id) + QLatin1Char(','));
    });
    ASSERT_NE(row, csv.end());
    EXPECT_NEAR(row->section(QLatin1Char(','), 1, 1).toDouble(), value, 1e-6);
  }
}

// The bootstrap resamples the respondents and recomputes the ordinal figures: the same bytes on one
// thread and on three, an interval for each figure that holds it (bfi's agreeableness: every
// figure well defined in every resample).
TEST_F(CliOrdinalTest, TheBootstrapGivesTheOrdinalIntervalsTheSameOnAnyThreads) {
  std::string outputs[2];
  for (int threads : {1, 3}) {
    QString message;
    const QString output = QStringLiteral("boot%1.json").arg(threads);
    ASSERT_EQ(Run({"items", kFixtures + "bfi_A.csv", output, "--format", "json", "--ordinal", "--bootstrap",
                   "40", "--seed", "5", "--threads", QString::number(threads)},
                  &message),
              0)
        << message.toStdString();
    outputs[threads == 1 ? 0 : 1] = Content(output);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  const QJsonObject ordinal =
      QJsonDocument::fromJson(QByteArray::fromStdString(outputs[0])).object().value("ordinal").toObject();
  const QJsonObject intervals = ordinal.value("bootstrap").toObject();
  for (const char* figure : {"alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent"}) {
    SCOPED_TRACE(figure);
    const QJsonArray bounds = intervals.value(figure).toArray();
    ASSERT_EQ(bounds.size(), 2);
    EXPECT_LT(bounds[0].toDouble(), ordinal.value(figure).toDouble());
    EXPECT_GT(bounds[1].toDouble(), ordinal.value(figure).toDouble());
  }
}

// scales --ordinal: each scale's object holds its ordinal figures, as R has them for bfi's
// scales keyed as psych keys them.
TEST_F(CliOrdinalTest, ScalesGiveEachScalesOrdinalFigures) {
  QString message;
  ASSERT_EQ(Run({"scales", kFixtures + "bfi25.csv", "scales.json", "--format", "json", "--ordinal", "--keys",
                 QStringLiteral(ALPHACALC_TESTS_ROOT "/scales/fixtures/bfi.keys")},
                &message),
            0)
      << message.toStdString();
  const QJsonArray scales = ReadObject("scales.json").value("scales").toArray();
  ASSERT_EQ(scales.size(), 5);
  const char* const cases[] = {"bfi_A", "bfi_C", "bfi_E", "bfi_N", "bfi_O"};
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(cases[s]);
    const QJsonObject expected = ReadObject(kFixtures + cases[s] + ".json");
    const QJsonObject ordinal = scales[s].toObject().value("ordinal").toObject();
    ASSERT_FALSE(ordinal.isEmpty());
    ExpectNearArrays(ordinal.value("polychoric").toArray(), expected.value("rho").toArray(), 1e-6, "rho");
    for (const char* figure : {"alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent"})
      ExpectNear(ordinal.value(figure), expected.value(figure), 1e-6, figure);
  }
}

// scales' workbook: each scale's ordinal figures on a sheet of their own.
TEST_F(CliOrdinalTest, TheScalesWorkbookHoldsEachScalesOrdinalFigures) {
  QString message;
  ASSERT_EQ(Run({"scales", kFixtures + "bfi25.csv", "scales.xlsx", "--format", "xlsx", "--ordinal", "--keys",
                 QStringLiteral(ALPHACALC_TESTS_ROOT "/scales/fixtures/bfi.keys")},
                &message),
            0)
      << message.toStdString();
  const struct {
    const char* sheet;
    const char* fixture;
  } cases[] = {{"agree 順序尺度", "bfi_A"}, {"openness 順序尺度", "bfi_O"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const Worksheet sheet = ImportDataFile("scales.xlsx", TextSettings{CodePage::Utf8(), QLatin1Char('.')},
                                           QString::fromUtf8(c.sheet));
    const QJsonObject expected = ReadObject(kFixtures + c.fixture + ".json");
    EXPECT_NEAR(sheet.Cell(2, 2).toDouble(), expected.value("alpha").toDouble(), 1e-6);
    EXPECT_NEAR(sheet.Cell(2, 6).toDouble(), expected.value("omega_categorical").toDouble(), 1e-6);
  }
}

// The workbook's sheet "順序尺度": the figures, the thresholds and the correlations as numbers.
TEST_F(CliOrdinalTest, TheWorkbookHoldsTheOrdinalFiguresAsNumbers) {
  QString message;
  ASSERT_EQ(Run({"items", kFixtures + "bfi_A.csv", "out.xlsx", "--format", "xlsx", "--ordinal"}, &message), 0)
      << message.toStdString();
  const Worksheet sheet = ImportDataFile("out.xlsx", TextSettings{CodePage::Utf8(), QLatin1Char('.')},
                                         QStringLiteral("順序尺度"));
  const QJsonObject expected = ReadObject(kFixtures + "bfi_A.json");
  // Rows 2-7 the figures in the catalogue's order, then after a blank row the thresholds (a row an
  // item) and after another the correlations under their labels.
  const char* const ids[] = {"alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent"};
  for (int f = 0; f < 6; ++f)
    EXPECT_NEAR(sheet.Cell(2, 2 + f).toDouble(), expected.value(ids[f]).toDouble(), 1e-6) << ids[f];
  const QJsonArray thresholds = expected.value("thresholds").toArray();
  EXPECT_EQ(sheet.Cell(1, 10), QStringLiteral("A1"));
  for (int t = 0; t < 5; ++t)
    EXPECT_NEAR(sheet.Cell(2 + t, 10).toDouble(), thresholds[0].toArray()[t].toDouble(), 1e-6);
  EXPECT_EQ(sheet.Cell(3, 16), QStringLiteral("A2"));
  EXPECT_NEAR(sheet.Cell(3, 17).toDouble(), expected.value("rho").toArray()[0].toArray()[1].toDouble(), 1e-6);
}

// An item of more than ten answers is refused, the message naming it and its count.
TEST_F(CliOrdinalTest, AnItemOfElevenAnswersIsRefused) {
  std::string text = "a,b,c\n";
  for (int i = 0; i < 22; ++i)
    text += std::to_string(1 + i % 4) + "," + std::to_string(i % 11) + "," + std::to_string(1 + i % 3) + "\n";
  testing_files::Write("eleven.csv", text);
  QString message;
  EXPECT_EQ(Run({"items", "eleven.csv", "out.json", "--ordinal"}, &message), 1);
  EXPECT_TRUE(message.contains(QStringLiteral("「b」"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral(" 11 "))) << message.toStdString();
  EXPECT_FALSE(QFile::exists("out.json"));
}

TEST_F(CliOrdinalTest, OrdinalOptionsThatDoNotGoTogetherAreRefused) {
  const struct {
    QStringList arguments;
    const char* first;
  } cases[] = {
      {{"items", kFixtures + "bfi_A.csv", "out", "--matrix", "--ordinal"},
       "--ordinal は --matrix ではなくデータファイルに使います"},
      {{"items", kFixtures + "bfi_A.csv", "out", "--polychoric-correction"},
       "--polychoric-correction は --ordinal と一緒に使います"},
  };
  for (const auto& c : cases) {
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), 2);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.first))) << message.toStdString();
  }
}

} // namespace
} // namespace alphacalc
