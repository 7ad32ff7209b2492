#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace alphacalc {

// Something made from a cell's text (its number, its field), kept for the texts met last under
// the worksheet's TextKey, so that a survey's handful of repeated answers is worked on once each.
// Direct-mapped: a text met again after another took its place is made again.
template <typename Value> class CellKeyCache {
 public:
  CellKeyCache() : m_entries(std::size_t{1} << kBits) {}

  // The value kept for key (nonzero), or null.
  const Value* Find(std::uint64_t key) const {
    const Entry& entry = m_entries[Slot(key)];
    return entry.key == key ? &entry.value : nullptr;
  }
  const Value& Put(std::uint64_t key, Value value) {
    Entry& entry = m_entries[Slot(key)];
    entry.key = key;
    entry.value = std::move(value);
    return entry.value;
  }

 private:
  static constexpr int kBits = 8;
  static std::size_t Slot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits));
  }
  struct Entry {
    std::uint64_t key = 0; // 0: unused
    Value value{};
  };
  std::vector<Entry> m_entries;
};

} // namespace alphacalc
