#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <QString>
#include <QStringList>

#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"
#include "textio/code_page.h"
#include "worksheet/data_error.h"
#include "worksheet/worksheet.h"

// The calculation from the worksheet: every value cell taken as a number, then the report of the
// variables, the data, the means, the covariance and correlation matrices and Cronbach's alpha.
// Each statistic is computed just before the sections that use it, so a fault leaves a report
// that holds every section written before it.
namespace alphacalc {

// The worksheet's values as numbers, with the labels that name them: x(i, j) is the number of cell
// (j, i + 1), observation i of variable j, i = 1..N and j = 1..k; VarLabels[j] is the text of
// cell (j, 1), untrimmed, and VarLabels[0] is unused.
struct RawData {
  int N = 0;
  int k = 0;
  ObservationMatrix DataMatrix;
  QStringList VarLabels;
};

// The counts (k = ColCount - 1, N = RowCount - 2), the labels, then every value cell converted
// with CellToNumber in the settings' separator and code page, observation by observation and
// within each variable by variable. The first cell that is no number stops the conversion with
// DataError; the worksheet is only read. A calculation whose matrices would exceed the machine's
// physical memory raises std::bad_alloc first, before anything is allocated.
RawData ConvertWorksheet(const Worksheet& sheet, const TextSettings& settings);

// Creates the report file (an existing one is replaced) and writes the report of data, computing
// the means, the covariances and correlations, and alpha between its sections. Any failure (an
// ArithmeticFault, an InputOutputError) ends the writing where it occurs; the file is closed then
// too, holding what was written before. The means and covariances run on `threads` threads
// (base/thread_count.h) beside the writing.
void WriteCalculationReport(const RawData& data, const QString& reportPath, const TextSettings& settings,
                            int threads);

// The whole calculation without its window: ConvertWorksheet, then WriteCalculationReport.
void CalcFromRawData(const Worksheet& sheet, const QString& reportPath, const TextSettings& settings,
                     int threads);

} // namespace alphacalc
