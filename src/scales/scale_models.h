#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "items/item_inputs.h"
#include "reliability/confirmatory_omega.h"
#include "scales/scale_keys.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// Omega hierarchical over the scales: the bifactor model (a general factor on every keyed item and
// one factor per scale, all orthogonal) and the higher-order model (one factor per scale and a
// second-order factor over them), each fitted by maximum likelihood with the factors' variances 1
// to the covariance matrix (denominator N) of the items of all scales (reliability/
// confirmatory_omega.h), with the fit of each model.
//
// The matrix is that of the items as the scales key them: an item keyed negatively is reflected,
// (max + min) - x, which turns the sign of its covariances with the other items and leaves its
// variance, so the models see the data as semTools' compRelSEM sees them after psych's
// reverse.code. It is taken over the observations complete for every scale: with listwise
// deletion (or any treatment of empty cells other than the calculation's error) an observation
// with an empty cell among any scale's items is left out of the models, as lavaan's listwise
// deletion of the items leaves it; a declared range's answers taken as empty cells are empty here
// too.
namespace alphacalc {

struct ScalesAnalysis;

// Why the models were not fitted over the scales, beside the notes of the models themselves.
enum class ScaleModelsNote {
  kNone,
  // An item keyed in more than one scale (sharedItem): the models give each item one group factor.
  kSharedItem,
  // Fewer than two observations are complete for every scale.
  kTooFewObservations,
};

struct ScaleModels {
  ScaleModelsNote note = ScaleModelsNote::kNone;
  QString sharedItem;
  // The observations complete for every scale, which the models are fitted to.
  long long observations = 0;
  // Each item's scale (0-based), the items in the order of ScalesAnalysis::itemLabels; empty with
  // a shared item.
  std::vector<int> scaleOfItem;
  // Undefined (their notes say why) with fewer than two scales (three for the higher-order
  // model), a matrix the models cannot be fitted to, or the note above.
  BifactorOmega bifactor;
  HigherOrderOmega higherOrder;
};

// What the models are fitted from, as an analysis of the scales (AnalyseScales) took it: the
// scales with their keys, the items of all scales in the analysis's order, the treatment of empty
// cells, the declared range and whether its outside answers are empty cells, and the worksheet's
// observations.
struct ScaleModelRequest {
  std::vector<Scale> scales;
  std::vector<QString> itemLabels;
  MissingData missing = MissingData::Error;
  std::optional<AnswerRange> range;
  bool outOfRangeAsMissing = false;
  int observations = 0;
};
ScaleModelRequest ModelRequestOf(const ScalesAnalysis& analysis);

// The models over the scales of the worksheet as the request takes them (from an analysis over
// the same sheet and settings). The covariances run on `threads` threads (base/thread_count.h),
// with the same results for any number. A cell that is no number raises the calculation's
// DataError, as the analysis did.
ScaleModels FitScaleModels(const Worksheet& sheet, const ScaleModelRequest& request,
                           const TextSettings& settings, int threads = 1);
// The same for the analysis itself: FitScaleModels(sheet, ModelRequestOf(analysis), ...).
ScaleModels FitScaleModels(const Worksheet& sheet, const ScalesAnalysis& analysis,
                           const TextSettings& settings, int threads = 1);

} // namespace alphacalc
