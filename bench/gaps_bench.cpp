// Answers with gaps at the size of a large survey.
//   - Pairwise deletion on 1,000,000 respondents x 20 items with 5 % of the answers missing at
//     random (the chance of a gap rises with the respondent's first answer), against the listwise
//     moments of the same answers (the complete respondents into the data matrix, then its means
//     and covariances): at most 1.5 times as long.
//   - FIML (grouping by pattern, the EM estimates of the saturated model and the one-factor fit
//     with omega's interval) on 100,000 x 20 with 10 % missing, against lavaan's
//     cfa(missing = "ml", std.lv = TRUE) of the same answers (read from a CSV file) in the same
//     run: at least 20 times as fast. Without Rscript and lavaan the comparison is left out, and
//     GAPS_BENCH_LAVAAN=0 leaves it out too (lavaan takes minutes).
// Medians of interleaved rounds, wall time; THREADS (second argument, default 4) threads.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "reliability/fiml.h"
#include "reliability/pairwise.h"
#include "stats/statistics.h"

namespace {

using namespace alphacalc;

constexpr int kItems = 20;
constexpr int kRounds = 3; // ROUNDS as the first argument takes another number

// One-factor answers on 1..5; a gap in items 2..20 with a chance that rises with the first answer
// (missing at random), `share` of the answers overall.
AnswerMatrix Survey(long long respondents, double share, unsigned seed) {
  AnswerMatrix answers(respondents, kItems);
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  // The first item is always answered; the others miss with 0.5 p, p or 1.5 p by its answer's
  // third, so that 19 items x p = 20 x share.
  const double p = share * kItems / (kItems - 1);
  for (long long i = 0; i < respondents; ++i) {
    const double f = normal(random);
    for (int j = 0; j < kItems; ++j)
      answers(i, j) = std::clamp(std::round(0.7 * f + 0.71 * normal(random) + 3.0), 1.0, 5.0);
    const double chance = answers(i, 0) <= 2 ? 0.5 * p : answers(i, 0) == 3 ? p : 1.5 * p;
    for (int j = 1; j < kItems; ++j)
      if (uniform(random) < chance) answers(i, j) = AnswerMatrix::kNoAnswer;
  }
  return answers;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The listwise moments: the complete respondents appended to the data matrix, its means and
// covariances, as the item analysis takes them.
long double ListwiseMoments(const AnswerMatrix& answers, int threads) {
  long long complete = 0;
  for (long long i = 0; i < answers.Respondents(); ++i) {
    const double* row = answers.Row(i);
    complete += std::none_of(row, row + kItems, [](double v) { return std::isnan(v); });
  }
  ObservationMatrix x(static_cast<int>(complete), kItems);
  for (long long i = 0; i < answers.Respondents(); ++i) {
    const double* row = answers.Row(i);
    if (std::any_of(row, row + kItems, [](double v) { return std::isnan(v); })) continue;
    for (int j = 0; j < kItems; ++j)
      x.Append(row[j]);
  }
  const int n = static_cast<int>(complete);
  RealVector m(kItems);
  RealMatrix c(kItems, kItems);
  ComputeMeans(x, n, kItems, m, threads);
  ComputeCovariances(x, m, n, kItems, c, threads);
  return c(1, 2);
}

void Pairwise(int rounds, int threads) {
  const AnswerMatrix answers = Survey(1000000, 0.05, 20261219);
  std::vector<double> pairwise, listwise;
  double checksum = 0;
  for (int round = 0; round < rounds; ++round) {
    listwise.push_back(Seconds([&] { checksum += static_cast<double>(ListwiseMoments(answers, threads)); }));
    pairwise.push_back(
        Seconds([&] { checksum += ComputePairwiseMoments(answers, threads).covariance(0, 1); }));
  }
  const double ratio = Median(pairwise) / Median(listwise);
  std::printf("pairwise moments, 1,000,000 x %d, 5 %% missing at random, %d threads, medians of %d rounds "
              "(checksum %.6f):\n"
              "  listwise moments (yardstick): %7.3f s\n"
              "  pairwise moments:             %7.3f s  ratio %.3f (%s)\n",
              kItems, threads, rounds, checksum, Median(listwise), Median(pairwise), ratio,
              ratio <= 1.5 ? "within the 1.5 allowed" : "ABOVE the 1.5 allowed");
  std::fflush(stdout);
}

// lavaan's FIML one-factor fit of the CSV file, its seconds (system.time of cfa alone); a
// negative value when R or lavaan is not there.
double LavaanSeconds(const std::string& csv, double* omega) {
  const std::string script = csv + ".R";
  {
    std::ofstream r(script);
    r << "suppressMessages(library(lavaan))\n"
         "x <- read.csv('"
      << csv
      << "')\n"
         "m <- paste0('f =~ ', paste0('l', seq_along(x), '*', names(x), collapse = ' + '), '\\n',\n"
         "  paste0(names(x), ' ~~ t', seq_along(x), '*', names(x), collapse = '\\n'), '\\n',\n"
         "  'omega := (', paste0('l', seq_along(x), collapse = '+'), ')^2 / ((', paste0('l', seq_along(x), "
         "collapse = '+'), ')^2 + ', paste0('t', seq_along(x), collapse = '+'), ')')\n"
         "t <- system.time(fit <- cfa(m, data = x, missing = 'ml', std.lv = TRUE))[['elapsed']]\n"
         "p <- parameterEstimates(fit)\n"
         "cat(sprintf('%.6f %.10f\\n', t, p$est[p$op == ':=']))\n";
  }
  const std::string command = "Rscript " + script + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf %lf", &seconds, omega) != 2) seconds = -1;
  pclose(pipe);
  std::remove(script.c_str());
  return seconds;
}

void Fiml(int rounds, int threads) {
  const AnswerMatrix answers = Survey(100000, 0.10, 20261220);
  char folder[] = "/tmp/gaps_bench_XXXXXX";
  const std::string csv = std::string(mkdtemp(folder)) + "/answers.csv";
  {
    std::ofstream out(csv);
    for (int j = 0; j < kItems; ++j)
      out << (j ? "," : "") << "V" << j + 1;
    out << '\n';
    for (long long i = 0; i < answers.Respondents(); ++i) {
      for (int j = 0; j < kItems; ++j) {
        if (j) out << ',';
        if (answers.Answered(i, j)) out << answers(i, j);
      }
      out << '\n';
    }
  }
  std::vector<double> ours;
  FimlOmega fit;
  int patterns = 0, iterations = 0;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(Seconds([&] {
      const AnswerPatterns grouped = GroupByPattern(answers, threads);
      const SaturatedFit saturated = FitSaturated(grouped, threads);
      fit = FitOneFactor(grouped, saturated, 0.95, threads);
      patterns = static_cast<int>(grouped.patterns.size());
      iterations = saturated.iterations;
    }));
  }
  std::printf("FIML, 100,000 x %d, 10 %% missing at random (%d patterns), %d threads, median of %d rounds:\n"
              "  EM (%d steps) and the one-factor fit (%d Newton steps): %7.3f s, omega %.10f (se %.10f)\n",
              kItems, patterns, threads, rounds, iterations, fit.iterations, Median(ours),
              fit.total.value_or(NAN), fit.standardError.value_or(NAN));
  std::fflush(stdout);
  double lavaanOmega = 0;
  const char* wanted = std::getenv("GAPS_BENCH_LAVAAN");
  const bool measure = wanted == nullptr || std::string(wanted) != "0";
  const double lavaan = measure ? LavaanSeconds(csv, &lavaanOmega) : -1;
  std::remove(csv.c_str());
  rmdir(csv.substr(0, csv.rfind('/')).c_str());
  if (lavaan < 0) {
    std::printf("  lavaan: not measured (%s)\n",
                measure ? "Rscript with lavaan not found" : "GAPS_BENCH_LAVAAN=0");
    return;
  }
  const double speedup = lavaan / Median(ours);
  std::printf("  lavaan cfa(missing = \"ml\"):                       %7.3f s, omega %.10f\n"
              "  %.1f times as fast (%s)\n",
              lavaan, lavaanOmega, speedup, speedup >= 20 ? "at least the 20 asked" : "BELOW the 20 asked");
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : kRounds;
  const int threads = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 4;
  Pairwise(rounds, threads);
  Fiml(rounds, threads);
  return 0;
}
