#include "worksheet/calculation.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <unistd.h>

#include <QStringView>

#include "stats/background_moments.h"
#include "stats/statistics.h"
#include "textio/errors.h"
#include "textio/number_text.h"
#include "textio/recent_cache.h"
#include "textio/report.h"
#include "textio/text_file.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

DataError::DataError(int observation, int variable, const QString& text)
    : std::runtime_error(MessageFor(observation, variable, text).toStdString()), m_observation(observation),
      m_variable(variable) {}

QString DataError::MessageFor(int observation, int variable, const QString& text) {
  return QStringLiteral("データ・エラー ===> ") + QString::number(observation) + QStringLiteral(" 番目 - ") +
         QStringLiteral("第 ") + QString::number(variable) + QStringLiteral(" 変数  ===> ") + text;
}

namespace {

// The machine's physical memory in bytes.
long double PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<long double>(pages) * pageSize : 0.0L;
}

} // namespace

// The matrices of a calculation of N observations of k variables (the data, the covariances and
// the correlations, the means) grow with N k + 2 k^2. A worksheet of a few kilobytes can ask for
// more than the machine holds (20,000 variables want 12.8 GB), and zeroing that much would take
// all of its memory first; such a calculation is refused before anything is allocated, as a
// failed allocation is.
void RequireRoomForCalculation(int N, int k) {
  const long double n = std::max(N, 0);
  const long double variables = std::max(k, 0);
  const long double bytes = (n * variables + 2.0L * variables * variables + variables) * sizeof(long double);
  const long double memory = PhysicalMemory();
  if (memory > 0.0L && bytes > memory) throw std::bad_alloc();
}

RawData ConvertWorksheet(const Worksheet& sheet, const TextSettings& settings) {
  RawData data;
  data.k = sheet.ColCount() - 1;
  data.N = sheet.RowCount() - 2;
  const int k = data.k;
  const int N = data.N;
  RequireRoomForCalculation(N, k);
  data.DataMatrix = ObservationMatrix(N, k);
  data.VarLabels.resize(std::max(k, 0) + 1);
  for (int j = 1; j <= k; ++j)
    data.VarLabels[j] = sheet.Cells(j, 1);

  CellNumbers numbers(settings);
  CellBuffer buffer;
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= k; ++j) {
      try {
        data.DataMatrix.Append(numbers.Convert(sheet, j, i + 1, buffer));
      } catch (const ConversionError&) {
        // The user is told which cell, in the program's own words, with the text as it stands.
        throw DataError(i, j, sheet.Cells(j, i + 1));
      }
    }
  }
  return data;
}

namespace {

// Variables per block of the data section, and per block of the means and the matrices.
constexpr int kDataBlock = 7;
constexpr int kStatisticsBlock = 5;
// Field widths: the data section's, and the label and number fields of the statistics.
constexpr int kDataField = 10;
constexpr int kStatisticsField = 15;

// Appends text right-justified in width characters (a longer text whole), as RightJustify gives it.
void AppendField(QString& line, const QString& text, int width) {
  if (text.size() < width) line.resize(line.size() + (width - text.size()), QLatin1Char(' '));
  line += text;
}

void WriteLine(TextFile& report, QStringView text) {
  report.WriteText(text);
  report.EndLine();
}

void WriteVariableList(TextFile& report, const QStringList& labels, int k) {
  WriteLine(report, u"変数 =");
  for (int j = 1; j <= k; ++j) {
    report.WriteText(u"      変数 ");
    report.WriteInt(j, 0);
    report.WriteText(u" ==> ");
    WriteLine(report, labels.value(j));
  }
  report.EndLine();
}

// RightJustify(FormatGeneral(x), 10), the data section's field, for the values met last: a survey
// repeats a handful of values, and each is rendered once instead of at every cell.
class DataFields {
 public:
  explicit DataFields(QChar decimalSeparator) : m_decimalSeparator(decimalSeparator) {}

  // Appends the field of value to line.
  void Append(std::u16string& line, long double value) {
    line += m_kept.Get(RealKeyOf(value), [&] {
      const QString field = RightJustify(FormatGeneral(value, m_decimalSeparator), kDataField);
      return std::u16string(reinterpret_cast<const char16_t*>(field.constData()),
                            static_cast<std::size_t>(field.size()));
    });
  }

 private:
  QChar m_decimalSeparator;
  RecentCache<RealKey, std::u16string, 6> m_kept;
};

// The data in blocks of seven variables: a heading of variable titles, then one line per
// observation, its number in four places and each value in a field of ten. The lines of a block
// are built in one reused buffer, so a large worksheet costs no allocation per value.
void WriteDataSection(TextFile& report, const RawData& data, QChar decimalSeparator) {
  DataFields fields(decimalSeparator);
  std::u16string line;
  ForEachBlock(data.k, kDataBlock, [&](int s, int e) {
    report.EndLine();
    QString heading = QStringLiteral("     ");
    for (int j = s; j <= e; ++j)
      AppendField(heading, QStringLiteral("変数 ") + QString::number(j), kDataField);
    WriteLine(report, heading);

    for (int i = 1; i <= data.N; ++i) {
      report.WriteInt(i, 4);
      line.assign(1, u' ');
      for (int j = s; j <= e; ++j)
        fields.Append(line, data.DataMatrix(i, j));
      WriteLine(report, QStringView(line.data(), static_cast<qsizetype>(line.size())));
    }
  });
}

void WriteMeans(TextFile& report, const RealVector& means, const QStringList& labels, int k,
                QChar decimalSeparator) {
  report.EndLine();
  report.EndLine();
  WriteLine(report, u"平均値 ＝");
  ForEachBlock(k, kStatisticsBlock, [&](int s, int e) {
    report.EndLine();
    QString labelLine;
    QString values;
    for (int j = s; j <= e; ++j) {
      AppendField(labelLine, labels.value(j), kStatisticsField);
      AppendField(values, FormatGeneral(means(j), decimalSeparator), kStatisticsField);
    }
    WriteLine(report, labelLine);
    WriteLine(report, values);
  });
}

// A k × k matrix in blocks of five columns, every row in every block, each row led by its label.
template <typename Render>
void WriteMatrix(TextFile& report, QStringView title, const RealMatrix& matrix, const QStringList& labels,
                 int k, Render render) {
  report.EndLine();
  report.EndLine();
  WriteLine(report, title);
  ForEachBlock(k, kStatisticsBlock, [&](int s, int e) {
    report.EndLine();
    QString line;
    AppendField(line, QStringLiteral(" "), kStatisticsField);
    for (int j = s; j <= e; ++j)
      AppendField(line, labels.value(j), kStatisticsField);
    WriteLine(report, line);
    for (int i = 1; i <= k; ++i) {
      line.truncate(0);
      AppendField(line, labels.value(i), kStatisticsField);
      for (int j = s; j <= e; ++j)
        AppendField(line, render(matrix(i, j)), kStatisticsField);
      WriteLine(report, line);
    }
  });
}

} // namespace

void WriteCalculationReport(const RawData& data, const QString& reportPath, const TextSettings& settings) {
  const int k = data.k;
  const QChar separator = settings.decimalSeparator;
  RealMatrix correlations(k, k);

  // Closed by its destructor when a failure ends the writing: what was written reaches the file,
  // and a later calculation can create the same file again.
  TextFile report(settings.codePage);
  report.CreateForWriting(reportPath);
  // The means and covariances are computed while the data section is written; a fault of either
  // is raised where it is taken, after the sections before it.
  BackgroundMoments moments(data.DataMatrix, data.N, k);
  WriteVariableList(report, data.VarLabels, k);
  WriteDataSection(report, data, separator);

  WriteMeans(report, moments.Means(), data.VarLabels, k, separator);

  const RealMatrix& covariances = moments.Covariances();
  ComputeCorrelations(covariances, k, correlations);
  WriteMatrix(report, u"共分散 ＝", covariances, data.VarLabels, k,
              [&](long double c) { return FormatGeneral(c, separator); });
  WriteMatrix(report, u"相関係数 ＝", correlations, data.VarLabels, k,
              [&](long double r) { return FormatFixed(r, separator); });

  WriteAlphaLine(report, CronbachAlpha(covariances, k));
  report.CloseTextFile();
}

void CalcFromRawData(const Worksheet& sheet, const QString& reportPath, const TextSettings& settings) {
  WriteCalculationReport(ConvertWorksheet(sheet, settings), reportPath, settings);
}

} // namespace alphacalc
