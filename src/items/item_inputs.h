#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "items/item_analysis.h"
#include "stats/observation_matrix.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The sources of an item analysis: the worksheet's raw data (all its columns or some), observations
// already converted into a data matrix, and a covariance-matrix file, each made into an
// ItemAnalysisInput and analysed.
namespace alphacalc {

enum class MissingData {
  // An empty cell, as any text that is no number, stops the analysis with the calculation's
  // DataError.
  Error,
  // Observations with an empty cell (nothing but blanks) are left out and counted as dropped; a
  // text that is no number still stops the analysis with DataError.
  Listwise,
  // Every answer kept: each covariance from the observations that answered both items, as R
  // psych's alpha() takes them (items/gap_analysis.h).
  Pairwise,
  // Every answer kept: the means and covariances by full-information maximum likelihood, omega
  // from the one-factor model fitted the same way, as lavaan's missing = "ml".
  Fiml,
};

// The worksheet's items: labels from row 1, values converted as the calculation converts them,
// observation by observation; missing decides what an empty cell does. The means and covariances
// are those of ComputeMeans and ComputeCovariances over the observations used. With a range in
// the request, the answers outside it are listed in the result and, with outOfRangeAsMissing, are
// empty cells to missing (listwise: their observations are left out; else the DataError of the
// cell); a reversed item is then reflected between the declared ends.
ItemAnalysis AnalyseWorksheet(const Worksheet& sheet, MissingData missing, long double level,
                              const TextSettings& settings, const ReliabilityRequest& request = {});
// The same for the variables of the given columns (1 = the first variable), in that order.
ItemAnalysis AnalyseWorksheetColumns(const Worksheet& sheet, const std::vector<int>& columns,
                                     MissingData missing, long double level, const TextSettings& settings,
                                     const ReliabilityRequest& request = {});

// Items keyed the other way (ReflectItems, item_analysis.h): each reversed item scores
// (max + min) - x between the ends, the largest and smallest value of the data analysed or the
// declared range; an answer outside them is counted as typed.
struct ItemReversal {
  // Per item, in the analysis's order; empty: none reversed.
  std::vector<bool> reversed;
  AnswerRange ends;
};

// The answers outside a declared range as a result lists them (ItemAnalysis's outOfRange and
// outOfRangeCount): added in the order of the data, the first kMostListedOutOfRange kept.
struct OutOfRangeAnswers {
  std::vector<OutOfRangeAnswer> listed;
  long long count = 0;

  void Add(int item, int observation, long double value) {
    if (count++ < kMostListedOutOfRange) listed.push_back({item, observation, value});
  }
  // Gives the result the range, the answers and what was done with them.
  void MoveInto(ItemAnalysis& result, const AnswerRange& range, bool asMissing);
};

// Each item's answers and empty cells, as the analysis counts them (ItemAnalysisInput's answers and
// empty): the analysed observations from the data matrix (a count per distinct value's code while
// the matrix keeps codes), the observations left out from their cells. The smallest and largest
// analysed value come along.
class AnswerCounts {
 public:
  // The items of the given columns (1 = the first variable), in that order.
  explicit AnswerCounts(std::vector<int> columns);

  // An answer outside the range counts as an empty cell (the analysis takes it as one). Before
  // the first AddLeftOut.
  void CountOutsideAsEmpty(const AnswerRange& range) { m_emptyOutside = range; }
  // Observation i, left out of the analysis: its answers and empty cells.
  void AddLeftOut(const Worksheet& sheet, int i, const TextSettings& settings);
  // The `used` observations of x, whose variables are the items; once, after every AddLeftOut.
  void AddAnalysed(const ObservationMatrix& x, int used);

  std::optional<std::pair<long double, long double>> Range() const { return m_range; }
  const std::vector<std::vector<std::pair<double, long long>>>& Answers() const { return m_answers; }
  const std::vector<long long>& Empty() const { return m_empty; }

 private:
  static std::size_t Count(int n) { return static_cast<std::size_t>(n > 0 ? n : 0); }
  void Include(long double value);

  int m_k;
  std::vector<int> m_columns;
  std::vector<std::map<double, long long>> m_left;
  std::vector<long long> m_empty;
  std::vector<std::vector<std::pair<double, long long>>> m_answers;
  std::optional<std::pair<long double, long double>> m_range;
  std::optional<AnswerRange> m_emptyOutside;
};

// The analysis of observations already converted: x holds `used` complete observations of its
// items (x.Cols() of them, labelled labels[j - 1]), `dropped` more were left out. The means and
// covariances are those of ComputeMeans and ComputeCovariances over x, then reversed as reversal says; the
// items reversed are marked so. The answers, when given, are those of the items as they are (AddAnalysed
// done), and are counted as analysed: reflection - x for a reversed item. Its parallel parts (the moments,
// the fits) run on `threads` threads (base/thread_count.h). With ordinal.wanted, the ordinal figures
// of the observations too (ordinal_analysis.h).
ItemAnalysis AnalyseObservations(const ObservationMatrix& x, int used, int dropped,
                                 std::vector<QString> labels, long double level,
                                 const ItemReversal& reversal = {}, const AnswerCounts* answers = nullptr,
                                 int threads = 1, const OrdinalRequest& ordinal = {});

// A covariance-matrix file, read as the covariance calculation reads it (labels "Var1", "Var2",
// ...). No mean is defined; the interval needs observations. A matrix holds no answers: the
// request's range is not read.
ItemAnalysis AnalyseCovarianceFile(const QString& path, std::optional<int> observations, long double level,
                                   const TextSettings& settings, const ReliabilityRequest& request = {});

} // namespace alphacalc
