/*
 * Picks the import for a data file from one ordered table and runs it. ImportDataFile prepares a
 * worksheet, has ImportFormatOf choose the entry by name ending and CSV quoting, then calls that
 * entry's whole-file or named-sheet function. The open prompt's filter is built from the same
 * table, so prompt and import agree on the endings.
 */
#include "datafiles/import_formats.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include <QCoreApplication>

#include "datafiles/data_file_errors.h"
#include "datafiles/readstat_import.h"
#include "datafiles/rfc4180_csv.h"
#include "datafiles/spreadsheet_import.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"

namespace alphacalc {

namespace {

// A format that reads a CSV quoting other than none stands before the one that reads none, and is
// taken only when its quoting is asked for.
const ImportFormat kFormats[] = {
    {"csv_rfc4180", ".csv", "CSV files (*.csv)|*.csv", ImportRfc4180CsvFile, nullptr, nullptr,
     CsvQuoting::Rfc4180},
    {"csv", ".csv", "CSV files (*.csv)|*.csv", ImportCsvFile},
    {"sav", ".sav", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "SPSS データ (*.sav)|*.sav"), ImportSavFile},
    {"zsav", ".zsav", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "SPSS 圧縮データ (*.zsav)|*.zsav"),
     ImportSavFile},
    {"por", ".por", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "SPSS ポータブル (*.por)|*.por"),
     ImportPorFile},
    {"dta", ".dta", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "Stata データ (*.dta)|*.dta"), ImportDtaFile},
    {"sas7bdat", ".sas7bdat",
     QT_TRANSLATE_NOOP("alphacalc::DataFiles", "SAS データセット (*.sas7bdat)|*.sas7bdat"),
     ImportSas7bdatFile},
    {"xpt", ".xpt", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "SAS 転送ファイル (*.xpt)|*.xpt"),
     ImportXportFile},
    {"xlsx", ".xlsx", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "Excel ブック (*.xlsx)|*.xlsx"),
     ImportXlsxFile, XlsxSheetNames, ImportXlsxSheet},
    {"ods", ".ods", QT_TRANSLATE_NOOP("alphacalc::DataFiles", "OpenDocument スプレッドシート (*.ods)|*.ods"),
     ImportOdsFile, OdsSheetNames, ImportOdsSheet},
    {"text", "", "", ImportTextFile},
};

} // namespace

std::span<const ImportFormat> ImportFormats() {
  return kFormats;
}

// The whole name is compared, case included: "sav" is found, "SAV" and ".sav" throw.
const ImportFormat& ImportFormatNamed(const char* name) {
  for (const ImportFormat& format : kFormats) {
    if (std::strcmp(format.name, name) == 0) return format;
  }
  throw std::invalid_argument(std::string("no import format ") + name);
}

// The first match wins. "A.CSV" with Rfc4180 stops at csv_rfc4180; with None that entry is passed
// over and csv is taken. "a.sav" gives sav with either quoting.
const ImportFormat& ImportFormatOf(const QString& path, CsvQuoting quoting) {
  for (const ImportFormat& format : kFormats) {
    if (format.quoting != CsvQuoting::None && format.quoting != quoting) continue;
    // An empty ending matches here too, so the text entry would claim the files of any format
    // placed after it.
    if (path.endsWith(QLatin1String(format.ending), Qt::CaseInsensitive)) return format;
  }
  return kFormats[std::size(kFormats) - 1];
}

Worksheet ImportDataFile(const QString& path, const TextSettings& settings, const QString& sheetName,
                         CsvQuoting quoting, int threads) {
  // The worksheet is local, so an import that throws hands no half-filled one to the caller.
  Worksheet sheet;
  sheet.Initialise();
  const ImportFormat& format = ImportFormatOf(path, quoting);
  if (sheetName.isEmpty()) {
    format.import(sheet, path, settings, threads);
  } else if (format.importSheet != nullptr) {
    format.importSheet(sheet, path, sheetName, threads);
  } else {
    // The format is known from the path alone, so a sheet named for "a.csv" raises this before the
    // file is opened.
    throw NoSheetsError(path);
  }
  return sheet;
}

QString AllImportFormatsFilter() {
  QStringList patterns;
  QStringList filters;
  for (const ImportFormat& format : kFormats) {
    // The files of a quoting are those of the CSV format that reads none.
    if (*format.ending == '\0' || format.quoting != CsvQuoting::None) continue;
    patterns << QStringLiteral("*") + QLatin1String(format.ending);
    filters << QCoreApplication::translate("alphacalc::DataFiles", format.promptFilter);
  }
  // Descriptions and patterns alternate between bars, the joint entry first: "…|*.csv;*.sav;…|CSV
  // files (*.csv)|*.csv|…". Each promptFilter, translated or not, must therefore hold exactly one
  // bar, or the later pairs shift.
  return QCoreApplication::translate("alphacalc::DataFiles", "対応するすべてのファイル|") +
         patterns.join(u';') + u'|' + filters.join(u'|');
}

} // namespace alphacalc
