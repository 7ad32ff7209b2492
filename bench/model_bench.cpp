// The models behind omega at the sizes they meet, with their targets:
//   - omega hierarchical (Schmid-Leiman, five factors) of the 25 bfi items against psych's
//     omega(R, nfactors = 5) on the same matrix, timed in the same run through Rscript (ours at
//     least 10 times as fast; psych's part is left out where Rscript or psych is missing);
//   - the fit of the one-factor model with its indices on 1,000,000 x 20 against the means and
//     covariances of the same data (the indices add at most 5 %);
//   - every coefficient with the figures of the scale without each item at k = 200 on two threads
//     (under 5 s), and its parts: omega and its fit, the GLB, the split-half sample, and one
//     omega and one GLB of the scale without an item, times k / 2 for two threads;
//   - the exhaustive split-half at k = 30 on one and on two threads;
//   - omega hierarchical, the bifactor and the higher-order model at k = 200.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "reliability/confirmatory_omega.h"
#include "reliability/glb.h"
#include "reliability/model_fit.h"
#include "reliability/omega.h"
#include "reliability/reliability.h"
#include "reliability/schmid_leiman.h"
#include "reliability/split_half.h"
#include "stats/observation_matrix.h"
#include "stats/statistics.h"

namespace {

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `rounds` timings, in seconds.
template <typename F> double Best(int rounds, F&& f) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i)
    best = std::min(best, Seconds(f));
  return best;
}

Eigen::MatrixXd FixtureCovariance(const std::string& name) {
  boost::property_tree::ptree json;
  boost::property_tree::read_json(std::string(ALPHACALC_FIXTURES "/") + name, json);
  std::vector<std::vector<double>> rows;
  for (const auto& row : json.get_child("covariance")) {
    rows.emplace_back();
    for (const auto& value : row.second)
      rows.back().push_back(std::stod(value.second.data()));
  }
  Eigen::MatrixXd m(rows.size(), rows.size());
  for (Eigen::Index i = 0; i < m.rows(); ++i)
    for (Eigen::Index j = 0; j < m.cols(); ++j)
      m(i, j) = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  return m;
}

// psych's omega on the complete rows of bfi's 25 items, seconds a call over `calls` calls; < 0 when
// R cannot run it.
double PsychOmegaSeconds(int calls) {
  const std::string command =
      "Rscript -e 'suppressPackageStartupMessages({library(psych); library(GPArotation)}); "
      "data(bfi); R <- cor(bfi[complete.cases(bfi[, 1:25]), 1:25]); "
      "invisible(omega(R, nfactors = 5, plot = FALSE)); "
      "t <- system.time(for (i in 1:" +
      std::to_string(calls) +
      ") omega(R, nfactors = 5, fm = \"minres\", rotate = \"oblimin\", plot = FALSE))[[\"elapsed\"]]; "
      "cat(t / " +
      std::to_string(calls) + ")' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[64] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  const int status = pclose(pipe);
  if (!read || status != 0) return -1;
  return std::atof(buffer);
}

void SchmidLeimanAgainstPsych() {
  const Eigen::MatrixXd s = FixtureCovariance("model_bfi_25.json");
  const int calls = 50;
  const double ours = Best(3,
                           [&] {
                             for (int i = 0; i < calls; ++i)
                               alphacalc::SchmidLeimanOmega(s, 5);
                           }) /
                      calls;
  const double psych = PsychOmegaSeconds(20);
  std::printf("omega hierarchical, 25 bfi items, 5 factors:\n  ours   %.3f ms a call\n", ours * 1e3);
  if (psych < 0) {
    std::printf("  psych  not measured (Rscript with psych and GPArotation missing)\n");
  } else {
    const double ratio = psych / ours;
    std::printf("  psych  %.3f ms a call  ours %.1f x as fast (%s)\n", psych * 1e3, ratio,
                ratio >= 10 ? "meets the 10 x" : "BELOW the 10 x");
  }
  const std::vector<int> scales = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
  const double bifactor = Best(3, [&] { alphacalc::FitBifactor(s, 2436, scales); });
  const double higher = Best(3, [&] { alphacalc::FitHigherOrder(s, 2436, scales); });
  std::printf("  bifactor (5 scales) %.3f ms, higher-order %.3f ms\n", bifactor * 1e3, higher * 1e3);
}

// 1,000,000 observations of 20 answers 1..5 with a common part, the means and covariances as the
// calculation takes them, then the fit of the one-factor model on them.
void FitAgainstMoments() {
  constexpr int n = 1000000, k = 20;
  alphacalc::ObservationMatrix x(n, k);
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> trait(0, 2), noise(-1, 2);
  for (int i = 0; i < n; ++i) {
    const int level = trait(random);
    for (int j = 0; j < k; ++j)
      x.Append(static_cast<long double>(std::clamp(1 + level + noise(random), 1, 5)));
  }
  alphacalc::RealVector m(k);
  alphacalc::RealMatrix c(k, k);
  const double moments = Best(3, [&] {
    alphacalc::ComputeMeans(x, n, k, m, 1);
    alphacalc::ComputeCovariances(x, m, n, k, c, 1);
  });
  Eigen::MatrixXd s(k, k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      s(i, j) = static_cast<double>(c(i + 1, j + 1));
  alphacalc::OmegaFit omega;
  const double fit = Best(5, [&] { omega = alphacalc::FitOmega(s, n, 0.95); });
  const double indices = Best(5, [&] { alphacalc::OneFactorFitIndices(s, n, omega); });
  std::printf("1,000,000 x 20: means and covariances %.3f s; omega's fit %.3f ms; its indices %.3f ms "
              "(%.3f %% of the moments, %s)\n",
              moments, fit * 1e3, indices * 1e3, 100 * indices / moments,
              indices <= 0.05 * moments ? "within the 5 %" : "ABOVE the 5 %");
}

// A one-factor scale of k items with unequal loadings, as a covariance matrix (reliability_bench's).
Eigen::MatrixXd FactorCovariance(int k) {
  Eigen::VectorXd loadings(k);
  for (int i = 0; i < k; ++i)
    loadings(i) = 0.4 + 0.5 * static_cast<double>(i % 7) / 6.0;
  Eigen::MatrixXd c = loadings * loadings.transpose();
  for (int i = 0; i < k; ++i)
    c(i, i) += 0.5 + 0.1 * (i % 3);
  return c;
}

void LongScale(int k) {
  const Eigen::MatrixXd c = FactorCovariance(k);
  alphacalc::ReliabilityOptions options;
  options.observations = 1000;
  options.threads = 2;
  alphacalc::ReliabilityAnalysis analysis;
  const double every = Seconds([&] { analysis = alphacalc::AnalyseReliability(c, options); });
  int omegas = 0, glbs = 0;
  for (const auto& item : analysis.items) {
    omegas += item.omegaIfDeleted.has_value();
    glbs += item.glbIfDeleted.has_value();
  }
  std::printf("k = %d, every coefficient with the scale without each item, two threads: %.3f s "
              "(%s; omega if deleted for %d items, GLB for %d)\n",
              k, every, every < 5 ? "under 5 s" : "ABOVE 5 s", omegas, glbs);
  const double omega = Seconds([&] { alphacalc::FitOmega(c, 1000, 0.95); });
  const double glb = Seconds([&] { alphacalc::GreatestLowerBound(c); });
  const double split = Seconds([&] { alphacalc::SplitHalves(c, 2); });
  // Omega of the scale without each item, each fit started from the scale's own, as the analysis
  // starts it, on two threads; the GLB without an item, one of them times k / 2.
  const alphacalc::OmegaFit whole = alphacalc::FitOmega(c, 1000, 0.95);
  std::atomic<int> next{0};
  const double omegaIfDeleted = Seconds([&] {
    std::thread other([&] {
      for (int j = next++; j < k; j = next++) {
        alphacalc::OmegaStart start{whole.loadings, whole.residualVariances};
        start.loadings.erase(start.loadings.begin() + j);
        start.residualVariances.erase(start.residualVariances.begin() + j);
        alphacalc::FitOmega(alphacalc::WithoutItem(c, j), 1000, 0.95, &start);
      }
    });
    for (int j = next++; j < k; j = next++) {
      alphacalc::OmegaStart start{whole.loadings, whole.residualVariances};
      start.loadings.erase(start.loadings.begin() + j);
      start.residualVariances.erase(start.residualVariances.begin() + j);
      alphacalc::FitOmega(alphacalc::WithoutItem(c, j), 1000, 0.95, &start);
    }
    other.join();
  });
  const double glbRest = Seconds([&] { alphacalc::GreatestLowerBound(alphacalc::WithoutItem(c, 0)); });
  std::printf("  its parts: omega %.3f s, GLB %.3f s, split-half sample %.3f s (two threads); "
              "without each item on two threads: omega %.2f s, GLB about %.2f s (one times k / 2)\n",
              omega, glb, split, omegaIfDeleted, glbRest * k / 2);
}

// The three exploratory and confirmatory models on k items of three scales under a general
// factor, with a small disturbance.
void ModelsOfLength(int k) {
  Eigen::MatrixXd loadings = Eigen::MatrixXd::Zero(k, 4);
  std::vector<int> scales(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    loadings(i, 0) = 0.5 + 0.02 * (i % 5);
    loadings(i, 1 + i % 3) = 0.4 + 0.03 * (i % 4);
    scales[static_cast<std::size_t>(i)] = i % 3;
  }
  Eigen::MatrixXd r = loadings * loadings.transpose();
  r.diagonal().setOnes();
  std::mt19937 random(static_cast<unsigned>(k));
  std::normal_distribution<double> noise(0, 0.01);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < i; ++j)
      r(i, j) = r(j, i) = r(i, j) + noise(random);
  const double sl = Seconds([&] { alphacalc::SchmidLeimanOmega(r, 3); });
  const double bifactor = Seconds([&] { alphacalc::FitBifactor(r, 1000, scales); });
  const double higher = Seconds([&] { alphacalc::FitHigherOrder(r, 1000, scales); });
  std::printf("k = %d, three scales: omega hierarchical (Schmid-Leiman) %.3f s, bifactor %.3f s, "
              "higher-order %.3f s\n",
              k, sl, bifactor, higher);
}

void ExhaustiveSplitHalf() {
  const Eigen::MatrixXd c = FactorCovariance(30);
  alphacalc::SplitHalf one, two;
  const double t1 = Seconds([&] { one = alphacalc::SplitHalves(c, 1); });
  const double t2 = Seconds([&] { two = alphacalc::SplitHalves(c, 2); });
  std::printf("exhaustive split-half, k = 30 (%lld splits): one thread %.2f s, two %.2f s; the same "
              "figures: %s\n",
              one.splits, t1, t2,
              one.mean == two.mean && one.max == two.max && one.min == two.min ? "yes" : "NO");
}

} // namespace

int main() {
  SchmidLeimanAgainstPsych();
  FitAgainstMoments();
  ExhaustiveSplitHalf();
  ModelsOfLength(200);
  LongScale(200);
  return 0;
}
