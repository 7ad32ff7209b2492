// The item analysis in the worksheet window: the grid's context menu and Ctrl+I, and the analyser
// of a worksheet's columns that the windows "項目分析" analyse again with.
#include <memory>
#include <stdexcept>

#include <QKeySequence>

#include "items/item_inputs.h"
#include "items/window/item_window.h"
#include "items/window/missing_choice.h"
#include "items/worksheet_items.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "worksheet/calculation.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

namespace {

// A selection of one column: nothing to analyse an item against.
class SingleColumnError : public std::runtime_error {
 public:
  SingleColumnError()
      : std::runtime_error(ItemAnalysisWindow::tr("項目分析には 2 つ以上の列が要ります。"
                                                  "列の見出しを Ctrl+クリックして列を加えてください")
                               .toStdString()) {}
};

} // namespace

ItemAnalysisWindow::Analyser WorksheetAnalyser(std::shared_ptr<const Worksheet> data,
                                               std::vector<int> columns, TextSettings settings,
                                               std::optional<AnswerRange> ends) {
  return [data = std::move(data), columns = std::move(columns), settings = std::move(settings), ends,
          threads = Application::Instance().Threads()](const AnalysisOptions& options) {
    ReliabilityRequest request = options.request;
    request.threads = threads;
    // The ends reflect; taken from the data, they are no range the user declared, and no answer
    // lies outside them.
    const bool reflectOnly = !request.range && ends;
    if (reflectOnly) request.range = ends;
    ItemAnalysis analysis =
        AnalyseWorksheetItems(*data, columns, options.missing, options.level, settings, request);
    if (reflectOnly) {
      analysis.range.reset();
      analysis.outOfRangeAsMissing = false;
    }
    return analysis;
  };
}

namespace {

// The worksheet as the calculation takes it: a cell that is no number is told in a message, as the
// calculation tells it, and no window opens. An empty cell is named, with the question whether to
// leave out the observations that have one.
void AnalyseInWindow(TFRdRawDt& window, const std::vector<int>& columns) {
  const TextSettings& settings = Application::Instance().Settings();
  // The data as analysed now: analysing again later analyses these, whatever the grid becomes.
  const ItemAnalysisWindow::Analyser analyser =
      WorksheetAnalyser(std::make_shared<const Worksheet>(window.Sheet()), columns, settings);
  AnalysisOptions options;
  ItemAnalysis analysis;
  try {
    WaitCursor wait;
    analysis = analyser(options);
  } catch (const EmptyCellError& error) {
    const std::optional<MissingData> method = AskMissingMethod(QString::fromStdString(error.what()));
    if (!method) return;
    options.missing = *method;
    WaitCursor wait;
    analysis = analyser(options);
  } catch (const DataError& error) {
    ShowMessage(QString::fromUtf8(error.what()));
    return;
  }
  auto* analysisWindow = new ItemAnalysisWindow(std::move(analysis), settings, &window, analyser, options);
  analysisWindow->show();
}

} // namespace

void InstallItemAnalysisEntry() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddGridMenuEntry({QString::fromUtf8(QT_TRANSLATE_NOOP("alphacalc::ItemAnalysisWindow", "項目分析...")),
                    QKeySequence(Qt::CTRL | Qt::Key_I),
                    [](TFRdRawDt& window) {
                      // Without observations there is nothing to select, nor to analyse.
                      if (window.Sheet().RowCount() <= 2) throw NoValueError();
                      // The columns selected whole, in the grid's order; with none, every variable.
                      std::vector<int> columns = window.StringGrid1->SelectedWholeColumns();
                      if (columns.size() == 1) throw SingleColumnError();
                      if (columns.empty()) {
                        for (int j = 1; j < window.Sheet().ColCount(); ++j)
                          columns.push_back(j);
                      }
                      AnalyseInWindow(window, columns);
                    },
                    "alphacalc::ItemAnalysisWindow"});
}

} // namespace alphacalc
