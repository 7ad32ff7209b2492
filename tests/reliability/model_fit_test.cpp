#include "reliability/model_fit.h"
#include "reliability/omega.h"
#include "reliability/reliability.h"

#include "reliability/fit_fixture.h"
#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace alphacalc {
namespace {

using namespace reliability_fixtures;

std::vector<std::string> ModelFixtures() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ALPHACALC_TEST_DATA "/fixtures")) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("model_") || !name.ends_with(".json")) continue;
    // The cases of the one-factor fit: those lavaan fitted, and the scale of two items it cannot.
    const Json fixture = ReadJson(entry.path().string());
    if (fixture.get_child_optional("fit") || fixture.get_child("items").size() == 2) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Json Fixture(const std::string& name) {
  return ReadJson(ALPHACALC_TEST_DATA "/fixtures/" + name);
}

class FitAgainstLavaan : public testing::TestWithParam<std::string> {};

// Every index lavaan's fitMeasures and lavResiduals report (tests/reliability/reference/
// model_fixtures.R) for the fit of the scale's omega, to 1e-6 (fit_fixture.h).
TEST_P(FitAgainstLavaan, IndicesResidualsAndNotes) {
  const Json fixture = Fixture(GetParam());
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");
  const long long n = static_cast<long long>(Number(fixture, "observations"));
  const FitIndices fit = OneFactorFitIndices(s, n, FitOmega(s, n, 0.95));
  const auto expected = fixture.get_child_optional("fit");
  if (!expected) {
    // Two items: lavaan's model has df = -1.
    EXPECT_FALSE(fit.defined);
    EXPECT_EQ(fit.notes, (std::vector<Note>{Note{NoteCode::FitUndefined, false, {"2"}}}));
    return;
  }
  ExpectFitMatches(fit, *expected);
  // The one-factor fit says nothing else.
  EXPECT_LE(fit.notes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FitAgainstLavaan, testing::ValuesIn(ModelFixtures()),
                         [](const auto& info) {
                           std::string name = info.param.substr(6, info.param.size() - 11);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The cases the fixtures must hold for the test above to mean something: a poor fit among the
// bfi scales, a good one, an exact one, a just-identified one and two items.
TEST(FitAgainstLavaan, FixturesCoverPoorGoodExactJustIdentifiedAndTwoItems) {
  EXPECT_GT(Number(Fixture("model_bfi_neuroticism.json"), "fit.rmsea"), 0.08);
  EXPECT_LT(Number(Fixture("model_bfi_extraversion.json"), "fit.rmsea"), 0.08);
  EXPECT_EQ(Number(Fixture("model_exact.json"), "fit.cfi"), 1.0);
  EXPECT_EQ(Number(Fixture("model_bfi_three_items.json"), "fit.df"), 0.0);
  EXPECT_FALSE(Fixture("model_bfi_two_items.json").get_child_optional("fit"));
}

// A scale's reliability analysis carries the fit of its omega's model (the matrix it takes has
// denominator N - 1) with its notes; a scale of three items says why omega without an item is
// undefined.
TEST(ReliabilityAnalysisFit, TheFitBesideOmegaAndTheNotes) {
  const Json fixture = Fixture("model_bfi_neuroticism.json");
  const long long n = static_cast<long long>(Number(fixture, "observations"));
  const Eigen::MatrixXd c =
      Matrix(fixture, "covariance") * (static_cast<double>(n) / static_cast<double>(n - 1));
  ReliabilityOptions options;
  options.observations = n;
  const ReliabilityAnalysis analysis = AnalyseReliability(c, options);
  ExpectFitMatches(analysis.fit, fixture.get_child("fit"));
  const Note poor{
      NoteCode::PoorFit,
      false,
      {NoteNumber(analysis.fit.cfi), NoteNumber(analysis.fit.rmsea), NoteNumber(analysis.fit.srmr)}};
  EXPECT_EQ(std::count(analysis.notes.begin(), analysis.notes.end(), poor), 1);

  const Json three = Fixture("model_bfi_three_items.json");
  const long long n3 = static_cast<long long>(Number(three, "observations"));
  options.observations = n3;
  const ReliabilityAnalysis small = AnalyseReliability(
      Matrix(three, "covariance") * (static_cast<double>(n3) / static_cast<double>(n3 - 1)), options);
  ExpectFitMatches(small.fit, three.get_child("fit"));
  for (const ItemReliability& item : small.items)
    EXPECT_FALSE(item.omegaIfDeleted);
  const Note twoItems{NoteCode::OmegaIfDeletedTwoItems, false, {"3"}};
  EXPECT_EQ(std::count(small.notes.begin(), small.notes.end(), twoItems), 1);
  options.ifDeleted = false;
  const std::vector<Note> noItemDeleted = AnalyseReliability(Matrix(three, "covariance"), options).notes;
  EXPECT_EQ(std::count(noItemDeleted.begin(), noItemDeleted.end(), twoItems), 0);

  // Without N the fit is not judged.
  options.observations = 0;
  const ReliabilityAnalysis unknown = AnalyseReliability(c, options);
  EXPECT_FALSE(unknown.fit.defined);
  const Note noN{NoteCode::FitObservationsUnknown};
  EXPECT_EQ(std::count(unknown.notes.begin(), unknown.notes.end(), noN), 1);
  EXPECT_EQ(std::count_if(unknown.notes.begin(), unknown.notes.end(),
                          [](const Note& note) { return note.code == NoteCode::PoorFit; }),
            0);
}

// A long scale fits its one-factor model all but exactly (sigma = lambda lambda' + psi): by hand, chisq 0
// of 19,700 degrees of freedom (200 * 201 / 2 - 400), p 1, CFI 1, RMSEA 0 with the interval
// [0, 0], the close fit's p 1. Gamma(9850) overflows
// on the way if the incomplete gamma function is not guarded.
TEST(FitOfModel, LongScaleFittingExactly) {
  const int k = 200;
  Eigen::VectorXd lambda(k), psi(k);
  for (int i = 0; i < k; ++i) {
    lambda(i) = 0.4 + 0.5 * (i % 7) / 6.0;
    psi(i) = 0.5 + 0.1 * (i % 3);
  }
  Eigen::MatrixXd sigma = lambda * lambda.transpose();
  sigma.diagonal() += psi;
  // Observed as implied but for a trace of misfit, so that chisq is above zero (about 3e-12 with N = 1).
  Eigen::MatrixXd s = sigma;
  s(0, 1) = s(1, 0) = sigma(0, 1) + 1e-6;
  const FitIndices fit = FitOfModel(s, sigma, 2 * k, 1);
  ASSERT_TRUE(fit.defined);
  EXPECT_EQ(fit.df, 19700);
  EXPECT_NEAR(fit.chisq, 0, 1e-6);
  EXPECT_NEAR(fit.pvalue.value(), 1, 1e-12);
  EXPECT_EQ(fit.cfi, 1);
  EXPECT_EQ(fit.rmsea, 0);
  EXPECT_EQ(fit.rmseaLower, 0);
  EXPECT_EQ(fit.rmseaUpper, 0);
  EXPECT_NEAR(fit.rmseaPvalue.value(), 1, 1e-12);
  // The one residual, once among the 20,100 moments (i <= j).
  const double residual = 1e-6 / std::sqrt(s(0, 0) * s(1, 1));
  EXPECT_NEAR(fit.srmr, std::sqrt(residual * residual / 20100), 1e-15);
}

// A model with more parameters than moments, or matrices that are not positive definite, has no
// fit; a fit that did not converge says so.
TEST(FitOfModel, UndefinedCases) {
  const Eigen::MatrixXd s = Eigen::MatrixXd::Identity(3, 3);
  EXPECT_TRUE(FitOfModel(s, s, 6, 100).defined);
  EXPECT_FALSE(FitOfModel(s, s, 7, 100).defined);
  EXPECT_FALSE(FitOfModel(s, s, 6, 0).defined);
  Eigen::MatrixXd singular = Eigen::MatrixXd::Ones(3, 3);
  EXPECT_FALSE(FitOfModel(singular, s, 6, 100).defined);
  EXPECT_FALSE(FitOfModel(s, singular, 6, 100).defined);
  OmegaFit notFitted;
  const FitIndices fit = OneFactorFitIndices(s, 100, notFitted);
  EXPECT_FALSE(fit.defined);
  EXPECT_EQ(fit.notes, (std::vector<Note>{Note{NoteCode::ModelNotConverged}}));
}

} // namespace
} // namespace alphacalc
