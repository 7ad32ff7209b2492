#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "stats/real_matrix.h"

// The item analysis: why a scale's alpha is what it is. From the same means and covariance matrix
// as the calculation (the statistics library, extended reals), the scale's alpha, standardized
// alpha, mean inter-item correlation and Feldt interval, and per item its mean and SD, its
// correlation with the total (r) and with the total of the other items (r_drop), and alpha and
// standardized alpha with the item deleted.
//
// Every item figure comes from the covariance matrix: the total's variance is the sum of the whole
// matrix, the variance of the total without item j the sum of the matrix without row and column
// j, so nothing after the covariances goes back to the data. A figure that is undefined (a
// correlation of an item without variance, alpha if deleted for two items, an interval for fewer
// than two observations) is empty, never an infinity or a not-a-number. A fault of the shared
// statistics (no observation, one item, a total variance of zero) is raised as the calculation
// raises it, an ArithmeticFault. item_inputs.h makes the input from a worksheet or a matrix file.
namespace alphacalc {

using OptionalReal = std::optional<long double>;

struct ItemStatistics {
  QString label;
  OptionalReal mean;
  OptionalReal sd;
  OptionalReal r;
  OptionalReal rDrop;
  OptionalReal alphaIfDeleted;
  OptionalReal stdAlphaIfDeleted;
};

struct ItemAnalysis {
  int k = 0;
  // The observations used (for a matrix file the number given for the interval, if any) and
  // those left out by listwise deletion.
  std::optional<int> observations;
  int dropped = 0;
  long double alpha = 0;
  OptionalReal standardizedAlpha;
  OptionalReal meanInterItemR;
  OptionalReal scaleMean;
  OptionalReal scaleSd;
  // The Feldt interval of alpha at level (0.95 for 95 %).
  long double level = 0.95L;
  OptionalReal ciLower;
  OptionalReal ciUpper;
  std::vector<ItemStatistics> items;

  // Items whose r_drop is negative: possibly keyed the other way.
  bool PossiblyReversed(const ItemStatistics& item) const { return item.rDrop && *item.rDrop < 0; }
  // Items whose deletion raises alpha.
  bool DeletionRaisesAlpha(const ItemStatistics& item) const {
    return item.alphaIfDeleted && *item.alphaIfDeleted > alpha;
  }
};

// What the analysis starts from: the covariance matrix c(1..k, 1..k) of the items, their labels
// (labels[j - 1] for item j), and what else is known of the data.
struct ItemAnalysisInput {
  RealMatrix covariances;
  int k = 0;
  std::vector<QString> labels;
  // The items' means (empty for a matrix file: no mean is then defined).
  std::optional<RealVector> means;
  // The observations behind the matrix (empty: unknown, no interval).
  std::optional<int> observations;
  int dropped = 0;
  // The covariances divide by N (raw data: SDs are rescaled to the N - 1 denominator) or are
  // taken as given (a matrix file).
  bool populationCovariances = false;
  long double level = 0.95L;
};

// The analysis of a covariance matrix. level must lie strictly between 0 and 1 (else
// std::invalid_argument).
ItemAnalysis AnalyseItems(const ItemAnalysisInput& input);

} // namespace alphacalc
