#pragma once

#include <QWidget>

#include "items/item_analysis.h"
#include "platform/dialogs.h"
#include "textio/code_page.h"

class QChartView;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace alphacalc {

// The window "項目分析": the scale figures, the table of the items (rows of a negative corrected
// item-total correlation marked), and a bar chart of alpha if each item is deleted against a line
// at the scale's alpha. The table can be copied (tab-separated, for a spreadsheet) and saved as
// the text report or as CSV. Closing it destroys it; it never ends the program.
class ItemAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent = nullptr);

  const ItemAnalysis& Analysis() const { return m_analysis; }

  QLabel* ScaleLabel;
  QTableView* ItemTable;
  QStandardItemModel* ItemModel;
  QChartView* Chart;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;

  // The table to the clipboard, tab-separated.
  void CopyTable();
  // The save prompt, then the text report, or CSV for a name ending in ".csv".
  void SaveTable();

 private:
  TSaveDialog m_saveDialog;
  ItemAnalysis m_analysis;
  TextSettings m_settings;
};

// Adds "項目分析..." (Ctrl+I) to the grid menu of every worksheet window created afterwards: the
// analysis of the worksheet as the calculation takes it, shown in an ItemAnalysisWindow. Adds it
// once, however often called; any program that links this window has it from the start.
void InstallItemAnalysisEntry();

} // namespace alphacalc
