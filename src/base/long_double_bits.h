#pragma once

#include <cstdint>
#include <cstring>

namespace alphacalc {

// The bits of an extended real: the 64-bit significand and the sign with the 15-bit exponent.
struct LongDoubleBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
};

inline LongDoubleBits BitsOf(long double value) {
  static_assert(sizeof(long double) >= 10, "an 80-bit extended real");
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  LongDoubleBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signAndExponent, bytes + 8, 2);
  return bits;
}

} // namespace alphacalc
