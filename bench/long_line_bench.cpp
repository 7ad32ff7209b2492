// Lines without an end in sight: files of one line of 10 MB and 100 MB (no line end at all), read
// by each reader, and a CSV file of three lines of 200,000 commas. The reading is linear when the
// bytes per second stay the same from 10 MB to 100 MB.
#include <cstdio>
#include <map>
#include <string>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "covariance/calc_from_cov.h"
#include "textio/code_page.h"
#include "textio/text_file.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"
#include "worksheet/worksheet.h"

namespace {

using namespace alphacalc;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The file prefix + megabytes × fill, written once and kept for the whole run.
QString LongFile(const char* name, const std::string& prefix, char fill, long long megabytes) {
  static std::map<std::string, QString> written;
  const std::string key = std::string(name) + std::to_string(megabytes);
  if (auto found = written.find(key); found != written.end()) return found->second;
  const QString path = Folder().filePath(QString::fromStdString(key));
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  const std::string block(1 << 20, fill);
  std::fwrite(prefix.data(), 1, prefix.size(), file);
  for (long long i = 0; i < megabytes; ++i)
    std::fwrite(block.data(), 1, block.size(), file);
  std::fclose(file);
  return written[key] = path;
}

void Measure(benchmark::State& state, const QString& path, void (*read)(const QString&)) {
  for (auto _ : state)
    read(path);
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}

void ReadLine(benchmark::State& state) {
  Measure(state, LongFile("line", "", 'x', state.range(0)), [](const QString& path) {
    TextFile file(CodePage::Cp932());
    file.OpenForReading(path);
    benchmark::DoNotOptimize(file.ReadLine());
  });
}

void ReadLineOfInvalidBytes(benchmark::State& state) {
  const CodePage page = state.range(1) ? CodePage::Utf8() : CodePage::Cp932();
  state.SetLabel(page.Name());
  const QString path = LongFile("invalid", "", '\xff', state.range(0));
  for (auto _ : state) {
    TextFile file(page);
    file.OpenForReading(path);
    benchmark::DoNotOptimize(file.ReadLine());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}

void CsvImportOfOneLine(benchmark::State& state) {
  Measure(state, LongFile("csv", "", 'x', state.range(0)), [](const QString& path) {
    Worksheet sheet;
    ImportCsvFile(sheet, path, TextSettings());
  });
}

void TextImportOfOneLabel(benchmark::State& state) {
  // The label line never ends, so the import stops at its data: one variable, no observation.
  Measure(state, LongFile("label", "/*\r\n*/\r\n1\r\n", 'x', state.range(0)), [](const QString& path) {
    Worksheet sheet;
    ImportTextFile(sheet, path, TextSettings());
  });
}

void MatrixFileOfOneComment(benchmark::State& state) {
  Measure(state, LongFile("comment", "/*", 'x', state.range(0)), [](const QString& path) {
    try {
      CalcFromCov(path, Folder().filePath("report.txt"), TextSettings());
    } catch (const MatrixFileError&) {
      // The comment is never closed: the run ends with that error, as it should.
    }
  });
}

void CsvImportOfCommas(benchmark::State& state) {
  const std::string commas(200000, ',');
  const QString path = Folder().filePath("commas.csv");
  {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    for (int line = 0; line < 3; ++line)
      std::fprintf(file, "%s\r\n", commas.c_str());
    std::fclose(file);
  }
  for (auto _ : state) {
    Worksheet sheet;
    ImportCsvFile(sheet, path, TextSettings());
    benchmark::DoNotOptimize(sheet.ColCount());
  }
  state.SetItemsProcessed(state.iterations() * 3 * 200001);
}

} // namespace

BENCHMARK(ReadLine)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ReadLineOfInvalidBytes)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(CsvImportOfOneLine)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TextImportOfOneLabel)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MatrixFileOfOneComment)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CsvImportOfCommas)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
