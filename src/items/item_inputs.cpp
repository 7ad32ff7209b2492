/*
 * Turns worksheet columns, an already converted data matrix or a covariance file into an
 * ItemAnalysisInput and hands it to AnalyseItems. Worksheet observations are converted one at a
 * time: complete ones are appended to a compact matrix, the others only have their answers tallied
 * from the cells. Means are computed before the covariances, which take them as input. Pairwise
 * and FIML requests branch off to the gap analysis before any of this. The path for converted data
 * reflects reversed items itself and marks them afterwards, while the other two pass the request
 * on.
 */
#include "items/item_inputs.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "covariance/calc_from_cov.h"
#include "items/gap_analysis.h"
#include "stats/observation_matrix.h"
#include "stats/statistics.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

namespace {

// The `used` observations of x's k items, as the bootstrap and the ordinal figures take them.
Eigen::MatrixXd DataOf(const ObservationMatrix& x, int used, int k) {
  // Only the first `used` rows of x are filled, as x may have been made for more observations. x
  // counts from 1 and the Eigen matrix from 0.
  Eigen::MatrixXd data(used, k);
  for (int i = 1; i <= used; ++i) {
    for (int j = 1; j <= k; ++j)
      data(i - 1, j - 1) = static_cast<double>(x(i, j));
  }
  return data;
}

} // namespace

// m_k is declared first, so it takes the size before the vector is moved into m_columns.
AnswerCounts::AnswerCounts(std::vector<int> columns)
    : m_k(static_cast<int>(columns.size())), m_columns(std::move(columns)), m_left(Count(m_k)),
      m_empty(Count(m_k), 0) {}

// The data matrix never receives a left-out observation, so its cells are read from the sheet
// again. Observation i stands in row i + 1, below the labels in row 1.
void AnswerCounts::AddLeftOut(const Worksheet& sheet, int i, const TextSettings& settings) {
  for (int j = 1; j <= m_k; ++j) {
    const QString text = sheet.Cell(m_columns[Count(j - 1)], i + 1);
    // A cell without any character is blank too, since all_of holds for an empty sequence.
    const bool blank = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
    if (blank) {
      ++m_empty[Count(j - 1)];
      continue;
    }
    const long double value = CellToNumber(text, settings.decimalSeparator, settings.codePage);
    // Both ends belong to the range: with 1 to 5 declared, a 5 is tallied as an answer and a 6 as
    // an empty cell.
    if (m_emptyOutside && (value < m_emptyOutside->min || value > m_emptyOutside->max))
      ++m_empty[Count(j - 1)];
    else
      ++m_left[Count(j - 1)][static_cast<double>(value)];
  }
}

void OutOfRangeAnswers::MoveInto(ItemAnalysis& result, const AnswerRange& range, bool asMissing) {
  result.range = range;
  result.outOfRangeAsMissing = asMissing;
  result.outOfRange = std::move(listed);
  result.outOfRangeCount = count;
}

void AnswerCounts::AddAnalysed(const ObservationMatrix& x, int used) {
  const std::size_t k = Count(m_k);
  const std::size_t cells = static_cast<std::size_t>(std::max(used, 0)) * k;
  m_answers.assign(k, {});
  // Cells lie observation by observation, k to each, so at % k is the item: with k = 3, cell 7
  // belongs to item 1 (0-based) of the third observation.
  x.VisitCells([&](const auto& stored) {
    if constexpr (std::is_same_v<std::decay_t<decltype(stored)>, ObservationMatrix::ValueCells>) {
      // Many distinct values: counted while an item has at most one more than is shown.
      std::vector<std::map<double, long long>> values(k);
      for (std::size_t at = 0; at < cells; ++at) {
        const long double value = stored.values[at];
        Include(value);
        std::map<double, long long>& item = values[at % k];
        // Once an item holds kMostCountedValues + 1 distinct values its tally stops, even for
        // values already present, so the counts are then partial. Include runs first, so the range
        // still covers every analysed value.
        if (item.size() <= static_cast<std::size_t>(kMostCountedValues)) ++item[static_cast<double>(value)];
      }
      for (std::size_t j = 0; j < k; ++j)
        m_answers[j].assign(values[j].begin(), values[j].end());
    } else {
      const std::vector<long double>& distinct = stored.distinct;
      // One row of counters per item: with 5 distinct values, code 2 of item 1 is slot 1 * 5 + 2 =
      // 7.
      std::vector<long long> tally(k * distinct.size(), 0);
      for (std::size_t at = 0; at < cells; ++at)
        ++tally[(at % k) * distinct.size() + stored.codes[at]];
      for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t code = 0; code < distinct.size(); ++code) {
          const long long count = tally[j * distinct.size() + code];
          // A value no analysed observation gave this item gets no entry and does not widen the
          // range on its account.
          if (count == 0) continue;
          Include(distinct[code]);
          m_answers[j].emplace_back(static_cast<double>(distinct[code]), count);
        }
      }
    }
  });
  // Left-out answers are appended as separate entries, so a value found in both parts appears
  // twice for the item. They do not touch the range, which describes analysed values only.
  for (std::size_t j = 0; j < k; ++j) {
    for (const auto& [value, count] : m_left[j])
      m_answers[j].emplace_back(value, count);
  }
}

void AnswerCounts::Include(long double value) {
  if (!m_range) {
    m_range = std::make_pair(value, value);
  } else {
    m_range->first = std::min(m_range->first, value);
    m_range->second = std::max(m_range->second, value);
  }
}

ItemAnalysis AnalyseObservations(const ObservationMatrix& x, int used, int dropped,
                                 std::vector<QString> labels, long double level, const ItemReversal& reversal,
                                 const AnswerCounts* answers, int threads, const OrdinalRequest& ordinal) {
  const int k = x.Cols();
  ItemAnalysisInput input;
  input.k = k;
  input.level = level;
  input.populationCovariances = true;
  input.labels = std::move(labels);
  input.observations = used;
  input.dropped = dropped;
  // request.reverse stays None: the reversal is applied below, before AnalyseItems sees the input.
  input.request.threads = threads;

  RealVector means(k);
  ComputeMeans(x, used, k, means, threads);
  input.covariances = RealMatrix(k, k);
  ComputeCovariances(x, means, used, k, input.covariances, threads);
  input.means = std::move(means);
  if (answers != nullptr) {
    input.answers = answers->Answers();
    input.empty = answers->Empty();
  }
  if (ordinal.wanted) {
    input.request.ordinal = ordinal;
    input.data = DataOf(x, used, k);
  }
  input.range = std::make_pair(reversal.ends.min, reversal.ends.max);
  // Changes the input in place, so covariances, means, answers, data and range must all be set by
  // now. Between ends 1 and 5, an answer of 2 becomes 4 and a mean of 2.5 becomes 3.5.
  ReflectItems(input, reversal.reversed);
  ItemAnalysis result = AnalyseItems(input);
  // The second bound covers an empty reversal, which marks nothing.
  for (std::size_t j = 0; j < result.items.size() && j < reversal.reversed.size(); ++j) {
    if (!reversal.reversed[j]) continue;
    ItemStatistics& item = result.items[j];
    item.reversed = true;
    result.reversed << item.label;
  }
  return result;
}

ItemAnalysis AnalyseWorksheet(const Worksheet& sheet, MissingData missing, long double level,
                              const TextSettings& settings, const ReliabilityRequest& request) {
  std::vector<int> columns;
  // Column 0 holds no variable: a sheet of 5 columns gives items 1 to 4.
  for (int j = 1; j < sheet.ColCount(); ++j)
    columns.push_back(j);
  return AnalyseWorksheetColumns(sheet, columns, missing, level, settings, request);
}

ItemAnalysis AnalyseWorksheetColumns(const Worksheet& sheet, const std::vector<int>& columns,
                                     MissingData missing, long double level, const TextSettings& settings,
                                     const ReliabilityRequest& request) {
  if (missing == MissingData::Pairwise || missing == MissingData::Fiml)
    return AnalyseWorksheetWithGaps(sheet, columns, missing, level, settings, request);
  const int k = static_cast<int>(columns.size());
  // Rows 0 and 1 hold no observation: 12 rows give 10 observations, in rows 2 to 11. A shorter
  // sheet gives 0, not a negative count.
  const int N = std::max(sheet.RowCount() - 2, 0);
  RequireRoomForCalculation(N, k);

  ItemAnalysisInput input;
  input.k = k;
  input.level = level;
  input.populationCovariances = true;
  input.request = request;
  for (const int j : columns)
    input.labels.push_back(sheet.Cell(j, 1));

  // The values go into the calculation's own compact data matrix, an observation at a time once
  // it is known to be complete; an observation with an empty cell is converted too (a cell that is
  // no number is an error wherever it stands) but left out, its answers still counted.
  ObservationMatrix x(N, k);
  ObservationCells cells(settings, x, columns, missing == MissingData::Listwise);
  AnswerCounts counts(columns);
  const std::optional<AnswerRange>& range = request.range;
  if (range) {
    cells.DeclareRange(range->min, range->max, request.outOfRangeAsMissing);
    if (request.outOfRangeAsMissing) counts.CountOutsideAsEmpty(*range);
  }
  OutOfRangeAnswers outside;
  int used = 0;
  for (int i = 1; i <= N; ++i) {
    const bool complete = cells.Convert(sheet, i);
    // Done before the completeness test, so answers outside the range are listed for left-out
    // observations too, under their worksheet number i.
    for (int j = 0; range && j < k; ++j) {
      if (cells.Outside(static_cast<std::size_t>(j)))
        outside.Add(j, i, cells.Value(static_cast<std::size_t>(j)));
    }
    if (!complete) {
      counts.AddLeftOut(sheet, i, settings);
      continue;
    }
    // Rows of x close up over left-out observations: if observation 3 is dropped, observation 4
    // becomes row 3.
    cells.Append();
    ++used;
  }
  input.observations = used;
  input.dropped = N - used;

  RealVector means(k);
  ComputeMeans(x, used, k, means, request.threads);
  input.covariances = RealMatrix(k, k);
  ComputeCovariances(x, means, used, k, input.covariances, request.threads);
  input.means = std::move(means);
  counts.AddAnalysed(x, used);
  // Declared ends win over observed ones. The observed range exists only after AddAnalysed and is
  // empty when no observation was used.
  input.range = range ? std::optional(std::make_pair(range->min, range->max)) : counts.Range();
  input.answers = counts.Answers();
  input.empty = counts.Empty();
  if (request.bootstrap > 0 || request.ordinal.wanted) {
    input.data = DataOf(x, used, k);
  }
  ItemAnalysis result = AnalyseItems(input);
  if (range) outside.MoveInto(result, *range, request.outOfRangeAsMissing);
  return result;
}

ItemAnalysis AnalyseCovarianceFile(const QString& path, std::optional<int> observations, long double level,
                                   const TextSettings& settings, const ReliabilityRequest& request) {
  // The matrix of any size: the item analysis has no window of 50 variables to fill.
  TextFile in(settings.codePage);
  in.OpenForReading(path);
  RealMatrix matrix = ReadCovarianceMatrixOfAnySize(in);
  in.CloseTextFile();

  // Means, answers and data stay unset, and populationCovariances stays false, so the covariances
  // are taken as given.
  ItemAnalysisInput input;
  input.k = matrix.Rows();
  input.level = level;
  input.request = request;
  input.observations = observations;
  input.covariances = std::move(matrix);
  // Labels to reverse in the request are matched against these names, so they must be given as
  // Var1, Var2 and so on.
  for (int j = 1; j <= input.k; ++j)
    input.labels.push_back(QStringLiteral("Var") + QString::number(j));
  return AnalyseItems(input);
}

} // namespace alphacalc
