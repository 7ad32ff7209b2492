#pragma once

#include <QChar>
#include <QString>

#include "textio/number_fields.h"
#include "textio/number_parsing.h"

// Numbers as text: the worksheet's renderings here; the fields of the reports in number_fields.h,
// a cell's text and the number tokens of input files as numbers in number_parsing.h. Every
// function takes its decimal separator and code page as arguments, and none depends on the C
// library's locale: number tokens and report fields always use ".".
namespace alphacalc {

// General form, 9 significant digits: "0.333333333", "1E9", "5E-5", "-2.5".
QString FormatGeneral(long double value, QChar decimalSeparator);

// Fixed form with 7 decimals and at most 12 significant digits: "0.3333333", "123456789013.0000000";
// more than 12 integer digits give the scientific form of FormatGeneral ("1E12").
QString FormatFixed(long double value, QChar decimalSeparator);

// The text with blanks put in front until it is width characters (UTF-16 units) long.
QString RightJustify(const QString& text, int width);

} // namespace alphacalc
