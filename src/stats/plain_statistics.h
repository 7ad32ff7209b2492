#pragma once

#include "stats/real_matrix.h"

// The means and covariances written as their definitions: one loop per result, every deviation
// formed where it is used. Kept as the yardstick that the fast versions must match bit for bit,
// in the tests and in the benchmarks.
namespace alphacalc::plain {

void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m);
void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c);

} // namespace alphacalc::plain
