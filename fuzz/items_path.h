#pragma once

#include <cmath>
#include <optional>

#include "fuzz_support.h"
#include "items/item_analysis.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "stats/arithmetic_fault.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"

// The item analysis of an imported worksheet, with both ways of treating an empty cell, and its
// three outputs. What it promises: the program's own errors or a result whose every figure is
// finite or undefined, counts that add up, and listwise deletion that changes nothing when no
// cell is missing.
namespace alphacalc::fuzz {

// The worksheet of a fuzzed input read as a CSV file (code page 932), when it imports and is small
// enough for every coefficient: at most `cells` cells and `items` items. One thread (the default
// of the import's): a fuzzer runs many processes side by side.
inline bool ImportSmallSheet(Worksheet& sheet, const std::uint8_t* data, std::size_t size, long long cells,
                             int items) {
  const QString input = WriteScratchFile("data.csv", data, size);
  try {
    ImportCsvFile(sheet, input, TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  } catch (const CsvFormatError&) {
    return false;
  }
  return static_cast<long long>(sheet.ColCount()) * sheet.RowCount() <= cells &&
         sheet.ColCount() - 1 <= items;
}

inline bool FiniteOrUndefined(const OptionalReal& value) {
  return !value || std::isfinite(*value);
}

inline bool FiniteOrUndefined(const std::optional<double>& value) {
  return !value || std::isfinite(*value);
}

// The reliability library's figures: finite or undefined, shares between 0 and 1.
inline void CheckReliability(const ItemAnalysis& a) {
  const ReliabilityAnalysis& r = a.reliability;
  for (const GuttmanLambdas* l : {&r.raw, &r.standardized}) {
    for (const std::optional<double>& v : {l->lambda1, l->lambda2, l->lambda3, l->lambda4, l->lambda5,
                                           l->lambda6, l->glb, l->splitHalf.min, l->splitHalf.mean})
      Require(FiniteOrUndefined(v), "a non-finite coefficient");
  }
  for (const std::optional<double>& v :
       {r.omega.total, r.omega.lower, r.omega.upper, r.alphaInterval.lower, r.alphaInterval.upper})
    Require(FiniteOrUndefined(v), "a non-finite omega or interval");
  if (a.bootstrap) {
    for (std::size_t i = 0; i < a.bootstrap->lower.size(); ++i)
      Require(FiniteOrUndefined(a.bootstrap->lower[i]) && FiniteOrUndefined(a.bootstrap->upper[i]),
              "a non-finite bootstrap bound");
  }
  for (const ItemStatistics& item : a.items) {
    for (const std::optional<double>& v : {item.omegaIfDeleted, item.lambda2IfDeleted, item.lambda6IfDeleted,
                                           item.glbIfDeleted, item.pc1Loading})
      Require(FiniteOrUndefined(v), "a non-finite item coefficient");
    if (item.frequencies) {
      Require(item.frequencies->missing >= 0 && item.frequencies->missing <= 1,
              "a share of empty cells outside [0, 1]");
      for (const auto& [value, share] : item.frequencies->shares)
        Require(std::isfinite(value) && share > 0 && share <= 1, "a share outside (0, 1]");
    }
  }
}

inline void CheckItemAnalysis(const ItemAnalysis& a, int observations) {
  CheckReliability(a);
  // Answers with gaps leave alpha undefined (NaN) only where the matrix lacks a covariance.
  Require(std::isfinite(a.alpha) || (a.gaps && !a.gaps->whole), "a non-finite alpha");
  if (a.gaps) {
    Require(a.gaps->answers.size() == a.items.size(), "answers not counted per item");
    for (const long long answers : a.gaps->answers)
      Require(answers >= 0 && answers <= *a.observations, "an item answered more often than respondents");
  }
  Require(a.observations && *a.observations + a.dropped == observations,
          "observations and dropped do not add up");
  for (const OptionalReal& v :
       {a.standardizedAlpha, a.meanInterItemR, a.scaleMean, a.scaleSd, a.ciLower, a.ciUpper})
    Require(FiniteOrUndefined(v), "a non-finite scale figure");
  for (const ItemStatistics& item : a.items) {
    for (const OptionalReal& v :
         {item.mean, item.sd, item.r, item.rDrop, item.alphaIfDeleted, item.stdAlphaIfDeleted})
      Require(FiniteOrUndefined(v), "a non-finite item figure");
  }
  const TextSettings settings{CodePage::Cp932(), QLatin1Char('.')};
  // The labels are the file's own texts ("info" is one); the rest of each output is numbers.
  ItemAnalysis unlabelled = a;
  for (ItemStatistics& item : unlabelled.items)
    item.label.clear();
  for (ItemsFormat format : {ItemsFormat::Text, ItemsFormat::Csv, ItemsFormat::Json}) {
    for (const QString& line : ItemAnalysisLines(unlabelled, format, settings)) {
      Require(!line.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                  !line.contains(QLatin1String("inf"), Qt::CaseInsensitive),
              "a non-finite number in an output");
    }
  }
  SaveItemAnalysis(a, ScratchPath("items.txt"), ItemsFormat::Text, settings);
}

inline void RunItemAnalysis(const Worksheet& sheet) {
  const TextSettings settings{CodePage::Cp932(), QLatin1Char('.')};
  const int observations = std::max(sheet.RowCount() - 2, 0);
  std::optional<long double> strictAlpha;
  for (MissingData missing : {MissingData::Error, MissingData::Listwise}) {
    try {
      const ItemAnalysis a = AnalyseWorksheet(sheet, missing, 0.95L, settings);
      CheckItemAnalysis(a, observations);
      if (missing == MissingData::Error) {
        Require(a.dropped == 0, "observations dropped without listwise deletion");
        strictAlpha = a.alpha;
      } else if (strictAlpha) {
        Require(a.dropped == 0 && a.alpha == *strictAlpha, "listwise deletion changed complete data");
      }
    } catch (const DataError&) {
    } catch (const ArithmeticFault&) {
    } catch (const TooFewItemsError&) {
    }
  }
}

} // namespace alphacalc::fuzz
