/*
 * Writes the alpha line through a TextFile, which must be open for writing.
 */
#include "textio/report.h"

namespace alphacalc {

void WriteAlphaLine(TextFile& report, long double alpha) {
  report.EndLine();
  report.EndLine();
  report.WriteText(u"クロンバックのα係数 =");
  report.WriteReal(alpha, 9, 5);
  report.EndLine();
}

} // namespace alphacalc
