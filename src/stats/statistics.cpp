#include "stats/statistics.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "stats/checked_arithmetic.h"

namespace alphacalc {

namespace {

std::size_t Count(int n) {
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Rows of deviations formed per tile: enough to amortise the pass over the accumulators,
// few enough that the tile stays in the first-level cache.
std::size_t TileRows(std::size_t k) {
  return std::clamp<std::size_t>(2048 / k, 8, 256);
}

} // namespace

void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m) {
  const std::size_t vars = Count(k);
  // One running sum per variable; walking the rows keeps each sum in observation order.
  std::vector<long double> sums(vars, +0.0L);
  for (int i = 1; i <= N; ++i) {
    const long double* row = x.Row(i);
    for (std::size_t j = 0; j < vars; ++j)
      sums[j] += row[j];
  }
  for (std::size_t j = 0; j < vars; ++j) {
    m(static_cast<int>(j) + 1) = checked::Divide(checked::Finite(sums[j]), static_cast<long double>(N));
  }
}

void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c) {
  const std::size_t vars = Count(k);
  if (vars == 0) return;

  // Each c(p, q) keeps its own running sum, advanced observation by observation exactly as the
  // plain triple loop does. Deviations are formed once per observation instead of once per pair
  // (the same rounded subtraction gives the same value), rows are taken in tiles that stay in the
  // cache, and four sums of a row of the triangle advance together.
  std::vector<long double> sums(vars * (vars + 1) / 2, +0.0L);
  const std::size_t tile = TileRows(vars);
  std::vector<long double> dev(tile * vars);
  const std::size_t observations = Count(N);

  for (std::size_t first = 0; first < observations; first += tile) {
    const std::size_t rows = std::min(tile, observations - first);
    for (std::size_t t = 0; t < rows; ++t) {
      const long double* row = x.Row(static_cast<int>(first + t) + 1);
      long double* d = &dev[t * vars];
      for (std::size_t j = 0; j < vars; ++j)
        d[j] = row[j] - m(static_cast<int>(j) + 1);
    }
    std::size_t at = 0;
    for (std::size_t p = 0; p < vars; ++p) {
      std::size_t q = p;
      for (; q + 4 <= vars; q += 4, at += 4) {
        long double s0 = sums[at], s1 = sums[at + 1], s2 = sums[at + 2], s3 = sums[at + 3];
        for (std::size_t t = 0; t < rows; ++t) {
          const long double* d = &dev[t * vars];
          const long double dp = d[p];
          s0 += dp * d[q];
          s1 += dp * d[q + 1];
          s2 += dp * d[q + 2];
          s3 += dp * d[q + 3];
        }
        sums[at] = s0;
        sums[at + 1] = s1;
        sums[at + 2] = s2;
        sums[at + 3] = s3;
      }
      for (; q < vars; ++q, ++at) {
        long double s = sums[at];
        for (std::size_t t = 0; t < rows; ++t) {
          const long double* d = &dev[t * vars];
          s += d[p] * d[q];
        }
        sums[at] = s;
      }
    }
  }

  const long double divisor = static_cast<long double>(N);
  std::size_t at = 0;
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q, ++at) {
      c(p, q) = checked::Divide(checked::Finite(sums[at]), divisor);
      c(q, p) = c(p, q);
    }
  }
}

void ComputeCorrelations(const RealMatrix& c, int k, RealMatrix& r) {
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q) {
      const long double root = checked::SquareRoot(checked::Multiply(c(p, p), c(q, q)));
      r(p, q) = checked::Divide(c(p, q), root);
      r(q, p) = r(p, q);
    }
  }
}

long double CronbachAlpha(const RealMatrix& c, int k) {
  long double total = +0.0L;
  long double offDiagonal = +0.0L;
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q) {
      total += c(p, q);
      if (p != q) offDiagonal += c(p, q);
    }
  }
  checked::Finite(total);
  checked::Finite(offDiagonal);
  const long double f = checked::Divide(static_cast<long double>(k), static_cast<long double>(k) - 1.0L);
  const long double g = checked::Divide(offDiagonal, total);
  return checked::Multiply(f, g);
}

} // namespace alphacalc
