#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "documents/document.h"

class QMimeData;

// What a copy of a table puts on the clipboard: the table as HTML (text/html), which a word
// processor pastes as a formatted table, and as tab-separated text (text/plain), which a
// spreadsheet pastes into cells.
namespace alphacalc {

// The table's rows, headings first, a line each, its cells separated by tabs: a text as it is
// (a tab or line end in it a blank), a number or value with every digit of the double (so that
// a spreadsheet reads the number), "-" for a minus, an undefined one empty, an interval as
// rendered. A cell spanning columns is followed by an empty field for each column it covers.
QString TableTabSeparated(const Table& table);

// Both renderings on one clipboard item.
std::unique_ptr<QMimeData> TableMimeData(const Table& table);

// The tables as HTML, one after the other, and a tab-separated text of the caller's own (a window
// keeps the text it has always copied) on one clipboard item.
std::unique_ptr<QMimeData> TablesMimeData(const std::vector<Table>& tables, const QString& text);

} // namespace alphacalc
