#include "worksheet/calculation.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QStringView>

#include "base/recent_cache.h"
#include "stats/background_moments.h"
#include "stats/statistics.h"
#include "textio/errors.h"
#include "textio/number_text.h"
#include "textio/report.h"
#include "textio/text_file.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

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
    data.VarLabels[j] = sheet.Cell(j, 1);

  ObservationCells cells(settings, data.DataMatrix, k, false);
  for (int i = 1; i <= N; ++i) {
    cells.Convert(sheet, i);
    cells.Append();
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

// The fields of the data matrix's cells, RightJustify(FormatGeneral(x), 10), as bytes in the
// report's code page. Each distinct value is rendered once instead of at every cell: by its code
// while the matrix keeps codes, else for the values met last (a RecentCache).
class DataFields {
 public:
  DataFields(const ObservationMatrix& x, QChar decimalSeparator, const CodePage& codePage)
      : m_x(x), m_decimalSeparator(decimalSeparator), m_codePage(codePage) {}

  // The field of cell number index (0-based, row order).
  const std::string& Of(std::size_t index) {
    return m_x.VisitCells([&](const auto& cells) -> const std::string& {
      if constexpr (requires { cells.codes; }) {
        return OfCode(cells.codes[index]);
      } else {
        const long double value = cells.values[index];
        return m_kept.Get(RealKeyOf(value), [&] { return Make(value); });
      }
    });
  }

 private:
  const std::string& OfCode(std::size_t code) {
    if (code < m_ofCode.size() && m_ofCode[code]) return *m_ofCode[code];
    if (code >= m_ofCode.size()) m_ofCode.resize(m_x.Distinct().size());
    return *(m_ofCode[code] = Make(m_x.Distinct()[code]));
  }

  std::string Make(long double value) const {
    return m_codePage.Encode(RightJustify(FormatGeneral(value, m_decimalSeparator), kDataField));
  }

  const ObservationMatrix& m_x;
  QChar m_decimalSeparator;
  const CodePage& m_codePage;
  std::vector<std::optional<std::string>> m_ofCode;
  RecentCache<RealKey, std::string, 6> m_kept;
};

// The observation number as the data section writes it (WriteInt(i, 4)): in four places, blanks
// in front.
void AppendObservationNumber(int i, std::string& bytes) {
  char digits[16];
  const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, i).ptr - digits);
  if (count < 4) bytes.append(4 - count, ' ');
  bytes.append(digits, count);
}

// The data in blocks of seven variables: a heading of variable titles, then one line per
// observation, its number in four places and each value in a field of ten. Each line is built
// from the fields already rendered and encoded, in a reused buffer, so a large worksheet costs no
// allocation per value and no encoding per line.
void WriteDataSection(TextFile& report, const RawData& data, QChar decimalSeparator) {
  DataFields fields(data.DataMatrix, decimalSeparator, report.codePage());
  std::string line;
  ForEachBlock(data.k, kDataBlock, [&](int s, int e) {
    report.EndLine();
    QString heading = QStringLiteral("     ");
    for (int j = s; j <= e; ++j)
      AppendField(heading, QStringLiteral("変数 ") + QString::number(j), kDataField);
    WriteLine(report, heading);

    for (int i = 1; i <= data.N; ++i) {
      line.clear();
      AppendObservationNumber(i, line);
      line.push_back(' ');
      const std::size_t row = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(data.k);
      for (int j = s; j <= e; ++j)
        line += fields.Of(row + static_cast<std::size_t>(j - 1));
      report.WriteEncoded(line);
      report.EndLine();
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

void WriteCalculationReport(const RawData& data, const QString& reportPath, const TextSettings& settings,
                            int threads) {
  const int k = data.k;
  const QChar separator = settings.decimalSeparator;
  RealMatrix correlations(k, k);

  // Closed by its destructor when a failure ends the writing: what was written reaches the file,
  // and a later calculation can create the same file again.
  TextFile report(settings.codePage);
  report.CreateForWriting(reportPath);
  // The means and covariances are computed while the data section is written; a fault of either
  // is raised where it is taken, after the sections before it.
  BackgroundMoments moments(data.DataMatrix, data.N, k, threads);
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

void CalcFromRawData(const Worksheet& sheet, const QString& reportPath, const TextSettings& settings,
                     int threads) {
  WriteCalculationReport(ConvertWorksheet(sheet, settings), reportPath, settings, threads);
}

} // namespace alphacalc
