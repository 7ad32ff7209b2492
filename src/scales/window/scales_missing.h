#pragma once

#include <optional>

#include <QString>

#include "scales/scale_analysis.h"
#include "worksheet/data_error.h"
#include "worksheet/worksheet.h"

// What the window "尺度ごとの分析" does with empty cells: the question asked when the analysis
// met one without a choice, and the words that show how the answers were taken.
namespace alphacalc {

// For a DataError on a cell of blanks only: the method the user chooses (AskMissingMethod), or
// nothing when cancelled. Any other DataError is rethrown.
std::optional<MissingData> AskOnEmptyCell(const Worksheet& sheet, const DataError& error);

// "欠測値の扱い = ペアワイズ" and the scores resting on fewer than all items of each scale
// ("一部の項目だけによる得点: 協調性 30, 誠実性 25"); empty for complete observations.
QString ScalesGapSummary(const ScalesAnalysis& analysis);

} // namespace alphacalc
