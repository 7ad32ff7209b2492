#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QChar>
#include <QString>
#include <QStringView>

#include "textio/code_page.h"

// Texts as numbers: a worksheet cell's text (its decimal separator and code page as arguments) and
// the number tokens of input files ("." always). None depends on the C library's locale.
namespace alphacalc {

// A cell's text as a number: blanks and control characters (U+0020 and below) trimmed from both
// ends, then [sign] digits [separator digits] [E [sign] digits] in the code page. Throws
// ConversionError naming the trimmed text when that is no number or beyond the extended range.
long double CellToNumber(const QString& text, QChar decimalSeparator, const CodePage& codePage);
// The same for a text held elsewhere (Worksheet::CellView), without building a QString.
long double CellToNumber(QStringView text, QChar decimalSeparator, const CodePage& codePage);

// Number tokens as ReadInt and ReadReal take them (empty: the token is no number).
std::optional<std::int32_t> ParseIntToken(std::string_view token);
std::optional<long double> ParseRealToken(std::string_view token);

} // namespace alphacalc
