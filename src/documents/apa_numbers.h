#pragma once

#include <QString>

#include "documents/document.h"

// Numbers as the APA's Publication Manual (7th edition) writes them in a paper, in English and in
// Japanese alike: a minus sign (U+2212), a fixed number of decimals, no zero before the decimal
// point for a value that cannot exceed 1 in size (a correlation, a reliability, a proportion, a
// p value), intervals in brackets. The Japanese Psychological Association's manual writes its
// numbers the same way. The renderings round the double's exact value to the nearest (a tie to the
// even digit) and never depend on any locale.
namespace alphacalc {

// 86.70, −0.42, 1,234 is not grouped: 1234.00. A value that rounds to zero has no sign; a value
// that is not a number is an em dash ("—"), an infinite one "∞" or "−∞".
QString ApaNumber(double value, int digits);
// .74, −.05, 1.00: as ApaNumber without the zero before the decimal point.
QString ApaBounded(double value, int digits);
// [.73, .76], [−0.12, 3.40]: both ends rendered as ApaBounded (bounded) or ApaNumber.
QString ApaInterval(double lower, double upper, int digits, bool bounded);
// χ²(5) = 86.70: the statistic with its degrees of freedom, to 2 decimals.
QString ApaChiSquare(int degreesOfFreedom, double value);
// The level of an interval as a percentage: 95%, 90%, 99.5%.
QString ApaPercent(double level);
// p = .032, p < .001 (p in italics): 3 decimals, and below .001 only that it is.
Runs ApaPValue(double p);

} // namespace alphacalc
