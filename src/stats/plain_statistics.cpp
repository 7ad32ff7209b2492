/*
 * Computes means and population covariances directly, rounding each sum in observation order;
 * ComputeCovariances takes the means as input, so ComputeMeans has to run first.
 */
#include "stats/plain_statistics.h"

#include "stats/checked_arithmetic.h"

namespace alphacalc::plain {

void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m) {
  for (int j = 1; j <= k; ++j) {
    long double sum = +0.0L;
    for (int i = 1; i <= N; ++i)
      sum += x(i, j);
    // One check after the loop is enough, since an infinity or NaN in the sum never becomes finite
    // again.
    m(j) = checked::Divide(checked::Finite(sum), static_cast<long double>(N));
  }
}

void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c) {
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q) {
      long double sum = +0.0L;
      for (int i = 1; i <= N; ++i) {
        const long double d = x(i, p) - m(p);
        const long double e = x(i, q) - m(q);
        sum += d * e;
      }
      c(p, q) = checked::Divide(checked::Finite(sum), static_cast<long double>(N));
      c(q, p) = c(p, q);
    }
  }
}

} // namespace alphacalc::plain
