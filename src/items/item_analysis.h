#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <Eigen/Core>
#include <QString>
#include <QStringList>

#include "reliability/frequencies.h"
#include "reliability/ordinal.h"
#include "reliability/reliability.h"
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
//
// Beside alpha, the reliability library's coefficients (Guttman's lambdas, split-half, GLB, omega,
// Duhachek's interval, the principal-component keys, each item's figures without it) from the
// same covariance matrix, in double precision; on request items reversed and bootstrap intervals.
namespace alphacalc {

using OptionalReal = std::optional<long double>;

// Which items are scored the other way, (max + min) - x with max and min over all analysed values.
enum class ReverseItems {
  None,
  // The items with a negative loading on the first principal component of the items as given.
  Auto,
  // The items named in ReliabilityRequest::reverseLabels.
  Listed,
  // The items at the 0-based positions in ReliabilityRequest::reverseItems (an item apart from
  // another of the same label).
  Positions,
};

// The answers' declared range ("回答の範囲", for example 1 to 5), min <= max.
struct AnswerRange {
  long double min = 0;
  long double max = 0;
};

// An answer outside the declared range: the item (0-based, in the order analysed), the
// observation (1-based, as the worksheet numbers it) and the value as given.
struct OutOfRangeAnswer {
  int item = 0;
  int observation = 0;
  long double value = 0;
};

// The answers outside the range listed at most: beyond them they are counted only (a range
// declared wrongly would otherwise list every answer of the data).
constexpr int kMostListedOutOfRange = 1000;

// The figures of the items as ordinal answers (polychoric correlations, ordinal alpha, categorical
// omega): whether they are wanted, and what is done with the empty cells of a two-way table.
struct OrdinalRequest {
  bool wanted = false;
  EmptyCells emptyCells = EmptyCells::kKeep;
};

struct ReliabilityRequest {
  // Declared, the answers outside it are listed in ItemAnalysis::outOfRange (and, with
  // outOfRangeAsMissing, treated as empty cells), and a reversed item scores (max + min) - x with
  // the declared ends instead of the observed ones. Read by the analyses of a worksheet
  // (item_inputs.h), which check the answers; AnalyseItems takes the ends from its input's range.
  std::optional<AnswerRange> range;
  bool outOfRangeAsMissing = false;
  ReverseItems reverse = ReverseItems::None;
  QStringList reverseLabels;
  std::vector<int> reverseItems;
  // Percentile intervals over this many resamples of the observations (0: none; raw data only).
  int bootstrap = 0;
  std::uint64_t seed = 0;
  // The threads of the analysis's parallel parts (base/thread_count.h): the means and covariances
  // of the worksheet's analyses, the scales without an item, the bootstrap.
  int threads = 1;
  // The group factors of the exploratory omega hierarchical (schmid_leiman.h).
  int factors = kDefaultGroupFactors;
  // The ordinal figures beside the others (ordinal_analysis.h); raw data only.
  OrdinalRequest ordinal;
  // Told the resamples done now and then while the bootstrap runs; returning false stops it, and
  // the analysis throws BootstrapCancelled.
  std::function<bool(int)> progress;
};

struct ItemStatistics {
  QString label;
  OptionalReal mean;
  OptionalReal sd;
  OptionalReal r;
  OptionalReal rDrop;
  OptionalReal alphaIfDeleted;
  OptionalReal stdAlphaIfDeleted;
  bool reversed = false;
  std::optional<double> omegaIfDeleted;
  std::optional<double> lambda2IfDeleted;
  std::optional<double> lambda6IfDeleted;
  std::optional<double> glbIfDeleted;
  std::optional<double> pc1Loading;
  // The answers as analysed (reversed where the item is), over every observation of the data,
  // those listwise deletion leaves out too; empty for a matrix file.
  std::optional<ResponseFrequencies> frequencies;
};

struct BootstrapIntervals {
  int resamples = 0;
  std::uint64_t seed = 0;
  double level = 0.95;
  // The intervals of the resampled coefficients, in their places' order (ResampledCoefficients, figures.h).
  std::vector<std::optional<double>> lower, upper;
  // With the ordinal figures, theirs, in the order of OrdinalFigureCatalogue (figures.h).
  std::vector<std::optional<double>> ordinalLower, ordinalUpper;
};

// The ordinal figures of the items as analysed (reversed where they are), and their notes with the
// items named.
struct OrdinalFigures {
  OrdinalReliability figures;
  std::vector<Note> notes;
};

// How an analysis of answers with gaps took them, and how many there are (items/gap_analysis.h).
enum class GapMethod { Pairwise, Fiml };
struct GapFigures {
  GapMethod method = GapMethod::Pairwise;
  // Per item, the respondents who answered it.
  std::vector<long long> answers;
  // The fewest respondents who answered both of two items (pairwise; one item: its answers).
  long long fewestPairs = 0;
  // The patterns of answered items (FIML).
  int patterns = 0;
  // False when the matrix lacks a covariance (a pair never answered together, an item without
  // answers, no respondent, an EM that did not converge): the scale's figures are undefined.
  bool whole = true;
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
  ReliabilityAnalysis reliability;
  // Labels of the items the first principal component of the items as given suggests reversing,
  // and of those reversed.
  QStringList suggestedReverse;
  QStringList reversed;
  std::optional<BootstrapIntervals> bootstrap;
  std::optional<OrdinalFigures> ordinal;
  // The range declared (ReliabilityRequest::range) and whether an answer outside it was taken as
  // an empty cell; the answers outside it, in the order of the data (observation by observation,
  // the items in order), the first kMostListedOutOfRange of outOfRangeCount.
  std::optional<AnswerRange> range;
  bool outOfRangeAsMissing = false;
  std::vector<OutOfRangeAnswer> outOfRange;
  long long outOfRangeCount = 0;
  // Answers with gaps, taken pairwise or by FIML (empty: complete observations, listwise); alpha
  // is then NaN where the matrix lacks a covariance.
  std::optional<GapFigures> gaps;

  // Items whose loading on the first principal component of the items as analysed is negative:
  // possibly keyed the other way.
  bool PossiblyReversed(const ItemStatistics& item) const { return item.pc1Loading && *item.pc1Loading < 0; }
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
  ReliabilityRequest request;
  // The ends a reversed item is reflected between: the smallest and largest analysed value (raw
  // data), or the declared range.
  std::optional<std::pair<long double, long double>> range;
  // Each item's answers as (value, count) and its empty cells (raw data).
  std::vector<std::vector<std::pair<double, long long>>> answers;
  std::vector<long long> empty;
  // The analysed observations, N x k, when the bootstrap or the ordinal figures are requested.
  std::optional<Eigen::MatrixXd> data;
};

// Items keyed the other way, reflected in place between the ends input.range gives (lowest,
// highest): a reversed item scores (lowest + highest) - x, as psych reverses keyed items. Its
// covariances with the items not reversed change sign (no variance changes) and, with the ends,
// its mean becomes (lowest + highest) - mean, its answers and its column of the data are reflected;
// an answer outside the ends is counted as typed. reverse[j] for item j (0-based).
void ReflectItems(ItemAnalysisInput& input, const std::vector<bool>& reverse);

// One item: nothing to analyse it against. Its message says that an item analysis needs two.
class TooFewItemsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The analysis of a covariance matrix. level must lie strictly between 0 and 1 (else
// std::invalid_argument). A label to reverse that no item has raises std::runtime_error with the
// message for the user.
ItemAnalysis AnalyseItems(const ItemAnalysisInput& input);

} // namespace alphacalc
