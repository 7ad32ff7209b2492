#pragma once

#include <cstdint>

#include <QStringView>

#include "textio/code_page.h"
#include "textio/number_text.h"
#include "textio/recent_cache.h"
#include "worksheet/worksheet.h"

// What every conversion of the worksheet's value cells to numbers shares: the cache of the
// numbers of short texts, and the memory check made before the matrices are sized.
namespace alphacalc {

// A survey repeats a handful of texts ("1" to "5", "3.5") millions of times. The numbers of the
// short texts met last are kept, so a text already converted is given CellToNumber's number again
// without being parsed again. A text that is no number is never kept: it fails each time.
class CellNumbers {
 public:
  explicit CellNumbers(const TextSettings& settings) : m_settings(settings) {}

  long double Convert(QStringView text) {
    const qsizetype size = text.size();
    if (size > kLongestKept) return Parse(text);
    Key key{};
    for (qsizetype i = 0; i < size; ++i)
      key.units[i] = text.utf16()[i];
    key.size = static_cast<char16_t>(size);
    return m_kept.Get(key, [&] { return Parse(text); });
  }

  // The number of the worksheet's cell (col, row). A short text is first looked up under the
  // worksheet's TextKey, which needs neither the text nor its units read out of the store.
  long double Convert(const Worksheet& sheet, int col, int row, CellBuffer& buffer) {
    const std::uint64_t key = sheet.TextKey(col, row);
    if (key == 0) return Convert(sheet.CellView(col, row, buffer));
    return m_keyed.Get(key, [&] { return Convert(sheet.CellView(col, row, buffer)); });
  }

 private:
  static constexpr qsizetype kLongestKept = 7;
  struct Key {
    char16_t units[kLongestKept];
    char16_t size;
  };

  long double Parse(QStringView text) const {
    return CellToNumber(text, m_settings.decimalSeparator, m_settings.codePage);
  }

  const TextSettings& m_settings;
  RecentCache<Key, long double, 6> m_kept;
  RecentCache<std::uint64_t, long double, 8> m_keyed;
};

// Raises std::bad_alloc, before anything is allocated, when the matrices of a calculation of N
// observations of k variables would exceed the machine's physical memory.
void RequireRoomForCalculation(int N, int k);

} // namespace alphacalc
