#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/large_memory.h"
#include "base/long_double_bits.h"
#include "stats/real_matrix.h"

namespace alphacalc {

// The data matrix of a calculation: x(i, j) is variable j of observation i, i = 1..Rows() and
// j = 1..Cols(), each an extended real. Filled once, value by value in row order, then only read.
//
// The matrix keeps each distinct value once and each cell as its index among them (the values of
// a survey repeat; base/recent_cache.h tells how much): one byte a cell while there are at most
// 256 distinct values, two bytes up to 65,536, and the values themselves (16 bytes a cell) beyond
// that. Every value read back has the bits it was given. The cells are allocated, never zeroed:
// each is written once by Append before it is read.
class ObservationMatrix {
 public:
  enum class Storage { Codes8, Codes16, Values };

  ObservationMatrix() = default;
  // Room for rows × cols values, none of them written yet.
  ObservationMatrix(int rows, int cols);

  int Rows() const { return m_rows; }
  int Cols() const { return m_cols; }
  // The values written so far.
  std::size_t Count() const { return m_count; }

  // Writes the next cell in row order: x(1, 1), x(1, 2), ..., x(1, k), x(2, 1), ...
  void Append(long double value) {
    if (m_storage == Storage::Codes8) {
      const Slot& slot = Find(value);
      if (slot.code != 0) {
        m_codes8[m_count++] = static_cast<std::uint8_t>(slot.code - 1);
        return;
      }
    }
    AppendSlowly(value);
  }

  // The code that stands for value among the distinct values, the value added to them when it is
  // new (which may widen the storage): AppendCode(Intern(value)) appends value. A code stays good
  // while the matrix keeps codes; once storage() is Values there are none (Intern gives 0), and
  // values are appended with Append.
  std::uint32_t Intern(long double value);
  void AppendCode(std::uint32_t code) {
    if (m_storage == Storage::Codes8) {
      m_codes8[m_count++] = static_cast<std::uint8_t>(code);
    } else {
      m_codes16[m_count++] = static_cast<std::uint16_t>(code);
    }
  }

  long double operator()(int i, int j) const { return At(Index(i, j)); }

  // The storage the matrix has taken so far (for its tests and for measuring).
  Storage storage() const { return m_storage; }
  const std::vector<long double>& Distinct() const { return m_distinct; }

  // The cells as the matrix keeps them, in row order: codes[index] is the index among distinct of
  // cell number index, or values[index] is its value.
  template <typename C> struct CodedCells {
    using Code = C;
    const Code* codes;
    const std::vector<long double>& distinct;
  };
  struct ValueCells {
    const long double* values;
  };
  // Returns visit(cells), cells a CodedCells<std::uint8_t>, a CodedCells<std::uint16_t> or a
  // ValueCells: the one kind of loop over the cells a reader writes for each.
  template <typename Visit> decltype(auto) VisitCells(Visit&& visit) const {
    switch (m_storage) {
    case Storage::Codes8:
      return visit(CodedCells<std::uint8_t>{m_codes8.get(), m_distinct});
    case Storage::Codes16:
      return visit(CodedCells<std::uint16_t>{m_codes16.get(), m_distinct});
    case Storage::Values:
      break;
    }
    return visit(ValueCells{m_values.get()});
  }
  // Whether the cells are kept as codes, which AppendCode appends.
  bool KeepsCodes() const { return m_storage != Storage::Values; }

  // Cell number index (0-based, row order) as the distinct value it stands for, or the value.

  long double At(std::size_t index) const {
    switch (m_storage) {
    case Storage::Codes8:
      return m_distinct[m_codes8[index]];
    case Storage::Codes16:
      return m_distinct[m_codes16[index]];
    case Storage::Values:
      break;
    }
    return m_values[index];
  }

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m_cols) +
           static_cast<std::size_t>(j - 1);
  }

  struct Slot {
    std::uint64_t mantissa = 0;
    std::uint32_t exponent = 0; // the sign and the exponent
    std::uint32_t code = 0;     // 0: empty; the index among the distinct values + 1 otherwise
  };

  // The slot of value among the distinct values: its own, or the empty one where it would go.
  const Slot& Find(long double value) const {
    const LongDoubleBits bits = BitsOf(value);
    const std::uint64_t mantissa = bits.significand;
    const std::uint16_t exponent = bits.signAndExponent;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = Hash(mantissa, exponent) & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_slots[at];
      if (slot.code == 0 || (slot.mantissa == mantissa && slot.exponent == exponent)) return slot;
    }
  }
  static std::size_t Hash(std::uint64_t mantissa, std::uint16_t exponent) {
    return static_cast<std::size_t>(((mantissa ^ (std::uint64_t{exponent} << 48)) * 0x9E3779B97F4A7C15ULL) >>
                                    32);
  }
  void AppendSlowly(long double value);
  // Moves the cells written so far to the next wider storage.
  void Widen();

  int m_rows = 0;
  int m_cols = 0;
  std::size_t m_cells = 0;
  std::size_t m_count = 0;
  Storage m_storage = Storage::Codes8;
  std::vector<long double> m_distinct;
  std::vector<Slot> m_slots; // open addressing over m_distinct, a power of two in size
  LargeArray<std::uint8_t> m_codes8;
  LargeArray<std::uint16_t> m_codes16;
  LargeArray<long double> m_values;
};

} // namespace alphacalc
