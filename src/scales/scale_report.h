#pragma once

#include <QString>
#include <QStringList>

#include "items/item_report.h"
#include "scales/scale_analysis.h"
#include "textio/code_page.h"
#include "textio/text_file.h"

// The analysis of several scales as text: a Japanese report (the scales' table, the correlations of
// the scores raw and corrected, the item-scale correlations, then each scale's item analysis as
// the item analysis reports it), CSV (the same tables one after another, a blank line between),
// and a JSON document of the item analysis objects. The scale scores as CSV: the observation's
// number and one column per scale, empty where an observation has no score.
namespace alphacalc {

// The column titles of the scales' table (the report's, the workbook's and the window's): the
// scale, its items, its observations scored, its score's mean and SD, its alpha and its omega.
QStringList ScaleTableTitles();

// The lines of the output, without line ends; JSON is one line.
QStringList ScalesAnalysisLines(const ScalesAnalysis& analysis, ItemsFormat format,
                                const TextSettings& settings);

// The scores' CSV file, line by line into a handle open for writing: "observation" and the scales'
// names, then one line per observation of the worksheet.
void WriteScores(TextFile& out, const ScalesAnalysis& analysis);

// Writes the scores to path, replacing an existing file only once complete: an Excel workbook as
// below for a name ending in ".xlsx" (any case), otherwise the CSV file above.
void SaveScaleScores(const ScalesAnalysis& analysis, const QString& path, const TextSettings& settings);

// Writes the output to path and, unless scoresPath is empty, the scores to scoresPath, each file
// replacing an existing one only once both are complete: after any failure neither is changed.
// Scores to a name ending in ".xlsx" (any case) are an Excel workbook: one sheet "尺度得点" laid out
// as the CSV file, every score a number.
void SaveScalesAnalysis(const ScalesAnalysis& analysis, const QString& path, ItemsFormat format,
                        const QString& scoresPath, const TextSettings& settings);

// The same with the output an Excel workbook: a sheet "尺度" with the scales' table (the report's
// columns) and, each under its title after an empty row, the scores' correlations, the same
// corrected, and the item-scale correlations; then one sheet per scale, named after it, with its
// item analysis as the item analysis's workbook lays it out. Every figure is a number, an undefined
// one an empty cell.
void SaveScalesAnalysisXlsx(const ScalesAnalysis& analysis, const QString& path, const QString& scoresPath,
                            const TextSettings& settings);

} // namespace alphacalc
