#include "reliability/schmid_leiman.h"

#include "reliability/fit_fixture.h"
#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace alphacalc {
namespace {

using namespace reliability_fixtures;

// psych's omega (tests/reliability/reference/model_fixtures.R): loadings agree to 1e-5, the
// omegas and ECV to 1e-6. The factors are compared in psych's order and with psych's signs, not
// aligned afterwards: both come from the rules followed here (each factor turned to a
// non-negative sum and the varimax factors ordered by their sums of squares; oblimin from that
// solution, not reordered), so a factor in another place or turned the other way is a fault.
constexpr double kLoadings = 1e-5;
constexpr double kOmega = 1e-6;

void ExpectMatrixNear(const Eigen::MatrixXd& actual, const Eigen::MatrixXd& expected, double tolerance,
                      const std::string& what) {
  ASSERT_EQ(actual.rows(), expected.rows()) << what;
  ASSERT_EQ(actual.cols(), expected.cols()) << what;
  for (Eigen::Index i = 0; i < expected.rows(); ++i)
    for (Eigen::Index j = 0; j < expected.cols(); ++j)
      EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << what << " (" << i << ", " << j << ")";
}

Eigen::MatrixXd Column(const std::vector<double>& values) {
  return Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

struct Case {
  std::string fixture;
  int factors;
  friend void PrintTo(const Case& c, std::ostream* out) {
    *out << c.fixture << ", " << c.factors << " factors";
  }
};

class SchmidLeimanAgainstPsych : public testing::TestWithParam<Case> {};

TEST_P(SchmidLeimanAgainstPsych, StagesLoadingsAndOmegas) {
  const Json fixture = ReadJson(std::string(ALPHACALC_TEST_DATA "/fixtures/") + GetParam().fixture);
  const Json* expected = nullptr;
  for (const auto& [unused, entry] : fixture.get_child("schmid_leiman"))
    if (static_cast<int>(Number(entry, "factors")) == GetParam().factors) expected = &entry;
  ASSERT_NE(expected, nullptr);
  const Json& e = *expected;
  const int g = GetParam().factors;
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");

  const HierarchicalOmega omega = SchmidLeimanOmega(s, g);
  ASSERT_TRUE(omega.defined);
  EXPECT_EQ(omega.factors, g);
  // An item whose uniqueness rests at psych's bound of 0.005 has u2 = 1 - h2 below it (a free
  // one has u2 equal to its uniqueness); two factors cannot identify the general one, and psych
  // takes their loadings on it as equal.
  std::vector<Note> notes;
  const std::vector<double> u2 = Numbers(e, "u2");
  for (std::size_t i = 0; i < u2.size(); ++i)
    if (u2[i] < 0.005) notes.push_back(Note{NoteCode::UniquenessAtBound, false, {std::to_string(i + 1)}});
  if (g == 2) notes.push_back(Note{NoteCode::TwoFactorsEqualLoadings});
  EXPECT_EQ(omega.notes, notes);
  ExpectMatrixNear(omega.varimaxLoadings, Matrix(e, "varimax_loadings"), kLoadings, "varimax");
  ExpectMatrixNear(omega.obliminLoadings, Matrix(e, "oblimin_loadings"), kLoadings, "oblimin");
  ExpectMatrixNear(omega.factorCorrelations, Matrix(e, "oblimin_phi"), kLoadings, "phi");
  ExpectMatrixNear(Column(omega.factorGeneralLoadings), Column(Numbers(e, "factor_g_loadings")), kLoadings,
                   "factor loadings on g");
  ExpectMatrixNear(Column(omega.generalLoadings), Column(Numbers(e, "general_loadings")), kLoadings,
                   "general");
  ExpectMatrixNear(omega.groupLoadings, Matrix(e, "group_loadings"), kLoadings, "group");
  ExpectMatrixNear(Column(omega.communalities), Column(Numbers(e, "h2")), kLoadings, "h2");
  std::vector<double> key(omega.key.begin(), omega.key.end());
  EXPECT_EQ(key, Numbers(e, "key"));

  EXPECT_NEAR(omega.omegaH, Number(e, "omega_h"), kOmega);
  EXPECT_NEAR(omega.omegaTotal, Number(e, "omega_total"), kOmega);
  EXPECT_NEAR(omega.ecv, Number(e, "ecv"), kOmega);
  // psych's omega.group: the first row is the general factor's, then one a group factor.
  const std::vector<std::optional<double>> total = OptionalNumbers(e.get_child("group_omega"), "total");
  const std::vector<std::optional<double>> general = OptionalNumbers(e.get_child("group_omega"), "general");
  const std::vector<std::optional<double>> group = OptionalNumbers(e.get_child("group_omega"), "group");
  ASSERT_EQ(total.size(), static_cast<std::size_t>(g + 1));
  EXPECT_NEAR(total[0].value(), omega.omegaTotal, kOmega);
  EXPECT_NEAR(general[0].value(), omega.omegaH, kOmega);
  EXPECT_NEAR(group[0].value(), omega.groupShare, kOmega);
  ASSERT_EQ(omega.groups.size(), static_cast<std::size_t>(g));
  for (int j = 0; j < g; ++j) {
    const FactorGroupOmega& ours = omega.groups[static_cast<std::size_t>(j)];
    ASSERT_EQ(ours.total.has_value(), total[j + 1].has_value()) << j;
    if (!ours.total) continue;
    EXPECT_NEAR(*ours.total, *total[j + 1], kOmega) << j;
    EXPECT_NEAR(*ours.general, *general[j + 1], kOmega) << j;
    EXPECT_NEAR(*ours.group, *group[j + 1], kOmega) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SchmidLeimanAgainstPsych,
                         testing::Values(Case{"model_bfi_25.json", 5}, Case{"model_bfi_25.json", 3},
                                         Case{"model_holzinger_swineford.json", 3},
                                         Case{"model_holzinger_swineford.json", 2}),
                         [](const auto& info) {
                           return info.param.fixture.substr(6, info.param.fixture.size() - 11) + "_" +
                                  std::to_string(info.param.factors);
                         });

// The reference's own omega is psych's with its optimiser run on; psych's default run stops near
// it (within 1e-4, checked by the script), ours is nearer.
TEST(SchmidLeimanAgainstPsych, DefaultPsychRunIsWithinItsOwnTolerance) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/model_bfi_25.json");
  const Json& e = fixture.get_child("schmid_leiman").begin()->second;
  const HierarchicalOmega omega = SchmidLeimanOmega(Matrix(fixture, "covariance"), 5);
  EXPECT_NEAR(omega.omegaH, Number(e, "omega_default.omega_h"), 1e-4);
  EXPECT_GT(std::abs(Number(e, "omega_default.omega_h") - Number(e, "omega_h")),
            std::abs(omega.omegaH - Number(e, "omega_h")));
}

// A uniqueness at psych's bound of 0.005 (an item loading 1.03 on its factor): the optimum of the
// residuals the fixture script found with their own gradient, to 1e-6, and the note for the item;
// psych itself stops about 1e-5 short of that optimum there (its objective and its gradient
// disagree once a bound holds), which its figures are held to.
TEST(SchmidLeimanAgainstPsych, UniquenessAtItsBound) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/model_minres_heywood.json");
  const Json& e = fixture.get_child("schmid_leiman").begin()->second;
  const HierarchicalOmega omega = SchmidLeimanOmega(Matrix(fixture, "covariance"), 3);
  ASSERT_TRUE(omega.defined);
  ExpectMatrixNear(Column(omega.uniquenesses), Column(Numbers(e, "uls_uniquenesses")), 1e-6, "uniquenesses");
  EXPECT_EQ(omega.uniquenesses[0], 0.005);
  EXPECT_EQ(omega.notes, (std::vector<Note>{Note{NoteCode::UniquenessAtBound, false, {"1"}}}));
  constexpr double kPsychStop = 1e-4;
  ExpectMatrixNear(Column(omega.generalLoadings), Column(Numbers(e, "general_loadings")), kPsychStop,
                   "general");
  ExpectMatrixNear(omega.groupLoadings, Matrix(e, "group_loadings"), kPsychStop, "group");
  EXPECT_NEAR(omega.omegaH, Number(e, "omega_h"), kPsychStop);
  EXPECT_NEAR(omega.omegaTotal, Number(e, "omega_total"), kPsychStop);
  EXPECT_NEAR(omega.ecv, Number(e, "ecv"), kPsychStop);
}

// Factors the items cannot carry, and matrices that cannot be factored.
TEST(SchmidLeimanOmega, UndefinedCases) {
  const Eigen::MatrixXd r = Eigen::MatrixXd::Identity(4, 4) * 0.5 + Eigen::MatrixXd::Constant(4, 4, 0.5);
  struct Undefined {
    Eigen::MatrixXd matrix;
    int factors;
    Note note;
  };
  Eigen::MatrixXd notFinite = r;
  notFinite(0, 1) = notFinite(1, 0) = std::nan("");
  Eigen::MatrixXd noVariance = r;
  noVariance(2, 2) = 0;
  const Undefined cases[] = {
      {r, 1, Note{NoteCode::FactorsOutOfRange, false, {"4", "1"}}},
      {r, 4, Note{NoteCode::FactorsOutOfRange, false, {"4", "4"}}},
      {notFinite, 2, Note{NoteCode::ModelMatrixUnusable}},
      {noVariance, 2, Note{NoteCode::ModelMatrixUnusable}},
      {Eigen::MatrixXd::Ones(4, 4), 2, Note{NoteCode::ModelMatrixUnusable}},
  };
  for (const Undefined& c : cases) {
    const HierarchicalOmega omega = SchmidLeimanOmega(c.matrix, c.factors);
    EXPECT_FALSE(omega.defined) << c.factors;
    EXPECT_EQ(omega.notes, std::vector<Note>{c.note}) << c.factors;
  }
}

} // namespace
} // namespace alphacalc
