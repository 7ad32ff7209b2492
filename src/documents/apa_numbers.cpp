/*
 * Turns doubles into the text a paper shows. The public functions that take a number of decimals
 * pass through Rendered, which settles the special values, formats the magnitude without a sign
 * and only then decides on the sign. ApaPValue and ApaChiSquare build on these, while ApaPercent
 * formats on its own.
 */
#include "documents/apa_numbers.h"

#include <charconv>
#include <cmath>

namespace alphacalc {

namespace {

constexpr char16_t kMinus = u'\u2212';

// The digits of |value| to `digits` decimals, and whether the rounded value is zero.
QString FixedMagnitude(double magnitude, int digits, bool& zero) {
  // The largest double has 309 digits before the point, so 400 characters hold a finite value with
  // up to 90 decimals.
  char text[400];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, digits < 0 ? 0 : digits);
  QString rendered = QString::fromLatin1(text, static_cast<qsizetype>(end.ptr - text));
  zero = true;
  // Zero is judged on the rounded text: −0.004 to 2 decimals gives "0.00" and so loses its sign.
  for (const QChar c : rendered) {
    if (c != u'0' && c != u'.') zero = false;
  }
  return rendered;
}

QString Rendered(double value, int digits, bool bounded) {
  if (std::isnan(value)) return QStringLiteral("\u2014");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("\u2212\u221e") : QStringLiteral("\u221e");
  bool zero = false;
  QString magnitude = FixedMagnitude(std::fabs(value), digits, zero);
  // This comes before the sign is prepended, because the test looks at the start of the text.
  // "1.00" stays whole, and so does a "0" without decimals.
  if (bounded && magnitude.startsWith(u"0.")) magnitude.remove(0, 1);
  if (std::signbit(value) && !zero) magnitude.prepend(QChar(kMinus));
  return magnitude;
}

} // namespace

QString ApaNumber(double value, int digits) {
  return Rendered(value, digits, false);
}

QString ApaBounded(double value, int digits) {
  return Rendered(value, digits, true);
}

QString ApaInterval(double lower, double upper, int digits, bool bounded) {
  return u'[' + Rendered(lower, digits, bounded) + QStringLiteral(", ") + Rendered(upper, digits, bounded) +
         u']';
}

QString ApaChiSquare(int degreesOfFreedom, double value) {
  return QStringLiteral("\u03c7\u00b2(%1) = ").arg(degreesOfFreedom) + ApaNumber(value, 2);
}

QString ApaPercent(double level) {
  // The shortest text of the percentage rounded to 4 decimals: 95, 99.5, 97.5.
  const double percent = std::round(level * 100 * 10000) / 10000;
  char text[64];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, percent);
  return QString::fromLatin1(text, static_cast<qsizetype>(end.ptr - text)) + u'%';
}

Runs ApaPValue(double p) {
  Runs runs{{QStringLiteral("p"), true, false}};
  // The unrounded p is compared, so 0.0009996 reads "< .001" although it would round to .001. NaN
  // takes the other branch and gives "p = —".
  if (!std::isnan(p) && p < 0.001) {
    runs.push_back({QStringLiteral(" < .001"), false, false});
  } else {
    runs.push_back({QStringLiteral(" = ") + ApaBounded(p, 3), false, false});
  }
  return runs;
}

} // namespace alphacalc
