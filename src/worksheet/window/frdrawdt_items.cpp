// The worksheet window's way to the item analysis: the grid's context menu and Ctrl+I. Nothing of
// the window's layout changes.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "items/item_analysis.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "worksheet/calculation.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

void TFRdRawDt::InstallItemAnalysis() {
  ItemAnalysisAction = new QAction(QStringLiteral("項目分析..."), this);
  ItemAnalysisAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  ItemAnalysisAction->setShortcutContext(Qt::WindowShortcut);
  addAction(ItemAnalysisAction);
  connect(ItemAnalysisAction, &QAction::triggered, this,
          [this] { Guarded([this] { ItemAnalysisClick(ItemAnalysisAction); }); });

  GridMenu = new QMenu(this);
  GridMenu->addAction(ItemAnalysisAction);
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A table view reports the position in its viewport's coordinates.
  connect(StringGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { GridMenu->popup(StringGrid1->viewport()->mapToGlobal(at)); });
}

// The grid's contents as they stand, the text being typed included, are analysed as the
// calculation takes them: a cell that is no number is told in a message, as the calculation tells
// it, and no window opens.
void TFRdRawDt::ItemAnalysisClick(QObject*) {
  QWidget* focus = QApplication::focusWidget();
  if (StringGrid1->EditorMode() && focus != nullptr && StringGrid1->isAncestorOf(focus)) {
    emit StringGrid1->itemDelegate()->commitData(focus);
  }
  const TextSettings& settings = Application::Instance().Settings();
  ItemAnalysis analysis;
  try {
    WaitCursor wait;
    analysis = AnalyseWorksheet(m_sheet, MissingData::Error, 0.95L, settings);
  } catch (const DataError& error) {
    ShowMessage(QString::fromUtf8(error.what()));
    return;
  }
  auto* window = new ItemAnalysisWindow(std::move(analysis), settings, this);
  window->show();
}

} // namespace alphacalc
