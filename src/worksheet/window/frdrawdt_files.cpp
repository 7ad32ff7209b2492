// The worksheet window's imports and export: each handler asks for the file, then runs the
// GUI-free import or export on the grid's worksheet.
#include "worksheet/window/frdrawdt.h"

#include <exception>
#include <functional>

#include "platform/application.h"
#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/import.h"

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

// Asks for the file with the format's filter, then imports it. The prompt opens with the name
// last chosen in it.
void ImportWithPrompt(TOpenDialog& prompt, TStringGrid* grid, const ImportFormat& format) {
  prompt.Title = QStringLiteral("入力ファイル");
  prompt.Filter = QString::fromLatin1(format.promptFilter);
  if (!prompt.Execute()) return;
  const QString path = prompt.FileName;
  ImportIntoGrid(grid,
                 [&](Worksheet& sheet) { format.import(sheet, path, Application::Instance().Settings()); });
}

} // namespace

void TFRdRawDt::RdTxtButtonClick(QObject*) {
  ImportWithPrompt(OpenDialog1, StringGrid1, ImportFormatNamed("text"));
}

void TFRdRawDt::RdCSVButtonClick(QObject*) {
  ImportWithPrompt(OpenDialog1, StringGrid1, ImportFormatNamed("csv"));
}

void TFRdRawDt::OutCSVButtonClick(QObject*) {
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
  // in it, by this export or by the listing.
  SaveDialog1.Title = QStringLiteral("ファイル名");
  if (!SaveDialog1.Execute()) return;
  WaitCursor wait;
  ExportCsvFile(StringGrid1->Sheet(), SaveDialog1.FileName, Application::Instance().Settings());
}

} // namespace alphacalc
