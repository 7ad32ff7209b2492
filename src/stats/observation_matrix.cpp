/*
 * Gives each new distinct value a code and moves the cells to wider storage when the codes run
 * out. Append falls back to AppendSlowly, which asks Intern for the code; Intern calls Widen at
 * the 257th and the 65,537th distinct value. Storage only ever widens, and codes already given
 * keep their number until the values themselves are stored.
 */
#include "stats/observation_matrix.h"

#include <algorithm>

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
      m_codes8(m_cells) {}

void ObservationMatrix::AppendSlowly(long double value) {
  const std::uint32_t code = Intern(value);
  // Tested only after Intern, which may just have switched the storage to Values.
  if (m_storage == Storage::Values) {
    m_values[m_count++] = value;
  } else {
    AppendCode(code);
  }
}

std::uint32_t ObservationMatrix::Intern(long double value) {
  if (m_storage == Storage::Values) return 0;
  const Slot* found = &Find(value);
  if (found->code == 0) {
    if (m_distinct.size() == (m_storage == Storage::Codes8 ? kCodes8 : kCodes16)) {
      Widen();
      if (m_storage == Storage::Values) return 0;
      // Widen has replaced m_slots, so the old pointer dangles and the slot must be looked up
      // again.
      found = &Find(value);
    }
    Slot& slot = m_slots[static_cast<std::size_t>(found - m_slots.data())];
    const LongDoubleBits bits = BitsOf(value);
    slot.mantissa = bits.significand;
    slot.exponent = bits.signAndExponent;
    m_distinct.push_back(value);
    // The size after the push is the index + 1, as 0 marks an empty slot: the 257th value gets 257
    // and Intern returns 256.
    slot.code = static_cast<std::uint32_t>(m_distinct.size());
  }
  return found->code - 1;
}

void ObservationMatrix::Widen() {
  if (m_storage == Storage::Codes8) {
    m_codes16 = LargeArray<std::uint16_t>(m_cells);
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
  m_values = LargeArray<long double>(m_cells);
  // Decoded while m_codes16 and m_distinct still exist; both are released below.
  for (std::size_t index = 0; index < m_count; ++index)
    m_values[index] = m_distinct[m_codes16[index]];
  m_codes16.reset();
  m_distinct = std::vector<long double>();
  m_slots = std::vector<Slot>();
  m_storage = Storage::Values;
}

} // namespace alphacalc
