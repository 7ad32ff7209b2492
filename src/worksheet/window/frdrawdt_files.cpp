// The worksheet window's imports and export: each handler asks for the file, then runs the
// GUI-free import or export on the grid's worksheet.
#include "worksheet/window/frdrawdt.h"

#include <functional>

#include <QCoreApplication>

#include "platform/application.h"
#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/import.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

namespace {

// Asks for the file with the format's filter, then imports it into sheet as the grid's one bulk
// replacement. The prompt opens with the name last chosen in it. A failure still completes the
// replacement, so that the grid shows what the import left before the error box tells the failure.
// An import that completes makes the worksheet's content the file's: its recovery copy goes, and
// dataFile, which an import that starts empties, names the file.
void ImportWithPrompt(TOpenDialog& prompt, TStringGrid* grid, Worksheet& sheet, const ImportFormat& format,
                      RecoveryKeeper* recovery, QString& dataFile) {
  prompt.Title = QCoreApplication::translate("alphacalc::TFRdRawDt", "入力ファイル");
  prompt.Filter = QString::fromUtf8(format.promptFilter);
  if (!prompt.Execute()) return;
  const QString path = prompt.FileName;
  WaitCursor wait;
  RecoveryKeeper::NotTyping importing(recovery);
  dataFile.clear();
  grid->Replace([&] { format.import(sheet, path, Application::Instance().Settings()); });
  dataFile = path;
  if (recovery) recovery->ContentInFile();
}

} // namespace

void TFRdRawDt::RdTxtButtonClick(QObject*) {
  ImportWithPrompt(OpenDialog1, StringGrid1, m_sheet, ImportFormatNamed("text"), m_recovery.get(),
                   m_dataFile);
  ShowTitle();
}

void TFRdRawDt::RdCSVButtonClick(QObject*) {
  ImportWithPrompt(OpenDialog1, StringGrid1, m_sheet, ImportFormatNamed("csv"), m_recovery.get(), m_dataFile);
  ShowTitle();
}

void TFRdRawDt::OutCSVButtonClick(QObject*) {
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
  // in it, by this export or by the listing.
  SaveDialog1.Title = tr("ファイル名");
  if (!SaveDialog1.Execute()) return;
  WaitCursor wait;
  ExportCsvFile(m_sheet, SaveDialog1.FileName, Application::Instance().Settings());
  m_dataFile = SaveDialog1.FileName;
  ShowTitle();
  if (m_recovery) m_recovery->ContentInFile();
}

} // namespace alphacalc
