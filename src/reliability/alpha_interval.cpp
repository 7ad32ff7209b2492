/*
 * Puts a margin of z standard errors on either side of alpha, worked out from an item covariance
 * matrix. A result that leaves early carries its level alone, so lower, upper and ase are either
 * all set or all empty.
 */
#include "reliability/alpha_interval.h"

#include <cmath>

#include <boost/math/distributions/normal.hpp>

#include "reliability/guttman.h"

namespace alphacalc {

double NormalQuantileOfLevel(double level) {
  // Level 0.95 asks for the quantile at 0.975, about 1.96.
  return boost::math::quantile(boost::math::normal_distribution<double>(), (1.0 + level) / 2.0);
}

AlphaInterval DuhachekInterval(const Eigen::MatrixXd& c, long long observations, double level) {
  AlphaInterval result;
  result.level = level;
  const double k = static_cast<double>(c.rows());
  const std::optional<double> total = PositiveTotal(c);
  if (k < 2 || observations < 2 || !total) return result;
  const double vx = *total;
  const double trace = c.trace();
  const Eigen::MatrixXd squared = c * c;
  const double q = 2.0 * k * k / ((k - 1.0) * (k - 1.0) * vx * vx * vx) *
                   (vx * (squared.trace() + trace * trace) - 2.0 * trace * squared.sum());
  // Items that agree perfectly bring q to zero (two items, every covariance 1: 32 - 32), where
  // rounding may land below it.
  if (!std::isfinite(q) || q < 0) return result;
  const double alpha = k / (k - 1.0) * (1.0 - trace / vx);
  const double ase = std::sqrt(q / static_cast<double>(observations));
  const double z = NormalQuantileOfLevel(level);
  result.ase = ase;
  result.lower = alpha - z * ase;
  result.upper = alpha + z * ase;
  return result;
}

} // namespace alphacalc
