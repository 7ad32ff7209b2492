#pragma once

#include <span>
#include <vector>

#include "reliability/polychoric.h"

// The inner workings the polychoric estimate shares with the ordinal fit: the normal functions
// and the cell probabilities of a two-way table as functions of the correlation.
namespace alphacalc {

double NormalCdf(double x);
double NormalDensity(double x); // 0 at +-infinity

// The bivariate standard normal density at (h, k) and its derivative in rho (0 where h or k is
// infinite); the derivative of BivariateNormalCdf in rho is the density.
double BivariateNormalDensity(double h, double k, double rho);
double BivariateNormalDensityDerivative(double h, double k, double rho);

struct LogLikelihood {
  double value = 0, gradient = 0, curvature = 0; // l, l' and l'' in rho
};

// A table (no empty row or column) with its thresholds: the likelihood of rho.
class CellGrid {
 public:
  CellGrid(const TwoWayTable& table, std::span<const double> rowThresholds,
           std::span<const double> colThresholds);

  // The log-likelihood sum n_ab log P_ab(rho) and its derivatives; false when a cell that holds
  // answers has no probability left (then *out is not meaningful). cells and cellDerivatives,
  // when given, receive P_ab and dP_ab / drho, row-major.
  bool Evaluate(double rho, LogLikelihood* out, std::vector<double>* cells = nullptr,
                std::vector<double>* cellDerivatives = nullptr) const;

  const TwoWayTable& Table() const { return m_table; }
  // The cut points with -infinity and +infinity at the ends.
  const std::vector<double>& RowCuts() const { return m_rowCuts; }
  const std::vector<double>& ColCuts() const { return m_colCuts; }

 private:
  TwoWayTable m_table;
  std::vector<double> m_rowCuts, m_colCuts;
};

} // namespace alphacalc
