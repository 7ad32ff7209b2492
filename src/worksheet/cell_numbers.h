#pragma once

#include <cstdint>
#include <vector>

#include <QStringView>

#include "base/recent_cache.h"
#include "stats/observation_matrix.h"
#include "textio/code_page.h"
#include "textio/number_text.h"
#include "worksheet/worksheet.h"

// What every conversion of the worksheet's value cells to numbers shares: the cache of the
// numbers of short texts, the cells of an observation as the data matrix's, and the memory check
// made before the matrices are sized.
namespace alphacalc {

// The numbers of the short texts met last are kept (a RecentCache), so a text already converted
// is given CellToNumber's number again without being parsed again. A text that is no number is
// never kept: it fails each time.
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
};

// The value cells of the worksheet, an observation at a time, as the cells of a calculation's
// data matrix. The short texts (TextKey) are converted once each: the number, whether the text is
// blank and the code the matrix gives the number are kept for the text, so that a survey's
// millions of repetitions cost a look-up each, and the cell's text is never read out.
class ObservationCells {
 public:
  // The matrix x of k variables, which must outlive the object. With skipBlanks, a blank cell (no
  // unit above U+0020) is not converted, and its observation is incomplete.
  ObservationCells(const TextSettings& settings, ObservationMatrix& x, int k, bool skipBlanks);
  // The same for the variables of the given columns (1 = the first variable), in that order: the
  // matrix's variable j is column columns[j - 1].
  ObservationCells(const TextSettings& settings, ObservationMatrix& x, std::vector<int> columns,
                   bool skipBlanks);

  // The answers' declared range: a number below min or above max is outside (Outside), and with
  // asBlank it is handled as a blank cell is: skipped when blanks are, else the DataError of its
  // cell (as a blank cell's conversion raises). Declared before the first Convert.
  void DeclareRange(long double min, long double max, bool asBlank);

  // Converts the cells of observation i (row i + 1) of the variables, each with CellNumbers; false
  // when one was a blank that is skipped (the others are converted all the same). The first cell
  // that is no number raises DataError(i, its column, its text).
  bool Convert(const Worksheet& sheet, int i);
  // Appends the observation converted last to the matrix.
  void Append();
  // The observation converted last: the number of variable j (0-based), whether its cell was a
  // blank that was skipped (whose number is then unspecified) or skipped as outside the declared
  // range (its number given), and whether its number is outside that range.
  long double Value(std::size_t j) const { return m_values[j]; }
  bool Skipped(std::size_t j) const { return m_skipped[j] != 0; }
  bool Outside(std::size_t j) const { return m_outside[j] != 0; }

 private:
  struct Kept {
    long double value = 0.0L;
    std::uint32_t code = 0;
    bool blank = false;
    bool outside = false;
  };
  Kept Make(const Worksheet& sheet, int i, int j);

  ObservationMatrix& m_x;
  CellNumbers m_numbers;
  bool m_skipBlanks;
  bool m_ranged = false;
  long double m_min = 0;
  long double m_max = 0;
  bool m_outsideAsBlank = false;
  // The columns of the variables; empty when they are 1 to k. Columns side by side have their
  // keys read together.
  std::vector<int> m_columns;
  bool m_contiguous = false;
  std::vector<std::uint64_t> m_keys;
  std::vector<long double> m_values;
  std::vector<std::uint32_t> m_codes;
  std::vector<char> m_skipped;
  std::vector<char> m_outside;
  RecentCache<std::uint64_t, Kept, 8> m_kept;
};

// The machine's physical memory in bytes (0 when the system does not tell).
long double PhysicalMemory();

// Raises std::bad_alloc, before anything is allocated, when the matrices of a calculation of N
// observations of k variables would exceed the machine's physical memory.
void RequireRoomForCalculation(int N, int k);

} // namespace alphacalc
