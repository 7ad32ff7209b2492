#pragma once

#include <cstddef>
#include <vector>

#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"

// The sums behind the means and covariances, shared among threads as stats/statistics.h says
// (threads and additionsPerThread as there): each sum one sequence of operations in its fixed order on one
// thread. For the files of stats only (not staged for other libraries). Variables are 0-based here:
// offsets[j] belongs to variable j + 1 of x, and offsets.size() is the number of variables.
namespace alphacalc {

// sums[j] plus x(1, j + 1) - offsets[j], plus x(2, j + 1) - offsets[j], ..., up to observation
// observations, added in that order.
void SumDeviations(const ObservationMatrix& x, std::size_t observations,
                   const std::vector<long double>& offsets, int threads, std::size_t additionsPerThread,
                   std::vector<long double>& sums);

// For p <= q, the products (x(i, p + 1) - offsets[p]) * (x(i, q + 1) - offsets[q]) of observations
// i = 1 .. observations added in that order to sums[at], at counting the pairs row by row of the
// triangle: (0, 0), (0, 1), ..., (0, k - 1), (1, 1), ...
void SumProductsOfDeviations(const ObservationMatrix& x, std::size_t observations,
                             const std::vector<long double>& offsets, int threads,
                             std::size_t additionsPerThread, std::vector<long double>& sums);
void SumProductsOfDeviations(const RealMatrix& x, std::size_t observations,
                             const std::vector<long double>& offsets, int threads,
                             std::size_t additionsPerThread, std::vector<long double>& sums);

} // namespace alphacalc
