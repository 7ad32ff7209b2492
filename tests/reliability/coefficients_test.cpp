/*
 * Checks the reliability figures against three kinds of reference: numbers stored in JSON
 * fixtures, plain enumerations written out here, and closed forms worked by hand. In the fixture
 * tests a covariance matrix is read and handed to the library, and the optional results go through
 * ExpectClose, which compares presence before value, so a figure undefined in the reference must
 * be empty here too. The other tests cover what has no stored figure: the walk over split halves,
 * equal results on different numbers of threads, empty figures with notes, and the scale lengths
 * at which the costly figures are dropped. Random matrices come from fixed seeds, so a failure can
 * be repeated.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "json_fixture.h"
#include "reliability/alpha_interval.h"
#include "reliability/frequencies.h"
#include "reliability/glb.h"
#include "reliability/guttman.h"
#include "reliability/keys.h"
#include "reliability/reliability.h"
#include "reliability/split_half.h"

namespace alphacalc {
namespace {

using reliability_fixtures::Json;

// A fixture of tests/reliability/reference/psych_fixtures.R.
Json ReadFixture(const std::string& name) {
  // ALPHACALC_TEST_DATA is joined to the path by the compiler, so the build must define it as a
  // quoted string literal.
  return reliability_fixtures::ReadJson(std::string(ALPHACALC_TEST_DATA "/fixtures/") + name + ".json");
}

using reliability_fixtures::OptionalNumbers;

// A number, or null.
std::optional<double> Number(const Json& json, const std::string& key) {
  return reliability_fixtures::OptionalNumber(json.get_child(key));
}
// The tree keeps a JSON null as text, so the test is on the node's text and not on a type.
bool IsNull(const Json& json, const std::string& key) {
  return json.get_child(key).data() == "null";
}

constexpr double kClosedForm = 1e-9;
// ExpectClose recognises the solver's figures by this exact value: pass the constant itself, and
// give no other tolerance the same value.
constexpr double kSolver = 1e-6;

// Relative agreement; a reference within 1e-6 of zero (a singular matrix's last eigenvalue) is
// held to the tolerance times 1e-6. The solver's figures are fractions of the total whose error
// is relative to the objective, so a GLB near 0 is held to the tolerance itself.
void ExpectClose(const std::optional<double>& actual, const std::optional<double>& expected, double tolerance,
                 const std::string& what) {
  // A failed ASSERT leaves this helper but not the test that called it, so later figures are still
  // compared. It also guards the dereferences below.
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  // Both are empty here, which counts as agreement.
  if (!expected) return;
  EXPECT_TRUE(std::isfinite(*actual)) << what;
  // For a reference of 0.8 the closed forms may differ by 8e-10; for one of 1e-9 the floor takes
  // over and allows 1e-15. The solver's floor of 1 allows 1e-6 for both.
  const double floor = tolerance == kSolver ? 1.0 : 1e-6;
  EXPECT_LE(std::fabs(*actual - *expected), tolerance * std::max(std::fabs(*expected), floor))
      << what << ": " << *actual << " against psych's " << *expected;
}

// Compares one set of coefficients with a fixture node that holds lambda1 to lambda6, split_half
// and glb. The GLB alone gets the solver's tolerance. Exhaustive splits are required, so the
// helper suits scales short enough to be enumerated in full.
void ExpectLambdas(const GuttmanLambdas& actual, const Json& expected, const std::string& what) {
  ExpectClose(actual.lambda1, Number(expected, "lambda1"), kClosedForm, what + " lambda1");
  ExpectClose(actual.lambda2, Number(expected, "lambda2"), kClosedForm, what + " lambda2");
  ExpectClose(actual.lambda3, Number(expected, "lambda3"), kClosedForm, what + " lambda3");
  ExpectClose(actual.lambda4, Number(expected, "lambda4"), kClosedForm, what + " lambda4");
  ExpectClose(actual.lambda5, Number(expected, "lambda5"), kClosedForm, what + " lambda5");
  ExpectClose(actual.lambda6, Number(expected, "lambda6"), kClosedForm, what + " lambda6");
  const Json& split = expected.get_child("split_half");
  ExpectClose(actual.splitHalf.max, Number(split, "max"), kClosedForm, what + " split max");
  ExpectClose(actual.splitHalf.min, Number(split, "min"), kClosedForm, what + " split min");
  ExpectClose(actual.splitHalf.mean, Number(split, "mean"), kClosedForm, what + " split mean");
  // A count is compared exactly. The fixture must give it as a number, even where the split-half
  // figures are null, because it is dereferenced unchecked.
  EXPECT_EQ(actual.splitHalf.splits, static_cast<long long>(*Number(split, "splits"))) << what;
  EXPECT_TRUE(actual.splitHalf.exhaustive) << what;
  ExpectClose(actual.glb, Number(expected, "glb"), kSolver, what + " glb");
}

// The parameter is the fixture's file name without directory and extension.
class PsychFixtureTest : public testing::TestWithParam<const char*> {};

// Takes one fixture through the raw coefficients, the standardized ones with the first component,
// the interval for alpha, and the figures without each item in turn.
TEST_P(PsychFixtureTest, CoefficientsAgreeWithPsych) {
  const Json fixture = ReadFixture(GetParam());
  const Eigen::MatrixXd c = reliability_fixtures::Matrix(fixture, "covariance");
  ExpectLambdas(Lambdas(c), fixture.get_child("coefficients"), "raw");

  // A correlation matrix needs a positive variance for each item. Where one has none the result is
  // empty, the fixture holds null, and the standardized block is skipped.
  const std::optional<Eigen::MatrixXd> r = CorrelationMatrix(c);
  ASSERT_EQ(r.has_value(), !IsNull(fixture, "standardized_coefficients"));
  if (r) {
    ExpectLambdas(Lambdas(*r, true), fixture.get_child("standardized_coefficients"), "standardized");
    const PrincipalComponents pc = FirstComponent(*r);
    const auto loadings = OptionalNumbers(fixture, "pc1_loadings");
    const auto eigenvalues = OptionalNumbers(fixture, "eigenvalues");
    // The loop below indexes both results by the reference's length, so unequal sizes must stop
    // the test first.
    ASSERT_EQ(pc.loadings.size(), loadings.size());
    ASSERT_EQ(pc.eigenvalues.size(), eigenvalues.size());
    int aboveOne = 0;
    for (std::size_t i = 0; i < loadings.size(); ++i) {
      ExpectClose(pc.loadings[i], loadings[i], kClosedForm, "pc1 loading " + std::to_string(i));
      ExpectClose(pc.eigenvalues[i], eigenvalues[i], kClosedForm, "eigenvalue " + std::to_string(i));
      // Recounted from the reference eigenvalues, with a strict comparison: an eigenvalue of
      // exactly 1 does not count.
      if (*eigenvalues[i] > 1) ++aboveOne;
    }
    EXPECT_EQ(pc.aboveOne, aboveOne);
  }

  const Json& duhachek = fixture.get_child("alpha_ci_duhachek");
  // Null observations are passed on as 0, and the interval must then agree with whatever the
  // fixture holds, null included. The level has no such fallback and must be a number.
  const long long n = static_cast<long long>(Number(fixture, "observations").value_or(0));
  const AlphaInterval interval = DuhachekInterval(c, n, *Number(fixture, "level"));
  ExpectClose(interval.ase, Number(duhachek, "ase"), kClosedForm, "ase");
  ExpectClose(interval.lower, Number(duhachek, "lower"), kClosedForm, "duhachek lower");
  ExpectClose(interval.upper, Number(duhachek, "upper"), kClosedForm, "duhachek upper");

  // The dot in the key is a path: the lambda2 list inside if_deleted, one entry for each item left
  // out, null where the figure is undefined.
  const auto lambda2 = OptionalNumbers(fixture, "if_deleted.lambda2");
  const auto lambda6 = OptionalNumbers(fixture, "if_deleted.lambda6");
  const auto glb = OptionalNumbers(fixture, "if_deleted.glb");
  for (Eigen::Index j = 0; j < c.rows(); ++j) {
    const auto at = static_cast<std::size_t>(j);
    // Drops the item's row and column. The index counts from 0 in the matrix and in the fixture's
    // lists, but from 1 in the messages.
    const Eigen::MatrixXd rest = WithoutItem(c, j);
    const std::string item = " without item " + std::to_string(j + 1);
    ExpectClose(Lambda2(rest), lambda2[at], kClosedForm, "lambda2" + item);
    ExpectClose(Lambda6(rest), lambda6[at], kClosedForm, "lambda6" + item);
    ExpectClose(GreatestLowerBound(rest).glb, glb[at], kSolver, "glb" + item);
  }
}

// A new case needs a JSON file of the same name with the keys read above, holding null where a
// figure does not exist.
INSTANTIATE_TEST_SUITE_P(Cases, PsychFixtureTest,
                         testing::Values("bfi_A_keyed", "bfi_C_keyed", "bfi_E_keyed", "bfi_N_keyed",
                                         "bfi_O_keyed", "bfi_C", "two_items", "worked_example",
                                         "zero_variance", "listwise", "well_conditioned", "singular",
                                         "items3_n10"));

// The plain test can share its suite name with the parameterised one, because those cases are
// registered under the prefix Cases/.
TEST(PsychFixtureTest, CovariancesNearTheEndsOfTheRangeOfDoublesGiveTheSameFigures) {
  // Every figure is a ratio of sums of covariances: the same for the matrix in any unit, also
  // where the squares of its elements would underflow (1e-300) or overflow (1e160) a double.
  const Json fixture = ReadFixture("bfi_C_keyed");
  const Eigen::MatrixXd c = reliability_fixtures::Matrix(fixture, "covariance");
  for (const double unit : {1e-300, 1e160}) {
    ExpectLambdas(Lambdas(c * unit), fixture.get_child("coefficients"), "unit " + std::to_string(unit));
    const auto lambda2 = OptionalNumbers(fixture, "if_deleted.lambda2");
    // Lambda2 is also called by itself, as in the comparisons without an item, so its own handling
    // of extreme units is checked beside that of Lambdas.
    ExpectClose(Lambda2(WithoutItem(c * unit, 0)), lambda2[0], kClosedForm, "lambda2 without item 1");
  }
}

// This fixture holds the items as answered, not keyed, so the reversed ones should stand out by
// the sign of their loadings.
TEST(PrincipalComponentsTest, TheConscientiousnessItemsKeyedTheOtherWayAreTheOnesSuggested) {
  const Json fixture = ReadFixture("bfi_C");
  const PrincipalComponents pc =
      FirstComponent(*CorrelationMatrix(reliability_fixtures::Matrix(fixture, "covariance")));
  // The suggested indices count from 0, so 3 and 4 are the fourth and fifth items.
  EXPECT_EQ(pc.SuggestedReverse(), (std::vector<int>{3, 4})) << "C4 and C5";
}

// A half is a bit mask with bit i set when item i, counted from 0, belongs to it. Three checks
// together show the walk complete: the halves are distinct, they have the right size, and there
// are as many as SplitCount says.
TEST(SplitHalfTest, RevolvingDoorVisitsEverySplitOnceChangingOneItemAStep) {
  for (int k = 2; k <= 16; ++k) {
    SCOPED_TRACE(k);
    HalfEnumerator halves(k);
    // The enumerator already stands on its first half when built, and Next moves before it
    // reports. The first half must therefore be recorded ahead of the loop.
    std::set<std::uint64_t> seen{halves.Half()};
    std::uint64_t previous = halves.Half();
    int out = 0;
    int in = 0;
    while (halves.Next(out, in)) {
      const std::uint64_t half = halves.Half();
      // The exclusive or leaves the bits that changed. For k = 4 a step from 0011 to 0101 gives
      // 0110: item 1 went out and item 2 came in, counted from 0.
      EXPECT_EQ(previous ^ half, (std::uint64_t{1} << out) | (std::uint64_t{1} << in));
      EXPECT_TRUE(seen.insert(half).second) << "a half seen twice";
      previous = half;
    }
    for (std::uint64_t half : seen) {
      EXPECT_EQ(std::popcount(half), k / 2);
      // For an even k a half and its complement are the same split, so the one holding the first
      // item stands for both: 4 items give 3 splits, not 6. For an odd k the two parts differ in
      // size, so nothing is counted twice: 5 items give C(5, 2) = 10.
      if (k % 2 == 0) {
        EXPECT_TRUE(half & 1) << "item 1 stands in every half of an even k";
      }
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), SplitCount(k));
  }
  // By hand: 30 items split 15 + 15 in C(29, 14) ways, 31 items 15 + 16 in C(31, 15).
  EXPECT_EQ(SplitCount(30), 77558760);
  EXPECT_EQ(SplitCount(31), 300540195);
  // One item leaves nothing for the other half, so there is no split.
  EXPECT_EQ(SplitCount(1), 0);
}

// The oracle: every subset of floor(k/2) items, those holding item 1 for an even k, each summed
// from scratch.
SplitHalf BruteForce(const Eigen::MatrixXd& c) {
  const int k = static_cast<int>(c.rows());
  SplitHalf result;
  double sum = 0;
  // Runs through all 2^k masks with k * k steps for each one kept, so k has to stay small; the
  // test below stops at 14, which is 16,384 masks.
  for (std::uint64_t half = 0; half < (std::uint64_t{1} << k); ++half) {
    if (std::popcount(half) != k / 2 || (k % 2 == 0 && !(half & 1))) continue;
    // Sums the covariances from the half to the rest in one direction, so each pair across the
    // split enters once.
    double between = 0;
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) {
        if ((half >> i & 1) && !(half >> j & 1)) between += c(i, j);
      }
    }
    // Twice one minus the halves' variances over the total comes to this ratio. Two items of
    // variance 1 and covariance 0.5 have a total of 3 and give 4 * 0.5 / 3 = 0.667, the same as
    // Spearman-Brown.
    const double coefficient = 4 * between / c.sum();
    // The first coefficient starts both extremes, as value_or falls back to it while they are
    // empty.
    result.max = std::max(result.max.value_or(coefficient), coefficient);
    result.min = std::min(result.min.value_or(coefficient), coefficient);
    sum += coefficient;
    ++result.splits;
  }
  result.mean = sum / static_cast<double>(result.splits);
  return result;
}

// Covariances of 3k simulated answers to k items that share one common part. Every third item
// carries it with weight -0.5, so negative covariances occur as well, and having more rows than
// items keeps the matrix from being singular by construction.
Eigen::MatrixXd RandomCovariance(int k, unsigned seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> normal;
  Eigen::MatrixXd x(3 * k, k);
  for (Eigen::Index i = 0; i < x.rows(); ++i) {
    const double common = normal(generator);
    for (Eigen::Index j = 0; j < k; ++j)
      x(i, j) = common * (j % 3 == 2 ? -0.5 : 1.0) + normal(generator);
  }
  // The type is spelled out so that the centred data are computed once and stored, not evaluated
  // anew for both uses in the product.
  const Eigen::MatrixXd centred = x.rowwise() - x.colwise().mean();
  return centred.transpose() * centred / static_cast<double>(x.rows() - 1);
}

// Covers even and odd lengths with a different matrix for each. The two sides add in different
// orders, so they agree to 1e-12 and not to the last bit.
TEST(SplitHalfTest, ExhaustiveFiguresEqualAPlainEnumeration) {
  for (int k = 2; k <= 14; ++k) {
    SCOPED_TRACE(k);
    const Eigen::MatrixXd c = RandomCovariance(k, static_cast<unsigned>(k));
    const SplitHalf fast = SplitHalves(c);
    const SplitHalf plain = BruteForce(c);
    EXPECT_TRUE(fast.exhaustive);
    EXPECT_EQ(fast.splits, plain.splits);
    EXPECT_NEAR(*fast.max, *plain.max, 1e-12);
    EXPECT_NEAR(*fast.min, *plain.min, 1e-12);
    EXPECT_NEAR(*fast.mean, *plain.mean, 1e-12);
  }
}

// 24 items make 1,352,078 splits, taken in parts: on any number of threads the same bytes, and
// the figures of one pass over every half in revolving-door order, each summed from scratch.
TEST(SplitHalfTest, ExhaustiveInPartsTheSameBytesOnAnyNumberOfThreads) {
  const int k = 24;
  const Eigen::MatrixXd c = RandomCovariance(k, 24);
  // The second argument is the number of threads; the run on one thread is the yardstick for the
  // others.
  const SplitHalf one = SplitHalves(c, 1);
  for (const int threads : {2, 3, 8}) {
    const SplitHalf many = SplitHalves(c, threads);
    EXPECT_EQ(many.splits, one.splits) << threads;
    // Exact equality of doubles is meant. Floating-point addition depends on its order, so the
    // parts must be combined in an order that does not hang on which thread finishes first.
    EXPECT_EQ(*many.max, *one.max) << threads;
    EXPECT_EQ(*many.min, *one.min) << threads;
    EXPECT_EQ(*many.mean, *one.mean) << threads;
  }
  HalfEnumerator halves(k);
  const Eigen::VectorXd rows = c.rowwise().sum();
  // Takes the row sums of the half's items and subtracts the covariances inside the half, diagonal
  // included, which leaves those across the split. For the half holding the first of two items,
  // c00 + c01 less c00 is c01.
  const auto coefficient = [&](std::uint64_t half) {
    double between = 0;
    for (int i = 0; i < k; ++i) {
      if (!(half >> i & 1)) continue;
      between += rows(i);
      for (int j = 0; j < k; ++j)
        if (half >> j & 1) between -= c(i, j);
    }
    return 4 * between / c.sum();
  };
  // The first half is counted here, before Next moves on, which is why the count starts at 1.
  double max = coefficient(halves.Half()), min = max, sum = max;
  long long count = 1;
  int out = 0, in = 0;
  while (halves.Next(out, in)) {
    const double value = coefficient(halves.Half());
    max = std::max(max, value);
    min = std::min(min, value);
    sum += value;
    ++count;
  }
  EXPECT_EQ(one.splits, count);
  EXPECT_EQ(count, SplitCount(k));
  EXPECT_NEAR(*one.max, max, 1e-12);
  EXPECT_NEAR(*one.min, min, 1e-12);
  EXPECT_NEAR(*one.mean, sum / static_cast<double>(count), 1e-12);
}

// At 31 items the splits are sampled. The extremes are then those of the sample, so the test asks
// for their order around the mean and not for exact values.
TEST(SplitHalfTest, BeyondThirtyItemsAFixedSampleMarkedAsSampled) {
  const Eigen::MatrixXd c = RandomCovariance(31, 7);
  const SplitHalf first = SplitHalves(c);
  EXPECT_FALSE(first.exhaustive);
  EXPECT_EQ(first.splits, kSampledSplits);
  EXPECT_LE(*first.min, *first.mean);
  EXPECT_LE(*first.mean, *first.max);
  // The same sample again, and on three threads.
  for (const int threads : {1, 3}) {
    const SplitHalf again = SplitHalves(c, threads);
    // Equality to the last bit needs the same draws and the same order of summation on any number
    // of threads.
    EXPECT_EQ(*again.max, *first.max) << threads;
    EXPECT_EQ(*again.min, *first.min) << threads;
    EXPECT_EQ(*again.mean, *first.mean) << threads;
  }
  // Alpha is the mean over all splits; a sample of 100,000 comes close to it.
  EXPECT_NEAR(*first.mean, *Lambdas(c).lambda3, 0.02);
}

// Takes one matrix for each way a figure can fail to exist: a single item, a total of zero, a
// matrix that is not semidefinite, and an overflowing ratio.
TEST(UndefinedTest, FiguresThatDoNotExistAreEmptyWithANoteNeverNotANumber) {
  Eigen::MatrixXd one(1, 1);
  one << 2.0;
  const GuttmanLambdas single = Lambdas(one);
  // An optional converts to whether it holds a value, so a figure present as 0.0 would fail here
  // too.
  EXPECT_FALSE(single.lambda1 || single.lambda2 || single.lambda6 || single.glb || single.splitHalf.max);
  // One note stands for all the missing figures, not one for each.
  EXPECT_EQ(single.notes.size(), 1u);

  Eigen::MatrixXd cancelling(2, 2);
  // The elements add up to 1 - 1 - 1 + 1 = 0, so the total variance that the coefficients divide
  // by vanishes.
  cancelling << 1.0, -1.0, -1.0, 1.0;
  const GuttmanLambdas zero = Lambdas(cancelling);
  EXPECT_FALSE(zero.lambda1 || zero.lambda3 || zero.glb);
  EXPECT_EQ(zero.notes.size(), 1u);
  EXPECT_FALSE(DuhachekInterval(cancelling, 10, 0.95).lower);

  // A matrix file may give a matrix that no data has: not positive semidefinite.
  Eigen::MatrixXd indefinite(3, 3);
  // The eigenvalues are 1.9, 1.9 and -0.8, yet the elements add up to 4.8. The coefficients that
  // need only sums therefore still exist, while lambda6 and the GLB do not.
  indefinite << 1.0, 0.9, 0.9, 0.9, 1.0, -0.9, 0.9, -0.9, 1.0;
  const GuttmanLambdas bad = Lambdas(indefinite);
  EXPECT_FALSE(bad.glb);
  EXPECT_FALSE(bad.lambda6);
  EXPECT_TRUE(bad.lambda1 && bad.lambda2);
  // Vectors compare element by element, so the order of the notes is part of what is checked.
  EXPECT_EQ(bad.notes,
            (std::vector<Note>{Note{NoteCode::Lambda6Singular}, Note{NoteCode::GlbNotSemidefinite}}));

  // A total variance above zero but so small that 4 / total overflows (a fuzzed SPSS file gave
  // one): the split-half figures are undefined, not infinite or not-a-number.
  Eigen::MatrixXd tiny(3, 3);
  // The total is 3e-320, and 4 divided by it is about 1.3e320, beyond the largest double of about
  // 1.8e308.
  tiny << 1e-320, 0.0, 0.0, 0.0, 1e-320, 0.0, 0.0, 0.0, 1e-320;
  const SplitHalf halves = SplitHalves(tiny);
  // The number of splits depends on the number of items alone, so it is reported although the
  // figures are empty.
  EXPECT_EQ(halves.splits, 3);
  EXPECT_FALSE(halves.max || halves.min || halves.mean);
}

TEST(GlbTest, TheSolverWritesNothingToStandardOutput) {
  testing::internal::CaptureStdout();
  const GlbResult glb = GreatestLowerBound(RandomCovariance(6, 3));
  // Ends the capture before the ASSERTs below, which could otherwise leave the test with the
  // output still redirected.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(glb.glb);
  ASSERT_EQ(glb.errorVariances.size(), 6u);
}

// The input pairs a value with a count, in any order and with repeats: 2 comes twice and must be
// merged and sorted. The shares divide by the 4 answers, the missing part by all 5 cells, 1 / 5 =
// 0.2. Eleven different values are too many to list, so no shares are given, but the missing part
// still is.
TEST(FrequenciesTest, SharesOfTheAnswersGivenAndOfTheEmptyCells) {
  // By hand: four answers 1, 2, 2, 3 and one empty cell.
  const ResponseFrequencies f = CountResponses({{2, 1}, {1, 1}, {3, 1}, {2, 1}}, 1);
  EXPECT_TRUE(f.counted);
  EXPECT_EQ(f.shares, (std::vector<std::pair<double, double>>{{1, 0.25}, {2, 0.5}, {3, 0.25}}));
  EXPECT_EQ(f.missing, 0.2);
  std::vector<std::pair<double, long long>> eleven;
  for (int i = 0; i < 11; ++i)
    eleven.emplace_back(i, 1);
  const ResponseFrequencies many = CountResponses(eleven, 0);
  EXPECT_FALSE(many.counted);
  EXPECT_TRUE(many.shares.empty());
  EXPECT_EQ(many.missing, 0.0);
}

} // namespace
} // namespace alphacalc

namespace alphacalc {
namespace {

// The analysis must give the same figures as separate calls on the smaller matrix. FitOmega is
// handed the covariances with divisor n, hence the factor (n - 1) / n, which would be 0.99 for 100
// observations.
TEST(AnalyseReliabilityTest, IfDeletedFiguresAreThoseOfTheSmallerScaleOnAnyNumberOfThreads) {
  const Json fixture = ReadFixture("bfi_E_keyed");
  const Eigen::MatrixXd c = reliability_fixtures::Matrix(fixture, "covariance");
  ReliabilityOptions options;
  options.observations = static_cast<long long>(*Number(fixture, "observations"));
  const ReliabilityAnalysis one = AnalyseReliability(c, options);
  options.threads = 2;
  const ReliabilityAnalysis two = AnalyseReliability(c, options);
  ASSERT_EQ(one.items.size(), 5u);
  const auto lambda2 = OptionalNumbers(fixture, "if_deleted.lambda2");
  const auto glb = OptionalNumbers(fixture, "if_deleted.glb");
  const auto loadings = OptionalNumbers(fixture, "pc1_loadings");
  for (std::size_t j = 0; j < 5; ++j) {
    ExpectClose(one.items[j].lambda2IfDeleted, lambda2[j], kClosedForm, "l2");
    ExpectClose(one.items[j].glbIfDeleted, glb[j], kSolver, "glb");
    ExpectClose(one.items[j].pc1Loading, loadings[j], kClosedForm, "pc1");
    // Exact equality shows that sharing the items among threads does not alter the fit of any of
    // them.
    EXPECT_EQ(one.items[j].omegaIfDeleted, two.items[j].omegaIfDeleted);
    // The fit without the item starts from the scale's fit, and so stops elsewhere within the
    // optimiser's tolerance than a fit from the principal factor.
    ExpectClose(one.items[j].omegaIfDeleted,
                FitOmega(WithoutItem(c, static_cast<Eigen::Index>(j)) *
                             ((options.observations - 1.0) / options.observations),
                         options.observations, 0.95)
                    .total,
                1e-9, "omega");
    EXPECT_EQ(one.items[j].glbIfDeleted, two.items[j].glbIfDeleted);
  }
  EXPECT_TRUE(one.omega.total);
  EXPECT_TRUE(one.notes.empty());
}

// Standardizing divides by the items' variances, so one zero variance removes the correlation
// matrix and with it the components and the standardized set. Raw figures built from sums of
// covariances remain.
TEST(AnalyseReliabilityTest, AnItemWithoutVarianceLeavesTheStandardizedFiguresUndefinedAndSaysSo) {
  const Eigen::MatrixXd c = reliability_fixtures::Matrix(ReadFixture("zero_variance"), "covariance");
  const ReliabilityAnalysis a = AnalyseReliability(c, ReliabilityOptions{5, 0.95, true, 1});
  EXPECT_FALSE(a.components);
  EXPECT_FALSE(a.standardized.lambda1);
  EXPECT_FALSE(a.raw.lambda6);
  EXPECT_TRUE(a.raw.lambda2 && a.raw.glb);
  // A lower bound, since the test does not fix how many notes the models add.
  EXPECT_GE(a.notes.size(), 2u);
  // The resampled variants return a plain double and mark an undefined figure by NaN, not by an
  // empty optional.
  EXPECT_TRUE(std::isnan(ResampledLambda6(c)));
  EXPECT_DOUBLE_EQ(ResampledAlpha(c), *a.raw.lambda3);
}

} // namespace
} // namespace alphacalc

namespace alphacalc {
namespace {

// k items of variance 1, every covariance rho: by hand, Vx = k + k(k - 1) rho, alpha = lambda2
// = k^2 rho / Vx, and (C^-1)_ii = (1 - rho / (1 + (k - 1) rho)) / (1 - rho).
struct EqualCovariances {
  int k;
  double rho = 0.3;
  // The first term puts rho everywhere and the second adds 1 - rho on the diagonal, which makes
  // the variances 1.
  Eigen::MatrixXd Matrix() const {
    return Eigen::MatrixXd::Constant(k, k, rho) + (1.0 - rho) * Eigen::MatrixXd::Identity(k, k);
  }
  double Total() const { return k + k * (k - 1.0) * rho; }
  // For k = 3 and rho = 0.3 the total is 3 + 6 * 0.3 = 4.8, and alpha is 9 * 0.3 / 4.8 = 0.5625.
  double Alpha() const { return k * k * rho / Total(); }
  // The reciprocal of the inverse's diagonal is an item's variance left unexplained by the others.
  // For k = 2 and rho = 0.3 it is 0.91 and the total is 2.6, so lambda6 is 1 - 2 * 0.91 / 2.6 =
  // 0.3.
  double Lambda6() const {
    const double inverse = (1.0 - rho / (1.0 + (k - 1.0) * rho)) / (1.0 - rho);
    return 1.0 - k / inverse / Total();
  }
};

// A scale length and what should still be computed at it. The figures without each item have the
// lower limit, as they take a fit for each item.
struct LongScaleCase {
  int k;
  bool fitted;        // split-half, GLB, omega and lambda6 without each item
  bool fittedDeleted; // omega and GLB without each item
};

class LongScaleTest : public testing::TestWithParam<LongScaleCase> {};

TEST_P(LongScaleTest, TheCostliestFiguresAreLeftOutWithANoteAndTheClosedFormsStay) {
  const LongScaleCase& test = GetParam();
  const EqualCovariances scale{test.k};
  const ReliabilityAnalysis a = AnalyseReliability(scale.Matrix(), ReliabilityOptions{500, 0.95, true, 2});
  // With variances of 1 the covariance matrix is its own correlation matrix, so both sets must
  // meet the same closed forms.
  for (const GuttmanLambdas* l : {&a.raw, &a.standardized}) {
    ExpectClose(l->lambda3, scale.Alpha(), kClosedForm, "alpha");
    ExpectClose(l->lambda2, scale.Alpha(), kClosedForm, "lambda2");
    ExpectClose(l->lambda6, scale.Lambda6(), kClosedForm, "lambda6");
    EXPECT_EQ(l->glb.has_value(), test.fitted);
    EXPECT_EQ(l->lambda4.has_value(), test.fitted);
  }
  EXPECT_EQ(a.omega.total.has_value(), test.fitted);
  EXPECT_TRUE(a.alphaInterval.lower && a.components);
  // Leaving out any one item gives the same kind of matrix with k - 1 items, so one reference
  // serves all of them.
  const EqualCovariances rest{test.k - 1};
  for (const ItemReliability& item : a.items) {
    ExpectClose(item.lambda2IfDeleted, rest.Alpha(), kClosedForm, "lambda2 if deleted");
    // Compared only where it is expected, because ExpectClose would fail on an empty figure
    // against a number.
    if (test.fitted) ExpectClose(item.lambda6IfDeleted, rest.Lambda6(), kClosedForm, "lambda6 if deleted");
    EXPECT_EQ(item.lambda6IfDeleted.has_value(), test.fitted);
    EXPECT_EQ(item.glbIfDeleted.has_value(), test.fittedDeleted);
    EXPECT_EQ(item.omegaIfDeleted.has_value(), test.fittedDeleted);
  }
  // One note says what was left out, and none when nothing was (beside the models' own notes).
  const auto limits = std::count_if(a.notes.begin(), a.notes.end(), [](const Note& note) {
    return note.code == NoteCode::OnlyAlphaBeyond || note.code == NoteCode::NoFitsBeyond ||
           note.code == NoteCode::NoFitsWithoutItemBeyond;
  });
  EXPECT_EQ(limits, test.fittedDeleted ? 0 : 1);

  EXPECT_NEAR(ResampledLambda2(scale.Matrix()), scale.Alpha(), 1e-12);
  // The resampled variants keep to the same limit as the full analysis, with NaN in place of an
  // empty figure.
  EXPECT_EQ(std::isnan(ResampledGlb(scale.Matrix())), !test.fitted);
  EXPECT_EQ(std::isnan(ResampledOmega(scale.Matrix())), !test.fitted);
}

// The sizes stand on and just past the limits, so a limit that is off by one item shows. The
// second case needs kMostItemsFitted to be at least kMostItemsIfDeleted + 1.
INSTANTIATE_TEST_SUITE_P(Sizes, LongScaleTest,
                         testing::Values(LongScaleCase{kMostItemsIfDeleted, true, true},
                                         LongScaleCase{kMostItemsIfDeleted + 1, true, false},
                                         LongScaleCase{kMostItemsFitted + 1, false, false}));

// Past the last limit the full analysis gives up even the closed forms and returns a single note.
// ResampledAlpha still answers, while ResampledLambda2 gives NaN.
TEST(LongScaleTest, BeyondTheMostItemsOnlyANote) {
  const EqualCovariances scale{kMostItems + 1};
  const ReliabilityAnalysis a = AnalyseReliability(scale.Matrix(), ReliabilityOptions{500, 0.95, true, 2});
  EXPECT_FALSE(a.raw.lambda1 || a.raw.lambda2 || a.standardized.lambda6 || a.alphaInterval.lower);
  EXPECT_EQ(a.notes.size(), 1u);
  EXPECT_NEAR(ResampledAlpha(scale.Matrix()), scale.Alpha(), 1e-12);
  EXPECT_TRUE(std::isnan(ResampledLambda2(scale.Matrix())));
}

} // namespace
} // namespace alphacalc
