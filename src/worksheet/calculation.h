#pragma once

#include <stdexcept>

#include <QChar>
#include <QString>
#include <QStringList>

#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The calculation from the worksheet: every value cell taken as a number, then the report of the
// variables, the data, the means, the covariance and correlation matrices and Cronbach's alpha.
// Each statistic is computed just before the sections that use it, so a fault leaves a report
// that holds every section written before it.
namespace alphacalc {

// The labels of the last calculation: VarLabels[j] is the text of cell (j, 1), untrimmed, for
// j = 1..k; VarLabels[0] is unused. Resized and filled at the start of every calculation.
extern QStringList VarLabels;
// The correlation matrix r(1..k, 1..k) of the last calculation, resized at its start.
extern RealMatrix CorrMatrix;

// A value cell whose text is no number. what() is the message the user is shown, in UTF-8:
// "データ・エラー ===> " i " 番目 - 第 " j " 変数  ===> " and the cell's text as the grid holds it.
class DataError : public std::runtime_error {
 public:
  DataError(int observation, int variable, const QString& text);

  int observation() const { return m_observation; }
  int variable() const { return m_variable; }

  static QString MessageFor(int observation, int variable, const QString& text);

 private:
  int m_observation;
  int m_variable;
};

// The worksheet's values as numbers: x(i, j) is the number of cell (j, i + 1), observation i of
// variable j, i = 1..N and j = 1..k.
struct RawData {
  int N = 0;
  int k = 0;
  ObservationMatrix DataMatrix;
};

// The counts (k = ColCount - 1, N = RowCount - 2), VarLabels resized and filled, CorrMatrix
// resized, then every value cell converted with CellToNumber, observation by observation and
// within each variable by variable. The first cell that is no number stops the conversion with
// DataError; the worksheet is only read. A calculation whose matrices would exceed the machine's
// physical memory raises std::bad_alloc first, before anything is allocated or changed.
RawData ConvertWorksheet(const Worksheet& sheet, QChar decimalSeparator = DecimalSeparator(),
                         const CodePage& codePage = SystemCodePage());

// Creates the report file (an existing one is replaced) and writes the report, computing the
// means, the covariances and correlations, and alpha between its sections. Labels are taken from
// VarLabels, so ConvertWorksheet comes first. Any failure (an ArithmeticFault, an
// InputOutputError) ends the writing where it occurs; the file is closed then too, holding what
// was written before.
void WriteCalculationReport(const RawData& data, const QString& reportPath,
                            QChar decimalSeparator = DecimalSeparator(),
                            const CodePage& codePage = SystemCodePage());

// The whole calculation without its window: ConvertWorksheet, then WriteCalculationReport.
void CalcFromRawData(const Worksheet& sheet, const QString& reportPath,
                     QChar decimalSeparator = DecimalSeparator(),
                     const CodePage& codePage = SystemCodePage());

} // namespace alphacalc
