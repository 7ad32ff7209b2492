/*
 * Holds the one ordered list of ordinal figures, each with an id, a caption and a getter, and
 * reads a result through it into a plain vector. The position in the list is the link between a
 * value and its figure.
 */
#include <cmath>
#include <limits>

#include "items/figures.h"

// The ordinal figures' entries of the catalogue (figures.h).
namespace alphacalc {

// Built once, on the first call. The captions are only marked for translation here, so they still
// have to be translated when shown. Reordering entries moves the positions in OrdinalFigureValues
// too.
const std::vector<OrdinalFigureEntry>& OrdinalFigureCatalogue() {
  using O = const OrdinalReliability&;
  static const std::vector<OrdinalFigureEntry> entries{
      {"alpha", QT_TRANSLATE_NOOP("Figures", "順序α係数"), [](O o) { return o.alpha; }},
      {"lambda2", QT_TRANSLATE_NOOP("Figures", "順序λ2"), [](O o) { return o.lambda2; }},
      {"lambda6", QT_TRANSLATE_NOOP("Figures", "順序λ6"), [](O o) { return o.lambda6; }},
      {"glb", QT_TRANSLATE_NOOP("Figures", "順序GLB"), [](O o) { return o.glb; }},
      {"omega_categorical", QT_TRANSLATE_NOOP("Figures", "カテゴリカルω"),
       [](O o) { return o.omegaCategorical; }},
      {"omega_latent", QT_TRANSLATE_NOOP("Figures", "潜在反応のω"), [](O o) { return o.omegaLatent; }},
  };
  return entries;
}

std::vector<double> OrdinalFigureValues(const OrdinalReliability& figures) {
  std::vector<double> values;
  for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue()) {
    const std::optional<double> value = entry.value(figures);
    // An undefined figure keeps its slot as NaN: without lambda6, index 2 is NaN and the GLB stays
    // at index 3.
    values.push_back(value ? *value : std::numeric_limits<double>::quiet_NaN());
  }
  return values;
}

} // namespace alphacalc
