#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "items/item_analysis.h"

// The reliability figures as tables, for the outputs that show them as cells (the window, the
// clipboard, the workbook): the coefficients with their intervals and methods, and the items'
// further columns beside the report's item table.
namespace alphacalc {

// One row of the coefficient table; an empty figure is undefined (or, for the bounds, no interval).
struct CoefficientRow {
  QString name;
  std::optional<double> raw, standardized, lower, upper;
  QString method;
};

// Alpha with Feldt's and Duhachek's intervals, the lambdas, the split-half range, the GLB, omega
// with its interval and, when run, the bootstrap intervals.
std::vector<CoefficientRow> CoefficientRows(const ItemAnalysis& analysis);

// The coefficients one row each, with their intervals side by side: a column per method, Feldt's
// and Duhachek's for alpha, the delta method's for omega, and, once run, the bootstrap's
// percentile intervals of alpha, omega, lambda2, lambda6 and GLB.
enum class IntervalMethod { Feldt, Duhachek, Delta, Bootstrap };
struct CoefficientInterval {
  std::optional<double> lower, upper;
};
struct CoefficientLine {
  QString name;
  std::optional<double> raw, standardized;
  // One entry per method of IntervalMethods, empty where the method gives this coefficient none.
  std::vector<std::optional<CoefficientInterval>> intervals;
};
// The methods of the analysis's intervals: the bootstrap's only when it was run.
std::vector<IntervalMethod> IntervalMethods(const ItemAnalysis& analysis);
// "Feldt", "Duhachek", "デルタ法", "ブートストラップ".
QString IntervalMethodName(IntervalMethod method);
std::vector<CoefficientLine> CoefficientLines(const ItemAnalysis& analysis);

// The column titles of the coefficient table, the bounds' at the analysis's level.
QStringList CoefficientTitles(const ItemAnalysis& analysis, QChar decimalSeparator);

// The items' columns beside the report's: omega, lambda2, lambda6 and GLB without the item and
// its loading on the first principal component.
QStringList ExtraItemTitles();
std::vector<std::optional<double>> ExtraItemFigures(const ItemStatistics& item);

// The one-factor model's figures of item j (0-based): its omega loading and its residual
// variance, empty where the fit gave none.
QStringList OmegaItemTitles();
std::vector<std::optional<double>> OmegaItemFigures(const ItemAnalysis& analysis, std::size_t j);

// An item's answers as the report writes them: "VALUE: SHARE" for each value counted (in
// increasing order), and the share of empty cells "欠測: SHARE", the shares in the fixed rendering.
QStringList FrequencyShareTexts(const ResponseFrequencies& frequencies, QChar decimalSeparator);
QString MissingShareText(const ResponseFrequencies& frequencies, QChar decimalSeparator);
// The answers in one cell: the shares then the empty cells, joined by ", "; "—" for an item of
// more than ten distinct values or without answers (a matrix file).
QString FrequencyTitle();
QString FrequencyCell(const ItemStatistics& item, QChar decimalSeparator);

// The values any item was counted with, in increasing order (the columns of an answer table), and
// an item's share of each of them: 0 for a value it was never given, nothing for an item whose
// answers were not counted (more than ten distinct values, or a matrix file).
std::vector<double> AnsweredValues(const ItemAnalysis& analysis);
std::optional<std::vector<double>> AnswerShares(const ItemStatistics& item,
                                                const std::vector<double>& values);

// The lines the window shows beside its coefficients: the notes, how many splits the split-half
// coefficients rest on, the items reversed and those the first principal component suggests
// reversing.
QStringList NoteLines(const ItemAnalysis& analysis);

// The eigenvalues of the correlation matrix: their title ("相関行列の固有値"). How many of them
// exceed 1: its title, and the line the report writes of it ("TITLE = N"; "—" for N where the
// eigenvalues are undefined).
QString EigenvaluesTitle();
QString EigenvalueCountTitle();
QString EigenvalueCountText(const ItemAnalysis& analysis);

// The declared range of the answers ("回答の範囲"): the titles of its figures (the range, how an
// answer outside it was taken, how many answers lay outside it), how an answer outside it was
// taken ("欠測として扱う", "そのまま分析する"), and the note that only the first of them are
// listed (empty when all are). The answers outside it: the column titles (item, observation,
// value) and an answer's cells, its item's label, its observation and its value as typed (the
// general rendering).
QStringList AnswerRangeTitles();
QString OutOfRangeTreatment(const ItemAnalysis& analysis);
QString OutOfRangeListedNote(const ItemAnalysis& analysis);
QStringList OutOfRangeTitles();
QStringList OutOfRangeTexts(const ItemAnalysis& analysis, const OutOfRangeAnswer& answer,
                            QChar decimalSeparator);

} // namespace alphacalc
