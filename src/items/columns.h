#pragma once

#include <QString>
#include <QStringView>

// Columns of the item and scale reports as a reader's fixed-pitch font shows them: a character the
// Japanese code page writes in two bytes (kanji, kana, the full-width forms, Greek letters, "—",
// "～") takes two columns, any other one; a character the code page lacks takes two when it lies
// among the wide characters of Unicode (East Asian Wide and Fullwidth), else one.
namespace alphacalc {

int DisplayWidth(QStringView text);

// The text with blanks in front up to `columns` display columns; a wider text as it is.
QString Justified(const QString& text, int columns);

} // namespace alphacalc
