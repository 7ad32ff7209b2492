// The worksheet window's imports and export: each handler asks for the file, then runs the
// GUI-free import or export on the grid's worksheet, through the one protocol of each.
#include "worksheet/window/frdrawdt.h"

#include <functional>

#include "datafiles/import_formats.h"
#include "platform/application.h"
#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

void TFRdRawDt::ImportFile(const QString& path, const std::function<void(Worksheet& sheet)>& import) {
  WaitCursor wait;
  RecoveryKeeper::NotTyping importing(m_recovery.get());
  m_dataFile.clear();
  StringGrid1->Replace([&] { import(m_sheet); });
  ContentInFile(path);
}

void TFRdRawDt::ContentInFile(const QString& path) {
  m_dataFile = path;
  ShowTitle();
  if (m_recovery) m_recovery->ContentInFile();
}

void TFRdRawDt::ImportWithPrompt(const ImportFormat& format) {
  OpenDialog1.Title = tr("入力ファイル");
  OpenDialog1.Filter = QString::fromUtf8(format.promptFilter);
  if (!OpenDialog1.Execute()) return;
  const QString path = OpenDialog1.FileName;
  ImportFile(path, [&](Worksheet& sheet) {
    format.import(sheet, path, Application::Instance().Settings(), Application::Instance().Threads());
  });
}

void TFRdRawDt::RdTxtButtonClick(QObject*) {
  ImportWithPrompt(ImportFormatNamed("text"));
}

void TFRdRawDt::RdCSVButtonClick(QObject*) {
  ImportWithPrompt(ImportFormatNamed("csv"));
}

void TFRdRawDt::OutCSVButtonClick(QObject*) {
  // Neither the filter nor the file name is touched: the prompt opens with the name last chosen
  // in it, by this export or by the listing.
  SaveDialog1.Title = tr("ファイル名");
  if (!SaveDialog1.Execute()) return;
  WaitCursor wait;
  ExportCsvFile(m_sheet, SaveDialog1.FileName, Application::Instance().Settings());
  ContentInFile(SaveDialog1.FileName);
}

} // namespace alphacalc
