/*
 * Deals with empty cells in the analysis by scales: tells a blank cell from other bad data and
 * asks for a method, words the chosen method for the summary, and analyses again when the choice
 * changes. A new choice replaces the window's analysis and is kept in the worksheet window's
 * definitions, where the next opening reads it.
 */
#include "scales/window/scales_missing.h"

#include <algorithm>

#include <QCoreApplication>

#include "items/figures.h"
#include "items/window/missing_choice.h"
#include "platform/application.h"
#include "platform/wait_cursor.h"
#include "scales/gap_scales.h"
#include "scales/window/scale_definitions.h"
#include "scales/window/scales_window.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

std::optional<MissingData> AskOnEmptyCell(const Worksheet& sheet, const DataError& error) {
  // Row 1 holds the labels, so observation 4 stands in row 5.
  const QString text = sheet.Cell(error.variable(), error.observation() + 1);
  // A cell with no characters at all passes too, since all_of holds for an empty range.
  if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; })) throw error;
  return AskMissingMethod(
      QCoreApplication::translate("ItemAnalysis", "観測 %1 の変数「%2」(第 %3 変数) のセルが空です")
          .arg(QString::number(error.observation()), sheet.Cell(error.variable(), 1),
               QString::number(error.variable())));
}

QString ScalesGapSummary(const ScalesAnalysis& analysis) {
  if (analysis.missing != MissingData::Pairwise && analysis.missing != MissingData::Fiml) return QString();
  QStringList partial;
  for (const ScaleResult& scale : analysis.scales)
    partial << scale.scale.name + QStringLiteral(" ") + QString::number(scale.partial);
  return GapMethodTitle() + QStringLiteral(" = ") +
         GapMethodCaption(analysis.missing == MissingData::Pairwise ? GapMethod::Pairwise : GapMethod::Fiml) +
         QStringLiteral("　　") + PartialScoresTitle() + QStringLiteral(": ") +
         partial.join(QStringLiteral(", "));
}

void ScalesWindow::AnalyseWith(MissingData missing) {
  if (missing == m_analysis.missing) return;
  std::vector<Scale> scales;
  for (const ScaleResult& scale : m_analysis.scales)
    scales.push_back(scale.scale);
  // Analysed into a local first: if AnalyseScales throws, the window keeps its old analysis and
  // the definitions their old method.
  ScalesAnalysis analysis;
  {
    WaitCursor wait;
    analysis = AnalyseScales(*m_data, scales, missing, m_analysis.scoreKind, 0.95L, m_settings,
                             m_analysis.range, false, Application::Instance().Threads());
  }
  m_analysis = std::move(analysis);
  if (m_worksheet) ScaleDefinitions::Of(*m_worksheet).missing = missing;
  Fill();
}

} // namespace alphacalc
