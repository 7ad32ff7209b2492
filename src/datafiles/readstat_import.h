#pragma once

#include <cstddef>

#include <QString>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The statistics programs' data files, read through ReadStat: SPSS (.sav, .zsav, .por), Stata
// (.dta) and SAS (.sas7bdat, .xpt). Row 1 of the worksheet holds the variable names, each further
// row one observation; a number becomes the shortest text that reads back to the same value
// (a float variable's value the shortest text of the float), a text variable's value its text.
// System-missing values, Stata's and SAS's tagged missing values and the values an SPSS file
// declares user-missing become empty cells; value labels are not used, and dates stay the numbers
// the file holds. Names and texts arrive in UTF-8 whatever the code page setting: each of these
// files names its own encoding.
//
// A file that is damaged, truncated or not of its format raises std::runtime_error naming the file
// and what is wrong; the worksheet is replaced only by a file read to its end.
namespace alphacalc {

// The imports of the format table; threads (base/thread_count.h) may fault the worksheet's memory
// in beside the import.
void ImportSavFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);
void ImportPorFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);
void ImportDtaFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);
void ImportSas7bdatFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);
void ImportXportFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);

} // namespace alphacalc
