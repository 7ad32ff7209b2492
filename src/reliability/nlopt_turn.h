#pragma once

#include <nlopt.hpp>

#include <new>
#include <optional>
#include <vector>

namespace alphacalc {

// One turn of a fit by NLopt: its algorithm started from start under the given bounds and
// tolerances. An allocation failure goes to the caller; any other failure of NLopt (a round-off
// stop, too many evaluations) still leaves the best point it reached, which is returned for the
// caller to judge by its own objective.
struct NloptTurn {
  nlopt::algorithm algorithm;
  nlopt::vfunc objective;
  void* data;
  const std::vector<double>* lowerBounds;
  std::optional<double> upperBound;
  double ftolRel, ftolAbs, xtolRel;
  int maxEvaluations;
};

inline std::vector<double> RunNloptTurn(const NloptTurn& turn, const std::vector<double>& start) {
  nlopt::opt opt(turn.algorithm, static_cast<unsigned>(start.size()));
  opt.set_min_objective(turn.objective, turn.data);
  opt.set_lower_bounds(*turn.lowerBounds);
  if (turn.upperBound) opt.set_upper_bounds(*turn.upperBound);
  opt.set_ftol_rel(turn.ftolRel);
  opt.set_ftol_abs(turn.ftolAbs);
  opt.set_xtol_rel(turn.xtolRel);
  opt.set_maxeval(turn.maxEvaluations);
  std::vector<double> trial = start;
  double value = 0;
  try {
    opt.optimize(trial, value);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // The best point reached is in trial.
  }
  return trial;
}

} // namespace alphacalc
