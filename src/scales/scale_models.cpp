/*
 * Turns the answers to the items of all scales into one covariance matrix, signed as the scales
 * key the items, and fits the bifactor and the higher-order model to that same matrix. The request
 * is first taken from the analysis, so that missing cells and the declared range are treated here
 * as they were there. Every stage addresses an item by its place in the request's item labels.
 * Both early returns leave a note and the two models as constructed.
 */
#include "scales/scale_models.h"

#include <QHash>

#include "scales/scale_analysis.h"
#include "stats/observation_matrix.h"
#include "stats/statistics.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

ScaleModelRequest ModelRequestOf(const ScalesAnalysis& analysis) {
  ScaleModelRequest request;
  for (const ScaleResult& scale : analysis.scales)
    request.scales.push_back(scale.scale);
  request.itemLabels = analysis.itemLabels;
  request.missing = analysis.missing;
  request.range = analysis.range;
  // Every scale's analysis took the declared range's outside answers alike.
  request.outOfRangeAsMissing =
      !analysis.scales.empty() && analysis.scales.front().analysis.outOfRangeAsMissing;
  request.observations = analysis.Observations();
  return request;
}

ScaleModels FitScaleModels(const Worksheet& sheet, const ScalesAnalysis& analysis,
                           const TextSettings& settings, int threads) {
  return FitScaleModels(sheet, ModelRequestOf(analysis), settings, threads);
}

ScaleModels FitScaleModels(const Worksheet& sheet, const ScaleModelRequest& request,
                           const TextSettings& settings, int threads) {
  ScaleModels models;
  const std::vector<Scale>& scales = request.scales;
  const std::vector<std::vector<int>> columns = ResolveColumns(scales, VariableLabels(sheet));

  // The items of all scales in the analysis's order, each with its column, its scale and its key.
  const int k = static_cast<int>(request.itemLabels.size());
  QHash<QString, int> place;
  for (int j = 0; j < k; ++j)
    place.insert(request.itemLabels[static_cast<std::size_t>(j)], j);
  std::vector<int> itemColumns(static_cast<std::size_t>(k), 0);
  std::vector<int> scaleOfItem(static_cast<std::size_t>(k), -1);
  std::vector<bool> reversed(static_cast<std::size_t>(k), false);
  for (std::size_t s = 0; s < scales.size(); ++s) {
    for (std::size_t p = 0; p < scales[s].items.size(); ++p) {
      // Each keyed label must be among the request's item labels, since value() returns 0 for an
      // absent one, which is the first item's place. A scaleOfItem of -1 marks an item not yet
      // met, so 0 or more means that it has been keyed before.
      const std::size_t j = static_cast<std::size_t>(place.value(scales[s].items[p].label));
      if (scaleOfItem[j] >= 0) {
        models.note = ScaleModelsNote::kSharedItem;
        models.sharedItem = scales[s].items[p].label;
        return models;
      }
      scaleOfItem[j] = static_cast<int>(s);
      itemColumns[j] = columns[s][p];
      reversed[j] = scales[s].items[p].reversed;
    }
  }
  models.scaleOfItem = scaleOfItem;

  // The observations complete for every scale's items, converted as the analysis converted them.
  const int N = request.observations;
  RequireRoomForCalculation(N, k);
  ObservationMatrix x(N, k);
  ObservationCells cells(settings, x, itemColumns, request.missing != MissingData::Error);
  if (request.range) cells.DeclareRange(request.range->min, request.range->max, request.outOfRangeAsMissing);
  int used = 0;
  for (int i = 1; i <= N; ++i) {
    // A row that does not convert is skipped before Append, so with 10 observations of which 2 are
    // skipped, the means and covariances are taken over 8 rows.
    if (!cells.Convert(sheet, i)) continue;
    cells.Append();
    ++used;
  }
  models.observations = used;
  if (used < 2) {
    models.note = ScaleModelsNote::kTooFewObservations;
    return models;
  }
  RealVector means(k);
  ComputeMeans(x, used, k, means, threads);
  RealMatrix c(k, k);
  ComputeCovariances(x, means, used, k, c, threads);
  // A reflected item's covariances with the others change sign; its variance does not.
  Eigen::MatrixXd covariance(k, k);
  // c counts from 1, the Eigen matrix from 0. Only keys that differ turn the sign: 0.4 between a
  // reversed and a plain item becomes -0.4, while two reversed items keep 0.4. On the diagonal p
  // equals q, so a variance is never turned.
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q) {
      const bool turned =
          reversed[static_cast<std::size_t>(p - 1)] != reversed[static_cast<std::size_t>(q - 1)];
      covariance(p - 1, q - 1) = static_cast<double>(turned ? -c(p, q) : c(p, q));
    }
  }
  models.bifactor = FitBifactor(covariance, used, scaleOfItem);
  models.higherOrder = FitHigherOrder(covariance, used, scaleOfItem);
  return models;
}

} // namespace alphacalc
