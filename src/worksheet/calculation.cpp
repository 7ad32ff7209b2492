#include "worksheet/calculation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include <QStringView>

#include "stats/background_moments.h"
#include "stats/statistics.h"
#include "textio/errors.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/cell_key_cache.h"

namespace alphacalc {

QStringList VarLabels;
RealMatrix CorrMatrix;

DataError::DataError(int observation, int variable, const QString& text)
    : std::runtime_error(MessageFor(observation, variable, text).toStdString()), m_observation(observation),
      m_variable(variable) {}

QString DataError::MessageFor(int observation, int variable, const QString& text) {
  return QStringLiteral("データ・エラー ===> ") + QString::number(observation) + QStringLiteral(" 番目 - ") +
         QStringLiteral("第 ") + QString::number(variable) + QStringLiteral(" 変数  ===> ") + text;
}

namespace {

// A survey repeats a handful of texts ("1" to "5", "3.5") millions of times. The numbers of the
// short texts met last are kept, so a text already converted is given CellToNumber's number again
// without being parsed again. A text that is no number is never kept: it fails each time.
class CellNumbers {
 public:
  CellNumbers(QChar decimalSeparator, const CodePage& codePage)
      : m_decimalSeparator(decimalSeparator), m_codePage(codePage) {}

  long double Convert(QStringView text) {
    const qsizetype size = text.size();
    if (size > kLongestKept) return CellToNumber(text, m_decimalSeparator, m_codePage);
    Key key{};
    for (qsizetype i = 0; i < size; ++i)
      key.units[i] = text.utf16()[i];
    key.size = static_cast<char16_t>(size);
    std::uint64_t words[2];
    std::memcpy(words, &key, sizeof words);
    Entry& entry = m_entries[((words[0] ^ (words[1] * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL) >> 58];
    if (entry.used && std::memcmp(&entry.key, &key, sizeof key) == 0) return entry.number;
    const long double number = CellToNumber(text, m_decimalSeparator, m_codePage);
    entry = Entry{key, number, true};
    return number;
  }

 private:
  static constexpr qsizetype kLongestKept = 7;
  struct Key {
    char16_t units[kLongestKept];
    char16_t size;
  };
  static_assert(sizeof(Key) == 2 * sizeof(std::uint64_t));
  struct Entry {
    Key key;
    long double number;
    bool used;
  };

  QChar m_decimalSeparator;
  const CodePage& m_codePage;
  Entry m_entries[64] = {};
};

// The machine's physical memory in bytes.
long double PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<long double>(pages) * pageSize : 0.0L;
}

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

} // namespace

RawData ConvertWorksheet(const Worksheet& sheet, QChar decimalSeparator, const CodePage& codePage) {
  RawData data;
  data.k = sheet.ColCount() - 1;
  data.N = sheet.RowCount() - 2;
  const int k = data.k;
  const int N = data.N;
  RequireRoomForCalculation(N, k);
  data.DataMatrix = ObservationMatrix(N, k);
  CorrMatrix = RealMatrix(k, k);
  VarLabels = QStringList();
  VarLabels.resize(std::max(k, 0) + 1);
  for (int j = 1; j <= k; ++j)
    VarLabels[j] = sheet.Cells(j, 1);

  CellNumbers numbers(decimalSeparator, codePage);
  CellKeyCache<long double> keyed;
  CellBuffer buffer;
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= k; ++j) {
      const std::uint64_t key = sheet.TextKey(j, i + 1);
      if (const long double* number = key != 0 ? keyed.Find(key) : nullptr) {
        data.DataMatrix.Append(*number);
        continue;
      }
      try {
        const long double number = numbers.Convert(sheet.CellView(j, i + 1, buffer));
        if (key != 0) keyed.Put(key, number);
        data.DataMatrix.Append(number);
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

// Blocks of width variables: the first always, further ones while their first variable s <= k.
// block(s, e) covers the variables s to e (e < s when there is no variable at all).
template <typename Block> void ForEachBlock(int k, int width, Block block) {
  for (long long s = 1; s == 1 || s <= k; s += width) {
    const int first = static_cast<int>(s);
    block(first, static_cast<int>(std::min<long long>(s + width - 1, k)));
  }
}

// Label j, untrimmed (empty outside 1..k).
QString Label(int j) {
  return VarLabels.value(j);
}

// Appends text right-justified in width characters (a longer text whole), as RightJustify gives it.
void AppendField(QString& line, const QString& text, int width) {
  if (text.size() < width) line.resize(line.size() + (width - text.size()), QLatin1Char(' '));
  line += text;
}

void WriteLine(TextFile& report, QStringView text) {
  report.WriteText(text);
  report.EndLine();
}

void WriteVariableList(TextFile& report, int k) {
  WriteLine(report, u"変数 =");
  for (int j = 1; j <= k; ++j) {
    report.WriteText(u"      変数 ");
    report.WriteInt(j, 0);
    report.WriteText(u" ==> ");
    WriteLine(report, Label(j));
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
    unsigned char bits[10];
    std::memcpy(bits, &value, sizeof bits);
    std::uint64_t mantissa;
    std::uint16_t exponent;
    std::memcpy(&mantissa, bits, sizeof mantissa);
    std::memcpy(&exponent, bits + 8, sizeof exponent);
    Entry& entry = m_entries[((mantissa ^ (std::uint64_t{exponent} << 48)) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (!entry.used || std::memcmp(entry.bits, bits, sizeof bits) != 0) {
      const QString field = RightJustify(FormatGeneral(value, m_decimalSeparator), kDataField);
      std::memcpy(entry.bits, bits, sizeof bits);
      entry.field.assign(reinterpret_cast<const char16_t*>(field.constData()),
                         static_cast<std::size_t>(field.size()));
      entry.used = true;
    }
    line += entry.field;
  }

 private:
  struct Entry {
    unsigned char bits[10];
    bool used = false;
    std::u16string field;
  };

  QChar m_decimalSeparator;
  Entry m_entries[64];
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

void WriteMeans(TextFile& report, const RealVector& means, int k, QChar decimalSeparator) {
  report.EndLine();
  report.EndLine();
  WriteLine(report, u"平均値 ＝");
  ForEachBlock(k, kStatisticsBlock, [&](int s, int e) {
    report.EndLine();
    QString labels;
    QString values;
    for (int j = s; j <= e; ++j) {
      AppendField(labels, Label(j), kStatisticsField);
      AppendField(values, FormatGeneral(means(j), decimalSeparator), kStatisticsField);
    }
    WriteLine(report, labels);
    WriteLine(report, values);
  });
}

// A k × k matrix in blocks of five columns, every row in every block, each row led by its label.
template <typename Render>
void WriteMatrix(TextFile& report, QStringView title, const RealMatrix& matrix, int k, Render render) {
  report.EndLine();
  report.EndLine();
  WriteLine(report, title);
  ForEachBlock(k, kStatisticsBlock, [&](int s, int e) {
    report.EndLine();
    QString line;
    AppendField(line, QStringLiteral(" "), kStatisticsField);
    for (int j = s; j <= e; ++j)
      AppendField(line, Label(j), kStatisticsField);
    WriteLine(report, line);
    for (int i = 1; i <= k; ++i) {
      line.truncate(0);
      AppendField(line, Label(i), kStatisticsField);
      for (int j = s; j <= e; ++j)
        AppendField(line, render(matrix(i, j)), kStatisticsField);
      WriteLine(report, line);
    }
  });
}

} // namespace

void WriteCalculationReport(const RawData& data, const QString& reportPath, QChar decimalSeparator,
                            const CodePage& codePage) {
  const int k = data.k;
  if (CorrMatrix.Rows() != std::max(k, 0) || CorrMatrix.Cols() != std::max(k, 0))
    CorrMatrix = RealMatrix(k, k);

  // Closed by its destructor when a failure ends the writing: what was written reaches the file,
  // and a later calculation can create the same file again.
  TextFile ReportFile(codePage);
  ReportFile.CreateForWriting(reportPath);
  // The means and covariances are computed while the data section is written; a fault of either
  // is raised where it is taken, after the sections before it.
  BackgroundMoments moments(data.DataMatrix, data.N, k);
  WriteVariableList(ReportFile, k);
  WriteDataSection(ReportFile, data, decimalSeparator);

  const RealVector& MeanVector = moments.Means();
  WriteMeans(ReportFile, MeanVector, k, decimalSeparator);

  const RealMatrix& CovMatrix = moments.Covariances();
  ComputeCorrelations(CovMatrix, k, CorrMatrix);
  WriteMatrix(ReportFile, u"共分散 ＝", CovMatrix, k,
              [&](long double c) { return FormatGeneral(c, decimalSeparator); });
  WriteMatrix(ReportFile, u"相関係数 ＝", CorrMatrix, k,
              [&](long double r) { return FormatFixed(r, decimalSeparator); });

  const long double alpha = CronbachAlpha(CovMatrix, k);
  ReportFile.EndLine();
  ReportFile.EndLine();
  ReportFile.WriteText(u"クロンバックのα係数 =");
  ReportFile.WriteReal(alpha, 9, 5);
  ReportFile.EndLine();
  ReportFile.CloseTextFile();
}

void CalcFromRawData(const Worksheet& sheet, const QString& reportPath, QChar decimalSeparator,
                     const CodePage& codePage) {
  const RawData data = ConvertWorksheet(sheet, decimalSeparator, codePage);
  WriteCalculationReport(data, reportPath, decimalSeparator, codePage);
}

} // namespace alphacalc
