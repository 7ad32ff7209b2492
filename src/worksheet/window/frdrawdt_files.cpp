#include <QCoreApplication>
// The worksheet window's imports and export: each handler asks for the file, then runs the
#include <QCoreApplication>
// GUI-free import or export on the grid's worksheet.
#include "worksheet/window/frdrawdt.h"
#include <QCoreApplication>

#include <QCoreApplication>
#include <functional>

#include "platform/application.h"
#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/import.h"
#include "worksheet/window/recovery_keeper.h"
#include <QCoreApplication>

#include <QCoreApplication>
namespace alphacalc {
#include <QCoreApplication>

#include <QCoreApplication>
namespace {
#include <QCoreApplication>

#include <QCoreApplication>
// Asks for the file with the format's filter, then imports it into sheet as the grid's one bulk
#include <QCoreApplication>
// replacement. The prompt opens with the name last chosen in it. A failure still completes the
#include <QCoreApplication>
// replacement, so that the grid shows what the import left before the error box tells the failure.
#include <QCoreApplication>
// An import that completes makes the worksheet's content the file's: its recovery copy goes, and
#include <QCoreApplication>
// dataFile, which an import that starts empties, names the file.
#include <QCoreApplication>
void ImportWithPrompt(TOpenDialog& prompt, TStringGrid* grid, Worksheet& sheet, const ImportFormat& format,
#include <QCoreApplication>
                      RecoveryKeeper* recovery, QString& dataFile) {
#include <QCoreApplication>
  prompt.Title = QCoreApplication::translate("alphacalc::TFRdRawDt", "入力ファイル");
#include <QCoreApplication>
  prompt.Filter = QString::fromUtf8(format.promptFilter);
#include <QCoreApplication>
  if (!prompt.Execute()) return;
#include <QCoreApplication>
  const QString path = prompt.FileName;
#include <QCoreApplication>
  WaitCursor wait;
#include <QCoreApplication>
  RecoveryKeeper::NotTyping importing(recovery);
#include <QCoreApplication>
  dataFile.clear();
#include <QCoreApplication>
  grid->Replace([&] { format.import(sheet, path, Application::Instance().Settings()); });
#include <QCoreApplication>
  dataFile = path;
#include <QCoreApplication>
  if (recovery) recovery->ContentInFile();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
} // namespace
#include <QCoreApplication>

#include <QCoreApplication>
void TFRdRawDt::RdTxtButtonClick(QObject*) {
#include <QCoreApplication>
  ImportWithPrompt(OpenDialog1, StringGrid1, m_sheet, ImportFormatNamed("text"), m_recovery.get(),
#include <QCoreApplication>
                   m_dataFile);
#include <QCoreApplication>
  ShowTitle();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
void TFRdRawDt::RdCSVButtonClick(QObject*) {
#include <QCoreApplication>
  ImportWithPrompt(OpenDialog1, StringGrid1, m_sheet, ImportFormatNamed("csv"), m_recovery.get(), m_dataFile);
#include <QCoreApplication>
  ShowTitle();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
void TFRdRawDt::OutCSVButtonClick(QObject*) {
#include <QCoreApplication>
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
#include <QCoreApplication>
  // in it, by this export or by the listing.
#include <QCoreApplication>
  SaveDialog1.Title = tr("ファイル名");
#include <QCoreApplication>
  if (!SaveDialog1.Execute()) return;
#include <QCoreApplication>
  WaitCursor wait;
#include <QCoreApplication>
  ExportCsvFile(m_sheet, SaveDialog1.FileName, Application::Instance().Settings());
#include <QCoreApplication>
  m_dataFile = SaveDialog1.FileName;
#include <QCoreApplication>
  ShowTitle();
#include <QCoreApplication>
  if (m_recovery) m_recovery->ContentInFile();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
} // namespace alphacalc
