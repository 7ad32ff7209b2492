#pragma once

#include <QWidget>

#include "items/item_analysis.h"
#include "platform/dialogs.h"
#include "textio/code_page.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;

namespace alphacalc {

class ItemChart;

// The window "項目分析": the scale figures, the table of the items (rows of a negative corrected
// item-total correlation marked), and a dot chart of alpha if each item is deleted against a line
// at the scale's alpha, scrolled when its labels need more room than the window has. The table can be copied
// (tab-separated, for a spreadsheet) and saved as the text report or as CSV. Closing it destroys it; it never
// ends the program.
class ItemAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent = nullptr);

  const ItemAnalysis& Analysis() const { return m_analysis; }

  QLabel* ScaleLabel;
  QTableView* ItemTable;
  QStandardItemModel* ItemModel;
  QScrollArea* ChartArea;
  ItemChart* Chart;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;
  TSaveDialog SaveDialog1;

  // The table to the clipboard, tab-separated.
  void CopyButtonClick(QObject* Sender);
  // The save prompt, then the text report, or CSV for a name ending in ".csv".
  void SaveButtonClick(QObject* Sender);

 private:
  ItemAnalysis m_analysis;
  TextSettings m_settings;
};

} // namespace alphacalc
