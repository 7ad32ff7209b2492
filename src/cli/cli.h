#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// The worksheet a data file gives, as the worksheet window would hold it after importing the file
// at its first display: a name ending in ".csv" (in any case) is read by the CSV import, any other
// by the raw-data text import. Failures are raised as the imports raise them.
Worksheet ImportDataFile(const QString& path, QChar decimalSeparator = DecimalSeparator(),
                         const CodePage& codePage = SystemCodePage());

// Runs alphacalc-cli on its arguments (the program's name left out). Returns the exit status:
// 0 on success, with *message empty, or for --help, -h and --version with *message the text for
// standard output; 1 on a failure, with *message the text the program would show for it; 2 on a
// usage error, with *message the usage (both for standard error).
int RunCli(const QStringList& arguments, QString* message);

} // namespace alphacalc
