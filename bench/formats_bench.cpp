// The SPSS import against the CSV import on the same survey: 1,000,000 observations of 20 answers
// (1 to 5, some 3.5), written as a .sav file by ReadStat's writer (doubles, uncompressed, as SPSS
// writes by default) and as CSV with the texts the .sav import gives. Each round imports both
// files into fresh worksheets, one after the other, so that the machine's changing load falls on
// both; the ratio of their median times is the figure. Target: the .sav at most 1.5 times the CSV.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <readstat.h>

#include "base/thread_count.h"
#include "datafiles/readstat_import.h"
#include "survey.h"
#include "textio/code_page.h"
#include "worksheet/csv.h"
#include "worksheet/worksheet.h"

namespace {

using alphacalc::Worksheet;

using bench_survey::Folder;
using bench_survey::kObservations;
using bench_survey::kVariables;

QString SavPath() {
  return Folder().filePath(QStringLiteral("survey.sav"));
}

QString CsvPath() {
  return Folder().filePath(QStringLiteral("survey.csv"));
}

ssize_t WriteBytes(const void* bytes, size_t length, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, length, static_cast<std::FILE*>(file)));
}

bool WriteFiles() {
  std::FILE* sav = std::fopen(QFile::encodeName(SavPath()).constData(), "wb");
  std::FILE* csv = std::fopen(QFile::encodeName(CsvPath()).constData(), "wb");
  if (sav == nullptr || csv == nullptr) return false;
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  std::vector<readstat_variable_t*> variables;
  std::string line;
  for (int k = 1; k <= kVariables; ++k) {
    const std::string name = "item" + std::to_string(k);
    variables.push_back(readstat_add_variable(writer, name.c_str(), READSTAT_TYPE_DOUBLE, 0));
    line += name + (k < kVariables ? "," : "\r\n");
  }
  std::fputs(line.c_str(), csv);
  if (readstat_begin_writing_sav(writer, sav, kObservations) != READSTAT_OK) return false;
  std::mt19937 random(20240601);
  std::discrete_distribution<int> pick{{20, 20, 20, 20, 20, 1}};
  const double kValues[] = {1, 2, 3, 4, 5, 3.5};
  for (int j = 0; j < kObservations; ++j) {
    readstat_begin_row(writer);
    line.clear();
    for (int k = 0; k < kVariables; ++k) {
      const double value = kValues[pick(random)];
      readstat_insert_double_value(writer, variables[static_cast<std::size_t>(k)], value);
      char text[32];
      line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
      line += k + 1 < kVariables ? "," : "\r\n";
    }
    readstat_end_row(writer);
    std::fputs(line.c_str(), csv);
  }
  const bool ok = readstat_end_writing(writer) == READSTAT_OK;
  readstat_writer_free(writer);
  return ok && std::fclose(sav) == 0 && std::fclose(csv) == 0;
}

// The wall time of one import into a fresh worksheet; its processor time (both threads: the
// import and the one that faults its memory in) is added to cpu.
template <typename Import> double Seconds(Import import, std::vector<double>& cpu, bool& ok) {
  Worksheet sheet;
  sheet.Initialise();
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  import(sheet);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpu.push_back(static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
  ok = ok && sheet.RowCount() == kObservations + 2 && sheet.ColCount() == kVariables + 1;
  return seconds;
}

// The middle of the rounds, the mean of the two middle ones for an even count.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_SavAgainstCsv(benchmark::State& state) {
  std::vector<double> csv, csvCpu;
  std::vector<double> sav, savCpu;
  bool ok = true;
  for (auto _ : state) {
    csv.push_back(Seconds(
        [](Worksheet& sheet) {
          alphacalc::ImportCsvFile(sheet, CsvPath(), alphacalc::TextSettings(), alphacalc::MachineThreads());
        },
        csvCpu, ok));
    sav.push_back(Seconds(
        [](Worksheet& sheet) {
          alphacalc::ImportSavFile(sheet, SavPath(), alphacalc::TextSettings(), alphacalc::MachineThreads());
        },
        savCpu, ok));
  }
  if (!ok) {
    state.SkipWithError("an import gave the wrong size");
    return;
  }
  const double ratio = Median(sav) / Median(csv);
  std::printf(".sav import of %d x %d: %.3f s; the same data as CSV: %.3f s; ratio %.2f (%s 1.5)\n",
              kObservations, kVariables, Median(sav), Median(csv), ratio,
              ratio <= 1.5 ? "target met: at most" : "ABOVE the target of");
  // On a loaded machine the wall times wait for a processor; the processor times do not.
  std::printf("processor time: .sav %.3f s, CSV %.3f s, ratio %.2f\n", Median(savCpu), Median(csvCpu),
              Median(savCpu) / Median(csvCpu));
  state.counters["sav_s"] = Median(sav);
  state.counters["csv_s"] = Median(csv);
  state.counters["ratio"] = ratio;
  state.counters["cpu_ratio"] = Median(savCpu) / Median(csvCpu);
}
BENCHMARK(BM_SavAgainstCsv)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
  if (!Folder().isValid() || !WriteFiles()) {
    std::fprintf(stderr, "cannot write the survey files\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
