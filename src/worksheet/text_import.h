#pragma once

#include <stdexcept>

#include <QString>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The raw-data text file and its import into the worksheet.
//
// The file: a comment block ended by the first line that begins with "*/"; the count line with
// the number of variables n; n label lines, each line whole the label of its variable; then one
// data line per observation, a case number and the n values, ended by the first data line whose
// case number is below zero. Empty lines among the data lines are skipped; text after the n-th
// value is ignored.
namespace alphacalc {

// A raw-data text file the import cannot go on with: the comment block is never closed, the file
// holds fewer label lines than its count of variables, or a data line holds fewer values than
// there are variables.
class RawDataFileError : public std::runtime_error {
 public:
  explicit RawDataFileError(const QString& message);
};

// Replaces the worksheet's shape and contents with the file, reading it twice. The first pass
// takes the count and the labels and counts the observations; the second places the values, each
// rendered by FormatGeneral. The worksheet changes in three stages, and a failure leaves every
// stage before it:
//   1. after the first pass has read the labels: ColCount, the variable titles and the labels;
//   2. after the first pass: RowCount and the observation titles (" k番目", with a leading blank);
//   3. during the second pass: the values, observation by observation, variable by variable.
// The corner cell and the title of the label row are never written.
//
// A file that ends before its comment-end line, or holds fewer label lines than its count, is an
// error before the worksheet changes, so that a count the file cannot back allocates nothing. A
// file without an end mark ends its data at the end of the file. Every observation takes its
// values from its own data line: one with fewer than n values is an error naming it. The second
// pass reads its way to the data as the first did, so both passes agree on every line.
//
// The file is read in the settings' code page, the values rendered with their decimal separator;
// threads (base/thread_count.h) may fault the worksheet's memory in beside the import.
void ImportTextFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);

} // namespace alphacalc
