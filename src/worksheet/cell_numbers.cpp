#include "worksheet/cell_numbers.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <unistd.h>
#include <utility>

#include "textio/errors.h"
#include "worksheet/data_error.h"

namespace alphacalc {

namespace {

bool Blank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

long double PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<long double>(pages) * pageSize : 0.0L;
}

// The matrices of a calculation of N observations of k variables (the data, the covariances and
// the correlations, the means) grow with N k + 2 k^2. A worksheet of a few kilobytes can ask for
// more than the machine holds (20,000 variables want 12.8 GB), and zeroing that much would take
// all of its memory first; such a calculation is refused before anything is allocated, as a
// failed allocation is.
void RequireRoomForCalculation(int N, int k) {
  const long double n = std::max(N, 0);
  const long double variables = std::max(k, 0);
  const long double bytes = (n * variables + 2.0L * variables * variables + variables) * sizeof(long double);
  const long double memory = PhysicalMemory();
  if (memory > 0.0L && bytes > memory) throw std::bad_alloc();
}

ObservationCells::ObservationCells(const TextSettings& settings, ObservationMatrix& x, int k, bool skipBlanks)
    : m_x(x), m_numbers(settings), m_skipBlanks(skipBlanks), m_keys(static_cast<std::size_t>(std::max(k, 0))),
      m_values(m_keys.size()), m_codes(m_keys.size()), m_skipped(m_keys.size()), m_outside(m_keys.size()) {}

ObservationCells::ObservationCells(const TextSettings& settings, ObservationMatrix& x,
                                   std::vector<int> columns, bool skipBlanks)
    : ObservationCells(settings, x, static_cast<int>(columns.size()), skipBlanks) {
  m_columns = std::move(columns);
  m_contiguous = true;
  for (std::size_t j = 1; j < m_columns.size(); ++j)
    m_contiguous = m_contiguous && m_columns[j] == m_columns[j - 1] + 1;
}

void ObservationCells::DeclareRange(long double min, long double max, bool asBlank) {
  m_ranged = true;
  m_min = min;
  m_max = max;
  m_outsideAsBlank = asBlank;
}

// What cell (j, i + 1) gives: blank, or its number, whether it is outside the declared range and
// the number's code (none for a number that is skipped).
ObservationCells::Kept ObservationCells::Make(const Worksheet& sheet, int i, int j) {
  CellBuffer buffer;
  const QStringView text = sheet.CellView(j, i + 1, buffer);
  Kept kept;
  kept.blank = Blank(text);
  if (kept.blank && m_skipBlanks) return kept;
  try {
    kept.value = m_numbers.Convert(text);
  } catch (const ConversionError&) {
    // The user is told which cell, in the program's own words, with the text as it stands.
    throw DataError(i, j, sheet.Cell(j, i + 1));
  }
  kept.outside = m_ranged && (kept.value < m_min || kept.value > m_max);
  if (kept.outside && m_outsideAsBlank) {
    if (!m_skipBlanks) throw DataError(i, j, sheet.Cell(j, i + 1));
    return kept;
  }
  kept.code = m_x.Intern(kept.value);
  return kept;
}

bool ObservationCells::Convert(const Worksheet& sheet, int i) {
  const std::size_t k = m_keys.size();
  if (m_columns.empty() || m_contiguous) {
    sheet.TextKeys(m_columns.empty() ? 1 : m_columns.front(), i + 1, static_cast<int>(k), m_keys.data());
  } else {
    for (std::size_t j = 0; j < k; ++j)
      m_keys[j] = sheet.TextKey(m_columns[j], i + 1);
  }
  bool complete = true;
  for (std::size_t j = 0; j < k; ++j) {
    const std::uint64_t key = m_keys[j];
    const int column = m_columns.empty() ? static_cast<int>(j) + 1 : m_columns[j];
    const auto make = [&] { return Make(sheet, i, column); };
    Kept other;
    const Kept& kept = key != 0 ? m_kept.Get(key, make) : (other = make());
    m_skipped[j] = (kept.blank || (kept.outside && m_outsideAsBlank)) && m_skipBlanks;
    m_outside[j] = kept.outside;
    m_values[j] = kept.value;
    if (m_skipped[j]) {
      complete = false;
      continue;
    }
    m_codes[j] = kept.code;
  }
  return complete;
}

void ObservationCells::Append() {
  if (!m_x.KeepsCodes()) {
    for (const long double value : m_values)
      m_x.Append(value);
  } else {
    for (const std::uint32_t code : m_codes)
      m_x.AppendCode(code);
  }
}

} // namespace alphacalc
