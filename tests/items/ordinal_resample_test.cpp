#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <Eigen/Core>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "items/figures.h"
#include "items/ordinal_analysis.h"
#include "support/files.h"

// The ordinal figures of one bootstrap resample, given how often each observation was drawn.
// Expected values: tests/reliability/reference/ordinal_fixtures.R (polycor, psych, lavaan with
// semTools), which writes tests/reliability/fixtures/ordinal/. A resample that draws every
// observation once, or every one twice, has the same two-way tables up to a factor, so the same
// thresholds, correlations and fits as the data.
namespace alphacalc {
namespace {

Eigen::MatrixXd ReadCsv(const QString& path) {
  std::ifstream in(path.toStdString());
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::vector<double> row;
    for (std::string field; std::getline(fields, field, ',');)
      row.push_back(std::stod(field));
    rows.push_back(row);
  }
  Eigen::MatrixXd data(static_cast<Eigen::Index>(rows.size()),
                       static_cast<Eigen::Index>(rows.front().size()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      data(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
  return data;
}

TEST(OrdinalResampleTest, DrawingEveryObservationOnceOrTwiceGivesTheFiguresOfR) {
  for (const char* name : {"bfi_C", "skewed", "one_category"}) {
    SCOPED_TRACE(name);
    const QString base = testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("ordinal/")) +
                         QString::fromLatin1(name);
    const Eigen::MatrixXd data = ReadCsv(base + ".csv");
    const QJsonObject expected =
        QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(base + ".json"))).object();
    const std::vector<OrdinalItem> items = OrdinalItemsOf(data, {});
    for (double times : {1.0, 2.0}) {
      const std::vector<double> figures =
          ResampledOrdinalFigures(items, Eigen::VectorXd::Constant(data.rows(), times), EmptyCells::kKeep);
      ASSERT_EQ(figures.size(), OrdinalFigureCatalogue().size());
      for (std::size_t f = 0; f < figures.size(); ++f) {
        const QJsonValue value = expected.value(QString::fromLatin1(OrdinalFigureCatalogue()[f].id));
        if (value.isNull()) {
          EXPECT_TRUE(std::isnan(figures[f])) << OrdinalFigureCatalogue()[f].id;
        } else {
          EXPECT_NEAR(figures[f], value.toDouble(), 1e-6) << OrdinalFigureCatalogue()[f].id << " x" << times;
        }
      }
    }
  }
}

// A resample without an item's highest answer has one category fewer, as its data would.
TEST(OrdinalResampleTest, ACategoryNeverDrawnDropsOut) {
  // By hand: item 0 answers 1, 2, 3; the observations of its 3 are never drawn, the others once.
  Eigen::MatrixXd data(8, 3);
  data << 1, 1, 2, 2, 2, 1, 3, 2, 2, 1, 1, 1, 2, 2, 2, 3, 1, 1, 1, 2, 1, 2, 1, 2;
  Eigen::VectorXd counts(8);
  counts << 1, 1, 0, 1, 1, 0, 1, 1;
  Eigen::MatrixXd kept(6, 3);
  kept << 1, 1, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 1, 2, 1, 2, 1, 2;
  const std::vector<double> resampled =
      ResampledOrdinalFigures(OrdinalItemsOf(data, {}), counts, EmptyCells::kKeep);
  const std::vector<OrdinalItem> keptItems = OrdinalItemsOf(kept, {});
  EXPECT_EQ(keptItems[0].Categories(), 2);
  const std::vector<double> direct = OrdinalFigureValues(AnalyseOrdinal(keptItems, {}));
  ASSERT_EQ(resampled.size(), direct.size());
  for (std::size_t f = 0; f < direct.size(); ++f) {
    if (std::isnan(direct[f]))
      EXPECT_TRUE(std::isnan(resampled[f]));
    else
      EXPECT_EQ(resampled[f], direct[f]);
  }
}

// By hand: answers with a gap, or an item of eleven answers, are refused with the user's message.
TEST(OrdinalItemsTest, GapsAndElevenAnswersAreRefused) {
  Eigen::MatrixXd gap(3, 2);
  gap << 1, 2, std::nan(""), 1, 2, 2;
  EXPECT_THROW(OrdinalItemsOf(gap, {QStringLiteral("a"), QStringLiteral("b")}), std::runtime_error);
  Eigen::MatrixXd eleven(11, 2);
  for (int i = 0; i < 11; ++i)
    eleven.row(i) << i % 2, i;
  try {
    OrdinalItemsOf(eleven, {QStringLiteral("a"), QStringLiteral("b")});
    ADD_FAILURE() << "no refusal";
  } catch (const std::runtime_error& error) {
    const QString message = QString::fromStdString(error.what());
    EXPECT_TRUE(message.contains(QStringLiteral("「b」")) && message.contains(QStringLiteral(" 11 ")))
        << error.what();
  }
}

} // namespace
} // namespace alphacalc
