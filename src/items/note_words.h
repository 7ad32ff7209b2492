#pragma once

#include <QString>

#include "reliability/note.h"

namespace alphacalc {

// The words of a note of the reliability figures, as every output of the item analysis shows it
// (the text, JSON, CSV and workbook reports, the window): Japanese, or the language of the
// translator installed (QCoreApplication::translate, context "alphacalc::Notes"). A standardized
// note says so ("標準化した行列が…").
QString NoteWords(const Note& note);

// The models an omega rests on, each named wherever an omega is shown: its words ("一因子モデル",
// "Schmid–Leiman (探索的)", "双因子モデル", "高次因子モデル", translated in the notes' context) and its
// key where a program reads ("one_factor", "schmid_leiman", "bifactor", "higher_order").
enum class OmegaModel { OneFactor, SchmidLeiman, Bifactor, HigherOrder };
QString ModelName(OmegaModel model);
const char* ModelKey(OmegaModel model);

} // namespace alphacalc
