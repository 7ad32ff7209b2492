#include "items/document/item_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "documents/apa_numbers.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/worksheet_items.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "textio/translations.h"

// The paragraph of methods and results in both languages, worded as a paper words it, its numbers
// those of the same analysis' JSON output (and, for the model's fit, lavaan's: the JSON has none).
namespace alphacalc {
namespace {

QJsonObject JsonOf(const ItemAnalysis& analysis) {
  TextSettings settings;
  settings.decimalSeparator = QLatin1Char('.');
  return QJsonDocument::fromJson(
             ItemAnalysisLines(analysis, ItemsFormat::Json, settings).join(QString()).toUtf8())
      .object();
}

QJsonObject ReadJson(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

QString Bounded(const QJsonValue& value) {
  return ApaBounded(value.toDouble(), 2);
}

QString Interval(const QJsonObject& interval) {
  return QStringLiteral("[%1, %2]").arg(Bounded(interval["lower"]), Bounded(interval["upper"]));
}

// %1 ω, %2 its interval, %3 α, %4 its interval (Feldt), from the JSON; a wording may leave any out.
QString Filled(const char* wording, const QJsonObject& json) {
  const QJsonObject omega = json["coefficients"].toObject()["omega"].toObject();
  return QString::fromUtf8(wording)
      .replace(QStringLiteral("%1"), Bounded(omega["total"]))
      .replace(QStringLiteral("%2"), Interval(omega["ci"].toObject()))
      .replace(QStringLiteral("%3"), Bounded(json["alpha"]))
      .replace(QStringLiteral("%4"), Interval(json["alpha_ci"].toObject()));
}

ItemAnalysis Analysed(const QString& path, const QStringList& reversed, MissingData missing) {
  TextSettings settings;
  settings.decimalSeparator = QLatin1Char('.');
  const Worksheet sheet = ImportDataFile(path, settings);
  std::vector<int> columns;
  for (int j = 1; j < sheet.ColCount(); ++j)
    columns.push_back(j);
  ReliabilityRequest request;
  if (!reversed.isEmpty()) {
    request.reverse = ReverseItems::Listed;
    request.reverseLabels = reversed;
  }
  return AnalyseWorksheetItems(sheet, columns, missing, 0.95L, settings, request);
}

TEST(MethodsParagraph, IsWordedInEitherLanguageWithTheNumbersOfTheAnalysis) {
  int argc = 1;
  char name[] = "methods_paragraph_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  // bfi's conscientiousness items keyed as psych's bfi.keys, complete rows; lavaan's fit of the
  // one-factor model to the same matrix (tests/reliability/reference/model_fixtures.R), rounded by
  // hand: chisq 164.8930 (df 5), CFI .93704, RMSEA .108689, its 90% interval .094792 to .123246.
  const QJsonObject lavaan =
      ReadJson(testing_files::FixtureOf("reliability", "model_bfi_conscientious.json"))["fit"].toObject();
  ASSERT_EQ(lavaan["df"].toInt(), 5);
  const ItemAnalysis conscientious =
      Analysed(testing_files::FixtureOf("reliability", "bfi_C.csv"), {"C4", "C5"}, MissingData::Listwise);
  // Two items: no one-factor model, alpha alone. Three items of a matrix file without the number of
  // observations: omega without an interval, no fit, alpha without its interval.
  const ItemAnalysis two =
      Analysed(testing_files::FixtureOf("items", "two_items.csv"), {}, MissingData::Error);
  TextSettings settings;
  settings.decimalSeparator = QLatin1Char('.');
  const ItemAnalysis matrix = AnalyseCovarianceFile(testing_files::FixtureOf("covariance", "items3.txt"),
                                                    std::nullopt, 0.95L, settings);

  const struct {
    const char* name;
    const ItemAnalysis* analysis;
    const char* english;
    const char* japanese;
  } cases[] = {
      {"bfi conscientiousness", &conscientious,
       "Internal consistency of the five items was estimated with McDonald's ω from a one-factor model "
       "fitted "
       "by maximum likelihood (χ²(5) = 164.89, CFI = .937, RMSEA = .109, 90% CI [.095, .123]): ω = %1, 95% "
       "CI "
       "%2; Cronbach's α = %3, 95% CI %4 (Feldt).",
       "5項目の内的一貫性を，最尤法で推定した1因子モデル（χ²(5) = 164.89，CFI = .937，RMSEA = .109，90% CI "
       "[.095, .123]）による McDonald の ω で推定した。ω = %1，95% CI %2，Cronbach の α = %3，95% CI "
       "%4（Feldt）であった。"},
      {"two items", &two,
       "Internal consistency of the two items was estimated with Cronbach's α: α = %3, 95% CI %4 (Feldt).",
       "2項目の内的一貫性を Cronbach の α で推定した。α = %3，95% CI %4（Feldt）であった。"},
      {"matrix without observations", &matrix,
       "Internal consistency of the three items was estimated with McDonald's ω from a one-factor model "
       "fitted "
       "by maximum likelihood: ω = %1; Cronbach's α = %3.",
       "3項目の内的一貫性を，最尤法で推定した1因子モデルによる McDonald の ω で推定した。ω = %1，Cronbach の "
       "α = "
       "%3であった。"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const QJsonObject json = JsonOf(*each.analysis);
    Translations translations;
    ASSERT_TRUE(translations.Install(QStringLiteral("en")));
    EXPECT_EQ(PlainText(MethodsParagraph(*each.analysis).runs), Filled(each.english, json));
    EXPECT_EQ(DocumentLanguage(), QStringLiteral("en"));
    translations.Install(QStringLiteral("ja"));
    EXPECT_EQ(PlainText(MethodsParagraph(*each.analysis).runs), Filled(each.japanese, json));
    EXPECT_EQ(DocumentLanguage(), QStringLiteral("ja"));
  }
}

} // namespace
} // namespace alphacalc
