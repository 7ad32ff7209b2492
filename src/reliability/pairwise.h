#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "reliability/answers.h"
#include "reliability/reliability.h"

// Pairwise deletion, as R psych's alpha() takes answers with gaps by default: each covariance from
// the respondents who answered both items (denominator their number - 1, R's
// cov(use = "pairwise.complete.obs")), each item's mean and standard deviation from its own
// answers, and every coefficient from that matrix.
namespace alphacalc {

struct PairwiseMoments {
  long long respondents = 0;                                      // who answered at least one item
  std::vector<long long> answers;                                 // per item
  Eigen::Matrix<long long, Eigen::Dynamic, Eigen::Dynamic> pairs; // who answered both (diagonal: answers)
  long long fewestPairs = 0; // the smallest count of two different items (answers for one item)
  std::vector<std::optional<double>> means; // from the item's own answers
  std::vector<std::optional<double>> sds;   // the same, denominator answers - 1
  // Covariances over the respondents who answered both; 0 where fewer than two did (listed in gaps).
  Eigen::MatrixXd covariance;
  // Pairs (p < q, 0-based) answered together by fewer than two respondents; (j, j) for an item
  // answered fewer than twice, whose pairs are not listed again.
  std::vector<std::pair<int, int>> gaps;
  // The mean of each respondent's answered items, its mean and SD (N - 1) over the respondents,
  // and per item its correlation with the item over those who answered the item (psych's raw.r).
  std::optional<double> totalMean, totalSd;
  std::vector<std::optional<double>> itemTotalR;
};

// The moments, in tiles of respondents shared among threads (at least 1); the result is the same
// bits for any number of threads.
PairwiseMoments ComputePairwiseMoments(const AnswerMatrix& answers, int threads);

struct PairwiseOptions {
  double level = 0.95;
  bool ifDeleted = true;
  int threads = 1;
};

// psych alpha()'s item statistics from the pairwise matrix C and R = cov2cor(C).
struct PairwiseItem {
  long long answers = 0;
  std::optional<double> mean, sd;
  std::optional<double> rawR;  // the item with each respondent's mean of answered items
  std::optional<double> stdR;  // colSums(R) / sqrt(sum(R))
  std::optional<double> rCor;  // the same with the squared multiple correlations on R's diagonal
  std::optional<double> rDrop; // the item with the sum of the others, from C
  std::optional<double> alphaIfDeleted, stdAlphaIfDeleted;
};

struct PairwiseAnalysis {
  PairwiseMoments moments;
  std::vector<PairwiseItem> items;
  // Whether C has no negative eigenvalue (beyond round-off); false also when it has gaps.
  bool positiveSemidefinite = false;
  // Every figure from C with observations = respondents; empty figures when C has gaps; lambda6,
  // GLB and omega (raw and standardized) empty when C is not positive semidefinite.
  ReliabilityAnalysis reliability;
  std::vector<Note> notes;
};

// Whether c has no eigenvalue below -1e-12 times its largest in magnitude.
bool PositiveSemidefinite(const Eigen::MatrixXd& c);

PairwiseAnalysis AnalysePairwise(const AnswerMatrix& answers, const PairwiseOptions& options);

} // namespace alphacalc
