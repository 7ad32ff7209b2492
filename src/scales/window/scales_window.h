#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"
#include "scales/scale_analysis.h"
#include "textio/code_page.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace alphacalc {

class BackgroundRun;
class ItemAnalysisWindow;
class ScaleModelsView;
class TFRdRawDt;

// The window "尺度ごとの分析": the analysis of a worksheet window's scales, one table a tab: the
// scales (items, observations, mean and SD of the score, alpha, omega), the correlations of the
// scores, the same corrected for attenuation (alpha on the diagonal), every item with every score,
// and the bifactor and higher-order models over the scales (ScaleModelsView, fitted on a thread of
// their own as the window opens). A scale's row opens its item analysis in the window "項目分析" (a
// double-click or "項目分析..."), which analyses the scale's items again over the data as analysed here. The
// scores go to the worksheet as new columns at its right end, each made by the edit of the add-variable
// button and labelled with the scale's name, or into a CSV file. The table in sight is copied
// (Ctrl+C, "表をコピー") as shown, tab-separated; "保存..." writes the report of the analysis
// (text, CSV, JSON or an Excel workbook by the name's ending). Closing it destroys it.
class ScalesWindow : public QWidget {
  Q_OBJECT
 public:
  // analysis: of the worksheet as it is now (the window keeps a copy of it for the scales' item
  // analyses).
  ScalesWindow(ScalesAnalysis analysis, TextSettings settings, TFRdRawDt& worksheet);
  // The ordinal figures still being computed are waited for (and dropped).
  ~ScalesWindow() override;

  const ScalesAnalysis& Analysis() const { return m_analysis; }

  QLabel* SummaryLabel;
  // What an empty cell does (MissingDataChoices, item_window.h); a change analyses the data again.
  QComboBox* MissingChoice;
  QTabWidget* Tabs;
  QTableView* ScaleTable;
  QStandardItemModel* ScaleModel;
  QTableView* CorrelationTable;
  QStandardItemModel* CorrelationModel;
  QTableView* CorrectedTable;
  QStandardItemModel* CorrectedModel;
  QTableView* ItemScaleTable;
  QStandardItemModel* ItemScaleModel;
  ScaleModelsView* ModelsView;
  // The ordinal figures of every scale (scales_window_ordinal.cpp): the box asks for them, computed
  // on a thread of their own; a tab shows them a scale a row, their notes below the tabs.
  QCheckBox* OrdinalBox;
  QTableView* OrdinalTable;
  QStandardItemModel* OrdinalModel;
  QLabel* OrdinalNotesLabel;
  QPushButton* ItemAnalysisButton;
  QPushButton* AddScoresButton;
  QPushButton* SaveScoresButton;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  // "文書に保存...": the analysis as a document for a paper (docx, odt, html, pdf by the ending).
  QPushButton* SaveDocumentButton;
  QPushButton* CloseButton;

  // The item analysis of scale s (0-based) in a window "項目分析" of its own: its items reversed
  // as the keys say, reflected over the values of every scale, its score as this window's.
  ItemAnalysisWindow* OpenItemAnalysis(int s);
  // One new column a scale at the worksheet's right end: the scale's name as its label, its
  // scores below (a blank cell where an observation has none). Refused, changing nothing, when the
  // worksheet no longer has the observations analysed.
  void AddScoresToWorksheet();
  // The prompt, then the scores as CSV: "observation" and one column a scale.
  void SaveScores();
  // The table in sight to the clipboard: as shown, its titles, then its rows, tab-separated; and as
  // HTML, the same table of the analysis' document in the APA's style.
  void CopyTable();
  // The prompt, then the report: CSV for a name ending in ".csv", JSON for ".json", an Excel
  // workbook for ".xlsx", else text.
  void SaveAnalysis();
  // The scales analysed again over the data as analysed here, empty cells taken by missing; the
  // worksheet window's definitions keep the choice.
  void AnalyseWith(MissingData missing);
  // Whether the ordinal figures are being computed; waits for them, then shows them (tests).
  bool OrdinalPending() const { return m_ordinalPending; }
  void WaitForOrdinal();
  // The prompt, then the analysis' document (ScalesAnalysisDocument) by the name's ending.
  void SaveDocument();

 private:
  void Fill();
  void MakeOrdinalParts();
  void StartOrdinal();
  void FillOrdinal();

  ScalesAnalysis m_analysis;
  TextSettings m_settings;
  QPointer<TFRdRawDt> m_worksheet;
  // The worksheet as analysed, and the columns of each scale's items in it.
  std::shared_ptr<const Worksheet> m_data;
  std::vector<std::vector<int>> m_columns;
  TSaveDialog m_saveDialog{this};
  TSaveDialog m_scoresDialog{this};
  std::unique_ptr<BackgroundRun> m_ordinalRun;
  bool m_ordinalPending = false;
  TSaveDialog m_documentDialog{this};
};

// The window "尺度ごとの分析" of the worksheet window's scales (ScaleDefinitions), analysed now
// with a wait cursor. A definition that cannot be used, an item that is no variable label any
// more and a cell that is no number raise their errors, and no window opens.
ScalesWindow* OpenScalesWindow(TFRdRawDt& window);

// Adds "尺度の定義..." and "尺度ごとの分析" to the grid menu of every worksheet window created
// afterwards, below the entries added before, and the window's scale definitions to its recovery
// copy. Adds them once, however often called; the program's start calls it (shell/form1.cpp).
void InstallScaleEntries();

} // namespace alphacalc
