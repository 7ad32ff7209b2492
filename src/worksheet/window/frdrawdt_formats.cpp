#include <QCoreApplication>
// The worksheet window's way to the other programs' files, beside the described buttons, whose
#include <QCoreApplication>
// prompts stay as they are: two entries of the grid's context menu open any data file (Ctrl+O),
#include <QCoreApplication>
// asking which sheet when a workbook holds several, and save the worksheet as an Excel workbook
#include <QCoreApplication>
// or CSV (Ctrl+S). Each has a prompt of its own.
#include <QCoreApplication>

#include "platform/application.h"
#include "platform/choice_dialog.h"
#include "platform/save_formats.h"
#include "platform/wait_cursor.h"
#include "worksheet/csv.h"
#include "worksheet/import.h"
#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/recovery_keeper.h"
#include "worksheet/xlsx_export.h"
#include <QCoreApplication>

#include <QCoreApplication>
namespace alphacalc {
#include <QCoreApplication>

#include <QCoreApplication>
void InstallDataFileEntries() {
#include <QCoreApplication>
  static bool installed = false;
#include <QCoreApplication>
  if (installed) return;
#include <QCoreApplication>
  installed = true;
#include <QCoreApplication>
  AddGridMenuEntry({QCoreApplication::translate("alphacalc::TFRdRawDt", "データファイルを開く..."),
                    QKeySequence(Qt::CTRL | Qt::Key_O),
#include <QCoreApplication>
                    [](TFRdRawDt& window) { window.OpenDataFile(); }});
#include <QCoreApplication>
  AddGridMenuEntry({QCoreApplication::translate("alphacalc::TFRdRawDt", "データファイルに保存..."),
                    QKeySequence(Qt::CTRL | Qt::Key_S),
#include <QCoreApplication>
                    [](TFRdRawDt& window) { window.SaveDataFile(); }});
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
// The format follows the name's ending, as on the command line. A file of several sheets asks
#include <QCoreApplication>
// which; a cancel of either question changes nothing. A CSV file is read as other programs write
#include <QCoreApplication>
// it, its fields quoted by RFC 4180 (the CSV button keeps the plain fields). The new formats
#include <QCoreApplication>
// replace the worksheet only with a file read to its end; the text format behaves as its button
#include <QCoreApplication>
// does.
#include <QCoreApplication>
void TFRdRawDt::OpenDataFile() {
#include <QCoreApplication>
  m_openDataFile.Title = tr("入力ファイル");
#include <QCoreApplication>
  m_openDataFile.Filter = AllImportFormatsFilter() + tr("|すべてのファイル (*)|*");
#include <QCoreApplication>
  if (!m_openDataFile.Execute()) return;
#include <QCoreApplication>
  const QString path = m_openDataFile.FileName;
#include <QCoreApplication>
  const ImportFormat& format = ImportFormatOf(path, CsvQuoting::Rfc4180);
#include <QCoreApplication>
  QString sheetName;
#include <QCoreApplication>
  if (format.sheetNames != nullptr) {
#include <QCoreApplication>
    QStringList names;
#include <QCoreApplication>
    {
#include <QCoreApplication>
      WaitCursor wait;
#include <QCoreApplication>
      names = format.sheetNames(path);
#include <QCoreApplication>
    }
#include <QCoreApplication>
    if (names.size() > 1) {
#include <QCoreApplication>
      const std::optional<int> chosen = ChooseOne(this, tr("シートの選択"),
#include <QCoreApplication>
                                                  tr("読み込むシートを選んでください。"), names);
#include <QCoreApplication>
      if (!chosen) return;
#include <QCoreApplication>
      sheetName = names[*chosen];
#include <QCoreApplication>
    }
#include <QCoreApplication>
  }
#include <QCoreApplication>
  WaitCursor wait;
#include <QCoreApplication>
  RecoveryKeeper::NotTyping importing(m_recovery.get());
#include <QCoreApplication>
  m_dataFile.clear();
#include <QCoreApplication>
  StringGrid1->Replace([&] {
#include <QCoreApplication>
    if (sheetName.isEmpty()) {
#include <QCoreApplication>
      format.import(m_sheet, path, Application::Instance().Settings());
#include <QCoreApplication>
    } else {
#include <QCoreApplication>
      format.importSheet(m_sheet, path, sheetName);
#include <QCoreApplication>
    }
#include <QCoreApplication>
  });
#include <QCoreApplication>
  m_dataFile = path;
#include <QCoreApplication>
  ShowTitle();
#include <QCoreApplication>
  // A completed import makes the worksheet's content the file's: its recovery copy goes.
#include <QCoreApplication>
  if (m_recovery) m_recovery->ContentInFile();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
// A name ending in ".xlsx" (any case) gives an Excel workbook, any other CSV. The file is replaced
#include <QCoreApplication>
// only by a complete one.
#include <QCoreApplication>
void TFRdRawDt::SaveDataFile() {
#include <QCoreApplication>
  const TextSettings& settings = Application::Instance().Settings();
#include <QCoreApplication>
  const SaveFormats formats{
#include <QCoreApplication>
      {tr("Excel ブック"), QStringLiteral(".xlsx"),
#include <QCoreApplication>
       [&](const QString& path) { ExportXlsxFile(m_sheet, path, settings); }},
#include <QCoreApplication>
      {tr("CSV files"), QStringLiteral(".csv"),
#include <QCoreApplication>
       [&](const QString& path) { ExportCsvFile(m_sheet, path, settings); }},
#include <QCoreApplication>
  };
#include <QCoreApplication>
  if (!SaveByEnding(m_saveDataFile, tr("ファイル名"), formats, 1)) return;
#include <QCoreApplication>
  m_dataFile = m_saveDataFile.FileName;
#include <QCoreApplication>
  ShowTitle();
#include <QCoreApplication>
  if (m_recovery) m_recovery->ContentInFile();
#include <QCoreApplication>
}
#include <QCoreApplication>

#include <QCoreApplication>
} // namespace alphacalc
