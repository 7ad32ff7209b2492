#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "items/figures.h"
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

// The shown coefficients of the catalogue (figures.h), the headline first: a row for each interval
// of its own (the standardized figure in the first), or one with what it rests on; then, when run,
// each resampled figure's bootstrap interval.
std::vector<CoefficientRow> CoefficientRows(const ItemAnalysis& analysis);

// The shown coefficients one row each, with their intervals side by side: a column per method,
// and, once run, the bootstrap's percentile intervals of the resampled figures.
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

// The scale figures one value each, as a spreadsheet takes them: an interval as two rows, its
// caption with " 下限" and " 上限" (the level with ".").
struct TitledFigure {
  QString title;
  OptionalReal value;
};
std::vector<TitledFigure> ScaleFigureRows(const ItemAnalysis& analysis);

// The scale score's mean (sd false) or SD as the items' sum, or as their mean (mean true), and its
// title ("尺度得点 (項目の平均) の標準偏差").
QString ScoreTitle(bool mean, bool sd);
OptionalReal ScoreFigure(const ItemAnalysis& analysis, bool mean, bool sd);

// The column titles of the coefficient table, the bounds' at the analysis's level.
QStringList CoefficientTitles(const ItemAnalysis& analysis, QChar decimalSeparator);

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
