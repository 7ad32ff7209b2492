// The worksheet window's imports and export: each handler asks for the file, then runs the
// GUI-free import or export on the grid's worksheet.
#include "worksheet/window/frdrawdt.h"

#include <functional>

#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"

namespace alphacalc {

namespace {

// Runs an import as the grid's one bulk replacement. A failure still completes the replacement,
// so that the grid shows what the import left before the error box tells the failure.
void ImportIntoGrid(TStringGrid* grid, const std::function<void()>& import) {
  WaitCursor wait;
  grid->Replace(import);
}

} // namespace

void TFRdRawDt::RdTxtButtonClick(QObject*) {
  // The prompt lists all files and opens with the name last chosen in it.
  OpenDialog1.Title = QStringLiteral("入力ファイル");
  OpenDialog1.Filter.clear();
  if (!OpenDialog1.Execute()) return;
  const QString path = OpenDialog1.FileName;
  ImportIntoGrid(StringGrid1, [&] { ImportTextFile(m_sheet, path); });
}

void TFRdRawDt::RdCSVButtonClick(QObject*) {
  OpenDialog1.Title = QStringLiteral("入力ファイル");
  OpenDialog1.Filter = QStringLiteral("CSV files (*.csv)|*.csv");
  if (!OpenDialog1.Execute()) return;
  const QString path = OpenDialog1.FileName;
  ImportIntoGrid(StringGrid1, [&] { ImportCsvFile(m_sheet, path); });
}

void TFRdRawDt::OutCSVButtonClick(QObject*) {
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
  // in it, by this export or by the listing.
  SaveDialog1.Title = QStringLiteral("ファイル名");
  if (!SaveDialog1.Execute()) return;
  WaitCursor wait;
  ExportCsvFile(m_sheet, SaveDialog1.FileName);
}

} // namespace alphacalc
