#include "stats/observation_matrix.h"

#include <algorithm>

#include "stats/large_memory.h"

namespace alphacalc {

namespace {

// The distinct values each storage of codes can name, and the slots that find them (twice as
// many, so that a search passes few occupied slots).
constexpr std::size_t kCodes8 = 256;
constexpr std::size_t kCodes16 = 65536;

} // namespace

ObservationMatrix::ObservationMatrix(int rows, int cols)
    : m_rows(std::max(rows, 0)), m_cols(std::max(cols, 0)),
      m_cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols)), m_slots(2 * kCodes8),
      m_codes8(new std::uint8_t[m_cells]) {
  AdviseHugePages(m_codes8.get(), m_cells);
}

void ObservationMatrix::AppendSlowly(long double value) {
  if (m_storage != Storage::Values && Find(value).code == 0 &&
      m_distinct.size() == (m_storage == Storage::Codes8 ? kCodes8 : kCodes16)) {
    Widen();
  }
  if (m_storage == Storage::Values) {
    m_values[m_count++] = value;
    return;
  }
  const Slot& found = Find(value);
  std::uint32_t code = found.code;
  if (code == 0) {
    Slot& slot = m_slots[static_cast<std::size_t>(&found - m_slots.data())];
    std::uint16_t exponent;
    Bits(value, slot.mantissa, exponent);
    slot.exponent = exponent;
    m_distinct.push_back(value);
    code = slot.code = static_cast<std::uint32_t>(m_distinct.size());
  }
  if (m_storage == Storage::Codes8) {
    m_codes8[m_count++] = static_cast<std::uint8_t>(code - 1);
  } else {
    m_codes16[m_count++] = static_cast<std::uint16_t>(code - 1);
  }
}

void ObservationMatrix::Widen() {
  if (m_storage == Storage::Codes8) {
    m_codes16.reset(new std::uint16_t[m_cells]);
    AdviseHugePages(m_codes16.get(), m_cells * sizeof(std::uint16_t));
    std::copy(m_codes8.get(), m_codes8.get() + m_count, m_codes16.get());
    m_codes8.reset();
    // Rehash into room for the wider codes.
    std::vector<Slot> slots(2 * kCodes16);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
      if (slot.code == 0) continue;
      std::size_t at = Hash(slot.mantissa, static_cast<std::uint16_t>(slot.exponent)) & mask;
      while (slots[at].code != 0)
        at = (at + 1) & mask;
      slots[at] = slot;
    }
    m_slots = std::move(slots);
    m_storage = Storage::Codes16;
    return;
  }
  m_values.reset(new long double[m_cells]);
  AdviseHugePages(m_values.get(), m_cells * sizeof(long double));
  for (std::size_t index = 0; index < m_count; ++index)
    m_values[index] = m_distinct[m_codes16[index]];
  m_codes16.reset();
  m_distinct = std::vector<long double>();
  m_slots = std::vector<Slot>();
  m_storage = Storage::Values;
}

} // namespace alphacalc
