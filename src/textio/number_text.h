#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QChar>
#include <QString>
#include <QStringView>

#include "textio/code_page.h"

// Numbers as text: the worksheet's renderings, a cell's text as a number, the fields of the
// reports and the number tokens of input files. Every function takes its decimal separator and
// code page as arguments, and none depends on the C library's locale: number tokens and report
// fields always use ".".
namespace alphacalc {

// General form, 9 significant digits: "0.333333333", "1E9", "5E-5", "-2.5".
QString FormatGeneral(long double value, QChar decimalSeparator);

// Fixed form with 7 decimals and at most 12 significant digits: "0.3333333", "123456789013.0000000";
// more than 12 integer digits give the scientific form of FormatGeneral ("1E12").
QString FormatFixed(long double value, QChar decimalSeparator);

// A cell's text as a number: blanks and control characters (U+0020 and below) trimmed from both
// ends, then [sign] digits [separator digits] [E [sign] digits] in the code page. Throws
// ConversionError naming the trimmed text when that is no number or beyond the extended range.
long double CellToNumber(const QString& text, QChar decimalSeparator, const CodePage& codePage);
// The same for a text held elsewhere (Worksheet::CellView), without building a QString.
long double CellToNumber(QStringView text, QChar decimalSeparator, const CodePage& codePage);

// The text with blanks put in front until it is width characters (UTF-16 units) long.
QString RightJustify(const QString& text, int width);

// The field WriteInt writes: the decimal integer, blanks in front up to width.
std::string IntegerField(std::int32_t value, int width);

// The field WriteReal writes: fixed point with "." and decimals places, blanks in front up to
// width; magnitudes of 2^120 and above in the scientific form.
std::string RealField(long double value, int width, int decimals);

// Number tokens as ReadInt and ReadReal take them (empty: the token is no number).
std::optional<std::int32_t> ParseIntToken(std::string_view token);
std::optional<long double> ParseRealToken(std::string_view token);

} // namespace alphacalc
