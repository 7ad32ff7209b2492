/*
 * Appends one worksheet column per scale and fills it with the scale's name and its scores. The
 * edits come from the caller, so the same loop serves a grid or the bare worksheet. Each column is
 * added first and then filled at the last index of the widened sheet. An exception on the way
 * removes the added columns before it goes on to the caller.
 */
#include "scales/score_columns.h"

#include <algorithm>
#include <stdexcept>

#include <QCoreApplication>

#include "items/item_report.h"

namespace alphacalc {

namespace {

// A score as the worksheet's cells hold numbers: the shortest text that reads back to it, with
// the decimal separator the calculation reads.
QString ScoreText(long double score, QChar separator) {
  QString text = ShortestNumber(score);
  // With a comma as separator 1.5 becomes 1,5.
  if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
  return text;
}

} // namespace

ColumnEdits WorksheetEdits(Worksheet& sheet) {
  return {[&sheet] { sheet.AddCol(false); }, [&sheet] { sheet.DelCol(); },
          [](int, const std::function<void()>& write) { write(); }};
}

void AddScoreColumns(Worksheet& sheet, const ScalesAnalysis& analysis, QChar separator,
                     const ColumnEdits& edits) {
  const int observations = analysis.Observations();
  // Two rows come before the observations: the name goes to row 1 and observation i to row i + 1,
  // so 100 observations need 102 rows.
  if (sheet.RowCount() - 2 != observations)
    throw std::runtime_error(
        QCoreApplication::translate("ScaleScores",
                                    "ワークシートの観測の数が分析したときと違います (分析 %1, いま %2)。"
                                    "尺度ごとの分析をやり直してください")
            .arg(observations)
            .arg(std::max(sheet.RowCount() - 2, 0))
            .toStdString());
  const int columns = sheet.ColCount();
  try {
    for (std::size_t s = 0; s < analysis.scales.size(); ++s) {
      sheet.SetSelection(sheet.ColCount() - 1, sheet.Row());
      edits.addColumn();
      const int col = sheet.ColCount() - 1;
      edits.writeColumn(col, [&] {
        sheet.SetCell(col, 1, analysis.scales[s].scale.name);
        for (int i = 1; i <= observations; ++i) {
          const OptionalReal score = analysis.Score(s, i);
          if (score) sheet.SetCell(col, i + 1, ScoreText(*score, separator));
        }
      });
    }
  } catch (...) {
    // An edit can throw before or after its column exists, so the count taken at the start, not
    // the loop's index, tells when to stop.
    while (sheet.ColCount() > columns) {
      sheet.SetSelection(sheet.ColCount() - 1, sheet.Row());
      edits.deleteColumn();
    }
    throw;
  }
}

} // namespace alphacalc
