#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "reliability/note.h"

// The answers of respondents to the items of a scale, with gaps: answer(i, j) is respondent i's
// answer to item j (both 0-based), NaN where the respondent gave none. Every other value is a
// finite number; a reversed item arrives reversed. Kept row by row, as the data arrive.
namespace alphacalc {

class AnswerMatrix {
 public:
  static constexpr double kNoAnswer = std::numeric_limits<double>::quiet_NaN();

  AnswerMatrix() = default;
  AnswerMatrix(long long respondents, int items)
      : m_respondents(respondents), m_items(items),
        m_values(static_cast<std::size_t>(respondents) * static_cast<std::size_t>(items), kNoAnswer) {}
  // The values row by row (respondents x items of them).
  AnswerMatrix(long long respondents, int items, std::vector<double> values)
      : m_respondents(respondents), m_items(items), m_values(std::move(values)) {}

  long long Respondents() const { return m_respondents; }
  int Items() const { return m_items; }

  double operator()(long long i, int j) const { return m_values[Index(i, j)]; }
  double& operator()(long long i, int j) { return m_values[Index(i, j)]; }
  bool Answered(long long i, int j) const { return !std::isnan(m_values[Index(i, j)]); }
  // Respondent i's answers, item by item.
  const double* Row(long long i) const { return m_values.data() + Index(i, 0); }

 private:
  std::size_t Index(long long i, int j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_items) + static_cast<std::size_t>(j);
  }

  long long m_respondents = 0;
  int m_items = 0;
  std::vector<double> m_values;
};

// A note of the calculations on answers with gaps, its items given by their 0-based positions.
inline Note ItemsNote(NoteCode code, const std::vector<int>& items = {}) {
  std::vector<std::string> positions;
  for (const int item : items)
    positions.push_back(std::to_string(item));
  return Note(code, false, std::move(positions));
}

} // namespace alphacalc
