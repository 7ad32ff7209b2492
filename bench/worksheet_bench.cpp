// The calculation from the worksheet for a large survey: 1,000,000 observations of 20 questionnaire
// answers (integers 1-5), from the worksheet's texts to the finished report. Before the timed
// benchmark runs, the whole path runs once with its values per second and its peak memory above
// the worksheet's own, and once more through a plain path written straight from the report's
// rules; the program fails unless both reports are byte for byte the same.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "stats/plain_statistics.h"
#include "stats/statistics.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"

namespace {

using alphacalc::CodePage;
using alphacalc::RealMatrix;
using alphacalc::RealVector;
using alphacalc::TextFile;
using alphacalc::Worksheet;

constexpr int kObservations = 1000000;
constexpr int kVariables = 20;
constexpr double kValues = double(kObservations) * kVariables;
constexpr double kTargetValuesPerSecond = 4e6;

// Random answers, each cell set from a text of its own, column by column.
const Worksheet& Survey() {
  static const Worksheet sheet = [] {
    Worksheet s;
    s.SetColCount(kVariables + 1);
    s.SetRowCount(kObservations + 2);
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> answer(1, 5);
    for (int j = 1; j <= kVariables; ++j) {
      s.SetCells(j, 0, Worksheet::VariableTitle(j));
      s.SetCells(j, 1, QStringLiteral("項目%1").arg(j));
    }
    for (int j = 1; j <= kVariables; ++j) {
      for (int i = 1; i <= kObservations; ++i)
        s.SetCells(j, i + 1, QString::number(answer(random)));
    }
    return s;
  }();
  return sheet;
}

// The report written as its rules read, one field at a time, with the plain statistics.
void PlainCalcFromRawData(const Worksheet& sheet, const QString& path, QChar separator,
                          const CodePage& page) {
  const int k = sheet.ColCount() - 1;
  const int N = sheet.RowCount() - 2;
  RealMatrix DataMatrix(N, k);
  RealVector MeanVector(k);
  RealMatrix CovMatrix(k, k);
  RealMatrix CorrMatrix(k, k);
  QStringList labels(k + 1);
  for (int j = 1; j <= k; ++j)
    labels[j] = sheet.Cells(j, 1);
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= k; ++j)
      DataMatrix(i, j) = alphacalc::CellToNumber(sheet.Cells(j, i + 1), separator, page);
  }

  TextFile f(page);
  f.CreateForWriting(path);
  f.WriteText(u"変数 =");
  f.EndLine();
  for (int j = 1; j <= k; ++j) {
    f.WriteText(u"      変数 ");
    f.WriteInt(j, 0);
    f.WriteText(u" ==> ");
    f.WriteText(labels[j]);
    f.EndLine();
  }
  f.EndLine();
  for (int b = 1;; ++b) {
    const int s = 7 * (b - 1) + 1;
    if (b > 1 && s > k) break;
    const int e = std::min(s + 6, k);
    f.EndLine();
    f.WriteText(u"     ");
    for (int j = s; j <= e; ++j)
      f.WriteText(alphacalc::RightJustify(QStringLiteral("変数 ") + QString::number(j), 10));
    f.EndLine();
    for (int i = 1; i <= N; ++i) {
      f.WriteInt(i, 4);
      f.WriteText(u" ");
      for (int j = s; j <= e; ++j)
        f.WriteText(alphacalc::RightJustify(alphacalc::FormatGeneral(DataMatrix(i, j), separator), 10));
      f.EndLine();
    }
  }

  alphacalc::plain::ComputeMeans(DataMatrix, N, k, MeanVector);
  f.EndLine();
  f.EndLine();
  f.WriteText(u"平均値 ＝");
  f.EndLine();
  for (int b = 1;; ++b) {
    const int s = 5 * (b - 1) + 1;
    if (b > 1 && s > k) break;
    const int e = std::min(s + 4, k);
    f.EndLine();
    for (int j = s; j <= e; ++j)
      f.WriteText(alphacalc::RightJustify(labels[j], 15));
    f.EndLine();
    for (int j = s; j <= e; ++j)
      f.WriteText(alphacalc::RightJustify(alphacalc::FormatGeneral(MeanVector(j), separator), 15));
    f.EndLine();
  }

  alphacalc::plain::ComputeCovariances(DataMatrix, MeanVector, N, k, CovMatrix);
  alphacalc::ComputeCorrelations(CovMatrix, k, CorrMatrix);
  for (int section = 0; section < 2; ++section) {
    const RealMatrix& matrix = section == 0 ? CovMatrix : CorrMatrix;
    f.EndLine();
    f.EndLine();
    f.WriteText(section == 0 ? u"共分散 ＝" : u"相関係数 ＝");
    f.EndLine();
    for (int b = 1;; ++b) {
      const int s = 5 * (b - 1) + 1;
      if (b > 1 && s > k) break;
      const int e = std::min(s + 4, k);
      f.EndLine();
      f.WriteText(alphacalc::RightJustify(QStringLiteral(" "), 15));
      for (int j = s; j <= e; ++j)
        f.WriteText(alphacalc::RightJustify(labels[j], 15));
      f.EndLine();
      for (int i = 1; i <= k; ++i) {
        f.WriteText(alphacalc::RightJustify(labels[i], 15));
        for (int j = s; j <= e; ++j) {
          const QString value = section == 0 ? alphacalc::FormatGeneral(matrix(i, j), separator)
                                             : alphacalc::FormatFixed(matrix(i, j), separator);
          f.WriteText(alphacalc::RightJustify(value, 15));
        }
        f.EndLine();
      }
    }
  }

  const long double alpha = alphacalc::CronbachAlpha(CovMatrix, k);
  f.EndLine();
  f.EndLine();
  f.WriteText(u"クロンバックのα係数 =");
  f.WriteReal(alpha, 9, 5);
  f.EndLine();
  f.CloseTextFile();
}

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Lets the peak resident size start again from the present one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

bool SameBytes(const QString& a, const QString& b, long long* size) {
  std::ifstream fa(QFile::encodeName(a).toStdString(), std::ios::binary);
  std::ifstream fb(QFile::encodeName(b).toStdString(), std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  *size = 0;
  for (;;) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount()) return false;
    if (!std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
    *size += fa.gcount();
    if (fa.gcount() == 0) return true;
  }
}

QString ReportPath(const char* name) {
  return QDir::temp().filePath(QStringLiteral("alphacalc-bench-%1-%2.txt").arg(name).arg(::getpid()));
}

bool CompareWithPlainPath() {
  const Worksheet& sheet = Survey();
  const CodePage page = CodePage::Cp932();
  const QString fast = ReportPath("fast");
  const QString plain = ReportPath("plain");

  const long storeKiB = StatusKiB("VmRSS");
  const bool peakReset = ResetPeak();
  const double fastSeconds = Seconds([&] { alphacalc::CalcFromRawData(sheet, fast, '.', page); });
  const long peakKiB = StatusKiB("VmHWM");
  const double plainSeconds = Seconds([&] { PlainCalcFromRawData(sheet, plain, '.', page); });

  long long size = 0;
  const bool same = SameBytes(fast, plain, &size);
  QFile::remove(fast);
  QFile::remove(plain);
  if (!same) {
    std::printf("MISMATCH: the report differs from the plain path's\n");
    return false;
  }
  const double rate = kValues / fastSeconds;
  std::printf("CalcFromRawData, N = %d, k = %d: %.3f s, %.2f million values/s (%s); plain path %.3f s; "
              "reports byte-identical (%lld bytes)\n",
              kObservations, kVariables, fastSeconds, rate / 1e6,
              rate >= kTargetValuesPerSecond ? "target of 4 million met" : "BELOW the target of 4 million",
              plainSeconds, size);
  if (peakReset) {
    std::printf("peak memory above the worksheet's own: %.1f MiB (the data matrix alone: %.1f MiB)\n",
                double(peakKiB - storeKiB) / 1024, kValues * sizeof(long double) / (1024.0 * 1024.0));
  } else {
    std::printf("peak memory: the peak resident size cannot be reset here\n");
  }
  return true;
}

void BM_CalcFromRawData(benchmark::State& state) {
  const QString report = ReportPath("timed");
  for (auto _ : state)
    alphacalc::CalcFromRawData(Survey(), report, '.', CodePage::Cp932());
  QFile::remove(report);
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CalcFromRawData)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
  if (!CompareWithPlainPath()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
