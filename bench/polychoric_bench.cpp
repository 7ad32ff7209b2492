// The polychoric correlations and the ordinal coefficients at size.
//
// 1. The polychoric matrix of 25 items (five factors of five, six categories, fixed seed) on
//    100,000 respondents, against R psych's polychoric() on the same answers in the same run
//    (read from a CSV file this program writes; psych's own time is taken around the call alone,
//    with its default of two cores, mc.cores). Ours on one and on two threads, the median of
//    ROUNDS; target: at least 20 times as fast as psych on two.
// 2. The whole ordinal block (polychoric matrix, asymptotic variances, ordinal alpha, lambda2,
//    lambda6, GLB, the DWLS fit and both omegas) on bfi's 2,436 complete observations of its 25
//    items, on two threads: target under one second.
//
// Usage: polychoric_bench [ROUNDS]   (default 5). Without Rscript or psych, step 1 reports ours
// alone and says so.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reliability/ordinal.h"
#include "reliability/polychoric.h"

namespace {

using namespace alphacalc;

constexpr int kRespondents = 100000;
constexpr int kFactors = 5;
constexpr int kItemsPerFactor = 5;
constexpr int kItems = kFactors * kItemsPerFactor;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Work> double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers 1 to 6 from a factor per five items and noise, cut at thresholds that differ by item.
std::vector<std::vector<double>> Survey() {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto normal = [&] { // Box-Muller, the same numbers with any standard library
    const double u = 1 - uniform(random), v = uniform(random);
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
  };
  std::vector<std::vector<double>> items(kItems, std::vector<double>(kRespondents));
  for (int n = 0; n < kRespondents; ++n) {
    for (int f = 0; f < kFactors; ++f) {
      const double factor = normal();
      for (int i = 0; i < kItemsPerFactor; ++i) {
        const int item = f * kItemsPerFactor + i;
        const double loading = 0.5 + 0.08 * i;
        const double z = loading * factor + std::sqrt(1 - loading * loading) * normal();
        const double shift = 0.15 * (item % 7) - 0.45;
        int answer = 1;
        for (const double cut : {-1.6, -0.8, -0.1, 0.6, 1.4})
          answer += z > cut + shift;
        items[item][n] = answer;
      }
    }
  }
  return items;
}

std::vector<OrdinalItem> ToItems(const std::vector<std::vector<double>>& columns) {
  std::vector<OrdinalItem> items;
  for (const std::vector<double>& column : columns)
    items.push_back(*ToOrdinalItem(column));
  return items;
}

void WriteCsv(const std::string& path, const std::vector<std::vector<double>>& columns) {
  std::ofstream out(path);
  for (std::size_t i = 0; i < columns.size(); ++i)
    out << (i ? ",V" : "V") << i + 1;
  out << '\n';
  for (std::size_t n = 0; n < columns[0].size(); ++n) {
    for (std::size_t i = 0; i < columns.size(); ++i)
      out << (i ? "," : "") << columns[i][n];
    out << '\n';
  }
}

std::vector<std::vector<double>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> columns;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    for (std::size_t c = 0; std::getline(fields, field, ','); ++c) {
      if (columns.size() <= c) columns.resize(c + 1);
      columns[c].push_back(std::stod(field));
    }
  }
  return columns;
}

// psych's polychoric() on the file: its elapsed seconds and its largest difference from ours, or
// a negative time when R or psych is missing.
double PsychSeconds(const std::string& csv, const Eigen::MatrixXd& ours, double* difference) {
  const std::string out = csv + ".out";
  const std::string command =
      "Rscript -e 'suppressMessages(library(psych)); x <- as.matrix(read.csv(\"" + csv +
      "\")); t <- system.time(r <- polychoric(x, smooth = FALSE)$rho)[[\"elapsed\"]]; "
      "write(c(t, r), \"" +
      out + "\", ncolumns = 1)' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(out);
  double seconds = -1;
  in >> seconds;
  *difference = 0;
  for (Eigen::Index j = 0; j < ours.cols(); ++j) {
    for (Eigen::Index i = 0; i < ours.rows(); ++i) {
      double value = 0;
      in >> value;
      *difference = std::max(*difference, std::fabs(value - ours(i, j)));
    }
  }
  std::filesystem::remove(out);
  return seconds;
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 5;
  const std::vector<std::vector<double>> columns = Survey();
  const std::vector<OrdinalItem> items = ToItems(columns);
  std::vector<double> one, two;
  PolychoricMatrix matrix;
  for (int round = 0; round < rounds; ++round) {
    one.push_back(Seconds([&] { matrix = PolychoricCorrelations(items, {EmptyCells::kKeep, 1}); }));
    two.push_back(Seconds([&] { matrix = PolychoricCorrelations(items, {EmptyCells::kKeep, 2}); }));
  }
  const std::string csv = (std::filesystem::temp_directory_path() / "polychoric_bench.csv").string();
  WriteCsv(csv, columns);
  double difference = 0;
  const double psych = PsychSeconds(csv, matrix.rho, &difference);
  std::filesystem::remove(csv);
  std::printf("Polychoric matrix of %d items, %d respondents, six categories (medians of %d rounds):\n"
              "  ours, 1 thread:   %8.4f s\n"
              "  ours, 2 threads:  %8.4f s\n",
              kItems, kRespondents, rounds, Median(one), Median(two));
  if (psych < 0) {
    std::printf("  psych: not measured (Rscript or psych missing)\n");
  } else {
    const double ratio = psych / Median(two);
    std::printf(
        "  psych polychoric (2 cores): %8.4f s, %.1f times ours on 2 threads (%s), %.1f times ours on 1;\n"
        "  largest difference of psych's matrix from ours %.2g (psych stops its search early)\n",
        psych, ratio, ratio >= 20 ? "at least the 20 asked" : "BELOW the 20 asked", psych / Median(one),
        difference);
  }

  const std::vector<OrdinalItem> bfi = ToItems(ReadCsv(ALPHACALC_BFI25_CSV));
  std::vector<double> block;
  OrdinalReliability ordinal;
  for (int round = 0; round < rounds; ++round)
    block.push_back(Seconds([&] { ordinal = AnalyseOrdinal(bfi, {EmptyCells::kKeep, 2}); }));
  std::printf("Ordinal block on bfi's %zu x %zu items, 2 threads: %.4f s (%s); alpha %.6f, omega %.6f\n",
              bfi.empty() ? 0 : bfi[0].codes.size(), bfi.size(), Median(block),
              Median(block) < 1 ? "under the second asked" : "ABOVE the second asked",
              ordinal.alpha.value_or(NAN), ordinal.omegaCategorical.value_or(NAN));
  return 0;
}
