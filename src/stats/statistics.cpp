/*
 * Turns a data matrix into means, covariances, correlations and Cronbach's alpha. The calls build
 * on each other: the means go into ComputeCovariances, whose matrix goes into ComputeCorrelations
 * and CronbachAlpha. For covariances, and for the means of an ObservationMatrix, the adding up is
 * handed to the shared sums, while the checks, the divisions and the mirrored lower triangle are
 * done here on the calling thread. Nothing is kept between calls.
 */
#include "stats/statistics.h"

#include <cstddef>
#include <vector>

#include "stats/checked_arithmetic.h"
#include "stats/moment_sums.h"

namespace alphacalc {

namespace {

// A negative n becomes 0 here; cast directly, it would turn into a huge size.
std::size_t Count(int n) {
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// m(j) = sums[j - 1] / N.
void DivideSums(const std::vector<long double>& sums, int N, RealVector& m) {
  for (std::size_t j = 0; j < sums.size(); ++j)
    m(static_cast<int>(j) + 1) = checked::Divide(checked::Finite(sums[j]), static_cast<long double>(N));
}

template <typename Matrix>
void Covariances(const Matrix& x, const RealVector& m, int N, int k, RealMatrix& c, int threads,
                 std::size_t additionsPerThread) {
  const std::size_t vars = Count(k);
  if (vars == 0) return;
  std::vector<long double> means(vars);
  for (std::size_t j = 0; j < vars; ++j)
    means[j] = m(static_cast<int>(j) + 1);
  std::vector<long double> sums(vars * (vars + 1) / 2, +0.0L);
  SumProductsOfDeviations(x, Count(N), means, threads, additionsPerThread, sums);

  const long double divisor = static_cast<long double>(N);
  // Follows the row-by-row order of the triangle: for k = 3 there are 6 sums, and at = 3 is c(2,
  // 2).
  std::size_t at = 0;
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q, ++at) {
      c(p, q) = checked::Divide(checked::Finite(sums[at]), divisor);
      c(q, p) = c(p, q);
    }
  }
}

} // namespace

// A matrix of extended reals is summed in one pass over its rows, each sum in observation order:
// one addition a value leaves nothing for tiles or a second thread to win.
void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m, int /*threads*/) {
  const std::size_t vars = Count(k);
  std::vector<long double> sums(vars, +0.0L);
  for (int i = 1; i <= N; ++i) {
    const long double* row = x.Row(i);
    for (std::size_t j = 0; j < vars; ++j)
      sums[j] += row[j];
  }
  DivideSums(sums, N, m);
}
void ComputeMeans(const ObservationMatrix& x, int N, int k, RealVector& m, int threads,
                  std::size_t additionsPerThread) {
  const std::size_t vars = Count(k);
  std::vector<long double> sums(vars, +0.0L);
  // The deviations from 0 are the values, bit for bit.
  SumDeviations(x, Count(N), std::vector<long double>(vars, +0.0L), threads, additionsPerThread, sums);
  DivideSums(sums, N, m);
}

void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c, int threads,
                        std::size_t additionsPerThread) {
  Covariances(x, m, N, k, c, threads, additionsPerThread);
}
void ComputeCovariances(const ObservationMatrix& x, const RealVector& m, int N, int k, RealMatrix& c,
                        int threads, std::size_t additionsPerThread) {
  Covariances(x, m, N, k, c, threads, additionsPerThread);
}

void ComputeCorrelations(const RealMatrix& c, int k, RealMatrix& r) {
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q) {
      // A variable with zero variance makes the root 0, so even its diagonal element is 0 / 0 and
      // ends in an ArithmeticFault.
      const long double root = checked::SquareRoot(checked::Multiply(c(p, p), c(q, q)));
      r(p, q) = checked::Divide(c(p, q), root);
      r(q, p) = r(p, q);
    }
  }
}

// For k = 2 with variances 2 and covariance 1, total is 6 and offDiagonal 2, so alpha is 2 * (2 /
// 6), about 0.667. With k = 1 the first division is by zero.
long double CronbachAlpha(const RealMatrix& c, int k) {
  long double total = +0.0L;
  long double offDiagonal = +0.0L;
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q) {
      total += c(p, q);
      if (p != q) offDiagonal += c(p, q);
    }
  }
  // Checked before dividing, because a finite sum over an infinite total would give a plausible 0.
  checked::Finite(total);
  checked::Finite(offDiagonal);
  const long double f = checked::Divide(static_cast<long double>(k), static_cast<long double>(k) - 1.0L);
  const long double g = checked::Divide(offDiagonal, total);
  return checked::Multiply(f, g);
}

} // namespace alphacalc
