#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "stats/observation_matrix.h"
#include "stats/real_matrix.h"

// Tiles of deviations: a few rows of observations at a time, each value less its variable's
// offset, laid out row after row for the kernels of stats/moment_sums.cpp, formed in the way that
// suits each storage kind of the data. For the files of stats only (not staged for other
// libraries).
namespace alphacalc::deviation_tiles {

// An extended real as the sum of two doubles, when it is one: hi is the value rounded to double,
// lo the rest, which has at most 12 significant bits. Loading the two and adding them gives the
// value back exactly, in a few cheap operations, where loading a 10-byte real costs many.
struct Split {
  double hi;
  double lo;
};

inline bool SplitExactly(long double value, Split& split) {
  split.hi = static_cast<double>(value);
  split.lo = static_cast<double>(value - static_cast<long double>(split.hi));
  const long double back = static_cast<long double>(split.hi) + static_cast<long double>(split.lo);
  // Not so beyond the range of double, below its normal numbers, and for -0 (which comes back +0).
  return std::memcmp(&back, &value, 10) == 0;
}

inline long double Load(long double value) {
  return value;
}
inline long double Load(const Split& split) {
  return static_cast<long double>(split.hi) + static_cast<long double>(split.lo);
}

// The deviations x(i, j) - offset(j) of a tile of observations, row after row, computed from a
// function value(i, j) of 0-based indices.
template <typename Value> class ComputedTiles {
 public:
  ComputedTiles(Value value, const std::vector<long double>& offsets) : m_value(value), m_offsets(offsets) {}

  bool Fill(std::size_t first, std::size_t rows, Split* out) const {
    const std::size_t vars = m_offsets.size();
    for (std::size_t t = 0; t < rows; ++t) {
      for (std::size_t j = 0; j < vars; ++j) {
        if (!SplitExactly(m_value(first + t, j) - m_offsets[j], out[t * vars + j])) return false;
      }
    }
    return true;
  }
  void Fill(std::size_t first, std::size_t rows, long double* out) const {
    const std::size_t vars = m_offsets.size();
    for (std::size_t t = 0; t < rows; ++t) {
      for (std::size_t j = 0; j < vars; ++j)
        out[t * vars + j] = m_value(first + t, j) - m_offsets[j];
    }
  }

 private:
  Value m_value;
  const std::vector<long double>& m_offsets;
};

// The same deviations of a matrix of codes: each variable has its table of distinct value minus
// offset, formed once, and a tile is filled from the tables.
template <typename Code> class CodedTiles {
 public:
  CodedTiles(const Code* codes, const std::vector<long double>& distinct,
             const std::vector<long double>& offsets)
      : m_codes(codes), m_vars(offsets.size()), m_size(distinct.size()), m_deviations(m_vars * m_size),
        m_splits(m_vars * m_size) {
    for (std::size_t j = 0; j < m_vars; ++j) {
      for (std::size_t c = 0; c < m_size; ++c) {
        const long double deviation = distinct[c] - offsets[j];
        m_deviations[j * m_size + c] = deviation;
        m_split = SplitExactly(deviation, m_splits[j * m_size + c]) && m_split;
      }
    }
  }

  bool Fill(std::size_t first, std::size_t rows, Split* out) const {
    if (!m_split) return false;
    Copy(first, rows, m_splits.data(), out);
    return true;
  }
  void Fill(std::size_t first, std::size_t rows, long double* out) const {
    Copy(first, rows, m_deviations.data(), out);
  }

 private:
  template <typename Cell>
  void Copy(std::size_t first, std::size_t rows, const Cell* tables, Cell* out) const {
    const Code* codes = m_codes + first * m_vars;
    for (std::size_t t = 0; t < rows; ++t, codes += m_vars, out += m_vars) {
      for (std::size_t j = 0; j < m_vars; ++j)
        out[j] = tables[j * m_size + codes[j]];
    }
  }

  const Code* m_codes;
  std::size_t m_vars;
  std::size_t m_size;
  std::vector<long double> m_deviations;
  std::vector<Split> m_splits;
  bool m_split = true;
};

// Tables of codes are worth forming while they stay small beside the data.
inline constexpr std::size_t kLargestTables = std::size_t{1} << 16;

// Calls work(tiles) with the tiles of x's deviations from offsets.
template <typename Work>
void WithTiles(const ObservationMatrix& x, const std::vector<long double>& offsets, Work work) {
  const std::size_t vars = offsets.size();
  x.VisitCells([&](const auto& cells) {
    using Cells = std::decay_t<decltype(cells)>;
    if constexpr (std::is_same_v<Cells, ObservationMatrix::ValueCells>) {
      const long double* values = cells.values;
      work(ComputedTiles([values, vars](std::size_t i, std::size_t j) { return values[i * vars + j]; },
                         offsets));
    } else if (vars * cells.distinct.size() <= kLargestTables) {
      work(CodedTiles<typename Cells::Code>(cells.codes, cells.distinct, offsets));
    } else {
      const auto* codes = cells.codes;
      const std::vector<long double>& distinct = cells.distinct;
      work(ComputedTiles(
          [codes, &distinct, vars](std::size_t i, std::size_t j) { return distinct[codes[i * vars + j]]; },
          offsets));
    }
  });
}

template <typename Work>
void WithTiles(const RealMatrix& x, const std::vector<long double>& offsets, Work work) {
  work(ComputedTiles([&x](std::size_t i, std::size_t j) { return x.Row(static_cast<int>(i) + 1)[j]; },
                     offsets));
}

} // namespace alphacalc::deviation_tiles
