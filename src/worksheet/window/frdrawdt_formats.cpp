// The worksheet window's way to the other programs' files, beside the described buttons, whose
// prompts stay as they are: two entries of the grid's context menu open any data file (Ctrl+O),
// asking which sheet when a workbook holds several, and save the worksheet as an Excel workbook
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

namespace alphacalc {

namespace {

const char* const kContext = "alphacalc::TFRdRawDt";

} // namespace

void InstallDataFileEntries() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddGridMenuEntry({QString::fromUtf8(QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "データファイルを開く...")),
                    QKeySequence(Qt::CTRL | Qt::Key_O), [](TFRdRawDt& window) { window.OpenDataFile(); },
                    kContext});
  AddGridMenuEntry({QString::fromUtf8(QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "データファイルに保存...")),
                    QKeySequence(Qt::CTRL | Qt::Key_S), [](TFRdRawDt& window) { window.SaveDataFile(); },
                    kContext});
}

// The format follows the name's ending, as on the command line. A file of several sheets asks
// which; a cancel of either question changes nothing. A CSV file is read as other programs write
// it, its fields quoted by RFC 4180 (the CSV button keeps the plain fields). The new formats
// replace the worksheet only with a file read to its end; the text format behaves as its button
// does.
void TFRdRawDt::OpenDataFile() {
  m_openDataFile.Title = tr("入力ファイル");
  m_openDataFile.Filter = AllImportFormatsFilter() + tr("|すべてのファイル (*)|*");
  if (!m_openDataFile.Execute()) return;
  const QString path = m_openDataFile.FileName;
  const ImportFormat& format = ImportFormatOf(path, CsvQuoting::Rfc4180);
  QString sheetName;
  if (format.sheetNames != nullptr) {
    QStringList names;
    {
      WaitCursor wait;
      names = format.sheetNames(path);
    }
    if (names.size() > 1) {
      const std::optional<int> chosen =
          ChooseOne(this, tr("シートの選択"), tr("読み込むシートを選んでください。"), names);
      if (!chosen) return;
      sheetName = names[*chosen];
    }
  }
  WaitCursor wait;
  RecoveryKeeper::NotTyping importing(m_recovery.get());
  m_dataFile.clear();
  StringGrid1->Replace([&] {
    if (sheetName.isEmpty()) {
      format.import(m_sheet, path, Application::Instance().Settings());
    } else {
      format.importSheet(m_sheet, path, sheetName);
    }
  });
  m_dataFile = path;
  ShowTitle();
  // A completed import makes the worksheet's content the file's: its recovery copy goes.
  if (m_recovery) m_recovery->ContentInFile();
}

// A name ending in ".xlsx" (any case) gives an Excel workbook, any other CSV. The file is replaced
// only by a complete one.
void TFRdRawDt::SaveDataFile() {
  const TextSettings& settings = Application::Instance().Settings();
  const SaveFormats formats{
      {tr("Excel ブック"), QStringLiteral(".xlsx"),
       [&](const QString& path) { ExportXlsxFile(m_sheet, path, settings); }},
      {tr("CSV files"), QStringLiteral(".csv"),
       [&](const QString& path) { ExportCsvFile(m_sheet, path, settings); }},
  };
  if (!SaveByEnding(m_saveDataFile, tr("ファイル名"), formats, 1)) return;
  m_dataFile = m_saveDataFile.FileName;
  ShowTitle();
  if (m_recovery) m_recovery->ContentInFile();
}

} // namespace alphacalc
