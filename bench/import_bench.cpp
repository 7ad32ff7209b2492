// The imports at the size of a large survey: a raw-data text file and a CSV file of 1,000,000
// observations of 20 questionnaire answers (the values 1 to 5, some as "3.5"), written to a
// temporary folder first. Each timed run imports the whole file into a fresh worksheet: the text
// import with both its passes, the CSV import with its counting pass.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "base/thread_count.h"
#include "textio/code_page.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"
#include "worksheet/worksheet.h"

namespace {

using alphacalc::CodePage;
using alphacalc::Worksheet;

// Writes one simulated survey as a raw-data text file and as a CSV file, then times the import of
// each. main creates both files before any benchmark runs, in a temporary folder that lasts until
// the program exits. Both benchmarks pass their import to Run, which times it on a fresh
// worksheet, checks the resulting size and hands the mean time to Report. A missed target is only
// printed; it does not change the exit code.
constexpr int kObservations = 1000000;
constexpr int kVariables = 20;
constexpr double kValues = double(kObservations) * kVariables;

// Created on first use and shared by both paths; its destructor removes the folder and the files
// at exit.
QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The answers of one observation, the same for both files.
class Answers {
 public:
  const char* Next() {
    static const char* const kTexts[] = {"1", "2", "3", "4", "5", "3.5"};
    return kTexts[m_pick(m_random)];
  }

 private:
  std::mt19937 m_random{20240601};
  // The weights add up to 101, so "3.5" comes about once in 101 answers, roughly 198,000 times in
  // 20,000,000.
  std::discrete_distribution<int> m_pick{{20, 20, 20, 20, 20, 1}};
};

bool WriteFile(const QString& path, bool csv) {
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file) return false;
  // A new generator for each file restarts the fixed seed, which gives both files the same answers
  // as long as they draw them in the same order.
  Answers answers;
  if (!csv) {
    // The text layout is a comment, the number of items, one label per line, the numbered
    // observations and a closing -1. The CSV has just a header line and the answers.
    std::fprintf(file, "/* a questionnaire of %d items\r\n*/\r\n%d\r\n", kVariables, kVariables);
    for (int k = 1; k <= kVariables; ++k)
      std::fprintf(file, "item %d\r\n", k);
  } else {
    for (int k = 1; k <= kVariables; ++k)
      std::fprintf(file, k < kVariables ? "item %d," : "item %d\r\n", k);
  }
  for (int j = 1; j <= kObservations; ++j) {
    std::string line = csv ? std::string() : std::to_string(j) + ' ';
    for (int k = 1; k <= kVariables; ++k) {
      line += answers.Next();
      line += k < kVariables ? (csv ? "," : " ") : "\r\n";
    }
    std::fputs(line.c_str(), file);
  }
  if (!csv) std::fputs("-1\r\n", file);
  // Closing flushes what is still buffered, so a failure there also makes the result false.
  return std::fclose(file) == 0;
}

const QString& TextPath() {
  static const QString path = Folder().filePath(QStringLiteral("survey.txt"));
  return path;
}

const QString& CsvPath() {
  static const QString path = Folder().filePath(QStringLiteral("survey.csv"));
  return path;
}

// The rate counts single answers: 20,000,000 in 4 s is 5 million per second, which just meets the
// text import's target.
void Report(benchmark::State& state, const char* what, double seconds, double target) {
  const double rate = kValues / seconds;
  std::printf("%s of %d x %d: %.3f s, %.2f million per second (%s %.0f million)\n", what, kObservations,
              kVariables, seconds, rate / 1e6, rate >= target ? "target met:" : "BELOW the target of",
              target / 1e6);
  state.counters["per_second"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}

template <typename Import> void Run(benchmark::State& state, Import import, const char* what, double target) {
  double total = 0;
  long long runs = 0;
  for (auto _ : state) {
    Worksheet sheet;
    sheet.Initialise();
    // This clock covers the import alone, whereas the benchmark's own time also includes
    // Initialise.
    const auto start = std::chrono::steady_clock::now();
    import(sheet);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    // Expects 1,000,002 rows and 21 columns from either file; any other size ends the benchmark
    // before a rate is reported.
    if (sheet.RowCount() != kObservations + 2 || sheet.ColCount() != kVariables + 1) {
      state.SkipWithError("the import gave the wrong size");
      return;
    }
    // The inner braces end the life of released before timing resumes.
    state.PauseTiming(); // the worksheet's release is not the import's
    { Worksheet released = std::move(sheet); }
    state.ResumeTiming();
  }
  Report(state, what, total / double(runs), target);
}

void BM_TextImport(benchmark::State& state) {
  Run(
      state,
      [](Worksheet& sheet) {
        alphacalc::ImportTextFile(sheet, TextPath(), alphacalc::TextSettings(), alphacalc::MachineThreads());
      },
      "text import (values, both passes)", 5e6);
}
// Real time matters because the import is given several threads, and the main thread's processor
// time would miss the work of the others.
BENCHMARK(BM_TextImport)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void BM_CsvImport(benchmark::State& state) {
  Run(
      state,
      [](Worksheet& sheet) {
        alphacalc::ImportCsvFile(sheet, CsvPath(), alphacalc::TextSettings(), alphacalc::MachineThreads());
      },
      "CSV import (cells)", 10e6);
}
BENCHMARK(BM_CsvImport)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
  // The folder is checked first, since both paths lie in it.
  if (!Folder().isValid() || !WriteFile(TextPath(), false) || !WriteFile(CsvPath(), true)) {
    std::fprintf(stderr, "cannot write the survey files\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
