#pragma once

#include <cstdint>
#include <string>

// The fixed-width number fields of the reports, as TextFile writes them: ASCII, "." as the decimal
// separator, blanks in front.
namespace alphacalc {

// The field WriteInt writes: the decimal integer, blanks in front up to width.
std::string IntegerField(std::int32_t value, int width);

// The field WriteReal writes: fixed point with "." and decimals places, blanks in front up to
// width; magnitudes of 2^120 and above in the scientific form.
std::string RealField(long double value, int width, int decimals);

} // namespace alphacalc
