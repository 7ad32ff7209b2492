#pragma once

#include <optional>

#include <Eigen/Core>

// Alpha's asymptotic interval of Duhachek & Iacobucci (2004), as R psych prints it beside
// Feldt's: alpha +- z ase, z the normal quantile of the level, ase = sqrt(Q / N) with
// Q = 2 k^2 / ((k - 1)^2 Vx^3) (Vx (tr C^2 + (tr C)^2) - 2 tr C 1'C^2 1).
namespace alphacalc {

struct AlphaInterval {
  double level = 0.95;
  std::optional<double> lower, upper, ase;
};

// Undefined for fewer than two items or observations, or a total that is not positive.
AlphaInterval DuhachekInterval(const Eigen::MatrixXd& c, long long observations, double level);

// The normal quantile of (1 + level) / 2, the z of a two-sided interval at level.
double NormalQuantileOfLevel(double level);

} // namespace alphacalc
