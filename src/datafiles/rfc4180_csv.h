#pragma once

#include <QString>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// Other programs' CSV files, as RFC 4180 has them written (R's write.csv, Excel, LibreOffice,
// pandas): the CSV import of the worksheet's own button reads plain texts between commas and
// keeps every quote character; these files quote their fields.
namespace alphacalc {

// Reads the file by RFC 4180: records separated by line ends, fields by commas; a field that
// begins with a double quote runs to the next lone double quote and may hold commas, line ends
// and doubled quotes (each "" one "). What the rules leave open is read as the programs that write
// such files read it: a quote within a field that does not begin with one is an ordinary
// character, and what follows a closing quote up to the next comma or line end is kept after the
// quoted text. A line end within a quoted field is LF in the cell, whatever the file has; line
// ends are otherwise those of every text file (LF or CR LF). A file that begins with the UTF-8
// byte-order mark is read as UTF-8, without the mark; any other in the settings' code page.
//
// The table is laid out as the imports of other programs' files lay theirs out (ImportedTable):
// the first record gives the labels, each further record one observation, every row as wide as
// the widest, up to the last record and column holding a text. A quoted field that the end of the
// file leaves open raises "ファイル PATH を読み込めません: …" naming the line it began on; the
// worksheet is replaced only by a file read to its end.
// threads (base/thread_count.h) may fault the worksheet's memory in beside the import.
void ImportRfc4180CsvFile(Worksheet& sheet, const QString& path, const TextSettings& settings,
                          int threads = 1);

} // namespace alphacalc
