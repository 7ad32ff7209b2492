/*
 * Tests the analysis of answer matrices with gaps along two routes, pairwise moments and maximum
 * likelihood on all answers, and the scoring of respondents from the items they answered. The
 * parameterised tests load a CSV of answers and a JSON of expected figures that share a case name,
 * run one analysis and compare it figure by figure. The other tests cover thread counts, a matrix
 * without answers, moments summed directly, an EM run stopped early, and scores from a fixture and
 * by hand. Small helpers read the files and check optional results, so that a missing figure fails
 * before it is dereferenced.
 */
#include "reliability/answered_scores.h"
#include "reliability/fiml.h"
#include "reliability/pairwise.h"

#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

// Answers with gaps against R psych and lavaan: tests/reliability/reference/missing_fixtures.R
// writes every expected number here (gaps_*.json) from the answers beside them (gaps_*.csv).
namespace alphacalc {
namespace {

using namespace reliability_fixtures;

// Figures in closed form from the moments.
constexpr double kClosed = 1e-9;
// The FIML fit and its interval (lavaan's optimiser and numerical Hessian are good to about 1e-8).
constexpr double kFit = 1e-6;

std::string Fixture(const std::string& name) {
  return std::string(ALPHACALC_TEST_DATA) + "/fixtures/" + name;
}

// A CSV file of numbers with a title line; an empty field is no answer.
AnswerMatrix ReadAnswers(const std::string& path, std::vector<std::string>* titles = nullptr) {
  // A path that cannot be opened raises nothing at this point: the title line stays empty, and the
  // matrix is built with no rows and one item.
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  // The title line alone fixes the number of items, one more than its commas, so a title must not
  // contain a comma itself.
  int items = 1;
  for (char c : line)
    items += c == ',';
  if (titles != nullptr) {
    std::stringstream header(line);
    for (std::string title; std::getline(header, title, ',');)
      titles->push_back(title);
  }
  std::vector<double> values;
  long long rows = 0;
  while (std::getline(in, line)) {
    std::size_t start = 0;
    for (int j = 0; j < items; ++j) {
      // The last field has no comma after it; find then gives npos, and min ends the field at the
      // end of the line. In "4,,2" the fields are [0, 1), [2, 2) and [3, 4): 4, no answer, 2. A
      // row with fewer fields than titles makes substr throw, while surplus fields are ignored.
      const std::size_t end = std::min(line.find(',', start), line.size());
      const std::string field = line.substr(start, end - start);
      values.push_back(field.empty() ? AnswerMatrix::kNoAnswer : std::stod(field));
      start = end + 1;
    }
    ++rows;
  }
  // The values were collected respondent by respondent, which is the order the matrix takes them
  // in.
  return AnswerMatrix(rows, items, std::move(values));
}

void ExpectNear(const std::optional<double>& actual, double expected, double tolerance,
                const std::string& what) {
  // The fatal check keeps an empty optional from being dereferenced on the next line; it ends this
  // helper, not the calling test.
  ASSERT_TRUE(actual.has_value()) << what;
  EXPECT_NEAR(*actual, expected, tolerance) << what;
}

// Get picks one figure out of an item, so a single loop serves every column of the item table.
// Labels count items from 1.
template <typename Get>
void ExpectEach(const std::vector<PairwiseItem>& items, const std::vector<double>& expected, Get get,
                const std::string& what) {
  ASSERT_EQ(items.size(), expected.size()) << what;
  for (std::size_t j = 0; j < expected.size(); ++j)
    ExpectNear(get(items[j]), expected[j], kClosed, what + " of item " + std::to_string(j + 1));
}

// The name is both the stem of the gaps_ files and the last part of the test's name, so it must be
// unique and hold only letters, digits and underscores, as GoogleTest requires.
struct Case {
  const char* name;
  std::vector<Note> pairwiseNotes; // what the construction of the case leaves undefined
};

const Case kCases[] = {
    {"bfi_agree", {}},
    {"bfi_conscientious", {}},
    {"bfi_extraversion", {}},
    {"bfi_neuroticism", {}},
    {"bfi_openness", {}},
    {"mcar", {}},
    {"mar", {}},
    // V4's eight answers give a pairwise matrix with a negative eigenvalue (the fixture's).
    {"few", {ItemsNote(NoteCode::PairwiseNotSemidefinite)}},
    {"never_together", {ItemsNote(NoteCode::PairNeverAnswered, {0, 1})}},
    {"no_answer", {ItemsNote(NoteCode::ItemNeverAnswered, {2})}},
    {"everyone_gap", {}},
};

// Holds no state of its own: each test reads its case's files afresh, and both tests run for every
// entry of kCases.
class GapsAgainstReferences : public testing::TestWithParam<Case> {};

// Goes from the counts to the covariances and then to the figures derived from them, leaving early
// when the fixture has no alpha.
TEST_P(GapsAgainstReferences, PairwiseAsPsych) {
  const Case& c = GetParam();
  const AnswerMatrix answers = ReadAnswers(Fixture(std::string("gaps_") + c.name + ".csv"));
  // The child is copied out of the parsed tree, which is a temporary that ends with this
  // statement.
  const Json expected = ReadJson(Fixture(std::string("gaps_") + c.name + ".json")).get_child("pairwise");
  const PairwiseAnalysis result = AnalysePairwise(answers, {});
  const PairwiseMoments& m = result.moments;
  const int k = answers.Items();

  // The whole list is compared, so an extra note fails, and so does a different order.
  EXPECT_EQ(result.notes, c.pairwiseNotes);
  EXPECT_EQ(m.respondents, static_cast<long long>(Number(expected, "respondents")));
  const Eigen::MatrixXd pairs = Matrix(expected, "pairs");
  // Here -1 means that no pair has been seen yet. Only p < q counts, which keeps an item's own
  // count on the diagonal out of the minimum: pairs of 7, 4 and 9 respondents give 7, then 4, and
  // it stays 4.
  long long fewest = -1;
  for (int p = 0; p < k; ++p) {
    EXPECT_EQ(m.answers[static_cast<std::size_t>(p)], static_cast<long long>(pairs(p, p)));
    for (int q = 0; q < k; ++q) {
      EXPECT_EQ(m.pairs(p, q), static_cast<long long>(pairs(p, q))) << p << "," << q;
      if (p < q && (fewest < 0 || pairs(p, q) < fewest)) fewest = static_cast<long long>(pairs(p, q));
    }
  }
  EXPECT_EQ(m.fewestPairs, fewest);
  int row = 0;
  for (const auto& line : expected.get_child("covariance")) {
    // Entries may be null, on which Numbers would throw, so they are read one by one as optionals.
    const std::vector<std::optional<double>> values = [&] {
      std::vector<std::optional<double>> v;
      for (const auto& entry : line.second)
        v.push_back(OptionalNumber(entry.second));
      return v;
    }();
    for (int q = 0; q < k; ++q) {
      // A null covariance is accepted only where fewer than two respondents answered both items,
      // since the denominator, their count less one, would not be positive.
      if (values[static_cast<std::size_t>(q)])
        EXPECT_NEAR(m.covariance(row, q), *values[static_cast<std::size_t>(q)], kClosed) << row << "," << q;
      else
        EXPECT_EQ(m.pairs(row, q) < 2, true) << row << "," << q;
    }
    ++row;
  }

  const auto alpha = expected.get_child_optional("alpha");
  if (!alpha) {
    // A matrix with a gap: nothing that needs it whole.
    EXPECT_FALSE(result.reliability.raw.lambda3);
    EXPECT_FALSE(result.reliability.omega.total);
    for (const PairwiseItem& item : result.items)
      EXPECT_FALSE(item.rDrop);
    return;
  }
  // The sign of the smallest eigenvalue in the reference picks the branch below, with no tolerance
  // around zero.
  const bool semidefinite = Number(expected, "min_eigenvalue") >= 0;
  EXPECT_EQ(result.positiveSemidefinite, semidefinite);
  const ReliabilityAnalysis& r = result.reliability;
  ExpectNear(r.raw.lambda3, Number(*alpha, "raw_alpha"), kClosed, "alpha");
  ExpectNear(r.standardized.lambda3, Number(*alpha, "std_alpha"), kClosed, "standardized alpha");
  ExpectNear(r.alphaInterval.ase, Number(*alpha, "ase"), kClosed, "alpha's ase");
  ExpectNear(m.totalMean, Number(*alpha, "total_mean"), kClosed, "the total's mean");
  ExpectNear(m.totalSd, Number(*alpha, "total_sd"), kClosed, "the total's SD");
  // G6 and r.cor rest on squared multiple correlations, which come from the inverse of the matrix,
  // so they are compared only when it is semidefinite. Alpha and the plain item figures above and
  // below need just its sums and are checked either way.
  if (semidefinite) {
    ExpectNear(r.standardized.lambda6, Number(*alpha, "g6"), kClosed, "G6(smc)");
    ExpectEach(
        result.items, Numbers(*alpha, "r_cor"), [](const PairwiseItem& i) { return i.rCor; }, "r.cor");
    EXPECT_TRUE(r.omega.total);
  } else {
    EXPECT_FALSE(r.raw.lambda6);
    EXPECT_FALSE(r.raw.glb);
    EXPECT_FALSE(r.standardized.lambda6);
    EXPECT_FALSE(r.omega.total);
    EXPECT_EQ(r.omega.note, Note(NoteCode::OmegaNotPositiveDefinite));
    // Lambda 2 is made of sums and squares of the covariances, without an inverse, so it remains
    // defined here.
    EXPECT_TRUE(r.raw.lambda2);
  }
  ExpectEach(
      result.items, Numbers(*alpha, "raw_r"), [](const PairwiseItem& i) { return i.rawR; }, "raw.r");
  ExpectEach(
      result.items, Numbers(*alpha, "std_r"), [](const PairwiseItem& i) { return i.stdR; }, "std.r");
  ExpectEach(
      result.items, Numbers(*alpha, "r_drop"), [](const PairwiseItem& i) { return i.rDrop; }, "r.drop");
  ExpectEach(
      result.items, Numbers(*alpha, "mean"), [](const PairwiseItem& i) { return i.mean; }, "mean");
  ExpectEach(
      result.items, Numbers(*alpha, "sd"), [](const PairwiseItem& i) { return i.sd; }, "sd");
  ExpectEach(
      result.items, Numbers(*alpha, "alpha_drop"), [](const PairwiseItem& i) { return i.alphaIfDeleted; },
      "alpha if deleted");
  ExpectEach(
      result.items, Numbers(*alpha, "std_alpha_drop"),
      [](const PairwiseItem& i) { return i.stdAlphaIfDeleted; }, "standardized alpha if deleted");
}

// Follows the analysis in its own order: the saturated means and covariances from EM, alpha from
// that matrix, then the one-factor fit with omega, its interval and omega without each item.
TEST_P(GapsAgainstReferences, FimlAsLavaan) {
  const Case& c = GetParam();
  const AnswerMatrix answers = ReadAnswers(Fixture(std::string("gaps_") + c.name + ".csv"));
  // Kept in a variable because the optional below refers into this tree instead of copying from
  // it.
  const Json record = ReadJson(Fixture(std::string("gaps_") + c.name + ".json"));
  const auto expected = record.get_child_optional("fiml");
  const FimlAnalysis result = AnalyseFiml(answers, {});
  if (!expected) {
    // No reference: the cases lavaan cannot estimate, or whose saturated matrix is not determined.
    ASSERT_FALSE(c.pairwiseNotes.empty());
    // The same notes as in the pairwise test. As the list must not be empty, a fiml record lost
    // from an ordinary case fails here instead of passing unnoticed.
    EXPECT_EQ(result.notes, c.pairwiseNotes);
    EXPECT_FALSE(result.reliability.raw.lambda3);
    return;
  }
  EXPECT_TRUE(result.notes.empty());
  ASSERT_TRUE(result.saturated.converged);
  const int k = answers.Items();
  const std::vector<double> means = Numbers(*expected, "em_means");
  const Eigen::MatrixXd covariance = Matrix(*expected, "em_covariance");
  for (int p = 0; p < k; ++p) {
    // The EM moments are held to the tighter kClosed, so the iteration has to stop much closer to
    // its limit than the 1e-6 asked of the factor fit.
    EXPECT_NEAR(result.saturated.means(p), means[static_cast<std::size_t>(p)], kClosed) << p;
    for (int q = 0; q < k; ++q)
      EXPECT_NEAR(result.saturated.covariance(p, q), covariance(p, q), kClosed) << p << "," << q;
  }
  // Alpha of the EM matrix: the ratio does not depend on its denominator.
  const Eigen::MatrixXd& s = result.saturated.covariance;
  // For two items with variances 1 and covariance 0.5 the trace is 2 and the sum 3, so alpha is 2
  // * (1 - 2/3) = 0.667. Writing 1.0 keeps k / (k - 1) out of integer division.
  ExpectNear(result.reliability.raw.lambda3, k / (k - 1.0) * (1.0 - s.trace() / s.sum()), kClosed, "alpha");

  const Json& omega = expected->get_child("omega");
  ASSERT_TRUE(result.omega.converged);
  // A fit bounded at a zero residual variance would carry no interval, and the checks of its ends
  // below need one.
  EXPECT_FALSE(result.omega.heywood);
  ExpectNear(result.omega.total, Number(omega, "total"), kFit, "omega");
  ExpectNear(result.omega.standardError, Number(omega, "se"), kFit, "omega's se");
  ExpectNear(result.omega.lower, Number(omega, "lower"), kFit, "lower");
  ExpectNear(result.omega.upper, Number(omega, "upper"), kFit, "upper");
  // The same omega also appears among the reliability figures and must agree there.
  ExpectNear(result.reliability.omega.total, Number(omega, "total"), kFit, "omega among the figures");
  const std::vector<double> loadings = Numbers(omega, "loadings"),
                            residuals = Numbers(omega, "residual_variances"),
                            fittedMeans = Numbers(omega, "means");
  for (int j = 0; j < k; ++j) {
    EXPECT_NEAR(result.omega.loadings(j), loadings[static_cast<std::size_t>(j)], kFit) << j;
    EXPECT_NEAR(result.omega.residualVariances(j), residuals[static_cast<std::size_t>(j)], kFit) << j;
    EXPECT_NEAR(result.omega.means(j), fittedMeans[static_cast<std::size_t>(j)], kFit) << j;
  }
  const std::vector<double> ifDeleted = Numbers(omega, "if_deleted");
  for (int j = 0; j < k; ++j)
    ExpectNear(result.reliability.items[static_cast<std::size_t>(j)].omegaIfDeleted,
               ifDeleted[static_cast<std::size_t>(j)], kFit, "omega without item " + std::to_string(j + 1));
  // lavaan's log-likelihood holds the constant log(2 pi) per answer.
  long long answered = 0;
  // Gaps add nothing to the constant, so answers are counted, not cells: five respondents to three
  // items with two gaps have 13 answers, which add 13 * 1.8379 = 23.89.
  for (long long count : result.answers)
    answered += count;
  // The tolerance is relative because this figure grows with the number of answers: at 50,000 it
  // allows 0.05.
  EXPECT_NEAR(result.omega.minusTwoLogLikelihood +
                  static_cast<double>(answered) * std::log(2 * std::numbers::pi),
              Number(omega, "minus_two_loglik"), kFit * std::abs(Number(omega, "minus_two_loglik")));
}

INSTANTIATE_TEST_SUITE_P(Cases, GapsAgainstReferences, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The same bits on one thread and on several (tiles of respondents and chunks of patterns summed
// in a fixed order).
TEST(Gaps, SameOnAnyNumberOfThreads) {
  const AnswerMatrix answers = ReadAnswers(Fixture("gaps_bfi_agree.csv"));
  PairwiseOptions pairwise;
  FimlOptions fiml;
  const PairwiseAnalysis one = AnalysePairwise(answers, pairwise);
  const FimlAnalysis oneFiml = AnalyseFiml(answers, fiml);
  pairwise.threads = fiml.threads = 5;
  const PairwiseAnalysis many = AnalysePairwise(answers, pairwise);
  const FimlAnalysis manyFiml = AnalyseFiml(answers, fiml);
  // Compared exactly, with no tolerance: floating-point sums depend on their order, as (1e16 + 1)
  // - 1e16 gives 0 but (1e16 - 1e16) + 1 gives 1. Adding up partial sums in whatever order threads
  // finish would break this.
  EXPECT_TRUE(one.moments.covariance == many.moments.covariance);
  EXPECT_EQ(one.moments.totalSd, many.moments.totalSd);
  for (std::size_t j = 0; j < one.items.size(); ++j)
    EXPECT_EQ(one.items[j].rawR, many.items[j].rawR);
  EXPECT_TRUE(oneFiml.saturated.covariance == manyFiml.saturated.covariance);
  EXPECT_EQ(oneFiml.omega.total, manyFiml.omega.total);
  EXPECT_EQ(oneFiml.omega.standardError, manyFiml.omega.standardError);
}

TEST(Gaps, NothingAnsweredIsNotedNotNaN) {
  // Four rows without a single answer; a row counts as a respondent only once it holds one, hence
  // the 0 expected below.
  const AnswerMatrix empty(4, 3);
  const PairwiseAnalysis pairwise = AnalysePairwise(empty, {});
  const FimlAnalysis fiml = AnalyseFiml(empty, {});
  const std::vector<Note> nobody = {ItemsNote(NoteCode::NoRespondents)};
  EXPECT_EQ(pairwise.notes, nobody);
  EXPECT_EQ(fiml.notes, nobody);
  EXPECT_EQ(pairwise.moments.respondents, 0);
  EXPECT_FALSE(pairwise.moments.totalMean);
  // An optional tests as whether it holds a value, so even a figure of 0 would fail here.
  for (const PairwiseItem& item : pairwise.items)
    EXPECT_FALSE(item.mean || item.sd || item.rawR);
  EXPECT_FALSE(fiml.omega.total);
}

// Against the literal two-pass sums of R's cov(use = "pairwise.complete.obs") over each pair's
// respondents, on answers with so many patterns and respondents that the sums run in several
// stripes, each of several tiles folding its patterns more than once.
TEST(Gaps, PairwiseMomentsAsTheLiteralSums) {
  constexpr long long n = 70000;
  constexpr int k = 12;
  AnswerMatrix answers(n, k);
  // The seed is fixed, but the standard leaves the distributions' algorithms to each library, so
  // the answers may differ between platforms. That does no harm, because the expected sums are
  // taken from the same matrix.
  std::mt19937_64 random(31);
  std::uniform_int_distribution<int> answer(1, 7);
  // With 0.4 of the answers missing, a pair shares about 0.6 * 0.6 = 0.36 of the respondents, some
  // 25,200, while twelve items allow up to 4,096 patterns of gaps.
  std::bernoulli_distribution gap(0.4);
  for (long long i = 0; i < n; ++i)
    for (int j = 0; j < k; ++j)
      answers(i, j) = gap(random) ? AnswerMatrix::kNoAnswer : answer(random) + 0.25 * j;
  const PairwiseMoments m = ComputePairwiseMoments(answers, 3);
  for (int p = 0; p < k; ++p) {
    for (int q = 0; q < k; ++q) {
      long double count = 0, sp = 0, sq = 0;
      for (long long i = 0; i < n; ++i) {
        if (!answers.Answered(i, p) || !answers.Answered(i, q)) continue;
        count += 1;
        sp += answers(i, p);
        sq += answers(i, q);
      }
      // The means are over the respondents who answered both items, not over all who answered one.
      // If p has answers 1, 2 and 9 and q was answered only by the first two, p's mean for this
      // pair is 1.5, not 4.
      const long double mp = sp / count, mq = sq / count;
      long double products = 0;
      for (long long i = 0; i < n; ++i)
        if (answers.Answered(i, p) && answers.Answered(i, q))
          products += (answers(i, p) - mp) * (answers(i, q) - mq);
      EXPECT_EQ(m.pairs(p, q), static_cast<long long>(count)) << p << "," << q;
      EXPECT_NEAR(m.covariance(p, q), static_cast<double>(products / (count - 1)), kClosed) << p << "," << q;
      // Only on the diagonal is the pair's mean the item's own mean.
      if (p == q) {
        EXPECT_NEAR(*m.means[static_cast<std::size_t>(p)], static_cast<double>(mp), kClosed) << p;
      }
    }
  }
  long long respondents = 0;
  // A gap is stored as NaN, and a row of nothing but gaps is no respondent. About 0.4^12 * 70,000
  // = 1.2 such rows are to be expected.
  for (long long i = 0; i < n; ++i)
    respondents += std::any_of(answers.Row(i), answers.Row(i) + k, [](double v) { return !std::isnan(v); });
  EXPECT_EQ(m.respondents, respondents);
}

// EM cut short says so, and the fit that would start from it is not attempted.
TEST(Gaps, EmCutShortIsNotConverged) {
  const AnswerPatterns patterns = GroupByPattern(ReadAnswers(Fixture("gaps_mar.csv")), 1);
  // The last argument limits the number of EM steps, and three are too few for these answers.
  const SaturatedFit cut = FitSaturated(patterns, 1, 3);
  EXPECT_FALSE(cut.converged);
  EXPECT_EQ(cut.iterations, 3);
  EXPECT_FALSE(FitOneFactor(patterns, cut, 0.95, 1).converged);
  // With the default limit the same patterns converge, so it was the limit that stopped the first
  // run and not the data.
  EXPECT_TRUE(FitSaturated(patterns, 1).converged);
}

// psych's scoreItems(impute = "none") on bfi's 25 items as shipped: the mean of the keyed items
// answered, and their sum (psych gives 0 where none is answered; no score here).
TEST(Gaps, ScoresOfAnsweredItemsAsScoreItems) {
  std::vector<std::string> titles;
  const AnswerMatrix answers = ReadAnswers(Fixture("gaps_bfi_items.csv"), &titles);
  const Json expected = ReadJson(Fixture("gaps_bfi_scores.json"));
  const double reflection = Number(expected, "reflection");
  // Indexed by scale and then by respondent, with the scales in the order of the fixture's keys.
  std::vector<std::vector<double>> means, sums, answered;
  for (const auto& s : expected.get_child("mean"))
    means.push_back([&] {
      std::vector<double> v;
      for (const auto& e : s.second)
        v.push_back(e.second.data() == "null" || e.second.data() == "NaN" ? NAN : Number(e.second));
      return v;
    }());
  for (const auto& s : expected.get_child("sum"))
    sums.push_back(Numbers(s.second));
  for (const auto& s : expected.get_child("answered"))
    answered.push_back(Numbers(s.second));
  std::size_t scale = 0;
  for (const auto& entry : expected.get_child("keys")) {
    // One key per column of the file: 1 as answered, -1 reversed, and 0 for items outside the
    // scale.
    std::vector<int> keys(titles.size(), 0);
    for (const auto& key : entry.second) {
      const std::string item = key.second.data();
      const bool reversed = item.front() == '-';
      const auto at = std::find(titles.begin(), titles.end(), reversed ? item.substr(1) : item);
      // Stops before an unknown title could index past the end of the keys.
      ASSERT_NE(at, titles.end()) << item;
      keys[static_cast<std::size_t>(at - titles.begin())] = reversed ? -1 : 1;
    }
    // The last argument chooses between the mean (false) and the sum (true) of the same keyed
    // answers.
    const AnsweredScores mean = ScoreAnswered(answers, keys, reflection, false);
    const AnsweredScores sum = ScoreAnswered(answers, keys, reflection, true);
    long long partial = 0, unscored = 0;
    for (long long i = 0; i < answers.Respondents(); ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      const int count = static_cast<int>(answered[scale][at]);
      EXPECT_EQ(mean.itemsAnswered[at], count);
      // Respondents without a keyed answer are left out of the comparison, as the reference holds
      // NaN or 0 for them where we expect no score.
      if (count == 0) {
        ++unscored;
        EXPECT_FALSE(mean.scores[at]) << i;
        EXPECT_FALSE(sum.scores[at]) << i;
        continue;
      }
      // Each scale has five keyed items, so one to four answers make a partial score; none at all
      // counts as unscored instead.
      partial += count < 5;
      ExpectNear(mean.scores[at], means[scale][at], 1e-12, "mean score " + std::to_string(i));
      ExpectNear(sum.scores[at], sums[scale][at], 1e-12, "sum score " + std::to_string(i));
    }
    EXPECT_EQ(mean.partial, partial);
    EXPECT_EQ(mean.unscored, unscored);
    ++scale;
  }
  // Also fails if the list of keys is empty, when the loop above would have checked nothing.
  EXPECT_EQ(scale, 5u);
}

// By hand: keys +1, -1 and 0 with reflection 6; the third respondent answered only the item outside
// the scale.
TEST(Gaps, ScoresWithoutAnAnsweredKeyedItemAreEmpty) {
  const double no = AnswerMatrix::kNoAnswer;
  // One respondent per three values. The first scores 1 and 6 - 2 = 4, sum 5 and mean 2.5, with
  // the 9 ignored under key 0; the second has only 6 - 5 = 1, which is both sum and mean.
  const AnswerMatrix answers(3, 3, {1, 2, 9, no, 5, no, no, no, 3});
  const AnsweredScores mean = ScoreAnswered(answers, {1, -1, 0}, 6, false);
  const AnsweredScores sum = ScoreAnswered(answers, {1, -1, 0}, 6, true);
  EXPECT_EQ(mean.scores, (std::vector<std::optional<double>>{2.5, 1.0, std::nullopt}));
  EXPECT_EQ(sum.scores, (std::vector<std::optional<double>>{5.0, 1.0, std::nullopt}));
  EXPECT_EQ(mean.itemsAnswered, (std::vector<int>{2, 1, 0}));
  // The second respondent is the partial one, with one of two keyed items answered; the third is
  // unscored and not counted as partial.
  EXPECT_EQ(mean.partial, 1);
  EXPECT_EQ(mean.unscored, 1);
}

} // namespace
} // namespace alphacalc
