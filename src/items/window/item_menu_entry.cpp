// The item analysis in the worksheet window: the grid's context menu and Ctrl+I.
#include <memory>
#include <stdexcept>

#include <QKeySequence>

#include "items/item_inputs.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "worksheet/calculation.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

namespace {

// The worksheet as the calculation takes it: a cell that is no number is told in a message, as the
// calculation tells it, and no window opens.
void AnalyseInWindow(TFRdRawDt& window, const std::vector<int>& columns) {
  const TextSettings& settings = Application::Instance().Settings();
  ItemAnalysis analysis;
  std::shared_ptr<const Worksheet> data;
  try {
    WaitCursor wait;
    analysis = AnalyseWorksheetColumns(window.Sheet(), columns, MissingData::Error, 0.95L, settings);
    // The data as analysed now: reversing items later analyses these, whatever the grid becomes.
    data = std::make_shared<const Worksheet>(window.Sheet());
  } catch (const DataError& error) {
    ShowMessage(QString::fromUtf8(error.what()));
    return;
  }
  const auto analyser = [data, columns, settings](const ReliabilityRequest& request) {
    return AnalyseWorksheetColumns(*data, columns, MissingData::Error, 0.95L, settings, request);
  };
  auto* analysisWindow = new ItemAnalysisWindow(std::move(analysis), settings, &window, analyser);
  analysisWindow->show();
}

} // namespace

void InstallItemAnalysisEntry() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddGridMenuEntry({QStringLiteral("項目分析..."), QKeySequence(Qt::CTRL | Qt::Key_I),
                    [](TFRdRawDt& window, const std::vector<int>&) {
                      // The columns selected whole, in the grid's order; with none, every variable.
                      std::vector<int> columns = window.StringGrid1->SelectedWholeColumns();
                      if (columns.size() == 1)
                        throw std::runtime_error("項目分析には 2 つ以上の列が要ります。"
                                                 "列の見出しを Ctrl+クリックして列を加えてください");
                      if (columns.empty()) {
                        for (int j = 1; j < window.Sheet().ColCount(); ++j)
                          columns.push_back(j);
                      }
                      AnalyseInWindow(window, columns);
                    }});
}

} // namespace alphacalc
