#pragma once

#include <QString>

#include "reliability/note.h"

namespace alphacalc {

// The words of a note of the reliability figures, as every output of the item analysis shows it
// (the text, JSON, CSV and workbook reports, the window): Japanese, or the language of the
// translator installed (QCoreApplication::translate, context "alphacalc::Notes"). A standardized
// note says so ("標準化した行列が…").
QString NoteWords(const Note& note);

} // namespace alphacalc
