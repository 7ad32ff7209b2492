#pragma once

#include <optional>

#include <QString>

#include "items/item_analysis.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The two sources of an item analysis: the worksheet's raw data and a covariance-matrix file, each
// made into an ItemAnalysisInput and analysed.
namespace alphacalc {

enum class MissingData {
  // An empty cell, as any text that is no number, stops the analysis with the calculation's
  // DataError.
  Error,
  // Observations with an empty cell (nothing but blanks) are left out and counted as dropped; a
  // text that is no number still stops the analysis with DataError.
  Listwise,
};

// The worksheet's items: labels from row 1, values converted as the calculation converts them,
// observation by observation; missing decides what an empty cell does. The means and covariances
// are those of ComputeMeans and ComputeCovariances over the observations used.
ItemAnalysis AnalyseWorksheet(const Worksheet& sheet, MissingData missing, long double level,
                              const TextSettings& settings, const ReliabilityRequest& request = {});

// A covariance-matrix file, read as the covariance calculation reads it (labels "Var1", "Var2",
// ...). No mean is defined; the interval needs observations.
ItemAnalysis AnalyseCovarianceFile(const QString& path, std::optional<int> observations, long double level,
                                   const TextSettings& settings, const ReliabilityRequest& request = {});

} // namespace alphacalc
