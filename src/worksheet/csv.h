#pragma once

#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringView>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The worksheet as a comma-separated file: a label line, then one line per observation. Fields
// are plain texts between commas (U+002C only), with no quoting and no escapes; the import keeps
// them exactly as read, the export writes the cells exactly as they are.
namespace alphacalc {

// A line with fewer commas than its n fields need. The message is "CSV format error...Data
// string = " followed by the line exactly as read.
class CsvFormatError : public std::runtime_error {
 public:
  explicit CsvFormatError(const QString& line);
};

// Splits s into n fields: fields 1 to n - 1 end at the next comma each, field n is the rest of the
// line, commas included. Fills entries 1 to n of fields (grown to n + 1 entries when shorter) with
// views into s, an empty field as the null view; raises CsvFormatError when the line has fewer
// than n - 1 commas.
void SplitCsvLine(const QString& s, int n, std::vector<QStringView>& fields);

// Replaces the worksheet's shape and contents with the file. n is one more than the number of
// commas in line 2 (the first data line); every line, the label line included, is split into n
// fields. Line 1 gives the labels, each further line one observation titled " j番目" (with a
// leading blank); at least one data line is always read, so a file of one line or none gives one
// observation of empty values. The corner cell and the title of the label row are never written.
//
// A format error leaves the column count and the variable titles (on the label line), and also
// the labels and every observation before it (on a data line), RowCount covering exactly those.
// The file is read in the settings' code page; threads (base/thread_count.h) may fault the
// worksheet's memory in beside the import.
void ImportCsvFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);

// An existing file at path is replaced only by a complete export: after a failure it is as it was.
// A cell holding the character U+001A, at which the import would end the file (a statistics file's
// text can hold it), is refused before anything is written: the error names the first such cell.
// Writes the labels (row 1) and each observation's values (rows 2 to RowCount - 1), columns 1 to
// ColCount - 1 joined by single commas, each line ended by a line end. A worksheet without
// variables gives an empty file; one without observations the label line alone.
void ExportCsvFile(const Worksheet& sheet, const QString& path, const TextSettings& settings);

} // namespace alphacalc
