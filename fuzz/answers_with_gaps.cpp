// Answers with gaps, pairwise and by FIML: the first byte gives the number of items (1 to 6), each
// further byte one answer in row order: 250 and above no answer, 200 to 249 a large value, below
// 200 an answer from 1 to 7. Every figure either has a finite value or none, whatever the gaps.

#include <cmath>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "reliability/fiml.h"
#include "reliability/pairwise.h"

using namespace alphacalc;

namespace {

// Turns the fuzzer's bytes into one answer matrix, runs the pairwise and the FIML analysis on it
// independently, and checks what each returns. Besides finite figures, the pairwise result must be
// consistent in itself: its gaps, notes, alpha and pair counts have to agree. The limit on cells
// bounds the work for one input, at 200 rows of 6 items or 1,200 of one.
constexpr std::size_t kMostCells = 1200;

void RequireFinite(const std::optional<double>& value, const char* what) {
  // An empty optional passes, since a figure may be undefined; a NaN or an infinity that is
  // present does not.
  fuzz::Require(!value || std::isfinite(*value), what);
}

void CheckLambdas(const GuttmanLambdas& l) {
  for (const std::optional<double>* v :
       {&l.lambda1, &l.lambda2, &l.lambda3, &l.lambda4, &l.lambda5, &l.lambda6, &l.glb})
    RequireFinite(*v, "a lambda that is not finite");
}

void CheckReliability(const ReliabilityAnalysis& r) {
  CheckLambdas(r.raw);
  CheckLambdas(r.standardized);
  for (const std::optional<double>* v :
       {&r.omega.total, &r.omega.lower, &r.omega.upper, &r.alphaInterval.lower, &r.alphaInterval.upper,
        &r.alphaInterval.ase})
    RequireFinite(*v, "omega or alpha's interval not finite");
  for (const ItemReliability& item : r.items)
    for (const std::optional<double>* v :
         {&item.omegaIfDeleted, &item.lambda2IfDeleted, &item.lambda6IfDeleted, &item.glbIfDeleted})
      RequireFinite(*v, "a figure without an item not finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The empty input is tested first because size - 1 would wrap round to a huge number.
  if (size < 1 || size - 1 > kMostCells) return 0;
  const int k = 1 + data[0] % 6;
  // The division drops an incomplete last row: with 3 items and 11 answer bytes there are 3 rows,
  // and 2 bytes go unused. An input shorter than one row gives n = 0, so the analyses also meet a
  // matrix without observations.
  const long long n = static_cast<long long>((size - 1) / static_cast<std::size_t>(k));
  std::vector<double> values;
  for (std::size_t at = 1; at < 1 + static_cast<std::size_t>(n * k); ++at) {
    const std::uint8_t b = data[at];
    // For example, 255 is a missing answer, 203 becomes 3 x 1000.5 = 3001.5, and 10 becomes 10 % 7
    // + 1 = 4. The middle range starts at 0 for byte 200 and reaches 49024.5 for 249.
    values.push_back(b >= 250 ? AnswerMatrix::kNoAnswer : b >= 200 ? (b - 200) * 1000.5 : b % 7 + 1);
  }
  const AnswerMatrix answers(n, k, std::move(values));

  const PairwiseAnalysis pairwise = AnalysePairwise(answers, {});
  const PairwiseMoments& m = pairwise.moments;
  fuzz::Require(m.covariance.allFinite(), "a pairwise covariance not finite");
  RequireFinite(m.totalMean, "the total's mean not finite");
  RequireFinite(m.totalSd, "the total's SD not finite");
  for (const PairwiseItem& item : pairwise.items)
    for (const std::optional<double>* v : {&item.mean, &item.sd, &item.rawR, &item.stdR, &item.rCor,
                                           &item.rDrop, &item.alphaIfDeleted, &item.stdAlphaIfDeleted})
      RequireFinite(*v, "an item statistic not finite");
  CheckReliability(pairwise.reliability);
  fuzz::Require(m.gaps.empty() || pairwise.notes.size() >= m.gaps.size(), "a gap without its note");
  // Lambda 3 is the same figure as alpha, so it has to be empty as soon as one covariance is
  // missing.
  fuzz::Require(m.gaps.empty() || !pairwise.reliability.raw.lambda3, "alpha from a matrix with a gap");
  // The diagonal counts an item's own answers, which no pair with that item can exceed: with 5
  // answers to one item and 3 to another, at most 3 rows have both. Visiting both orders of each
  // pair tests the bound against either item.
  for (int p = 0; p < k; ++p)
    for (int q = 0; q < k; ++q)
      fuzz::Require(m.pairs(p, q) == m.pairs(q, p) && m.pairs(p, q) <= m.pairs(p, p),
                    "pair counts inconsistent");

  const FimlAnalysis fiml = AnalyseFiml(answers, {});
  CheckReliability(fiml.reliability);
  for (const std::optional<double>* v :
       {&fiml.omega.total, &fiml.omega.standardError, &fiml.omega.lower, &fiml.omega.upper})
    RequireFinite(*v, "the FIML omega not finite");
  // The covariance is held to finite values only if EM reports convergence; estimates from an
  // unfinished run are not tested.
  fuzz::Require(!fiml.saturated.converged || fiml.saturated.covariance.allFinite(),
                "EM estimates not finite");
  return 0;
}
