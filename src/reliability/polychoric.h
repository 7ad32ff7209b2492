#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "reliability/note.h"

// Polychoric correlations of ordinal items (tetrachoric for two categories each): the two-step
// estimate of R polycor's polychor(x, y, ML = FALSE). Each item's thresholds are the normal
// quantiles of its cumulative proportions; given them, the correlation maximises the likelihood
// sum n_ab log P_ab(rho) of the two-way table over [-0.9999, 0.9999] (polycor's maxcor), with
// P_ab the bivariate normal probability of the cell, from Boost.Math's Owen's T function. The
// maximum is found by Newton's method on the exact first and second derivatives (the bivariate
// normal density and its derivative in rho), to 1e-12; the standard error is sqrt(1 / -l''(rho))
// at it, the observed information polycor's std.err = TRUE approximates by differences.
//
// An item's categories are its distinct values, in order (codes with gaps between them are
// categories all the same, as R's table() sees them), at most kMostCategories of them.
namespace alphacalc {

constexpr int kMostCategories = 10;
constexpr double kMostPolychoric = 0.9999;

// Why an ordinal figure is undefined or qualified (NoteCode's Ordinal* codes, note.h), with the
// items it is about; the caller words it.
struct OrdinalNote {
  NoteCode code;
  int item = -1;  // 0-based, where the note is about an item
  int other = -1; // 0-based, for a pair
  friend bool operator==(const OrdinalNote&, const OrdinalNote&) = default;
};

// An item's answers as categories: the distinct values in ascending order and, for each
// observation, the index of its value among them.
struct OrdinalItem {
  std::vector<double> values;
  std::vector<std::uint8_t> codes;
  int Categories() const { return static_cast<int>(values.size()); }
};

// The item of the given answers (finite numbers, one per observation); empty when they hold more
// than kMostCategories distinct values, their count then in *categories (when given).
std::optional<OrdinalItem> ToOrdinalItem(std::span<const double> answers, int* categories = nullptr);

// The thresholds of an item from its category counts (all positive): Phi^-1 of the cumulative
// proportions, the last left out.
std::vector<double> ThresholdsOfCounts(std::span<const double> counts);

// The bivariate standard normal distribution function P(X <= h, Y <= k) at correlation rho
// (|rho| < 1; h, k may be infinite), by Owen's T function.
double BivariateNormalCdf(double h, double k, double rho);

// What is done with the empty cells of a two-way table: nothing (polycor), or each counted as
// 0.5 before the thresholds and the correlation are taken from the table (psych's correct = 0.5,
// as its tetrachoric() applies it to a table).
enum class EmptyCells { kKeep, kAddHalf };

// A two-way table of counts, at most kMostCategories x kMostCategories; rows and columns whose
// counts are all zero are left out before estimating, as polychor does.
struct TwoWayTable {
  int rows = 0, cols = 0;
  std::array<double, kMostCategories * kMostCategories> counts{}; // row-major, rows x cols
  double& operator()(int r, int c) { return counts[r * cols + c]; }
  double operator()(int r, int c) const { return counts[r * cols + c]; }
};

struct PolychoricEstimate {
  std::optional<double> rho;           // empty: fewer than two categories on a side
  std::optional<double> standardError; // empty also when rho rests at the bound
  bool atBound = false;
  bool emptyCellsCounted = false; // some cell was counted as 0.5
  std::vector<double> rowThresholds, colThresholds;
  std::optional<double> asymptoticVariance; // when asked: PolychoricAsymptoticVariance of the table
  std::vector<double> influence;            // with it: PolychoricInfluence, where no row or column was empty
};

PolychoricEstimate EstimatePolychoric(const TwoWayTable& table, EmptyCells emptyCells = EmptyCells::kKeep,
                                      bool withAsymptoticVariance = false);

struct PolychoricOptions {
  EmptyCells emptyCells = EmptyCells::kKeep;
  int threads = 1;
  bool asymptoticVariances = false; // also PolychoricMatrix::asymptoticVariances and the covariances
};

// The correlations of every pair of items (the same observations each), NaN where undefined (an
// item with one category: its row and column, its diagonal too). The pairs are shared out among
// `threads` threads; each is estimated alone, so the result is the same bytes on any count.
struct PolychoricMatrix {
  Eigen::MatrixXd rho;
  Eigen::MatrixXd standardErrors;              // NaN on the diagonal
  std::vector<std::vector<double>> thresholds; // per item, from its own margins; empty for one category
  std::vector<OrdinalNote> notes;              // item by item, then pair by pair (row-major)
  Eigen::MatrixXd asymptoticVariances;         // on request; NaN on the diagonal and where undefined
  // With them, the asymptotic covariances of the correlations of covariancePairs (i < j, row by
  // row, the items with one category left out), lavaan's lavTech(fit, "gamma") / N for them;
  // empty where a correlation has no influence function (an empty row or column, the bound).
  Eigen::MatrixXd correlationCovariance;
  std::vector<std::pair<int, int>> covariancePairs;
};

PolychoricMatrix PolychoricCorrelations(std::span<const OrdinalItem> items, const PolychoricOptions& options);

// The asymptotic variance of the two-step estimate rho of a table (no empty row or column) with
// its thresholds, the thresholds' own sampling error included: the sandwich of the observations'
// scores of Muthén (1984) that lavaan's estimators for ordered data weight the correlations by
// (diag(lavTech(fit, "gamma")) / N). Empty when a probability or the information is not
// positive.
std::optional<double> PolychoricAsymptoticVariance(const TwoWayTable& table,
                                                   std::span<const double> rowThresholds,
                                                   std::span<const double> colThresholds, double rho);

// Each cell's influence on the estimate, u_ab = (s_ab - w_r . g_a - w_c . h_b) / I: s_ab the score
// of the correlation, g_a and h_b the thresholds' scores, w the regressions of the correlation's
// score on theirs, I the correlation's information; sum of n_ab u_ab^2 is the asymptotic
// variance above, sum over the observations of u_p u_q the covariance of two correlations. Row-major,
// 0 for an empty cell.
std::optional<std::vector<double>> PolychoricInfluence(const TwoWayTable& table,
                                                       std::span<const double> rowThresholds,
                                                       std::span<const double> colThresholds, double rho);

// The two-way table of items x and y (the same observations).
TwoWayTable CrossTable(const OrdinalItem& x, const OrdinalItem& y);

} // namespace alphacalc
