#pragma once

#include <cstddef>

#include "stats/arithmetic_fault.h"
#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"

// The reliability statistics: means, covariances, correlations and Cronbach's alpha over 1-indexed
// vectors and matrices of extended reals. The data matrix holds one observation per row
// (x(i, j) is variable j of observation i). Each operation reads and writes only indices 1..N and
// 1..k, fills output containers the caller has sized, and does no input or output.
//
// The order of the rounded operations is part of the contract: it fixes the last bits of every
// result and so the digits of the reports. Any fault (invalid operation, division by zero,
// overflow) stops the operation with an ArithmeticFault and leaves its output partly filled.
namespace alphacalc {

// Means and covariances share their work among threads (stats/moment_sums.cpp): each sum stays one
// sequence of operations in its fixed order on one thread, so the results are the same bits for
// any number of threads.
// threads >= 1 (base/thread_count.h) is the most threads the sums are shared among: no more than
// one per sum, and only as many as give each at least additionsPerThread additions (the work that
// makes another thread worth its start; 1 shares any work, as tests of the sharing do); 1 runs
// them on the calling thread. ComputeMeans of a RealMatrix runs on the calling thread alone
// whatever threads says (one addition a value leaves a second thread nothing to win). Running out
// of memory, or any other failure of a thread's share, reaches the caller as its exception.
constexpr std::size_t kAdditionsPerThread = std::size_t{1} << 22;

// m(j) = (x(1, j) + x(2, j) + ... + x(N, j)) / N, the sum taken in that order from +0.
void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m, int threads);
void ComputeMeans(const ObservationMatrix& x, int N, int k, RealVector& m, int threads,
                  std::size_t additionsPerThread = kAdditionsPerThread);

// Population covariances: for p <= q, c(p, q) = sum over i = 1..N, in order, of
// (x(i, p) - m(p)) * (x(i, q) - m(q)), divided by N; c(q, p) is a copy of c(p, q).
void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c, int threads,
                        std::size_t additionsPerThread = kAdditionsPerThread);
void ComputeCovariances(const ObservationMatrix& x, const RealVector& m, int N, int k, RealMatrix& c,
                        int threads, std::size_t additionsPerThread = kAdditionsPerThread);

// r(p, q) = c(p, q) / sqrt(c(p, p) * c(q, q)) for p <= q, copied to r(q, p); the diagonal too.
void ComputeCorrelations(const RealMatrix& c, int k, RealMatrix& r);

// alpha = (k / (k - 1)) * (off-diagonal sum / total), both sums over the whole matrix as stored,
// rows then columns. The matrix is not symmetrised.
long double CronbachAlpha(const RealMatrix& c, int k);

} // namespace alphacalc
