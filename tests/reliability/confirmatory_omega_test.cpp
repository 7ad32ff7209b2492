/*
 * Fits the bifactor and the higher-order model to stored covariance matrices and compares
 * loadings, variances, omegas and fit with the reference figures in the same JSON file. Read turns
 * a fixture into the arguments both fitting functions take: the matrix, the number of observations
 * and the scale of each item. The closing test passes scale assignments and a matrix that the
 * models refuse, and checks that they come back undefined or with the right note.
 */
#include "reliability/confirmatory_omega.h"

#include "reliability/fit_fixture.h"
#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

namespace alphacalc {
namespace {

using namespace reliability_fixtures;

// lavaan's estimates and semTools' compRelSEM (tests/reliability/reference/model_fixtures.R):
// loadings and variances to 1e-5, the omegas and ECV to 1e-6. Each factor is turned to a
// non-negative sum on both sides; the factors are in the scales' order.
constexpr double kLoadings = 1e-5;
constexpr double kOmega = 1e-6;

// The tolerance is absolute, unlike a relative one that would tighten for loadings near 0. The
// size is asserted first because both lists are indexed by the expected length.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// One fixture made ready for fitting. The whole JSON is kept as well, since the expected figures
// are read from it later.
struct Case {
  Eigen::MatrixXd s;
  long long n;
  // The scale of each item, counted from 0, in the order of the matrix's rows.
  std::vector<int> scales;
  Json fixture;
};

Case Read(const std::string& name) {
  Case c;
  c.fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/model_" + name + ".json");
  c.s = Matrix(c.fixture, "covariance");
  c.n = static_cast<long long>(Number(c.fixture, "observations"));
  // The fixture numbers the scales from 1 and the models from 0, so 1, 1, 2 becomes 0, 0, 1.
  for (const double scale : Numbers(c.fixture, "scale_of_item"))
    c.scales.push_back(static_cast<int>(scale) - 1);
  return c;
}

class ConfirmatoryAgainstLavaan : public testing::TestWithParam<std::string> {};

TEST_P(ConfirmatoryAgainstLavaan, Bifactor) {
  const Case c = Read(GetParam());
  const Json& e = c.fixture.get_child("bifactor");
  const BifactorOmega omega = FitBifactor(c.s, c.n, c.scales);
  // Stops here if the model was not fitted, before its figures are compared.
  ASSERT_TRUE(omega.defined);
  EXPECT_EQ(omega.heywood, e.get<bool>("heywood"));
  ExpectNear(omega.generalLoadings, Numbers(e, "general_loadings"), kLoadings, "general");
  ExpectNear(omega.groupLoadings, Numbers(e, "group_loadings"), kLoadings, "group");
  ExpectNear(omega.residualVariances, Numbers(e, "residual_variances"), kLoadings, "residual variances");
  EXPECT_NEAR(omega.omegaH, Number(e, "omega_h"), kOmega);
  EXPECT_NEAR(omega.omegaTotal, Number(e, "omega_total"), kOmega);
  EXPECT_NEAR(omega.ecv, Number(e, "ecv"), kOmega);
  ExpectNear(omega.subscaleOmegaH, Numbers(e, "subscale_omega_h"), kOmega, "subscale omega_h");
  ExpectFitMatches(omega.fit, e.get_child("fit"));
  // The Heywood items, by their number, as lavaan found them at zero.
  std::vector<Note> heywood;
  // Notes of other kinds are passed over, so the comparison concerns the Heywood items alone.
  for (const Note& note : omega.notes)
    if (note.code == NoteCode::ModelHeywood) heywood.push_back(note);
  std::vector<Note> expected;
  if (omega.heywood) {
    // Collects the item names in the fixture's order, so that a name in at_zero can be turned into
    // a position.
    const std::vector<std::string> items = [&] {
      std::vector<std::string> names;
      for (const auto& [unused, item] : c.fixture.get_child("items"))
        names.push_back(item.data());
      return names;
    }();
    for (const auto& [unused, item] : e.get_child("at_zero")) {
      const auto at = std::find(items.begin(), items.end(), item.data());
      // The note carries the item's number counted from 1: a name found at index 2 becomes 3. A
      // name that is not in the list would give one more than the number of items and so fail the
      // comparison.
      expected.push_back(Note{NoteCode::ModelHeywood, false, {std::to_string(at - items.begin() + 1)}});
    }
  }
  // Without a Heywood case the expected list is empty, so a stray note fails too. The order of the
  // items counts.
  EXPECT_EQ(heywood, expected);
}

// Same course as the bifactor test, but of the Heywood result only the flag is compared, not the
// notes naming items.
TEST_P(ConfirmatoryAgainstLavaan, HigherOrder) {
  const Case c = Read(GetParam());
  const Json& e = c.fixture.get_child("higher_order");
  const HigherOrderOmega omega = FitHigherOrder(c.s, c.n, c.scales);
  ASSERT_TRUE(omega.defined);
  EXPECT_EQ(omega.heywood, e.get<bool>("heywood"));
  ExpectNear(omega.loadings, Numbers(e, "loadings"), kLoadings, "loadings");
  ExpectNear(omega.factorLoadings, Numbers(e, "factor_loadings"), kLoadings, "factor loadings");
  ExpectNear(omega.residualVariances, Numbers(e, "residual_variances"), kLoadings, "residual variances");
  EXPECT_NEAR(omega.omegaTotal, Number(e, "omega_total"), kOmega);
  EXPECT_NEAR(omega.omegaHigher, Number(e, "omega_higher"), kOmega);
  ExpectNear(omega.scaleOmega, Numbers(e, "scale_omega"), kOmega, "scale omega");
  ExpectFitMatches(omega.fit, e.get_child("fit"));
}

// Each name stands for a file model_<name>.json and runs through both models.
INSTANTIATE_TEST_SUITE_P(Fixtures, ConfirmatoryAgainstLavaan,
                         testing::Values("holzinger_swineford", "bfi_keyed_scales"));

// The fixtures hold a Heywood bifactor solution and proper ones.
TEST(ConfirmatoryAgainstLavaan, FixturesHoldAHeywoodCase) {
  // Were no fixture a Heywood case, the bifactor test would compare two empty lists of notes and
  // check nothing about them.
  EXPECT_TRUE(Read("holzinger_swineford").fixture.get<bool>("bifactor.heywood"));
  EXPECT_FALSE(Read("bfi_keyed_scales").fixture.get<bool>("bifactor.heywood"));
}

// Scales the models cannot be set on.
TEST(ConfirmatoryOmega, ScalesTheModelsCannotCarry) {
  // Variances of 1 and covariances of 0.5 make a positive definite matrix, so a refusal comes from
  // the scales and not from the matrix.
  const Eigen::MatrixXd s = Eigen::MatrixXd::Identity(6, 6) * 0.5 + Eigen::MatrixXd::Constant(6, 6, 0.5);
  // The note's values are the number of items and the number of scales.
  const Note oneScale{NoteCode::FactorsOutOfRange, false, {"6", "1"}};
  EXPECT_EQ(FitBifactor(s, 100, {0, 0, 0, 0, 0, 0}).notes, std::vector<Note>{oneScale});
  // Three scales, but the last has a single item, too few for a group factor of its own.
  const Note singleItem{NoteCode::FactorsOutOfRange, false, {"6", "3"}};
  EXPECT_EQ(FitBifactor(s, 100, {0, 0, 1, 1, 1, 2}).notes, std::vector<Note>{singleItem});
  // Two scales leave one covariance between the factors to determine two second-order loadings, so
  // the higher-order model is refused.
  const Note twoScales{NoteCode::FactorsOutOfRange, false, {"6", "2"}};
  EXPECT_EQ(FitHigherOrder(s, 100, {0, 0, 0, 1, 1, 1}).notes, std::vector<Note>{twoScales});
  // Five scale entries for six items do not match the matrix.
  EXPECT_FALSE(FitBifactor(s, 100, {0, 0, 0, 1, 1}).defined);
  const Note unusable{NoteCode::ModelMatrixUnusable};
  // With all elements 1 the matrix has rank 1 and no inverse. The scales are acceptable here, two
  // of three items, so the note is about the matrix.
  EXPECT_EQ(FitBifactor(Eigen::MatrixXd::Ones(6, 6), 100, {0, 0, 0, 1, 1, 1}).notes,
            std::vector<Note>{unusable});
}

} // namespace
} // namespace alphacalc
