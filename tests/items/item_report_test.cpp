#include "items/item_report.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "items/item_inputs.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "worksheet/csv.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};

ItemAnalysis Analysed(const char* csv, long double level = 0.95L) {
  Worksheet sheet;
  sheet.Initialise();
  ImportCsvFile(sheet, Fixture(QString::fromUtf8(csv)), TextSettings{CodePage::Utf8(), QLatin1Char('.')});
  return AnalyseWorksheet(sheet, MissingData::Listwise, level, kUtf8);
}

TEST(ItemReportTest, JsonKeepsTheKeysInTheirOrderAndEveryNumberReadsBackToTheSameDouble) {
  const ItemAnalysis a = Analysed("two_items.csv");
  const std::string json = ItemAnalysisLines(a, ItemsFormat::Json, kUtf8).join(QString()).toStdString();
  const std::string shape = QString::fromStdString(json)
                                .replace(QRegularExpression(R"(-?[0-9][0-9.eE+-]*)"), "#")
                                .replace(QRegularExpression(R"("label": "[^"]*")"), R"("label": "L")")
                                .toStdString();
  // The item analysis's own members, then those of the reliability figures in their agreed order:
  // coefficients (omega with its model and that model's fit), standardized_coefficients,
  // alpha_ci_duhachek, keys, eigenvalues, omega_hierarchical,
  // notes (two items: omega needs three, so one note), and the items' new members after theirs.
  const std::string item =
      R"({"label": "L", "mean": #, "sd": #, "r": #, "r_drop": #, "alpha_if_deleted": null, )"
      R"("std_alpha_if_deleted": null, "omega_if_deleted": null, "lambda#_if_deleted": null, )"
      R"("lambda#_if_deleted": null, "glb_if_deleted": null, "pc#_loading": #, "frequencies": {)";
  const std::string lambdas = R"("lambda#": #, "lambda#": #, "lambda#": #, "lambda#": #, "lambda#": #, )"
                              R"("lambda#": #, "split_half": {"max": #, "min": #, "mean": #, "splits": #, )"
                              R"("exhaustive": true}, "glb": #)";
  EXPECT_EQ(
      shape.substr(0, shape.find(R"(, "notes": [)")),
      R"({"items": #, "observations": #, "dropped": #, "alpha": #, "standardized_alpha": #, )"
      R"("mean_inter_item_r": #, "scale_mean": #, "scale_sd": #, )"
      R"("alpha_ci": {"level": #, "lower": #, "upper": #, "method": "feldt"}, "item_statistics": [)" +
          item + R"("#": #, "#": #, "#": #, "#": #, "#": #, "missing": #}}, )" + item +
          R"("#": #, "#": #, "#": #, "#": #, "missing": #}}], )" + R"("coefficients": {)" + lambdas +
          R"(, "omega": {"total": null, "loadings": [], "residual_variances": [], "heywood": false, )"
          R"("ci": {"level": #, "lower": null, "upper": null, "method": "delta"}, "model": "one_factor", )"
          R"("fit": {"chisq": null, "df": null, "pvalue": null, "cfi": null, "tli": null, "rmsea": null, )"
          R"("rmsea_ci": [null,null], "rmsea_pvalue": null, "srmr": null, "largest_residuals": []}}}, )"
          R"("standardized_coefficients": {)" +
          lambdas +
          R"(}, )"
          R"("alpha_ci_duhachek": {"level": #, "lower": #, "upper": #, "method": "duhachek", "ase": #}, )"
          R"("keys": {"pc#_loadings": [#,#], "suggested_reverse": [], "reversed": []}, )"
          R"("eigenvalues": [#,#], )"
          R"("omega_hierarchical": {"model": "schmid_leiman", "factors": #, "omega_h": null, )"
          R"("omega_total": null, "ecv": null, "general_loadings": [], "group_loadings": [], )"
          R"("group_omega": [], "key": []})");
  EXPECT_NE(shape.find(R"(, "notes": [")"), std::string::npos);
  EXPECT_EQ(shape.substr(shape.size() - 3), R"("]})") << "notes end the document";

  // Each figure's text is the double nearest to the extended result, and no longer than needed.
  const std::pair<const char*, OptionalReal> figures[] = {
      {"\"alpha\": ", a.alpha},  {"\"scale_sd\": ", a.scaleSd}, {"\"lower\": ", a.ciLower},
      {"\"r\": ", a.items[0].r}, {"\"sd\": ", a.items[0].sd},   {"\"level\": ", a.level}};
  for (const auto& [key, value] : figures) {
    const std::size_t at = json.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const char* text = json.c_str() + at + std::strlen(key);
    char* end = nullptr;
    EXPECT_EQ(std::strtod(text, &end), static_cast<double>(*value)) << key;
    const std::string digits(text, static_cast<std::size_t>(end - text));
    EXPECT_NE(std::strtod(digits.substr(0, digits.size() - 1).c_str(), nullptr), static_cast<double>(*value))
        << key << " " << digits << " is longer than needed";
  }
  EXPECT_NE(json.find("\"level\": 0.95,"), std::string::npos);
  EXPECT_NE(json.find("\"items\": 2, \"observations\": 5, \"dropped\": 0,"), std::string::npos);
}

TEST(ItemReportTest, JsonOfAMatrixWithoutObservationsHasNullsWhereNothingIsKnown) {
  const ItemAnalysis a =
      AnalyseCovarianceFile(testing_files::FixtureOf("covariance", "items3.txt"), std::nullopt, 0.95L, kUtf8);
  const QString json = ItemAnalysisLines(a, ItemsFormat::Json, kUtf8).join(QString());
  for (const char* part : {"\"observations\": null", "\"scale_mean\": null", "\"lower\": null",
                           "\"upper\": null", "\"label\": \"Var1\", \"mean\": null, \"sd\": 1,"}) {
    EXPECT_TRUE(json.contains(QString::fromUtf8(part))) << part;
  }
}

TEST(ItemReportTest, CsvHasItsHeaderOneLinePerItemQuotedLabelsAndEmptyUndefinedFields) {
  ItemAnalysis a = Analysed("two_items.csv");
  a.items[0].label = QStringLiteral("A, \"first\"");
  const QStringList all = ItemAnalysisLines(a, ItemsFormat::Csv, kUtf8);
  // The item table first, up to the first blank line.
  const QStringList lines = all.mid(0, all.indexOf(QString()));
  ASSERT_EQ(lines.size(), 3);
  // The item analysis's own columns, then those of the reliability figures.
  EXPECT_EQ(lines[0], "label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted,omega_if_deleted,lambda2_"
                      "if_deleted,lambda6_if_deleted,glb_if_deleted,pc1_loading,reversed");
  // Reference values of tests/items/reference/items_reference.py (two_items.expected.json).
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"A, \"\"first\"\"\",3,1.5811388300841898,")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("B,3.8,1.7888543819998317,")));
  const QStringList fields = lines[1].split(QLatin1Char(','));
  ASSERT_EQ(fields.size(), 14) << "13 columns, the label's comma inside its quotes";
  // Alpha if deleted is undefined for two items, and so are the other figures without an item.
  for (int column : {6, 7, 8, 9, 10, 11})
    EXPECT_EQ(fields[column], QString()) << column;
  EXPECT_EQ(fields[13], "0") << "not reversed";

  // Then the scale figures, the coefficients and the intervals, each a table after a blank line.
  // By hand: A = 1..5, B = 2 2 5 4 6: variances 2.5 and 3.2, covariance 2.5, alpha =
  // 2 (1 - 5.7 / 10.7) = 10 / 10.7; lambda3 is alpha.
  const auto table = [&all](const QString& header) {
    QMap<QString, QStringList> rows;
    for (qsizetype i = all.indexOf(header) + 1; i > 0 && i < all.size() && !all[i].isEmpty(); ++i) {
      QStringList fields = all[i].split(QLatin1Char(','));
      rows.insert(fields[0] + (fields.size() > 4 ? QLatin1Char('/') + fields[1] : QString()), fields.mid(1));
    }
    return rows;
  };
  const QMap<QString, QStringList> figures = table("figure,value");
  EXPECT_EQ(figures["items"], QStringList{"2"});
  EXPECT_EQ(figures["observations"], QStringList{"5"});
  EXPECT_EQ(figures["dropped"], QStringList{"0"});
  ASSERT_EQ(figures["alpha"].size(), 1);
  EXPECT_NEAR(figures["alpha"][0].toDouble(), 10 / 10.7, 1e-15);
  EXPECT_NEAR(figures["scale_mean"].value(0).toDouble(), 6.8, 1e-15);
  const QMap<QString, QStringList> coefficients = table("coefficient,raw,standardized");
  ASSERT_EQ(coefficients["lambda3"].size(), 2);
  EXPECT_NEAR(coefficients["lambda3"][0].toDouble(), 10 / 10.7, 1e-12);
  EXPECT_TRUE(coefficients.contains("glb") && coefficients.contains("omega"));
  const QMap<QString, QStringList> intervals = table("interval,method,level,lower,upper");
  EXPECT_EQ(intervals.keys(), (QStringList{"alpha/duhachek", "alpha/feldt", "omega/delta"}));
  EXPECT_EQ(intervals["alpha/feldt"].value(1), "0.95");
}

TEST(ItemReportTest, TextReportGivesTheScaleFiguresTheItemTableAndTheFlags) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("items.txt"));
  // The comma as decimal separator reaches the general and fixed renderings, not the alpha fields.
  const TextSettings settings{CodePage::Cp932(), QLatin1Char(',')};
  SaveItemAnalysis(Analysed("worked_example.csv"), path, ItemsFormat::Text, settings);
  const std::string bytes = Content(path);
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "lines end in CR LF";
  const QStringList lines = testing_files::ReportLines(path);
  // Figures by hand: alpha 3/14; Q1 mean 3.5, SD sqrt(5/3), alpha without Q1 8/11; the Feldt bounds
  // from the printed F table (see item_analysis_test.cpp) and the reference script.
  for (const char* line : {
           "項目数 =        3",
           "観測数 =        4",
           "除外した観測数 =        0",
           "クロンバックのα係数 =  0.21429",
           "α係数の 95% 信頼区間 (Feldt) = -4.18477 ～  0.94668",
           "尺度得点の平均 =             12",
           "             Q1            3,5     1,29099445      0,4780914     -0,1348400      0,7272727      "
           "0,7748518",
           "             Q2              4    0,816496581      0,9449112      0,8660254     -1,3333333     "
           "-1,3333333",
       }) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
  }
  // Q1's loading on the first principal component is negative (-0.171048690822178, R psych's
  // principal() in tests/reliability/fixtures/worked_example.json) and Q1's deletion raises alpha.
  const qsizetype reversed = lines.indexOf(QStringLiteral("逆転項目の可能性 (第1主成分の負荷量が負) ＝"));
  ASSERT_GE(reversed, 0);
  EXPECT_EQ(lines[reversed + 2], QStringLiteral("             Q1     -0,1710487"));
  EXPECT_EQ(lines[reversed + 3], QString());
  const qsizetype raises = lines.indexOf(QStringLiteral("削除するとα係数が上がる項目 (削除時α係数) ＝"));
  ASSERT_GE(raises, 0);
  EXPECT_EQ(lines.mid(raises + 2, 3),
            (QStringList{QStringLiteral("             Q1      0,7272727"),
                         QStringLiteral("             Q3      0,4444444"), QString()}));
}

// Three items answered 1 to 5 but for b's 7 (observation 2), c's 0 (observation 4) and c's 9.5 in
// observation 6, which listwise deletion leaves out; analysed with the range 1 to 5 declared.
ItemAnalysis WithAnswersOutside(bool asMissing, QChar separator = QLatin1Char('.')) {
  Worksheet sheet;
  sheet.Initialise();
  sheet.SetColCount(4);
  sheet.SetRowCount(9);
  const char* const rows[][3] = {{"a", "b", "c"}, {"1", "2", "3"}, {"2", "7", "3"},  {"3", "3", "4"},
                                 {"4", "5", "0"}, {"5", "4", "5"}, {"2", "", "9.5"}, {"1", "1", "2"}};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 3; ++c) {
      QString text = QString::fromUtf8(rows[r][c]);
      sheet.SetCell(c + 1, r + 1, text.replace(QLatin1Char('.'), separator));
    }
  }
  ReliabilityRequest request;
  request.range = AnswerRange{1, 5};
  request.outOfRangeAsMissing = asMissing;
  return AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, TextSettings{CodePage::Utf8(), separator},
                          request);
}

TEST(ItemReportTest, EveryOutputGivesTheDeclaredRangeAndTheAnswersOutsideBeforeTheFigures) {
  // The report: the range first, then each answer outside (item, observation, value as typed, in
  // the user's decimal separator), right-justified in the table's 15 columns, a full-width
  // character taking two.
  const QChar comma = QLatin1Char(',');
  const QStringList text = ItemAnalysisLines(WithAnswersOutside(false, comma), ItemsFormat::Text,
                                             TextSettings{CodePage::Utf8(), comma});
  EXPECT_EQ(text.mid(0, 13),
            (QStringList{"項目分析 ＝", "", "回答の範囲 = 1 ～ 5", "範囲外の回答の扱い = そのまま分析する",
                         "範囲外の回答の数 =        3", "", "           項目       観測番号             値",
                         "              b              2              7",
                         "              c              4              0",
                         "              c              6            9,5", "", "項目数 =        3",
                         "観測数 =        6"}));
  const QStringList missing = ItemAnalysisLines(WithAnswersOutside(true), ItemsFormat::Text, kUtf8);
  EXPECT_EQ(missing[3], "範囲外の回答の扱い = 欠測として扱う");
  EXPECT_TRUE(missing.contains("観測数 =        4")) << "observations 2, 4 and 6 left out";

  const QStringList csv = ItemAnalysisLines(WithAnswersOutside(true), ItemsFormat::Csv, kUtf8);
  ASSERT_GT(csv.size(), 1 + 3 + 8);
  EXPECT_EQ(csv[12], "") << "the scale figures follow";
  EXPECT_EQ(csv.mid(4, 8),
            (QStringList{"", "range_min,range_max,out_of_range_as_missing,out_of_range_count", "1,5,1,3", "",
                         "item,observation,value", "b,2,7", "c,4,0", "c,6,9.5"}));

  const QString json = ItemAnalysisLines(WithAnswersOutside(false), ItemsFormat::Json, kUtf8).join(QString());
  EXPECT_TRUE(json.startsWith(
      R"({"items": 3, "observations": 6, "dropped": 1, "range": [1,5], "out_of_range_as_missing": false, )"
      R"("out_of_range_count": 3, "out_of_range": [{"item": "b", "observation": 2, "value": 7}, )"
      R"({"item": "c", "observation": 4, "value": 0}, {"item": "c", "observation": 6, "value": 9.5}], )"
      R"("alpha": )"))
      << json.left(400).toStdString();

  // Without a range, no output says anything of one.
  const ItemAnalysis none = Analysed("worked_example.csv");
  for (const ItemsFormat format : {ItemsFormat::Text, ItemsFormat::Csv, ItemsFormat::Json}) {
    const QString all = ItemAnalysisLines(none, format, kUtf8).join(QLatin1Char('\n'));
    for (const char* word : {"回答の範囲", "範囲外", "\"range\"", "range_min", "out_of_range"})
      EXPECT_FALSE(all.contains(QString::fromUtf8(word))) << word;
  }
}

TEST(ItemReportTest, AnswersOutsideBeyondTheFirstThousandAreCountedAndTheListSaysSo) {
  ItemAnalysis a = WithAnswersOutside(false);
  a.outOfRangeCount = 1500;
  const QStringList text = ItemAnalysisLines(a, ItemsFormat::Text, kUtf8);
  EXPECT_EQ(text.mid(4, 2), (QStringList{"範囲外の回答の数 =     1500", "(最初の 3 件を示します)"}));
  EXPECT_TRUE(ItemAnalysisLines(a, ItemsFormat::Csv, kUtf8).contains("1,5,0,1500"));
}

TEST(ItemReportTest, AnAnswerBeyondADoublesRangeIsEmptyInCsvAndNullInJson) {
  ItemAnalysis a = WithAnswersOutside(false);
  a.outOfRange[0].value = 1e4000L;
  EXPECT_TRUE(ItemAnalysisLines(a, ItemsFormat::Csv, kUtf8).contains("b,2,"));
  EXPECT_TRUE(ItemAnalysisLines(a, ItemsFormat::Json, kUtf8)
                  .join(QString())
                  .contains(R"({"item": "b", "observation": 2, "value": null})"));
  EXPECT_TRUE(ItemAnalysisLines(a, ItemsFormat::Text, kUtf8)
                  .contains("              b              2         1E4000"));
}

TEST(ItemReportTest, UndefinedFiguresAreDashesInTheReportAndEmptyInTheClipboardTable) {
  const ItemAnalysis a = Analysed("two_items.csv");
  const QStringList lines = ItemAnalysisLines(a, ItemsFormat::Text, kUtf8);
  // The dash takes two of a field's 15 columns.
  EXPECT_TRUE(lines.contains(QStringLiteral("              A              3     1.58113883      0.9667365    "
                                            "  0.8838835             —             —")));
  const QStringList tsv = ItemTableTsv(a).split(QLatin1Char('\n'));
  EXPECT_EQ(tsv[0], ItemTableTitles().join(QLatin1Char('\t')));
  EXPECT_TRUE(tsv[1].startsWith(QStringLiteral("A\t3\t1.5811388300841898\t")));
  EXPECT_TRUE(tsv[1].endsWith(QStringLiteral("\t\t")));
  // The CP932 report writes the dash as that code page's dash.
  EXPECT_EQ(CodePage::Cp932().Encode(u"—"), "\x81\x5c");
}

} // namespace
} // namespace alphacalc

namespace alphacalc {
namespace {

// The clipboard's copy of the whole analysis, without a window: the score as the items' mean only
// when asked for, every figure in its shortest text.
TEST(ItemAnalysisTsvTest, CarriesTheScoreAsTheItemsMeanOnlyWhenAskedFor) {
  const ItemAnalysis a = Analysed("worked_example.csv");
  // By hand: the totals 9, 13, 14, 12 have mean 12 and SD sqrt(14 / 3); over three items 4 and
  // sqrt(14 / 3) / 3.
  const auto figure = [](const QString& tsv, const QString& title) -> std::optional<double> {
    for (const QString& line : tsv.split(QLatin1Char('\n'))) {
      const QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() == 2 && fields[0] == title) return fields[1].toDouble();
    }
    return std::nullopt;
  };
  const QString sum = ItemAnalysisTsv(a, false, QLatin1Char('.'));
  const QString mean = ItemAnalysisTsv(a, true, QLatin1Char('.'));
  EXPECT_EQ(figure(sum, "尺度得点の平均"), 12.0);
  EXPECT_EQ(figure(mean, "尺度得点の平均"), 12.0);
  EXPECT_FALSE(figure(sum, "尺度得点 (項目の平均) の平均"));
  EXPECT_EQ(figure(mean, "尺度得点 (項目の平均) の平均"), 4.0);
  ASSERT_TRUE(figure(mean, "尺度得点 (項目の平均) の標準偏差"));
  EXPECT_NEAR(*figure(mean, "尺度得点 (項目の平均) の標準偏差"), std::sqrt(14.0 / 3.0) / 3.0, 1e-15);
  // Alpha's row a method each, Feldt's with the standardized figure; alpha = 3/14 by hand.
  const QStringList alpha = mean.split(QLatin1Char('\n')).filter(QRegularExpression("^α係数 \\(λ3\\)\t"));
  ASSERT_EQ(alpha.size(), 2) << "Feldt's and Duhachek's, no bootstrap run";
  EXPECT_NEAR(alpha[0].split('\t')[1].toDouble(), 3.0 / 14.0, 1e-15);
  EXPECT_TRUE(alpha[0].endsWith("\tFeldt"));
  EXPECT_EQ(alpha[1].split('\t')[2], "") << "standardized once";
}

} // namespace
} // namespace alphacalc
