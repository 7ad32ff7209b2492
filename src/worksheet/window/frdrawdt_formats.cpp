// The worksheet window's way to the other programs' files, beside the described buttons, whose
// prompts stay as they are: two entries of the grid's context menu open any data file (Ctrl+O),
// asking which sheet when a workbook holds several, and save the worksheet as an Excel workbook
// or CSV (Ctrl+S). Each has a prompt of its own.

#include <QCoreApplication>

#include "datafiles/export_formats.h"
#include "datafiles/import_formats.h"
#include "platform/application.h"
#include "platform/choice_dialog.h"
#include "platform/save_formats.h"
#include "platform/wait_cursor.h"
#include "worksheet/window/frdrawdt.h"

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
  ImportFile(path, [&](Worksheet& sheet) {
    if (sheetName.isEmpty()) {
      format.import(sheet, path, Application::Instance().Settings(), Application::Instance().Threads());
    } else {
      format.importSheet(sheet, path, sheetName, Application::Instance().Threads());
    }
  });
}

// The name's ending picks the format of the table, any other name the last (CSV).
void TFRdRawDt::SaveDataFile() {
  const TextSettings& settings = Application::Instance().Settings();
  SaveFormats formats;
  for (const ExportFormat& format : ExportFormats()) {
    formats.push_back({tr(format.promptName), QString::fromLatin1(format.ending),
                       [&](const QString& path) { format.write(m_sheet, path, settings); }});
  }
  if (!SaveByEnding(m_saveDataFile, tr("ファイル名"), formats, formats.size() - 1)) return;
  ContentInFile(m_saveDataFile.FileName);
}

} // namespace alphacalc
