#pragma once

#include <vector>

#include "documents/document.h"
#include "scales/scale_analysis.h"

// The document of the analysis of several scales for a paper, built as the item analysis' one
// (items/document/item_document.h): a title, a table of the scales' figures (one row a scale, one
// column a figure of the scale figures' catalogue), the correlations of the scale scores (raw and
// corrected for attenuation) and of the items with the scores, then each scale under its name with
// its paragraph and tables, and the charts the caller has drawn.
namespace alphacalc {

Document ScalesAnalysisDocument(const ScalesAnalysis& analysis, std::vector<Figure> charts = {});

} // namespace alphacalc
