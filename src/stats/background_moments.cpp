/*
 * Computes means, then the covariances that need them, on a thread or at once, and holds back any
 * fault until the caller asks for the result.
 */
#include "stats/background_moments.h"

#include "stats/statistics.h"

namespace alphacalc {

BackgroundMoments::BackgroundMoments(const ObservationMatrix& x, int N, int k, int threads)
    : m_means(k), m_covariances(k, k) {
  const auto compute = [this, &x, N, k, threads] {
    try {
      ComputeMeans(x, N, k, m_means, threads);
    } catch (...) {
      // Kept rather than thrown, since an exception leaving a std::thread ends the program; the
      // covariances are then skipped.
      m_meansFault = std::current_exception();
      return;
    }
    try {
      ComputeCovariances(x, m_means, N, k, m_covariances, threads);
    } catch (...) {
      m_covariancesFault = std::current_exception();
    }
  };
  // One thread in all: the moments come first, on the caller's thread.
  if (threads < 2)
    compute();
  else
    m_thread = std::thread(compute);
}

BackgroundMoments::~BackgroundMoments() {
  Wait();
}

void BackgroundMoments::Wait() {
  // Not joinable when no thread was started or after an earlier join, so repeated calls do
  // nothing.
  if (m_thread.joinable()) m_thread.join();
}

const RealVector& BackgroundMoments::Means() {
  Wait();
  if (m_meansFault) std::rethrow_exception(m_meansFault);
  return m_means;
}

const RealMatrix& BackgroundMoments::Covariances() {
  Means();
  if (m_covariancesFault) std::rethrow_exception(m_covariancesFault);
  return m_covariances;
}

} // namespace alphacalc
