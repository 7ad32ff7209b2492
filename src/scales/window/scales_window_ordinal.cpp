// The ordinal figures of the window "尺度ごとの分析": each scale's, computed on a thread of their
// own when the box asks for them, a scale a row of their tab, their notes below the tabs.
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include "items/figures.h"
#include "items/ordinal_outputs.h"
#include "items/window/ordinal_block.h"
#include "items/window/table_cells.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "scales/window/scales_window.h"

namespace alphacalc {

ScalesWindow::~ScalesWindow() = default;

// Builds the tab and wires the box that drives it: ticking starts a run if figures are lacking,
// unticking abandons the run, and either way the tab is rebuilt from the window's state.
void ScalesWindow::MakeOrdinalParts() {
  m_ordinalRun = std::make_unique<BackgroundRun>(this);
  OrdinalBox = NewOrdinalBox(this);
  OrdinalModel = new QStandardItemModel(this);
  OrdinalTable = new QTableView(this);
  OrdinalTable->setModel(OrdinalModel);
  OrdinalTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  OrdinalTable->verticalHeader()->hide();
  OrdinalNotesLabel = new QLabel(this);
  OrdinalNotesLabel->setWordWrap(true);
  OrdinalNotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Tabs->addTab(OrdinalTable, OrdinalTitle());
  connect(OrdinalBox, &QCheckBox::toggled, this, [this](bool on) {
    // The first scale answers for all, since a finished run fills the figures from the front;
    // ticking the box again then shows them without a new run. The empty test comes first because
    // front() needs a scale.
    if (on && !m_analysis.scales.empty() && !m_analysis.scales.front().analysis.ordinal) StartOrdinal();
    if (!on) {
      m_ordinalRun->Cancel();
      m_ordinalPending = false;
    }
    // Called after StartOrdinal so that the pending mark is already set, and before
    // setCurrentWidget because this call makes the tab visible.
    FillOrdinal();
    if (on) Tabs->setCurrentWidget(OrdinalTable);
  });
}

void ScalesWindow::StartOrdinal() {
  std::vector<Scale> scales;
  for (const ScaleResult& scale : m_analysis.scales)
    scales.push_back(scale.scale);
  // Needs at least one scale, as the box's handler checks. The level and outOfRangeAsMissing of
  // the first scale are applied to all.
  const ItemAnalysis& first = m_analysis.scales.front().analysis;
  m_ordinalPending = true;
  // The work captures copies and not the window, so the thread reads no member directly; only the
  // result handler uses the window.
  m_ordinalRun->Start<ScalesAnalysis>(
      [data = m_data, scales, missing = m_analysis.missing, kind = m_analysis.scoreKind, level = first.level,
       settings = m_settings, range = m_analysis.range, asMissing = first.outOfRangeAsMissing,
       threads = Application::Instance().Threads()] {
        return AnalyseScales(*data, scales, missing, kind, level, settings, range, asMissing, threads,
                             OrdinalRequest{true, EmptyCells::kKeep});
      },
      [this](std::shared_ptr<ScalesAnalysis> result, const QString& error) {
        m_ordinalPending = false;
        if (result) {
          // The run repeats the whole analysis, but only its ordinal part is taken over, matched
          // by position.
          for (std::size_t s = 0; s < m_analysis.scales.size() && s < result->scales.size(); ++s)
            m_analysis.scales[s].analysis.ordinal = std::move(result->scales[s].analysis.ordinal);
        } else {
          // Unticking a ticked box runs the toggled handler at once, which hides the tab.
          OrdinalBox->setChecked(false);
        }
        FillOrdinal();
        if (!error.isEmpty()) ShowErrorBox(error);
      });
}

void ScalesWindow::FillOrdinal() {
  const bool shown = OrdinalBox->isChecked();
  Tabs->setTabVisible(Tabs->indexOf(OrdinalTable), shown);
  OrdinalNotesLabel->setVisible(shown);
  // This drops the header labels too, so they are set anew on each fill.
  OrdinalModel->clear();
  if (!shown) return;
  QStringList titles{QCoreApplication::translate("alphacalc::ScalesWindow", "尺度")};
  for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue())
    titles << Caption(entry.caption);
  OrdinalModel->setHorizontalHeaderLabels(titles);
  QStringList notes;
  for (const ScaleResult& scale : m_analysis.scales) {
    QList<QStandardItem*> row{TableCell(scale.scale.name, false)};
    const ItemAnalysis& analysis = scale.analysis;
    for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue()) {
      // The pending mark is tested first, so that figures already there are not shown during a
      // run.
      row << TableCell(m_ordinalPending || !analysis.ordinal
                           ? OrdinalPendingText()
                           : FixedOrDash(entry.value(analysis.ordinal->figures), m_settings.decimalSeparator),
                       true);
    }
    OrdinalModel->appendRow(row);
    // What the figures describe once, then each scale's own notes.
    const QStringList lines = OrdinalNoteLines(analysis);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i < 2 && notes.size() >= 2) continue;
      notes << (i < 2 ? lines[i] : scale.scale.name + QStringLiteral(": ") + lines[i]);
    }
  }
  OrdinalTable->resizeColumnsToContents();
  OrdinalNotesLabel->setText(m_ordinalPending ? OrdinalPendingText() : notes.join(QLatin1Char('\n')));
}

void ScalesWindow::WaitForOrdinal() {
  m_ordinalRun->Wait();
  // Delivers what the run has posted to this thread before the caller goes on.
  QCoreApplication::processEvents();
}

} // namespace alphacalc
