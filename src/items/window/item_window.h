#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "items/item_analysis.h"
#include "platform/dialogs.h"
#include "textio/code_page.h"

class QComboBox;
class QProgressBar;
class QSpinBox;
class QThread;
class QLabel;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;

namespace alphacalc {

class ItemChart;

// The window "項目分析": the scale figures; the table of the coefficients (Guttman's lambdas,
// split-half, GLB, omega, each interval with its method, "—" and the notes where undefined); the
// table of the items (rows of a negative loading on the first principal component marked), each
// with a check box that reverses the item, its one-factor loading and residual variance and its
// answers; how many eigenvalues of the correlation matrix exceed 1; and a dot chart of alpha or omega if each
// item is deleted, the principal-component loadings or the scree of the eigenvalues, scrolled when its labels
// need more room than the window has. Reversing an item, or the suggestion at once, analyses the data again
// through the analyser the window was given (the GUI-free analysis with the reversed items named). The tables
// can be copied (tab-separated, for a spreadsheet) and saved as the text report or as CSV. Closing it
// destroys it; it never ends the program.
class ItemAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  // The analysis of the same data with the items of the request reversed.
  using Analyser = std::function<ItemAnalysis(const ReliabilityRequest&)>;
  enum class ChartMode { AlphaIfDeleted, OmegaIfDeleted, Loadings, Scree };

  // Without an analyser the items cannot be reversed here.
  ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent = nullptr,
                     Analyser analyser = {});
  // A bootstrap still running is stopped and waited for.
  ~ItemAnalysisWindow() override;

  const ItemAnalysis& Analysis() const { return m_analysis; }

  QLabel* ScaleLabel;
  QTableView* CoefficientTable;
  QStandardItemModel* CoefficientModel;
  QLabel* NotesLabel;
  QTableView* ItemTable;
  QStandardItemModel* ItemModel;
  QPushButton* SuggestionButton;
  // How many eigenvalues of the correlation matrix exceed 1, beside the chart's choice.
  QLabel* EigenvalueLabel;
  QComboBox* ChartChoice;
  QScrollArea* ChartArea;
  ItemChart* Chart;
  QSpinBox* ResamplesBox;
  QSpinBox* SeedBox;
  QPushButton* BootstrapButton;
  QProgressBar* BootstrapProgress;
  QPushButton* CancelButton;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;

  // The tables to the clipboard, tab-separated: the item table as the report has it, then the
  // items' further figures (with the one-factor model's and the answers), then the coefficients,
  // then the scale figures (a title and a number a line), then the eigenvalues and how many exceed
  // 1, then the notes, each block after an empty line. Labels and notes keep to their cells (a
  // tab or a line end in them is a blank).
  void CopyTable();
  // The save prompt, then the text report, or CSV for a name ending in ".csv".
  void SaveTable();
  // Analyses again with the items reversed as the request says, under the wait cursor.
  void Reverse(const ReliabilityRequest& request);
  // Reverses the items the first principal component suggests.
  void ApplySuggestion();
  void ShowChart(ChartMode mode);
  // The analysis again with bootstrap intervals (the resamples and seed of the boxes), on a thread
  // of its own: the progress bar follows it, the cancel button stops it, the window stays live.
  void StartBootstrap();
  void CancelBootstrap();
  bool BootstrapRunning() const { return m_bootstrap != nullptr; }

 private:
  void ShowAnalysis();
  void FillCoefficients();
  void FillItems();
  void ReverseChecked();
  // The request that reverses exactly these items (0-based), each by its place, not its label.
  static ReliabilityRequest ReversedItems(const std::vector<int>& items);
  struct BootstrapRun;
  void FinishBootstrap(std::shared_ptr<ItemAnalysis> result, const QString& error);

  TSaveDialog m_saveDialog;
  ItemAnalysis m_analysis;
  TextSettings m_settings;
  Analyser m_analyser;
  std::shared_ptr<BootstrapRun> m_run;
  QThread* m_bootstrap = nullptr;
};

// Adds "項目分析..." (Ctrl+I) to the grid menu of every worksheet window created afterwards: the
// analysis of the worksheet as the calculation takes it, shown in an ItemAnalysisWindow. Adds it
// once, however often called; any program that links this window has it from the start.
void InstallItemAnalysisEntry();

} // namespace alphacalc
