// The number paths a large survey goes through: ReadReal from a file, FormatGeneral and
// CellToNumber, on questionnaire-like values (integers 1-7 and values with one decimal).
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QString>
#include <benchmark/benchmark.h>

#include "textio/number_text.h"
#include "textio/text_file.h"

namespace {

// Times formatting, parsing, file reading and encoding of text, each on input prepared before its
// timed loop. One generator supplies the questionnaire values, and FormatGeneral turns them into
// the cells and the file that the two reading benchmarks take in, so these parse exactly what the
// formatter writes. The encoding benchmark stands apart and varies the length of its text instead.
constexpr int kValues = 1 << 20;

std::vector<long double> QuestionnaireValues() {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<int> answer(1, 7);
  std::uniform_int_distribution<int> tenth(0, 9);
  std::vector<long double> values(kValues);
  for (int i = 0; i < kValues; ++i) {
    // Even positions hold whole answers from 1 to 7, odd ones an answer plus 0 to 9 tenths, such
    // as 4 + 3/10 = 4.3. That allows at most 70 different values among 1,048,576, so the same
    // texts recur many times. The cast makes the division one of extended reals; with integers
    // 3/10 would be 0.
    values[static_cast<std::size_t>(i)] =
        i % 2 == 0 ? answer(random) : answer(random) + static_cast<long double>(tenth(random)) / 10;
  }
  return values;
}

void BM_FormatGeneral(benchmark::State& state) {
  const std::vector<long double> values = QuestionnaireValues();
  for (auto _ : state) {
    for (long double v : values)
      benchmark::DoNotOptimize(alphacalc::FormatGeneral(v, '.'));
  }
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FormatGeneral)->Unit(benchmark::kMillisecond);

// Every value different (no two renderings alike), for the cost of one rendering from scratch.
void BM_FormatGeneralDistinctValues(benchmark::State& state) {
  std::vector<long double> values(kValues);
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> spread(1.0, 7.0);
  for (long double& v : values)
    v = spread(random);
  for (auto _ : state) {
    for (long double v : values)
      benchmark::DoNotOptimize(alphacalc::FormatGeneral(v, '.'));
  }
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FormatGeneralDistinctValues)->Unit(benchmark::kMillisecond);

void BM_CellToNumber(benchmark::State& state) {
  // The texts are rendered ahead of the loop, which leaves the conversion back to numbers as the
  // timed work.
  std::vector<QString> cells;
  for (long double v : QuestionnaireValues())
    cells.push_back(alphacalc::FormatGeneral(v, '.'));
  const alphacalc::CodePage page = alphacalc::CodePage::Cp932();
  for (auto _ : state) {
    for (const QString& cell : cells)
      benchmark::DoNotOptimize(alphacalc::CellToNumber(cell, '.', page));
  }
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CellToNumber)->Unit(benchmark::kMillisecond);

void BM_ReadRealFromFile(benchmark::State& state) {
  const QString path = QDir::temp().filePath("alphacalc-bench-values.txt");
  {
    // Binary mode writes the line ends as given, and the closing brace of this block flushes and
    // closes the file before it is read.
    std::ofstream out(path.toStdString(), std::ios::binary);
    int column = 0;
    for (long double v : QuestionnaireValues()) {
      // Twenty values go on a line. As 1,048,576 = 52,428 x 20 + 16, the last line holds 16 values
      // and ends in a space instead of a line break.
      out << alphacalc::FormatGeneral(v, '.').toStdString() << (++column % 20 == 0 ? "\r\n" : " ");
    }
  }
  for (auto _ : state) {
    // Each iteration opens the file afresh to start from the first value, so opening and closing
    // are part of the measured time.
    alphacalc::TextFile f(alphacalc::CodePage::Cp932());
    f.OpenForReading(path);
    long double sum = 0;
    // The count must match the number of values written above, as the loop has no test for the end
    // of the file.
    for (int i = 0; i < kValues; ++i)
      sum += f.ReadReal();
    benchmark::DoNotOptimize(sum);
    f.CloseTextFile();
  }
  QFile::remove(path);
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadRealFromFile)->Unit(benchmark::kMillisecond);

// A long text of characters the code page lacks, each written as "?": linear, not quadratic.
void BM_EncodeUnencodableText(benchmark::State& state) {
  const QString text(static_cast<qsizetype>(state.range(0)), QChar(0x20AC));
  const alphacalc::CodePage page = alphacalc::CodePage::Cp932();
  for (auto _ : state)
    benchmark::DoNotOptimize(page.Encode(text));
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
// The two lengths differ by a factor of 100. A linear encoder shows about the same chars/s for
// both; a quadratic one would take 10,000 times as long for the longer text and show a hundredth
// of the rate.
BENCHMARK(BM_EncodeUnencodableText)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
