// The ordinal figures of the window "項目分析": computed after each analysis on a thread of their
// own, so that the window stays live, and shown in their own block of the coefficient table.
#include <QCheckBox>
#include <QCoreApplication>

#include "items/item_tables.h"
#include "items/window/item_window.h"
#include "items/window/ordinal_block.h"
#include "platform/messages.h"

namespace alphacalc {

void ItemAnalysisWindow::StartOrdinal(const AnalysisOptions& options) {
  if (!m_ordinalRun) m_ordinalRun = std::make_unique<BackgroundRun>(this);
  m_ordinalPending = options.request.ordinal.wanted;
  if (!m_ordinalPending) {
    m_ordinalRun->Cancel();
    return;
  }
  m_ordinalRun->Start<ItemAnalysis>([analyser = m_analyser, options] { return analyser(options); },
                                    [this](std::shared_ptr<ItemAnalysis> result, const QString& error) {
                                      m_ordinalPending = false;
                                      if (result) {
                                        m_analysis.ordinal = std::move(result->ordinal);
                                      } else {
                                        // Refused (an item of too many answers): the box goes off.
                                        m_options.request.ordinal.wanted = false;
                                      }
                                      ShowAnalysis();
                                      if (!error.isEmpty()) ShowErrorBox(error);
                                    });
}

void ItemAnalysisWindow::AppendOrdinal(int columns) {
  if (!m_options.request.ordinal.wanted && !m_analysis.ordinal) return;
  const std::vector<IntervalMethod> methods = IntervalMethods(m_analysis);
  int bootstrapColumn = -1;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    if (methods[i] == IntervalMethod::Bootstrap) bootstrapColumn = 3 + static_cast<int>(i);
  }
  AppendOrdinalBlock(CoefficientModel, m_analysis, m_ordinalPending, columns, bootstrapColumn,
                     [this](const std::optional<double>& value) { return Shown(value); });
}

void ItemAnalysisWindow::WaitForOrdinal() {
  if (!m_ordinalRun) return;
  m_ordinalRun->Wait();
  QCoreApplication::processEvents();
}

} // namespace alphacalc
