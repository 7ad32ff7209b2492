// The worksheet window's imports and export: each handler asks for the file, then runs the
// GUI-free import or export on the grid's worksheet.
#include "worksheet/window/frdrawdt.h"

#include <exception>
#include <functional>

#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"

namespace alphacalc {

namespace {

// Runs an import as the grid's one bulk change. A failure still completes the change, so that the
// grid shows what the import left, before it goes on to the error box.
void ImportIntoGrid(TStringGrid* grid, const std::function<void(Worksheet&)>& import) {
  WaitCursor wait;
  std::exception_ptr failure;
  grid->Change([&] {
    try {
      import(grid->Sheet());
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

} // namespace

void TFRdRawDt::RdTxtButtonClick(QObject*) {
  // The prompt lists all files and opens with the name last chosen in it.
  OpenDialog1.Title = QStringLiteral("入力ファイル");
  OpenDialog1.Filter.clear();
  if (!OpenDialog1.Execute()) return;
  const QString path = OpenDialog1.FileName;
  ImportIntoGrid(StringGrid1, [&path](Worksheet& sheet) { ImportTextFile(sheet, path); });
}

void TFRdRawDt::RdCSVButtonClick(QObject*) {
  OpenDialog1.Title = QStringLiteral("入力ファイル");
  OpenDialog1.Filter = QStringLiteral("CSV files (*.csv)|*.csv");
  if (!OpenDialog1.Execute()) return;
  const QString path = OpenDialog1.FileName;
  ImportIntoGrid(StringGrid1, [&path](Worksheet& sheet) { ImportCsvFile(sheet, path); });
}

void TFRdRawDt::OutCSVButtonClick(QObject*) {
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
  // in it, by this export or by the listing.
  SaveDialog1.Title = QStringLiteral("ファイル名");
  if (!SaveDialog1.Execute()) return;
  WaitCursor wait;
  ExportCsvFile(StringGrid1->Sheet(), SaveDialog1.FileName);
}

} // namespace alphacalc
