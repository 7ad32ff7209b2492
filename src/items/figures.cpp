/*
 * Keeps the figures of an item analysis as tables of captions, renderings and small functions that
 * read a value from an ItemAnalysis, so that an output loops over entries and calls through their
 * pointers. The tables are function-local statics, built on the first call and kept until the
 * program ends; the selections made from them are vectors of pointers into those tables. Captions
 * are stored as source text and translated when asked for. Order carries meaning: the captions and
 * values of the item columns are paired by position, and so are the resampled figures and their
 * coefficients.
 */
#include "items/figures.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QCoreApplication>

#include "reliability/reliability.h"
#include "textio/number_text.h"

namespace alphacalc {

// The lookup happens at each call, so a caption follows the translation installed at that moment.
// The context must stay the same as in the QT_TRANSLATE_NOOP marks; a text without a translation
// comes back as its Japanese source.
QString Caption(const char* caption) {
  return QCoreApplication::translate("Figures", caption);
}

namespace {

// An absent count stays absent instead of turning into 0, which would read as a real count.
OptionalReal Count(const std::optional<int>& count) {
  return count ? OptionalReal(*count) : std::nullopt;
}

// Returns a reference into the analysis, so the result must not outlive it.
const ReliabilityAnalysis& R(const ItemAnalysis& a) {
  return a.reliability;
}

// How many splits the split-half coefficients rest on, as a table's column of methods says it.
QString SplitsEvaluated(const ItemAnalysis& a) {
  const SplitHalf& split = R(a).raw.splitHalf;
  // With no split evaluated there is no basis to name, and the cell stays empty.
  if (split.splits == 0) return QString();
  // The second placeholder takes the mark of a sample: 126 splits evaluated exhaustively read "126
  // 通りの折半", and the same number drawn as a sample gets " (標本)" after it.
  return QCoreApplication::translate("Figures", "%1 通りの折半%2")
      .arg(split.splits)
      .arg(split.exhaustive ? QString() : QCoreApplication::translate("Figures", " (標本)"));
}

// Level and bounds come from the analysis' own members, not from the reliability library's result
// as with the two intervals below. The null JSON key puts its bounds among the analysis' members.
const IntervalSource kFeldt{QT_TRANSLATE_NOOP("Figures", "α係数の %1% 信頼区間 (Feldt)"),
                            IntervalMethod::Feldt,
                            "feldt",
                            nullptr,
                            [](const ItemAnalysis& a) { return a.level; },
                            [](const ItemAnalysis& a) {
                              // The bounds are held in extended precision and narrowed to double
                              // here; an empty bound stays empty.
                              return FigureInterval{AsDouble(a.ciLower), AsDouble(a.ciUpper)};
                            },
                            [](const ItemAnalysis&) { return QStringLiteral("Feldt"); }};

// The library holds this level as a double; it is widened to fit the signature the three sources
// share.
const IntervalSource kDuhachek{
    QT_TRANSLATE_NOOP("Figures", "α係数の %1% 信頼区間 (Duhachek)"),
    IntervalMethod::Duhachek,
    "duhachek",
    nullptr,
    [](const ItemAnalysis& a) { return static_cast<long double>(R(a).alphaInterval.level); },
    [](const ItemAnalysis& a) {
      return FigureInterval{R(a).alphaInterval.lower, R(a).alphaInterval.upper};
    },
    [](const ItemAnalysis&) { return QCoreApplication::translate("Figures", "Duhachek (漸近)"); }};

// The JSON key "ci" falls inside the group "omega", the group named by the coefficient that lists
// this interval.
const IntervalSource kDelta{QT_TRANSLATE_NOOP("Figures", "ωの %1% 信頼区間 (デルタ法)"),
                            IntervalMethod::Delta,
                            "delta",
                            "ci",
                            [](const ItemAnalysis& a) { return static_cast<long double>(R(a).omega.level); },
                            [](const ItemAnalysis& a) {
                              return FigureInterval{R(a).omega.lower, R(a).omega.upper};
                            },
                            [](const ItemAnalysis& a) {
                              // The text depends on the fit: an improper solution is announced as
                              // having no interval, in place of the name of the method. The bounds
                              // above are read without regard to this flag.
                              return R(a).omega.heywood
                                         ? QCoreApplication::translate("Figures", "不適解 (区間なし)")
                                         : QCoreApplication::translate("Figures", "デルタ法");
                            }};

} // namespace

// Entries are written in the order the outputs show them. An interval's row has neither caption
// nor value function, so a caller must look at interval before it calls value. Alpha is a plain
// number in the analysis and is wrapped as it is: an undefined alpha arrives here as a present
// NaN, while the other alpha figures arrive empty.
const std::vector<ScaleFigureEntry>& ScaleFigureCatalogue() {
  static const std::vector<ScaleFigureEntry> entries{
      {"items", QT_TRANSLATE_NOOP("Figures", "項目数"), Rendering::Count,
       [](const ItemAnalysis& a) { return OptionalReal(a.k); }, nullptr},
      {"observations", QT_TRANSLATE_NOOP("Figures", "観測数"), Rendering::Count,
       [](const ItemAnalysis& a) { return Count(a.observations); }, nullptr},
      {"dropped", QT_TRANSLATE_NOOP("Figures", "除外した観測数"), Rendering::Count,
       [](const ItemAnalysis& a) { return OptionalReal(a.dropped); }, nullptr},
      {"alpha", QT_TRANSLATE_NOOP("Figures", "クロンバックのα係数"), Rendering::Alpha,
       [](const ItemAnalysis& a) { return OptionalReal(a.alpha); }, nullptr},
      {"standardized_alpha", QT_TRANSLATE_NOOP("Figures", "標準化α係数"), Rendering::Alpha,
       [](const ItemAnalysis& a) { return a.standardizedAlpha; }, nullptr},
      {"mean_inter_item_r", QT_TRANSLATE_NOOP("Figures", "項目間相関の平均"), Rendering::Alpha,
       [](const ItemAnalysis& a) { return a.meanInterItemR; }, nullptr},
      {"alpha_ci", nullptr, Rendering::Alpha, nullptr, &kFeldt},
      {"scale_mean", QT_TRANSLATE_NOOP("Figures", "尺度得点の平均"), Rendering::General,
       [](const ItemAnalysis& a) { return a.scaleMean; }, nullptr},
      {"scale_sd", QT_TRANSLATE_NOOP("Figures", "尺度得点の標準偏差"), Rendering::General,
       [](const ItemAnalysis& a) { return a.scaleSd; }, nullptr},
  };
  return entries;
}

// The level is a proportion and the caption wants a percentage: 0.975 becomes "97.5", or "97,5"
// with a comma as separator. The general rendering's 9 significant digits hide the binary
// remainder of the product. The number goes in after translation, so a translated caption has to
// keep its %1.
QString IntervalCaption(const IntervalSource& source, const ItemAnalysis& a, QChar separator) {
  return Caption(source.caption).arg(FormatGeneral(source.level(a) * 100.0L, separator));
}

// The interval must be tested first, because its entry's own caption is nullptr.
QString ScaleFigureCaption(const ScaleFigureEntry& entry, const ItemAnalysis& a, QChar separator) {
  return entry.interval ? IntervalCaption(*entry.interval, a, separator) : Caption(entry.caption);
}

// The entries are initialised by position, so a new field in the middle of CoefficientEntry shifts
// the values of each entry here. An entry without a resampling function carries the place -1; the
// others hold the places 0 to 4 without repeats. Omega has no standardized function, so callers
// have to test that pointer. The intervals are copied into their entry, whereas the scale figures
// point at the shared constant.
const std::vector<CoefficientEntry>& CoefficientCatalogue() {
  using A = const ItemAnalysis&;
  static const std::vector<CoefficientEntry> entries{
      {"lambda1",
       QT_TRANSLATE_NOOP("Figures", "λ1"),
       nullptr,
       "lambda1",
       "lambda1",
       [](A a) { return R(a).raw.lambda1; },
       [](A a) { return R(a).standardized.lambda1; },
       {},
       nullptr,
       -1,
       true,
       false,
       nullptr,
       nullptr},
      {"lambda2",
       QT_TRANSLATE_NOOP("Figures", "λ2"),
       nullptr,
       "lambda2",
       "lambda2",
       [](A a) { return R(a).raw.lambda2; },
       [](A a) { return R(a).standardized.lambda2; },
       {},
       ResampledLambda2,
       2,
       true,
       false,
       nullptr,
       nullptr},
      {"lambda3",
       QT_TRANSLATE_NOOP("Figures", "α係数 (λ3)"),
       nullptr,
       "lambda3",
       "alpha",
       [](A a) { return R(a).raw.lambda3; },
       [](A a) { return R(a).standardized.lambda3; },
       {kFeldt, kDuhachek},
       ResampledAlpha,
       0,
       true,
       true,
       nullptr,
       nullptr},
      {"lambda4",
       QT_TRANSLATE_NOOP("Figures", "λ4 (折半係数の最大)"),
       nullptr,
       "lambda4",
       "lambda4",
       [](A a) { return R(a).raw.lambda4; },
       [](A a) { return R(a).standardized.lambda4; },
       {},
       nullptr,
       -1,
       true,
       false,
       SplitsEvaluated,
       nullptr},
      {"lambda5",
       QT_TRANSLATE_NOOP("Figures", "λ5"),
       nullptr,
       "lambda5",
       "lambda5",
       [](A a) { return R(a).raw.lambda5; },
       [](A a) { return R(a).standardized.lambda5; },
       {},
       nullptr,
       -1,
       true,
       false,
       nullptr,
       nullptr},
      {"lambda6",
       QT_TRANSLATE_NOOP("Figures", "λ6"),
       nullptr,
       "lambda6",
       "lambda6",
       [](A a) { return R(a).raw.lambda6; },
       [](A a) { return R(a).standardized.lambda6; },
       {},
       ResampledLambda6,
       3,
       true,
       false,
       nullptr,
       nullptr},
      {"split_half_max",
       QT_TRANSLATE_NOOP("Figures", "折半係数の最大"),
       "split_half",
       "max",
       "split_half_max",
       [](A a) { return R(a).raw.splitHalf.max; },
       [](A a) { return R(a).standardized.splitHalf.max; },
       {},
       nullptr,
       -1,
       false,
       false,
       SplitsEvaluated,
       nullptr},
      {"split_half_min",
       QT_TRANSLATE_NOOP("Figures", "折半係数の最小 (β)"),
       "split_half",
       "min",
       "split_half_min",
       [](A a) { return R(a).raw.splitHalf.min; },
       [](A a) { return R(a).standardized.splitHalf.min; },
       {},
       nullptr,
       -1,
       true,
       false,
       SplitsEvaluated,
       nullptr},
      {"split_half_mean",
       QT_TRANSLATE_NOOP("Figures", "折半係数の平均"),
       "split_half",
       "mean",
       "split_half_mean",
       [](A a) { return R(a).raw.splitHalf.mean; },
       [](A a) { return R(a).standardized.splitHalf.mean; },
       {},
       nullptr,
       -1,
       true,
       false,
       SplitsEvaluated,
       nullptr},
      {"glb",
       QT_TRANSLATE_NOOP("Figures", "GLB"),
       nullptr,
       "glb",
       "glb",
       [](A a) { return R(a).raw.glb; },
       [](A a) { return R(a).standardized.glb; },
       {},
       ResampledGlb,
       4,
       true,
       false,
       nullptr,
       nullptr},
      {"omega",
       QT_TRANSLATE_NOOP("Figures", "ω (全体)"),
       "omega",
       "total",
       "omega",
       [](A a) { return R(a).omega.total; },
       nullptr,
       {kDelta},
       ResampledOmega,
       1,
       true,
       false,
       nullptr,
       [](A a) {
         // The text starts with a space because it is appended directly to the printed value.
         return R(a).omega.heywood ? QCoreApplication::translate("Figures", " (不適解)") : QString();
       }},
  };
  return entries;
}

// Searches the table from the start, which is cheap for so few entries. The id must not be null.
const CoefficientEntry& FindCoefficient(const char* id) {
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    // The string_view makes this a comparison of characters; two bare pointers would be compared
    // by address.
    if (std::string_view(entry.id) == id) return entry;
  }
  throw std::out_of_range(std::string("no coefficient ") + id);
}

// Two passes over the catalogue put the headline in front without disturbing the order of the
// rest: λ3 comes first, then λ1, λ2, λ4 and so on to ω. The largest split-half coefficient is in
// neither pass.
std::vector<const CoefficientEntry*> ShownCoefficients() {
  std::vector<const CoefficientEntry*> shown;
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    if (entry.shown && entry.headline) shown.push_back(&entry);
  }
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    if (entry.shown && !entry.headline) shown.push_back(&entry);
  }
  return shown;
}

// Selects by the presence of a resampling function, then orders by place, so the catalogue's λ2,
// λ3, λ6, GLB, ω become λ3, ω, λ2, λ6, GLB. Whoever stores resampled figures or their intervals by
// index relies on this order.
std::vector<const CoefficientEntry*> ResampledCoefficients() {
  std::vector<const CoefficientEntry*> resampled;
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    if (entry.resampled) resampled.push_back(&entry);
  }
  std::stable_sort(resampled.begin(), resampled.end(),
                   [](const CoefficientEntry* a, const CoefficientEntry* b) {
                     return a->bootstrapPlace < b->bootstrapPlace;
                   });
  return resampled;
}

std::vector<double> ResampledFigures(const Eigen::MatrixXd& c) {
  // The list is kept between calls because this runs once for each resample; initialising a local
  // static is thread-safe, so concurrent first calls do no harm.
  static const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
  std::vector<double> figures;
  figures.reserve(resampled.size());
  // Each function gets the same covariance matrix, and an undefined figure still takes its slot as
  // NaN, so the positions match ResampledCoefficients().
  for (const CoefficientEntry* entry : resampled)
    figures.push_back(entry->resampled(c));
  return figures;
}

// The value functions index the items without a check, so j must be below the number of items. The
// trailing true marks a column as bounded by 1; mean, standard deviation and the two model columns
// leave it at false.
const std::vector<ItemColumnEntry>& ItemColumnCatalogue() {
  using A = const ItemAnalysis&;
  using G = ItemColumnGroup;
  static const std::vector<ItemColumnEntry> entries{
      {"mean", QT_TRANSLATE_NOOP("Figures", "平均値"), G::Statistics, Rendering::General,
       [](A a, std::size_t j) { return a.items[j].mean; }},
      {"sd", QT_TRANSLATE_NOOP("Figures", "標準偏差"), G::Statistics, Rendering::General,
       [](A a, std::size_t j) { return a.items[j].sd; }},
      {"r", QT_TRANSLATE_NOOP("Figures", "項目-全体 r"), G::Statistics, Rendering::Fixed,
       [](A a, std::size_t j) { return a.items[j].r; }, true},
      {"r_drop", QT_TRANSLATE_NOOP("Figures", "修正済み r"), G::Statistics, Rendering::Fixed,
       [](A a, std::size_t j) { return a.items[j].rDrop; }, true},
      {"alpha_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時α係数"), G::Statistics, Rendering::Fixed,
       [](A a, std::size_t j) { return a.items[j].alphaIfDeleted; }, true},
      {"std_alpha_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時標準化α"), G::Statistics, Rendering::Fixed,
       [](A a, std::size_t j) { return a.items[j].stdAlphaIfDeleted; }, true},
      {"omega_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時ω"), G::Reliability, Rendering::Fixed,
       [](A a, std::size_t j) { return AsReal(a.items[j].omegaIfDeleted); }, true},
      {"lambda2_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時λ2"), G::Reliability, Rendering::Fixed,
       [](A a, std::size_t j) { return AsReal(a.items[j].lambda2IfDeleted); }, true},
      {"lambda6_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時λ6"), G::Reliability, Rendering::Fixed,
       [](A a, std::size_t j) { return AsReal(a.items[j].lambda6IfDeleted); }, true},
      {"glb_if_deleted", QT_TRANSLATE_NOOP("Figures", "削除時GLB"), G::Reliability, Rendering::Fixed,
       [](A a, std::size_t j) { return AsReal(a.items[j].glbIfDeleted); }, true},
      {"pc1_loading", QT_TRANSLATE_NOOP("Figures", "第1主成分負荷"), G::Reliability, Rendering::Fixed,
       [](A a, std::size_t j) { return AsReal(a.items[j].pc1Loading); }, true},
      {nullptr, QT_TRANSLATE_NOOP("Figures", "ω負荷量"), G::Model, Rendering::Fixed,
       [](A a, std::size_t j) {
         // The model's vector may be shorter than the list of items, for example empty, so the
         // index is checked and a missing loading gives an empty cell.
         const std::vector<double>& loadings = R(a).omega.loadings;
         return j < loadings.size() ? OptionalReal(loadings[j]) : std::nullopt;
       }},
      {nullptr, QT_TRANSLATE_NOOP("Figures", "残差分散"), G::Model, Rendering::Fixed,
       [](A a, std::size_t j) {
         // Checked in the same way as the loadings, against its own length.
         const std::vector<double>& variances = R(a).omega.residualVariances;
         return j < variances.size() ? OptionalReal(variances[j]) : std::nullopt;
       }},
  };
  return entries;
}

// Keeps the catalogue's order within the group. Captions and values below both go through this
// selection, which is what keeps a heading above its own figures.
std::vector<const ItemColumnEntry*> ItemColumns(ItemColumnGroup group) {
  std::vector<const ItemColumnEntry*> columns;
  for (const ItemColumnEntry& entry : ItemColumnCatalogue()) {
    if (entry.group == group) columns.push_back(&entry);
  }
  return columns;
}

QStringList ItemColumnCaptions(ItemColumnGroup group) {
  QStringList captions;
  for (const ItemColumnEntry* entry : ItemColumns(group))
    captions << Caption(entry->caption);
  return captions;
}

// Gives one entry for each column even where the figure is undefined, so that a row is as long as
// ItemColumnCaptions() of the same group.
std::vector<OptionalReal> ItemColumnValues(const ItemAnalysis& a, std::size_t j, ItemColumnGroup group) {
  std::vector<OptionalReal> values;
  for (const ItemColumnEntry* entry : ItemColumns(group))
    values.push_back(entry->value(a, j));
  return values;
}

// This heads the rows and is no figure, so it has no catalogue entry; the literal stands in the
// translate call itself and needs no separate mark for extraction.
QString ItemCaption() {
  return QCoreApplication::translate("Figures", "項目");
}

QString ReversedCaption() {
  return QCoreApplication::translate("Figures", "逆転");
}

} // namespace alphacalc
