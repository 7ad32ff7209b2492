/*
 * Checks a computed set of fit indices against one parsed JSON record from within a running test,
 * so that test files can share the same comparison. The helper reads the expected figures by key
 * and reports mismatches through GoogleTest; a failed ASSERT returns from the helper only, and the
 * calling test goes on. A printer for notes makes failed comparisons of notes readable.
 */
#pragma once

#include "reliability/model_fit.h"

#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

// Our fit indices against lavaan's (a "fit" record of tests/reliability/reference/model_fixtures.R):
// every index to 1e-6, the largest residual correlations with their items, and the poor-fit note
// exactly where lavaan's figures cross Hu and Bentler's cut-offs.
namespace alphacalc {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Note.
inline void PrintTo(const Note& note, std::ostream* out) {
  *out << "{code " << static_cast<int>(note.code) << ", arguments";
  for (const std::string& argument : note.arguments)
    *out << " " << argument;
  *out << "}";
}

} // namespace alphacalc

namespace reliability_fixtures {

inline void ExpectFitMatches(const alphacalc::FitIndices& fit, const Json& e) {
  using namespace alphacalc;
  constexpr double kLavaan = 1e-6;
  ASSERT_TRUE(fit.defined);
  EXPECT_NEAR(fit.chisq, Number(e, "chisq"), kLavaan);
  EXPECT_EQ(fit.df, static_cast<int>(Number(e, "df")));
  const std::optional<double> pvalue = OptionalNumber(e.get_child("pvalue"));
  // Both sides must agree on whether there is a p-value before either is dereferenced.
  ASSERT_EQ(fit.pvalue.has_value(), pvalue.has_value());
  if (pvalue) {
    EXPECT_NEAR(*fit.pvalue, *pvalue, kLavaan);
  }
  EXPECT_NEAR(fit.cfi, Number(e, "cfi"), kLavaan);
  EXPECT_NEAR(fit.tli, Number(e, "tli"), kLavaan);
  EXPECT_NEAR(fit.rmsea, Number(e, "rmsea"), kLavaan);
  const std::vector<double> ci = Numbers(e, "rmsea_ci");
  EXPECT_NEAR(fit.rmseaLower, ci.at(0), kLavaan);
  EXPECT_NEAR(fit.rmseaUpper, ci.at(1), kLavaan);
  const std::optional<double> close = OptionalNumber(e.get_child("rmsea_pvalue"));
  ASSERT_EQ(fit.rmseaPvalue.has_value(), close.has_value());
  if (close) {
    EXPECT_NEAR(*fit.rmseaPvalue, *close, kLavaan);
  }
  EXPECT_NEAR(fit.srmr, Number(e, "srmr"), kLavaan);

  std::vector<ResidualCorrelation> residuals;
  for (const auto& [unused, entry] : e.get_child("largest_residuals")) {
    const std::vector<double> items = Numbers(entry, "items");
    // The record counts items from 1 and the result from 0, so the pair 1, 4 is expected as 0, 3.
    residuals.push_back(
        {static_cast<int>(items.at(0)) - 1, static_cast<int>(items.at(1)) - 1, Number(entry, "residual")});
  }
  ASSERT_EQ(fit.largestResiduals.size(), residuals.size());
  // The residuals of an exact fit are round-off, in no order.
  const bool exact = Number(e, "srmr") < 1e-10;
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    if (!exact) {
      EXPECT_EQ(fit.largestResiduals[i].first, residuals[i].first) << i;
      EXPECT_EQ(fit.largestResiduals[i].second, residuals[i].second) << i;
    }
    EXPECT_NEAR(fit.largestResiduals[i].residual, residuals[i].residual, kLavaan) << i;
  }

  const bool poor = Number(e, "cfi") < 0.95 || Number(e, "rmsea") > 0.08 || Number(e, "srmr") > 0.08;
  // Whether the note is due follows from lavaan's figures, but its arguments are built from our
  // own, since it quotes the indices as computed here.
  const Note poorNote{
      NoteCode::PoorFit, false, {NoteNumber(fit.cfi), NoteNumber(fit.rmsea), NoteNumber(fit.srmr)}};
  EXPECT_EQ(std::count(fit.notes.begin(), fit.notes.end(), poorNote), poor ? 1 : 0);
}

} // namespace reliability_fixtures
