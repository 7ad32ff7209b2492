#pragma once

#include <exception>
#include <thread>

#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"

namespace alphacalc {

// The means and covariances of a data matrix, computed on a thread of their own from construction
// on while the caller writes what comes before them. Means() and Covariances() wait for them and
// raise the fault that stopped them, each where the caller takes it: a fault of the means at
// Means() (and again at Covariances(), which then were never computed), one of the covariances at
// Covariances(). The results are the bits ComputeMeans and ComputeCovariances give. The matrix
// must outlive the object, whose destruction waits for the thread. They are shared among `threads`
// threads (base/thread_count.h) besides the caller's; with threads = 1 they are computed in the
// constructor, on the caller's thread.
class BackgroundMoments {
 public:
  BackgroundMoments(const ObservationMatrix& x, int N, int k, int threads);
  ~BackgroundMoments();
  BackgroundMoments(const BackgroundMoments&) = delete;
  BackgroundMoments& operator=(const BackgroundMoments&) = delete;

  const RealVector& Means();
  const RealMatrix& Covariances();

 private:
  void Wait();

  RealVector m_means;
  RealMatrix m_covariances;
  std::exception_ptr m_meansFault;
  std::exception_ptr m_covariancesFault;
  std::thread m_thread;
};

} // namespace alphacalc
