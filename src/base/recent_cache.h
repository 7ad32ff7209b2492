#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/long_double_bits.h"

// Survey data repeats a handful of values (answers 1 to 7, a few decimals, the same short texts)
// millions of times, so the readers and writers keep what they made of the values met last (a
// number parsed, a rendering, a field) instead of making it again: a small direct-mapped table,
// one entry per slot, where a new key simply replaces the one in its slot. This is the one place
// that reason is told; the users of RecentCache name what they keep.
namespace alphacalc {

// The key of an extended real, with up to 48 bits more (a separator) above its sign and exponent:
// two whole words made in registers. A key stored in smaller pieces and read back a word at a time
// (to hash and compare it) stalls the processor's store forwarding on every look-up, which costs
// a look-up that hits about as much again.
struct RealKey {
  std::uint64_t significand;
  std::uint64_t signAndExponentAndMore;
};

inline RealKey RealKeyOf(long double value, std::uint64_t more = 0) {
  const LongDoubleBits bits = BitsOf(value);
  return {bits.significand, std::uint64_t{bits.signAndExponent} | more << 16};
}

// Key: a trivially copyable value of 8 or 16 bytes without padding, compared and hashed by its
// bytes. Value: what is kept for it. 2^Bits entries.
template <typename Key, typename Value, int Bits> class RecentCache {
  static_assert(std::is_trivially_copyable_v<Key> && std::has_unique_object_representations_v<Key>);
  static_assert(sizeof(Key) == 8 || sizeof(Key) == 16);

 public:
  // The value kept for key, or make()'s, which is then kept for it. When make throws, nothing is
  // kept: a key whose making fails fails each time.
  template <typename Make> const Value& Get(const Key& key, Make&& make) {
    Entry& entry = m_entries[Slot(key)];
    if (!entry.used || std::memcmp(&entry.key, &key, sizeof key) != 0) {
      entry.value = make();
      entry.key = key;
      entry.used = true;
    }
    return entry.value;
  }

 private:
  static std::size_t Slot(const Key& key) {
    std::uint64_t words[sizeof(Key) / 8];
    std::memcpy(words, &key, sizeof key);
    std::uint64_t hash = words[0];
    // The second word turned so that its low bits (an extended real's exponent) meet the first
    // word's high bits, which vary least.
    if constexpr (sizeof(Key) == 16) hash ^= std::rotr(words[1], 16);
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
  }

  struct Entry {
    Key key{};
    Value value{};
    bool used = false;
  };
  std::array<Entry, std::size_t{1} << Bits> m_entries{};
};

} // namespace alphacalc
