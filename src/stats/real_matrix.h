#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace alphacalc {

// Every number the system reads, stores or computes is an x87 extended real: 64-bit significand,
// 15-bit exponent, round to nearest at full precision. The digits of the reports depend on it.
static_assert(std::numeric_limits<long double>::digits == 64,
              "alphacalc needs long double to be the 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384);

// A vector of extended reals indexed from 1 to Size().
class RealVector {
 public:
  RealVector() = default;
  explicit RealVector(int size) : m_values(static_cast<std::size_t>(size > 0 ? size : 0)) {}

  int Size() const { return static_cast<int>(m_values.size()); }
  long double& operator()(int i) { return m_values[static_cast<std::size_t>(i - 1)]; }
  long double operator()(int i) const { return m_values[static_cast<std::size_t>(i - 1)]; }

 private:
  std::vector<long double> m_values;
};

// A matrix of extended reals, rows 1..Rows() and columns 1..Cols(), stored row by row.
class RealMatrix {
 public:
  RealMatrix() = default;
  RealMatrix(int rows, int cols)
      : m_rows(rows > 0 ? rows : 0), m_cols(cols > 0 ? cols : 0),
        m_values(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols)) {}

  int Rows() const { return m_rows; }
  int Cols() const { return m_cols; }

  long double& operator()(int i, int j) { return m_values[Offset(i, j)]; }
  long double operator()(int i, int j) const { return m_values[Offset(i, j)]; }

  // Row i as a plain array: Row(i)[j - 1] is element (i, j).
  long double* Row(int i) { return m_values.data() + Offset(i, 1); }
  const long double* Row(int i) const { return m_values.data() + Offset(i, 1); }

 private:
  std::size_t Offset(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m_cols) +
           static_cast<std::size_t>(j - 1);
  }

  int m_rows = 0;
  int m_cols = 0;
  std::vector<long double> m_values;
};

} // namespace alphacalc
