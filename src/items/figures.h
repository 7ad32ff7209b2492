#pragma once

#include <optional>
#include <vector>

#include <Eigen/Core>
#include <QString>
#include <QtGlobal>

#include "items/item_analysis.h"
#include "items/note_words.h"

// The catalogue of the item analysis' figures: each figure once, with its caption, its names in
// JSON and CSV, how its value is read from the analysis, how a person reads it rendered, its
// intervals and whether the bootstrap resamples it. Every output walks these lists (the text report,
// CSV, JSON, the workbook, the window's tables, the clipboard, the scales' outputs), so that a new
// figure is its computation and one entry here.
//
// Captions are Japanese source texts for Qt's translation (context "Figures"); Caption() gives
// them as the running program's translation has them.
namespace alphacalc {

// A caption of the catalogue as shown: QCoreApplication::translate("Figures", caption).
QString Caption(const char* caption);

// A double figure as an extended real and back, either empty where undefined.
inline OptionalReal AsReal(const std::optional<double>& value) {
  return value ? OptionalReal(static_cast<long double>(*value)) : std::nullopt;
}
inline std::optional<double> AsDouble(const OptionalReal& value) {
  return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

// How a figure is rendered for a reader: a count, the alpha line's field (five decimals, as the
// calculation report writes alpha), the general rendering (FormatGeneral, 9 significant digits) or
// the fixed one (FormatFixed, 7 decimals).
enum class Rendering { Count, Alpha, General, Fixed };

// An interval as its bounds, either empty where undefined.
struct FigureInterval {
  std::optional<double> lower, upper;
};

// The methods of the intervals, in the order of the window's columns.
enum class IntervalMethod { Feldt, Duhachek, Delta, Bootstrap };

// An interval a coefficient has by a method of the analysis itself (the bootstrap's are the
// resampled figures'): its method, its name in CSV's table of intervals ("feldt"), its member in
// JSON (in the coefficient's group, or beside an ungrouped coefficient in the object of
// coefficients; nullptr: among the analysis' own members, as alpha's), its level and bounds, and the
// words that say how it was made where a table has a column for them.
struct IntervalSource {
  // Its caption, "%1" standing for its level as a percentage ("ωの %1% 信頼区間 (デルタ法)").
  const char* caption;
  IntervalMethod method;
  const char* csvMethod;
  const char* jsonKey;
  long double (*level)(const ItemAnalysis&);
  FigureInterval (*bounds)(const ItemAnalysis&);
  QString (*methodText)(const ItemAnalysis&);
};

// The scale's own figures, in the order of the outputs: the counts first, then the alpha figures,
// alpha's interval and the total score's. An interval is written where a person reads (the text
// report, the workbook, the clipboard) in its place, and after the other figures where a program
// reads (JSON; CSV gives it in its table of intervals).
struct ScaleFigureEntry {
  const char* id;      // also its JSON key and its name in CSV's table of figures
  const char* caption; // nullptr for an interval, which has its own

  Rendering rendering;
  OptionalReal (*value)(const ItemAnalysis&); // nullptr for an interval
  const IntervalSource* interval;             // nullptr for a figure
};
const std::vector<ScaleFigureEntry>& ScaleFigureCatalogue();
// The caption of a figure, an interval's at its level ("α係数の 95% 信頼区間 (Feldt)"; the level in
// the general rendering with the decimal separator given).
QString ScaleFigureCaption(const ScaleFigureEntry& entry, const ItemAnalysis& analysis,
                           QChar decimalSeparator);
// An interval's caption at its level, likewise.
QString IntervalCaption(const IntervalSource& source, const ItemAnalysis& analysis, QChar decimalSeparator);

// A reliability coefficient, raw and (where defined) standardized.
struct CoefficientEntry {
  const char* id; // its name in CSV's table of coefficients
  const char* caption;
  // Its member in JSON's objects of coefficients: the key, inside the object group when one is
  // named ("split_half": {"max": ...}).
  const char* jsonGroup;
  const char* jsonKey;
  // The name of its intervals in CSV's table of intervals and in the bootstrap's JSON object.
  const char* intervalName;
  std::optional<double> (*raw)(const ItemAnalysis&);
  std::optional<double> (*standardized)(const ItemAnalysis&); // nullptr: the figure has none
  std::vector<IntervalSource> intervals;
  // From one resample's covariance matrix, NaN where undefined; nullptr: the bootstrap leaves it.
  double (*resampled)(const Eigen::MatrixXd&);
  // Its place among the resampled figures (the order of BootstrapIntervals and the outputs).
  int bootstrapPlace;
  // False for a figure another one shows under its own caption (the largest split-half
  // coefficient is λ4): written only where a program reads (CSV, JSON).
  bool shown;
  // The window's table and the workbook start with the headline figure.
  bool headline;
  // What the figure rests on, for a table's column of methods (the splits evaluated); nullptr: nothing.
  QString (*basis)(const ItemAnalysis&);
  // What the report adds after the figure's value on a line of its own (a figure without a
  // standardized one: an improper solution); nullptr: nothing.
  QString (*remark)(const ItemAnalysis&);
  // The model the figure rests on (omega's), named wherever the figure is shown.
  std::optional<OmegaModel> model = std::nullopt;
};
// Its caption as shown, with its model where it has one ("ω (全体) [一因子モデル]").
QString CoefficientName(const CoefficientEntry& entry);
const std::vector<CoefficientEntry>& CoefficientCatalogue();
// The coefficient of that id (std::out_of_range for none).
const CoefficientEntry& FindCoefficient(const char* id);

// The shown coefficients in the order of the window's table and the workbook: the headline first,
// then the others in the catalogue's order.
std::vector<const CoefficientEntry*> ShownCoefficients();
// The coefficients the bootstrap resamples, in their places' order.
std::vector<const CoefficientEntry*> ResampledCoefficients();
// The figures of one resample: each resampled coefficient's, in that order.
std::vector<double> ResampledFigures(const Eigen::MatrixXd& c);

// The ordinal figures (ItemAnalysis::ordinal), in the order of the outputs; the bootstrap
// resamples each of them.
struct OrdinalFigureEntry {
  const char* id; // its JSON key in the object "ordinal" and its name in CSV's table
  const char* caption;
  std::optional<double> (*value)(const OrdinalReliability&);
};
const std::vector<OrdinalFigureEntry>& OrdinalFigureCatalogue();
// The figures of one set of ordinal figures, in the catalogue's order, NaN where undefined.
std::vector<double> OrdinalFigureValues(const OrdinalReliability& figures);

// The columns of the item tables: the item analysis' own (the report's item table), the
// reliability library's further figures of each item, and the one-factor model's.
enum class ItemColumnGroup { Statistics, Reliability, Model };
struct ItemColumnEntry {
  const char* id; // its JSON key in the item's object and its CSV column; nullptr: in neither
  const char* caption;
  ItemColumnGroup group;
  Rendering rendering;
  // The figure of item j (0-based) of the analysis.
  OptionalReal (*value)(const ItemAnalysis&, std::size_t j);
  // Whether its figures cannot exceed 1 in size (a correlation, a reliability): a paper writes them
  // without the zero before the decimal point.
  bool bounded = false;
};
const std::vector<ItemColumnEntry>& ItemColumnCatalogue();
std::vector<const ItemColumnEntry*> ItemColumns(ItemColumnGroup group);

// The captions of a group's columns, and item j's figures in them.
QStringList ItemColumnCaptions(ItemColumnGroup group);
std::vector<OptionalReal> ItemColumnValues(const ItemAnalysis& analysis, std::size_t j,
                                           ItemColumnGroup group);

// Answers with gaps (ItemAnalysis::gaps): the method as programs name it ("pairwise", "fiml") and
// as a person reads it (ペアワイズ, 完全情報最尤法; no method: リストワイズ), the title it stands
// under, and the figures of the method, each present where its method has it.
const char* GapMethodId(GapMethod method);
QString GapMethodCaption(const std::optional<GapMethod>& method);
QString GapMethodTitle();
struct GapFigureEntry {
  const char* id; // its JSON key and CSV column
  const char* caption;
  bool (*present)(const GapFigures&);
  OptionalReal (*value)(const GapFigures&);
};
const std::vector<GapFigureEntry>& GapFigureCatalogue();
// The caption of the items' numbers of answers.
QString AnswersCaption();

// The words of the item tables beside the figures: the item, a reversed item's mark.
QString ItemCaption();
QString ReversedCaption();

} // namespace alphacalc
