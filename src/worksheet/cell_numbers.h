#pragma once

#include <cstdint>
#include <cstring>

#include <QChar>
#include <QStringView>

#include "textio/code_page.h"
#include "textio/number_text.h"

// What every conversion of the worksheet's value cells to numbers shares: the cache of the
// numbers of short texts, and the memory check made before the matrices are sized.
namespace alphacalc {

// A survey repeats a handful of texts ("1" to "5", "3.5") millions of times. The numbers of the
// short texts met last are kept, so a text already converted is given CellToNumber's number again
// without being parsed again. A text that is no number is never kept: it fails each time.
class CellNumbers {
 public:
  CellNumbers(QChar decimalSeparator, const CodePage& codePage)
      : m_decimalSeparator(decimalSeparator), m_codePage(codePage) {}

  long double Convert(QStringView text) {
    const qsizetype size = text.size();
    if (size > kLongestKept) return CellToNumber(text, m_decimalSeparator, m_codePage);
    Key key{};
    for (qsizetype i = 0; i < size; ++i)
      key.units[i] = text.utf16()[i];
    key.size = static_cast<char16_t>(size);
    std::uint64_t words[2];
    std::memcpy(words, &key, sizeof words);
    Entry& entry = m_entries[((words[0] ^ (words[1] * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL) >> 58];
    if (entry.used && std::memcmp(&entry.key, &key, sizeof key) == 0) return entry.number;
    const long double number = CellToNumber(text, m_decimalSeparator, m_codePage);
    entry = Entry{key, number, true};
    return number;
  }

 private:
  static constexpr qsizetype kLongestKept = 7;
  struct Key {
    char16_t units[kLongestKept];
    char16_t size;
  };
  static_assert(sizeof(Key) == 2 * sizeof(std::uint64_t));
  struct Entry {
    Key key;
    long double number;
    bool used;
  };

  QChar m_decimalSeparator;
  const CodePage& m_codePage;
  Entry m_entries[64] = {};
};

// Raises std::bad_alloc, before anything is allocated, when the matrices of a calculation of N
// observations of k variables would exceed the machine's physical memory.
void RequireRoomForCalculation(int N, int k);

} // namespace alphacalc
