#include "worksheet/cell_numbers.h"

#include <algorithm>
#include <cstddef>

#include "textio/errors.h"
#include "worksheet/calculation.h"

namespace alphacalc {

namespace {

bool Blank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

std::size_t SlotOf(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56);
}

} // namespace

ObservationCells::ObservationCells(const TextSettings& settings, ObservationMatrix& x, int k, bool skipBlanks)
    : m_x(x), m_numbers(settings), m_skipBlanks(skipBlanks), m_keys(static_cast<std::size_t>(std::max(k, 0))),
      m_values(m_keys.size()), m_codes(m_keys.size()) {}

// What cell (j, i + 1) gives: blank, or its number and the number's code.
void ObservationCells::Make(const Worksheet& sheet, int i, int j, Kept& kept) {
  CellBuffer buffer;
  const QStringView text = sheet.CellView(j, i + 1, buffer);
  kept.blank = Blank(text);
  if (kept.blank && m_skipBlanks) return;
  try {
    kept.value = m_numbers.Convert(text);
  } catch (const ConversionError&) {
    // The user is told which cell, in the program's own words, with the text as it stands.
    throw DataError(i, j, sheet.Cells(j, i + 1));
  }
  kept.code = m_x.Intern(kept.value);
}

bool ObservationCells::Convert(const Worksheet& sheet, int i) {
  const std::size_t k = m_keys.size();
  sheet.TextKeys(1, i + 1, static_cast<int>(k), m_keys.data());
  bool complete = true;
  for (std::size_t j = 0; j < k; ++j) {
    const std::uint64_t key = m_keys[j];
    Kept other;
    Kept* kept = &other;
    if (key != 0) {
      kept = &m_kept[SlotOf(key)];
      if (kept->key != key) {
        kept->key = 0;
        Make(sheet, i, static_cast<int>(j) + 1, *kept);
        kept->key = key;
      }
    } else {
      Make(sheet, i, static_cast<int>(j) + 1, other);
    }
    if (kept->blank && m_skipBlanks) {
      complete = false;
      continue;
    }
    m_values[j] = kept->value;
    m_codes[j] = kept->code;
  }
  return complete;
}

void ObservationCells::Append() {
  if (m_x.storage() == ObservationMatrix::Storage::Values) {
    for (const long double value : m_values)
      m_x.Append(value);
  } else {
    for (const std::uint32_t code : m_codes)
      m_x.AppendCode(code);
  }
}

} // namespace alphacalc
