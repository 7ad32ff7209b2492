#include "reliability/reliability.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "reliability/glb.h"
#include "stats/run_parts.h"

namespace alphacalc {

namespace {

// The covariance matrix with denominator N the ML fit of omega takes; unknown N leaves C as it is
// (omega does not depend on the scale of the matrix).
OmegaFit Omega(const Eigen::MatrixXd& c, long long observations, double level,
               const OmegaStart* start = nullptr) {
  if (observations >= 2) {
    const double n = static_cast<double>(observations);
    return FitOmega(c * ((n - 1.0) / n), observations, level, start);
  }
  return FitOmega(c, 0, level, start);
}

// The fit of the one-factor model behind omega, to the same matrix (denominator N); with N
// unknown the fit has no scale to be judged on.
FitIndices OneFactorFit(const Eigen::MatrixXd& c, long long observations, const OmegaFit& omega) {
  if (observations < 2) return OneFactorFitIndices(c, 0, omega);
  const double n = static_cast<double>(observations);
  return OneFactorFitIndices(c * ((n - 1.0) / n), observations, omega);
}

// The scale's fit without item j, where the fit of the scale without that item starts.
std::optional<OmegaStart> StartWithout(const OmegaFit& fit, std::size_t j) {
  if (!fit.converged || j >= fit.loadings.size()) return std::nullopt;
  OmegaStart start{fit.loadings, fit.residualVariances};
  start.loadings.erase(start.loadings.begin() + static_cast<std::ptrdiff_t>(j));
  start.residualVariances.erase(start.residualVariances.begin() + static_cast<std::ptrdiff_t>(j));
  return start;
}

void AddNote(std::vector<Note>& notes, const Note& note) {
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

// Runs work(j) for j = 0..count-1 on up to threads threads. A failure of any (running out of
// memory in a thread included) reaches the caller once the threads have ended.
template <typename Work> void ForEachItem(int count, int threads, const Work& work) {
  const int workers = std::clamp(threads, 1, std::max(count, 1));
  std::atomic<int> next{0};
  RunParts(static_cast<std::size_t>(workers), [&](std::size_t) {
    for (int j = next++; j < count; j = next++)
      work(j);
  });
}

double OrNaN(const std::optional<double>& value) {
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

Eigen::MatrixXd WithoutItem(const Eigen::MatrixXd& c, Eigen::Index j) {
  const Eigen::Index k = c.rows();
  Eigen::MatrixXd rest(k - 1, k - 1);
  const Eigen::Index after = k - 1 - j;
  rest.topLeftCorner(j, j) = c.topLeftCorner(j, j);
  rest.topRightCorner(j, after) = c.topRightCorner(j, after);
  rest.bottomLeftCorner(after, j) = c.bottomLeftCorner(after, j);
  rest.bottomRightCorner(after, after) = c.bottomRightCorner(after, after);
  return rest;
}

ReliabilityAnalysis AnalyseReliability(const Eigen::MatrixXd& c, const ReliabilityOptions& options) {
  ReliabilityAnalysis result;
  const int k = static_cast<int>(c.rows());
  result.items.resize(static_cast<std::size_t>(k));
  if (k > kMostItems) {
    AddNote(result.notes, Note{NoteCode::OnlyAlphaBeyond, false, {std::to_string(kMostItems)}});
    return result;
  }
  const bool fitted = k <= kMostItemsFitted;
  if (!fitted) {
    AddNote(result.notes, Note{NoteCode::NoFitsBeyond, false, {std::to_string(kMostItemsFitted)}});
  }
  const LambdaScope scope = fitted ? LambdaScope::kEvery : LambdaScope::kClosedForms;
  result.raw = Lambdas(c, false, scope, options.threads);
  for (const Note& note : result.raw.notes)
    AddNote(result.notes, note);

  const std::optional<Eigen::MatrixXd> r = CorrelationMatrix(c);
  if (r) {
    result.standardized = Lambdas(*r, true, scope, options.threads);
    for (const Note& note : result.standardized.notes)
      AddNote(result.notes, note);
    result.components = FirstComponent(*r);
  } else if (k > 0) {
    AddNote(result.notes, Note{NoteCode::NoStandardizedFigures});
  }

  if (fitted) {
    result.omega = Omega(c, options.observations, options.level);
    if (result.omega.note) AddNote(result.notes, *result.omega.note);
    result.fit = OneFactorFit(c, options.observations, result.omega);
    // Beside omega's own notes: of one item or none the coefficients' note says enough, and a fit
    // omega did not reach is omega's note already.
    for (const Note& note : result.fit.notes) {
      if (k >= 2 && !(note.code == NoteCode::ModelNotConverged && !result.omega.converged))
        AddNote(result.notes, note);
    }
  }
  if (fitted && k >= 3) {
    result.hierarchical = SchmidLeimanOmega(c, options.factors);
    for (const Note& note : result.hierarchical.notes)
      AddNote(result.notes, note);
  } else {
    result.hierarchical.factors = options.factors;
  }
  result.alphaInterval = DuhachekInterval(c, options.observations, options.level);
  if (options.observations < 2 && k >= 2) AddNote(result.notes, Note{NoteCode::ObservationsUnknown});

  if (result.components) {
    for (int j = 0; j < k; ++j)
      result.items[static_cast<std::size_t>(j)].pc1Loading =
          result.components->loadings[static_cast<std::size_t>(j)];
  }
  if (options.ifDeleted && k == 3)
    AddNote(result.notes, Note{NoteCode::OmegaIfDeletedTwoItems, false, {"3"}});
  if (options.ifDeleted && k >= 3) {
    const bool fittedIfDeleted = k <= kMostItemsIfDeleted;
    if (!fittedIfDeleted && fitted) {
      AddNote(result.notes,
              Note{NoteCode::NoFitsWithoutItemBeyond, false, {std::to_string(kMostItemsIfDeleted)}});
    }
    ForEachItem(k, options.threads, [&](int j) {
      const Eigen::MatrixXd rest = WithoutItem(c, j);
      ItemReliability& item = result.items[static_cast<std::size_t>(j)];
      item.lambda2IfDeleted = Lambda2(rest);
      if (fitted) item.lambda6IfDeleted = Lambda6(rest);
      if (fittedIfDeleted) {
        const std::optional<OmegaStart> start = StartWithout(result.omega, static_cast<std::size_t>(j));
        item.omegaIfDeleted =
            Omega(rest, options.observations, options.level, start ? &*start : nullptr).total;
        item.glbIfDeleted = GreatestLowerBound(rest).glb;
      }
    });
  }
  return result;
}

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// A scale the figures are defined for: two items or more and a total of positive variance.
bool Scored(const Eigen::MatrixXd& c) {
  return c.rows() >= 2 && PositiveTotal(c);
}

} // namespace

double ResampledAlpha(const Eigen::MatrixXd& c) {
  const Eigen::Index k = c.rows();
  const std::optional<double> total = PositiveTotal(c);
  if (k < 2 || !total) return kUndefined;
  return static_cast<double>(k) / static_cast<double>(k - 1) * (1.0 - c.trace() / *total);
}

double ResampledLambda2(const Eigen::MatrixXd& c) {
  return Scored(c) && c.rows() <= kMostItems ? OrNaN(Lambda2(c)) : kUndefined;
}

double ResampledLambda6(const Eigen::MatrixXd& c) {
  return Scored(c) && c.rows() <= kMostItems ? OrNaN(Lambda6(c)) : kUndefined;
}

double ResampledOmega(const Eigen::MatrixXd& c) {
  return Scored(c) && c.rows() <= kMostItemsFitted ? OrNaN(FitOmega(c, 0, 0.95).total) : kUndefined;
}

double ResampledGlb(const Eigen::MatrixXd& c) {
  return Scored(c) && c.rows() <= kMostItemsFitted ? OrNaN(GreatestLowerBound(c).glb) : kUndefined;
}

} // namespace alphacalc
