#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QWidget>

#include "items/item_analysis.h"
#include "items/item_inputs.h"
#include "items/worksheet_items.h"
#include "platform/dialogs.h"
#include "platform/save_formats.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QThread;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace alphacalc {

class BackgroundRun;
class ItemChart;
class DimensionalityView;

// How an item analysis is asked for: the level of its intervals, what an empty cell does, and the
// request (items reversed, the declared answer range, the bootstrap).
struct AnalysisOptions {
  long double level = 0.95L;
  MissingData missing = MissingData::Error;
  ReliabilityRequest request;
};

// The ways of handling empty cells the window offers, in the order of its choice, their words in the
// language in effect.
struct MissingDataChoice {
  MissingData method;
  QString name;
  QString description;
};
std::vector<MissingDataChoice> MissingDataChoices();

// The window "項目分析". On the left its settings: the level of the intervals, the handling of
// empty cells, the declared answer range ("回答の範囲", answers outside it listed and, on request,
// treated as empty cells), the decimals shown, whether the scale score is the items' sum or mean,
// which parts show, and the bootstrap; a change analyses the data again at once, through the
// analyser the window was given. On the right the scale figures; the coefficients (Guttman's
// lambdas, split-half, GLB, omega) one row each, their intervals side by side, a column per method,
// with the notes beside them; and, a tab each, the items (rows of a negative loading on the first
// principal component marked, each with a check box that reverses the item, its figures without it
// and its one-factor loading and residual variance), the share of each answer (a column per value),
// the answers outside the declared range (when there are any) and a dot chart of alpha or omega if
// each item is deleted, the principal-component loadings or the scree of the eigenvalues. The
// tables show a few decimals; the copy (tab-separated, for a spreadsheet) and the files saved keep
// every digit. Closing it destroys it; it never ends the program.
class ItemAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  // The analysis of the same data as options ask for it.
  using Analyser = std::function<ItemAnalysis(const AnalysisOptions&)>;
  enum class ChartMode { AlphaIfDeleted, OmegaIfDeleted, Loadings, Scree };

  // options: how analysis was made. Without an analyser the analysis shown is the only one: the
  // settings that would need another are disabled, and their tooltips say why.
  ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent = nullptr,
                     Analyser analyser = {}, AnalysisOptions options = {});
  // A bootstrap still running is stopped and waited for; an analysis still running is left to
  // finish on its own thread, its result dropped.
  ~ItemAnalysisWindow() override;

  const ItemAnalysis& Analysis() const { return m_analysis; }
  const AnalysisOptions& Options() const { return m_options; }

  QGroupBox* SettingsBox;
  QDoubleSpinBox* LevelBox;
  QComboBox* MissingChoice;
  QCheckBox* RangeBox;
  QDoubleSpinBox* RangeMinBox;
  QDoubleSpinBox* RangeMaxBox;
  QCheckBox* OutOfRangeMissingBox;
  // The ordinal figures (ordinal_block.h): computed on a thread of their own after each analysis.
  QCheckBox* OrdinalBox;
  QSpinBox* DigitsBox;
  QComboBox* ScoreChoice;
  QCheckBox* ShowCoefficientsBox;
  QCheckBox* ShowNotesBox;
  QCheckBox* ShowItemsBox;
  QCheckBox* ShowAnswersBox;
  QCheckBox* ShowChartBox;

  QLabel* ScaleLabel;
  QLabel* OutOfRangeLabel;
  QSplitter* Splitter;
  QTableView* CoefficientTable;
  QStandardItemModel* CoefficientModel;
  QScrollArea* NotesArea;
  QLabel* NotesLabel;
  QTabWidget* Tabs;
  QTableView* ItemTable;
  QStandardItemModel* ItemModel;
  QTableView* AnswerTable;
  QStandardItemModel* AnswerModel;
  QTableView* OutOfRangeTable;
  QStandardItemModel* OutOfRangeModel;
  QPushButton* SuggestionButton;
  // How many eigenvalues of the correlation matrix exceed 1, beside the suggestion.
  QLabel* EigenvalueLabel;
  QComboBox* ChartChoice;
  QScrollArea* ChartArea;
  ItemChart* Chart;
  DimensionalityView* Dimensionality; // the scree and omega hierarchical
  // "図を保存...": the chart in its mode as PNG, SVG or PDF (chart_export.h).
  QPushButton* SaveChartButton;
  QSpinBox* ResamplesBox;
  QSpinBox* SeedBox;
  QPushButton* BootstrapButton;
  QProgressBar* BootstrapProgress;
  QPushButton* CancelButton;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  // "文書に保存...": the analysis with the chart as a document for a paper (document_export.h).
  QPushButton* SaveDocumentButton;
  QPushButton* CloseButton;
  // While an analysis runs on its thread: "計算中…", a busy bar and its cancel button.
  QLabel* AnalysisLabel;
  QProgressBar* AnalysisProgress;
  QPushButton* AnalysisCancelButton;

  // The tables to the clipboard: as HTML, the APA tables of the analysis' document; as text,
  // tab-separated, every figure in full: the item table as the report
  // has it, then the items' further figures (with the one-factor model's and the answers), then the
  // coefficients, then the scale figures (a title and a number a line; the score as the mean of
  // the items too when the window shows it so), then the eigenvalues and how many exceed 1, then
  // the notes, each block after an empty line. Labels and notes keep to their cells (a tab or a
  // line end in them is a blank).
  void CopyTable();
  // The save prompt, then the file by the name's ending (SaveFormats); any other name the text
  // report.
  void SaveTable();
  // The save prompt, then the analysis' document with the chart as shown, by the name's ending.
  void SaveDocument();
  // What the window saves: the text report, CSV and JSON as `alphacalc-cli items --format` writes
  // them, and the Excel workbook.
  SaveFormats Formats() const;
  // Analyses again with the items reversed as the request says (its other members as the settings
  // are), on a thread of its own.
  void Reverse(const ReliabilityRequest& request);
  // Reverses the items the first principal component suggests.
  void ApplySuggestion();
  void ShowChart(ChartMode mode);
  // The save prompt, then the chart as shown, as a picture by the name's ending.
  void SaveChart();
  // The analysis again with bootstrap intervals (the resamples and seed of the boxes), on a thread
  // of its own: the progress bar follows it, the cancel button stops it, the window stays live.
  void StartBootstrap();
  void CancelBootstrap();
  bool BootstrapRunning() const { return m_bootstrap != nullptr; }
  // Whether the ordinal figures are being computed; waits for them, then shows them (tests).
  bool OrdinalPending() const { return m_ordinalPending; }
  void WaitForOrdinal();
  // Whether an analysis runs on its thread; its cancel, which keeps the analysis shown (and the
  // settings it was made with); the wait for it, after which its result is shown (tests).
  bool AnalysisRunning() const { return m_analysisRun != nullptr; }
  void CancelAnalysis();
  void WaitForAnalysis();

 private:
  void ShowAnalysis();
  void ShowSettings();
  void FillScale();
  void FillCoefficients();
  void FillItems();
  void FillAnswers();
  void FillOutOfRange();
  void ShowButtons();
  void ShowParts();
  // A figure with the decimals of the setting and the user's decimal separator, "—" undefined.
  QString Shown(const std::optional<long double>& value) const;
  QString Shown(const std::optional<double>& value) const;
  // The settings as the panel has them, the items reversed as their boxes are.
  AnalysisOptions OptionsOfPanel() const;
  // The analysis of options on a thread of its own, shown once it ends; on a failure the analysis
  // and settings shown stay. A newer one supersedes the one running (its result dropped).
  void Analyse(const AnalysisOptions& options);
  struct AnalysisRun;
  void FinishAnalysis(const std::shared_ptr<AnalysisRun>& run, std::shared_ptr<ItemAnalysis> result,
                      const QString& error);
  void ShowAnalysisRunning();
  // A setting or a check box changed: the analysis again once the change has been told to every
  // view (several changes in a row give one analysis).
  void AnalyseLater();
  // The request that reverses exactly these items (0-based), each by its place, not its label.
  static ReliabilityRequest ReversedItems(const std::vector<int>& items);
  struct BootstrapRun;
  void FinishBootstrap(std::shared_ptr<ItemAnalysis> result, const QString& error);
  // The ordinal figures of options (item_window_ordinal.cpp), and their block of the coefficients.
  void StartOrdinal(const AnalysisOptions& options);
  void AppendOrdinal(int columns);

  TSaveDialog m_saveDialog;
  TSaveDialog m_chartDialog{this};
  TSaveDialog m_documentDialog{this};
  ItemAnalysis m_analysis;
  TextSettings m_settings;
  Analyser m_analyser;
  AnalysisOptions m_options;
  std::shared_ptr<BootstrapRun> m_run;
  QThread* m_bootstrap = nullptr;
  // The tables are being filled or the settings set: their changes are the window's own.
  bool m_filling = false;
  bool m_analysisPending = false;
  std::unique_ptr<BackgroundRun> m_ordinalRun;
  bool m_ordinalPending = false;
  std::shared_ptr<AnalysisRun> m_analysisRun;
};

// The analyser of the items in the given columns (1 = the first variable) of data, a copy of the
// worksheet as it was analysed, as AnalyseWorksheetItems analyses them (items/worksheet_items.h:
// EmptyCellError, NoValueError), on the application's threads. ends, when given, are the values a reversed
// item is reflected between unless a range is declared (a scale of several reflects over the values of every
// scale).
ItemAnalysisWindow::Analyser WorksheetAnalyser(std::shared_ptr<const Worksheet> data,
                                               std::vector<int> columns, TextSettings settings,
                                               std::optional<AnswerRange> ends = {});

// Adds "項目分析..." (Ctrl+I) to the grid menu of every worksheet window created afterwards: the
// analysis of the worksheet as the calculation takes it, shown in an ItemAnalysisWindow. An empty
// cell is named, and the user asked whether to leave out the observations with one. Adds it once,
// however often called; the program's start calls it (shell/form1.cpp).
void InstallItemAnalysisEntry();

} // namespace alphacalc
