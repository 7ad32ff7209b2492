/*
 * Analyses answers with gaps by pairwise covariances or by full-information maximum likelihood.
 * Worksheet cells become an answer matrix, the chosen method turns that into a covariance matrix
 * and means, and AnalyseItems works out the closed forms and which items are reversed. If an item
 * is reversed, the answers are reflected and the method runs again. The method's own figures and
 * notes then replace those of AnalyseItems, and figures that need a complete matrix are cleared
 * where there is none. The bootstrap comes last, since it draws from the reflected answers and
 * adds its notes to the finished list.
 */
#include "items/gap_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "items/figures.h"
#include "reliability/bootstrap.h"
#include "reliability/fiml.h"
#include "reliability/pairwise.h"
#include "stats/observation_matrix.h"
#include "worksheet/calculation.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

namespace {

// For indexing vectors with int positions; j must not be negative, as it would wrap to a huge
// index.
std::size_t At(int j) {
  return static_cast<std::size_t>(j);
}

// What one method's run gives the item analysis.
struct MethodRun {
  ReliabilityAnalysis reliability;
  std::vector<Note> notes;
  // Rows the method counted; the remaining rows are reported as dropped.
  long long respondents = 0;
  std::vector<long long> answers;
  // Set by the pairwise method and left at 0 by FIML; patterns is the reverse.
  long long fewestPairs = 0;
  int patterns = 0;
  // Whether the covariance matrix may be used as a whole. When false, AnalyseAnswers feeds a
  // placeholder to the closed forms and clears what came of it.
  bool whole = false;
  // Tested for the pairwise matrix, whose entries rest on different sets of respondents and so
  // need not fit together; FIML leaves it true.
  bool semidefinite = true;
  // The matrix the closed forms rest on: covariances, their denominator N (FIML) or each pair's
  // count - 1 (pairwise), and the means.
  Eigen::MatrixXd covariance;
  // True when the covariances are divided by N; handed on to AnalyseItems with the matrix.
  bool population = false;
  // One for each item, empty where the item has no mean.
  std::vector<std::optional<double>> means;
  // Present for the pairwise method alone, and used later as the switch for taking its item
  // statistics.
  std::optional<PairwiseAnalysis> pairwise;
};

// True if a note reports an item, a pair or the whole data set without answers; FIML's matrix then
// does not count as whole even if the fit converged.
bool Lacks(const std::vector<Note>& notes) {
  return std::any_of(notes.begin(), notes.end(), [](const Note& note) {
    return note.code == NoteCode::PairNeverAnswered || note.code == NoteCode::ItemNeverAnswered ||
           note.code == NoteCode::NoRespondents;
  });
}

MethodRun Run(const AnswerMatrix& answers, MissingData missing, double level, bool ifDeleted, int threads) {
  MethodRun run;
  const int k = answers.Items();
  if (missing == MissingData::Pairwise) {
    PairwiseAnalysis analysis = AnalysePairwise(answers, PairwiseOptions{level, ifDeleted, threads});
    // A reference into analysis, so everything read through it must be copied before analysis is
    // moved into the run at the end of this branch.
    const PairwiseMoments& m = analysis.moments;
    run.reliability = analysis.reliability;
    run.notes = analysis.notes;
    run.respondents = m.respondents;
    run.answers = m.answers;
    run.fewestPairs = m.fewestPairs;
    run.whole = m.respondents > 0 && m.gaps.empty();
    run.semidefinite = analysis.positiveSemidefinite;
    run.covariance = m.covariance;
    run.means = m.means;
    run.pairwise = std::move(analysis);
  } else {
    FimlAnalysis analysis = AnalyseFiml(answers, FimlOptions{level, ifDeleted, threads});
    run.reliability = analysis.reliability;
    run.notes = analysis.notes;
    run.respondents = analysis.respondents;
    run.answers = analysis.answers;
    run.patterns = analysis.patterns;
    // Three conditions together: there are respondents, the saturated model converged, and no note
    // reports something unanswered.
    run.whole = analysis.respondents > 0 && analysis.saturated.converged && !Lacks(analysis.notes);
    run.population = true;
    run.covariance = analysis.saturated.covariance;
    for (Eigen::Index j = 0; j < analysis.saturated.means.size(); ++j)
      run.means.emplace_back(analysis.saturated.means(j));
    // Pads with empty means up to k, so that five items without a fit give five empty entries and
    // later indexing by item holds.
    run.means.resize(At(k));
    // A matrix of another size is replaced by zeros, so that indexing by item stays in range.
    if (run.covariance.rows() != k) run.covariance = Eigen::MatrixXd::Zero(k, k);
  }
  return run;
}

// The notes of the method with the items' labels for their positions.
std::vector<Note> Labelled(const std::vector<Note>& notes, const std::vector<QString>& labels) {
  std::vector<Note> labelled;
  // Taken by value, since the arguments are rewritten and the caller's notes must stay as they
  // are.
  for (Note note : notes) {
    if (note.code == NoteCode::PairNeverAnswered || note.code == NoteCode::ItemNeverAnswered) {
      // For these two codes the arguments are item positions counted from 0 and written as text:
      // "2" becomes the third label. Other codes keep their arguments, which may be numbers of
      // another kind.
      for (std::string& argument : note.arguments) {
        const std::size_t j = std::stoul(argument);
        // A position without a label keeps its number.
        if (j < labels.size()) argument = labels[j].toStdString();
      }
    }
    labelled.push_back(std::move(note));
  }
  return labelled;
}

// Each item's answers as (value, count), as AnswerCounts counts them, and its gaps.
void CountAnswers(const AnswerMatrix& answers, ItemAnalysisInput& input) {
  const int k = answers.Items();
  std::vector<std::map<double, long long>> values(At(k));
  input.empty.assign(At(k), 0);
  for (long long i = 0; i < answers.Respondents(); ++i) {
    const double* row = answers.Row(i);
    for (int j = 0; j < k; ++j) {
      // NaN marks a gap. It must not reach the map below either, because NaN breaks the ordering
      // of the keys.
      if (std::isnan(row[j])) {
        ++input.empty[At(j)];
        continue;
      }
      std::map<double, long long>& item = values[At(j)];
      // A new value is admitted while the map holds at most kMostCountedValues, so it can grow to
      // one more than that limit; known values go on being counted. With a limit of 3, a fourth
      // distinct value is still stored and a fifth is passed over. This bounds the memory for
      // items with continuous data.
      if (item.size() <= static_cast<std::size_t>(kMostCountedValues) || item.count(row[j]) > 0)
        ++item[row[j]];
    }
  }
  // The maps are ordered, so each item's pairs come out in ascending order of value.
  input.answers.assign(At(k), {});
  for (int j = 0; j < k; ++j)
    input.answers[At(j)].assign(values[At(j)].begin(), values[At(j)].end());
}

// One range for the items together, not one for each: answers 2, a gap and 5 give (2, 5). Empty
// when there is no answer at all.
std::optional<std::pair<long double, long double>> ObservedRange(const AnswerMatrix& answers) {
  std::optional<std::pair<long double, long double>> range;
  for (long long i = 0; i < answers.Respondents(); ++i) {
    const double* row = answers.Row(i);
    for (int j = 0; j < answers.Items(); ++j) {
      if (std::isnan(row[j])) continue;
      const long double value = row[j];
      if (!range)
        range = std::make_pair(value, value);
      else
        range = std::make_pair(std::min(range->first, value), std::max(range->second, value));
    }
  }
  return range;
}

// Works on a copy and turns x into reflection - x for the items marked; with a scale from 1 to 5
// the reflection is 6 and a 2 becomes a 4. The vector reverse needs an entry for each item.
AnswerMatrix Reflected(const AnswerMatrix& answers, const std::vector<bool>& reverse, double reflection) {
  AnswerMatrix reflected = answers;
  for (long long i = 0; i < answers.Respondents(); ++i) {
    for (int j = 0; j < answers.Items(); ++j) {
      // Gaps are passed over and remain gaps.
      if (reverse[At(j)] && answers.Answered(i, j)) reflected(i, j) = reflection - answers(i, j);
    }
  }
  return reflected;
}

// Compares the characters of the id, not the pointers.
bool Named(const CoefficientEntry* entry, std::string_view id) {
  return id == entry->id;
}

// The resampled coefficients of one resample of the answers, by the method, NaN where undefined.
std::vector<double> ResampleFigures(const AnswerMatrix& drawn, MissingData missing, double level) {
  // Built once and shared by the draws; the positions in the result are those of this list.
  static const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
  const double undefined = std::numeric_limits<double>::quiet_NaN();
  // Starts with each figure undefined, so that the early returns below still give a vector of full
  // length.
  std::vector<double> figures(resampled.size(), undefined);
  if (missing == MissingData::Pairwise) {
    const PairwiseMoments m = ComputePairwiseMoments(drawn, 1);
    // A draw can miss a pair of items that the full data has. Its matrix is then incomplete, and
    // the whole draw counts as undefined.
    if (m.respondents < 2 || !m.gaps.empty()) return figures;
    const Eigen::MatrixXd& c = m.covariance;
    const bool semidefinite = PositiveSemidefinite(c);
    for (std::size_t i = 0; i < resampled.size(); ++i) {
      // λ6, GLB and ω need a matrix that could be a real covariance matrix. Alpha and λ2 are
      // formed from sums over its entries and are computed in either case.
      const bool needsSemidefinite =
          Named(resampled[i], "lambda6") || Named(resampled[i], "glb") || Named(resampled[i], "omega");
      if (semidefinite || !needsSemidefinite) figures[i] = resampled[i]->resampled(c);
    }
    return figures;
  }
  const AnswerPatterns patterns = GroupByPattern(drawn, 1);
  if (patterns.respondents < 2) return figures;
  for (std::size_t j = 0; j < patterns.answers.size(); ++j) {
    // An item that nobody in the draw answered leaves nothing to estimate its mean and variance
    // from.
    if (patterns.answers[j] == 0) return figures;
  }
  const SaturatedFit saturated = FitSaturated(patterns, 1);
  if (!saturated.converged) return figures;
  const double n = static_cast<double>(patterns.respondents);
  // The fitted covariances are divided by n; the factor brings them to the n - 1 of a sample
  // covariance. For n = 50 it is 50/49, about 1.02.
  const Eigen::MatrixXd c = saturated.covariance * (n / (n - 1.0));
  for (std::size_t i = 0; i < resampled.size(); ++i) {
    if (Named(resampled[i], "omega")) {
      // Omega is fitted to the answer patterns themselves and not computed from c as the others
      // are. It stays NaN if the fit does not converge or gives no total.
      const FimlOmega omega = FitOneFactor(patterns, saturated, level, 1);
      if (omega.converged && omega.total) figures[i] = *omega.total;
    } else {
      figures[i] = resampled[i]->resampled(c);
    }
  }
  return figures;
}

void Bootstrap(const AnswerMatrix& answers, MissingData missing, const ReliabilityRequest& request,
               long double level, ItemAnalysis& result) {
  BootstrapIntervals bootstrap;
  bootstrap.resamples = request.bootstrap;
  bootstrap.seed = request.seed;
  bootstrap.level = static_cast<double>(level);
  const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
  // Filled with empty bounds first, so that the lists match ResampledCoefficients() even when
  // nothing is drawn.
  bootstrap.lower.assign(resampled.size(), std::nullopt);
  bootstrap.upper.assign(resampled.size(), std::nullopt);
  // With fewer than two respondents the result still records resamples, seed and level, with empty
  // intervals and no note.
  if (answers.Respondents() >= 2) {
    const int k = answers.Items();
    const std::vector<BootstrapInterval> intervals = BootstrapPercentileOfDraws(
        answers.Respondents(),
        BootstrapOptions{bootstrap.resamples, bootstrap.seed, bootstrap.level, request.threads},
        [&](const std::vector<long long>& rows) {
          // Builds the resample from whole rows, which may repeat. A respondent's gaps travel with
          // the answers, so the draws keep the pattern of missing data.
          AnswerMatrix drawn(static_cast<long long>(rows.size()), k);
          for (std::size_t i = 0; i < rows.size(); ++i) {
            const double* row = answers.Row(rows[i]);
            for (int j = 0; j < k; ++j)
              drawn(static_cast<long long>(i), j) = row[j];
          }
          return ResampleFigures(drawn, missing, bootstrap.level);
        },
        request.progress);
    for (std::size_t i = 0; i < intervals.size() && i < bootstrap.lower.size(); ++i) {
      const BootstrapInterval& interval = intervals[i];
      const int undefined = bootstrap.resamples - interval.defined;
      // As the complete observations' bootstrap: a figure undefined in most resamples has no interval.
      const bool enough = 2 * interval.defined >= bootstrap.resamples;
      // Exactly half is enough: of 1000 resamples, 500 defined ones give an interval and 499 do
      // not.
      if (enough) {
        bootstrap.lower[i] = interval.lower;
        bootstrap.upper[i] = interval.upper;
      }
      if (undefined == 0) continue;
      // Tells how much the interval rests on: with 40 of 1000 resamples undefined, the note
      // carries the caption, 1000, 40 and 960.
      result.reliability.notes.push_back(
          Note{enough ? NoteCode::BootstrapPartlyUndefined : NoteCode::BootstrapMostlyUndefined,
               false,
               {Caption(resampled[i]->caption).toStdString(), std::to_string(bootstrap.resamples),
                std::to_string(undefined), std::to_string(interval.defined)}});
    }
  }
  result.bootstrap = std::move(bootstrap);
}

// The figures of the scale that need the whole matrix, undefined.
void ClearScaleFigures(ItemAnalysis& result) {
  // Alpha is not optional in the result, so NaN stands for undefined; the other figures are
  // emptied.
  result.alpha = std::numeric_limits<long double>::quiet_NaN();
  result.standardizedAlpha.reset();
  result.meanInterItemR.reset();
  result.ciLower.reset();
  result.ciUpper.reset();
  result.scaleSd.reset();
  result.suggestedReverse.clear();
  // Mean and standard deviation stay, because they rest on one item and not on the whole matrix.
  for (ItemStatistics& item : result.items) {
    item.r.reset();
    item.rDrop.reset();
    item.alphaIfDeleted.reset();
    item.stdAlphaIfDeleted.reset();
  }
}

} // namespace

ItemAnalysis AnalyseAnswers(const AnswerMatrix& answers, std::vector<QString> labels, MissingData missing,
                            long double level, const ReliabilityRequest& request,
                            std::optional<std::pair<long double, long double>> range) {
  const int k = answers.Items();
  const double lev = static_cast<double>(level);
  // First run, on the answers as given; its matrix is what the reversal is decided from.
  MethodRun run = Run(answers, missing, lev, true, request.threads);

  ItemAnalysisInput input;
  input.k = k;
  input.level = level;
  input.labels = std::move(labels);
  input.request = request;
  // AnalyseItems gets no rows to draw from here, so its bootstrap is switched off; the one at the
  // end of this function uses the answers.
  input.request.bootstrap = 0;
  // The count is a long long and the field an int, so it is capped at the largest int.
  input.observations =
      static_cast<int>(std::min<long long>(run.respondents, std::numeric_limits<int>::max()));
  input.dropped = static_cast<int>(answers.Respondents() - run.respondents);
  input.populationCovariances = run.population;
  // A range given by the caller takes precedence over the smallest and largest answers found.
  input.range = range ? range : ObservedRange(answers);
  CountAnswers(answers, input);
  input.covariances = RealMatrix(k, k);
  RealVector means(k);
  for (int p = 1; p <= k; ++p) {
    // A missing mean enters as 0 to keep the vector complete; the figures resting on it are
    // emptied further down.
    means(p) = run.means[At(p - 1)].value_or(0.0);
    // Without a whole matrix the identity stands in, so that AnalyseItems has a regular matrix to
    // work on. The target counts from 1 and the method's matrix from 0, hence the shifted indexes.
    for (int q = 1; q <= k; ++q)
      input.covariances(p, q) = run.whole ? run.covariance(p - 1, q - 1) : (p == q ? 1.0L : 0.0L);
  }
  input.means = std::move(means);
  // Without the whole matrix there is nothing to suggest reversing from.
  if (!run.whole && input.request.reverse == ReverseItems::Auto) input.request.reverse = ReverseItems::None;
  ItemAnalysis result = AnalyseItems(input);

  std::vector<bool> reverse(At(k), false);
  bool anyReversed = false;
  // The assignment on the right is evaluated first: it stores the item's flag, which is then
  // merged into anyReversed.
  for (int j = 0; j < k; ++j)
    anyReversed |= reverse[At(j)] = result.items[At(j)].reversed;
  // Smallest plus largest value, so 1 to 5 gives 6 and the two ends change places. The range is
  // empty only when there are no answers, and then nothing is reflected.
  const double reflection = input.range ? static_cast<double>(input.range->first + input.range->second) : 0.0;
  const AnswerMatrix reflected = anyReversed ? Reflected(answers, reverse, reflection) : AnswerMatrix();
  // Refers to one of the two matrices without copying; the runs and draws from here on must use
  // it, so that the items point the same way.
  const AnswerMatrix& analysed = anyReversed ? reflected : answers;
  // Replaces the whole first run, including whether the matrix is whole and semidefinite, because
  // reflecting changes the signs of covariances.
  if (anyReversed) run = Run(analysed, missing, lev, true, request.threads);

  // The closed forms of AnalyseItems came from the same matrix; the reliability library's figures,
  // the notes and, pairwise, psych's item statistics are the method's own.
  std::vector<Note> kept;
  // These notes must be picked out now, since the reliability result that holds them is
  // overwritten just below.
  if (missing == MissingData::Pairwise && run.whole && run.semidefinite) {
    for (const Note& note : result.reliability.notes) {
      if (note.code == NoteCode::IntervalBeyondRange) kept.push_back(note);
    }
  }
  result.reliability = run.reliability;
  // The method may return fewer items than k; the loop below indexes each of them.
  result.reliability.items.resize(At(k));
  // The order of the notes is the method's own with labels put in, then the reliability library's,
  // then those kept from AnalyseItems.
  std::vector<Note> notes = Labelled(run.notes, input.labels);
  notes.insert(notes.end(), run.reliability.notes.begin(), run.reliability.notes.end());
  notes.insert(notes.end(), kept.begin(), kept.end());
  result.reliability.notes = std::move(notes);
  // Must precede the loop below: the pairwise method writes its own item statistics back after the
  // clearing, so they survive even without a whole matrix.
  if (!run.whole) ClearScaleFigures(result);
  for (int j = 0; j < k; ++j) {
    ItemStatistics& item = result.items[At(j)];
    const ItemReliability& figures = result.reliability.items[At(j)];
    item.omegaIfDeleted = figures.omegaIfDeleted;
    item.lambda2IfDeleted = figures.lambda2IfDeleted;
    item.lambda6IfDeleted = figures.lambda6IfDeleted;
    item.glbIfDeleted = figures.glbIfDeleted;
    item.pc1Loading = figures.pc1Loading;
    // The pairwise method has its own statistics for each item, and they replace those from the
    // closed forms.
    if (run.pairwise) {
      const PairwiseItem& own = run.pairwise->items[At(j)];
      item.mean = AsReal(own.mean);
      item.sd = AsReal(own.sd);
      item.r = AsReal(own.rawR);
      item.rDrop = AsReal(own.rDrop);
      item.alphaIfDeleted = AsReal(own.alphaIfDeleted);
      item.stdAlphaIfDeleted = AsReal(own.stdAlphaIfDeleted);
    } else if (!run.means[At(j)]) {
      // Removes the mean of 0 that was put in above, and the standard deviation with it.
      item.mean.reset();
      item.sd.reset();
    }
  }
  // The scale's mean is built from the items' means, so a single undefined one makes it undefined.
  const bool everyMean = std::all_of(result.items.begin(), result.items.end(),
                                     [](const ItemStatistics& item) { return item.mean.has_value(); });
  if (!everyMean) result.scaleMean.reset();

  GapFigures gaps;
  gaps.method = missing == MissingData::Pairwise ? GapMethod::Pairwise : GapMethod::Fiml;
  gaps.answers = run.answers;
  gaps.fewestPairs = run.fewestPairs;
  gaps.patterns = run.patterns;
  gaps.whole = run.whole;
  result.gaps = std::move(gaps);
  // Runs after the notes have been replaced, or its own notes would be lost, and on the answers
  // with the reversals applied.
  if (request.bootstrap > 0) Bootstrap(analysed, missing, request, level, result);
  return result;
}

ItemAnalysis AnalyseWorksheetWithGaps(const Worksheet& sheet, const std::vector<int>& columns,
                                      MissingData missing, long double level, const TextSettings& settings,
                                      const ReliabilityRequest& request) {
  const int k = static_cast<int>(columns.size());
  // Two rows of the sheet's count are not observations: a count of 102 gives 100, and a count
  // below 2 gives 0 instead of a negative size.
  const int N = std::max(sheet.RowCount() - 2, 0);
  // Comes before the answer matrix is allocated, whose size depends on both numbers.
  RequireRoomForCalculation(N, k);
  std::vector<QString> labels;
  for (const int j : columns)
    labels.push_back(sheet.Cell(j, 1));

  // The converter is constructed with an observation matrix; this one has no rows, and the values
  // are read from the converter cell by cell.
  ObservationMatrix unused(0, k);
  ObservationCells cells(settings, unused, columns, true);
  const std::optional<AnswerRange>& range = request.range;
  // Declared before the first row is converted, so that it holds for each row.
  if (range) cells.DeclareRange(range->min, range->max, request.outOfRangeAsMissing);
  OutOfRangeAnswers outside;
  AnswerMatrix answers(N, k);
  for (int i = 1; i <= N; ++i) {
    cells.Convert(sheet, i);
    for (int j = 0; j < k; ++j) {
      // Recorded separately from the storing below, so an answer outside the range is reported
      // whether or not it is treated as missing.
      if (range && cells.Outside(At(j))) outside.Add(j, i, cells.Value(At(j)));
      // Observations count from 1 in the converter and from 0 in the matrix. A skipped cell is not
      // written.
      if (!cells.Skipped(At(j))) answers(i - 1, j) = static_cast<double>(cells.Value(At(j)));
    }
  }
  // The declared range is passed on, so reversed items are reflected about its ends and not about
  // the values that happen to occur.
  ItemAnalysis result =
      AnalyseAnswers(answers, std::move(labels), missing, level, request,
                     range ? std::optional(std::make_pair(range->min, range->max)) : std::nullopt);
  // Needs the finished result to put the answers outside the range into.
  if (range) outside.MoveInto(result, *range, request.outOfRangeAsMissing);
  return result;
}

} // namespace alphacalc
