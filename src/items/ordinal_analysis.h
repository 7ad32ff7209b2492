#pragma once

#include <span>
#include <vector>

#include <Eigen/Core>
#include <QString>

#include "items/item_analysis.h"
#include "reliability/polychoric.h"

// The ordinal figures of an item analysis (ReliabilityRequest::ordinal): the analysed
// observations' answers taken as categories, their polychoric correlations, ordinal alpha,
// lambda2, lambda6 and GLB, categorical omega and omega of the latent responses (ordinal.h), with
// notes that name the items and say what the figures describe.
namespace alphacalc {

// The items of the data's columns (N x k, the analysed observations) as categories. An item with
// more than kMostCategories distinct answers raises std::runtime_error with the message for the
// user, naming the first such item and its number of categories; so does data with a gap (a value
// that is no finite number): the polychoric correlations take complete observations.
std::vector<OrdinalItem> OrdinalItemsOf(const Eigen::MatrixXd& data, const std::vector<QString>& labels);

// The ordinal figures of the items, the polychoric matrix on `threads` threads.
OrdinalFigures AnalyseOrdinalItems(std::span<const OrdinalItem> items, const std::vector<QString>& labels,
                                   const OrdinalRequest& request, int threads);

// The figures of OrdinalFigureCatalogue (figures.h) of one resample, observation i of the items
// drawn counts(i) times; NaN where undefined. The categories are those the resample holds.
std::vector<double> ResampledOrdinalFigures(std::span<const OrdinalItem> items, const Eigen::VectorXd& counts,
                                            EmptyCells emptyCells);

} // namespace alphacalc
