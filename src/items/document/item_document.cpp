/*
 * Writes an item analysis as the blocks of a document: a methods paragraph, numbered tables and
 * numbered charts. ItemAnalysisDocument creates the document and one DocumentNumbering, and
 * AppendItemAnalysis and AppendCharts add to both. A number is spent when it is asked for, so
 * blocks must be built in the order they are to appear. Rows and columns mostly come from
 * catalogues of entries whose functions read their value from the analysis. The wording passes
 * through Qt's translation, with Japanese as the source.
 */
#include "items/document/item_document.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <QCoreApplication>

#include "documents/apa_numbers.h"
#include "items/figures.h"
#include "items/gap_outputs.h"
#include "items/item_tables.h"
#include "items/note_words.h"
#include "items/ordinal_outputs.h"

namespace alphacalc {

namespace {

// The extraction tool can't see a literal behind this pointer, so callers mark theirs with
// QT_TRANSLATE_NOOP. The context there must be "Documents" as here, or the lookup finds no
// translation and the Japanese text stays.
QString Words(const char* text) {
  return QCoreApplication::translate("Documents", text);
}

// Carries a missing value into cells and number texts, which take a plain double.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

double Value(const std::optional<double>& value) {
  return value ? *value : kUndefined;
}

double Value(const OptionalReal& value) {
  return value ? static_cast<double>(*value) : kUndefined;
}

Run Plain(const QString& text) {
  return {text, false, false};
}

Run Italic(const QString& text) {
  return {text, true, false};
}

// A count as a paper writes it: below ten in words, in the translation's own ("five"; "5" in
// Japanese, whose translation is the source).
QString CountText(int count) {
  static const char* const kWords[] = {
      QT_TRANSLATE_NOOP("Number words", "0"), QT_TRANSLATE_NOOP("Number words", "1"),
      QT_TRANSLATE_NOOP("Number words", "2"), QT_TRANSLATE_NOOP("Number words", "3"),
      QT_TRANSLATE_NOOP("Number words", "4"), QT_TRANSLATE_NOOP("Number words", "5"),
      QT_TRANSLATE_NOOP("Number words", "6"), QT_TRANSLATE_NOOP("Number words", "7"),
      QT_TRANSLATE_NOOP("Number words", "8"), QT_TRANSLATE_NOOP("Number words", "9")};
  // The range check also guards the array's index: 7 is looked up as a word, while 12 or a
  // negative count is written in digits.
  if (count >= 0 && count < 10) return QCoreApplication::translate("Number words", kWords[count]);
  return QString::number(count);
}

// "ω = .74，95% CI [.73, .76]", or "ω = .74" without an interval; a remark (an improper solution)
// after the value.
QString EstimateText(const QString& symbol, const std::optional<double>& value, const QString& remark,
                     const IntervalSource& source, const ItemAnalysis& a) {
  const QString estimate = symbol + QStringLiteral(" = ") + ApaBounded(Value(value), 2) + remark;
  const FigureInterval bounds = source.bounds(a);
  // One missing bound is enough to leave out the whole interval.
  if (!bounds.lower || !bounds.upper) return estimate;
  // The three texts go in with one arg call, so a percent sign followed by a digit inside one of
  // them is not taken for a place to fill.
  return Words(QT_TRANSLATE_NOOP("Documents", "%1，%2 CI %3"))
      .arg(estimate, ApaPercent(static_cast<double>(source.level(a))),
           ApaInterval(*bounds.lower, *bounds.upper, 2, true));
}

// "（χ²(5) = 86.70，CFI = .968，RMSEA = .078，90% CI [.064, .092]）", empty for an undefined fit and
// for a just-identified model (three items, no degrees of freedom), which fits any matrix.
QString FitText(const FitIndices& fit) {
  // A one-factor model of five items has 15 variances and covariances and 10 parameters, which
  // leaves 5 degrees of freedom; with three items it is 6 and 6, which leaves none.
  if (!fit.defined || fit.df <= 0) return {};
  return Words(QT_TRANSLATE_NOOP("Documents", "（%1）"))
      .arg(Words(QT_TRANSLATE_NOOP("Documents", "%1，CFI = %2，RMSEA = %3，%4 CI %5"))
               .arg(ApaChiSquare(fit.df, fit.chisq), ApaBounded(fit.cfi, 3), ApaBounded(fit.rmsea, 3),
                    ApaPercent(0.90), ApaInterval(fit.rmseaLower, fit.rmseaUpper, 3, true)));
}

Runs NoteStart() {
  return {Italic(Words(QT_TRANSLATE_NOOP("Documents", "注."))), Plain(QStringLiteral(" "))};
}

Cell BoundedCell(const std::optional<double>& value) {
  return Cell::Bounded(Value(value), 2);
}

// An interval in brackets; an undefined one a dash.
Cell IntervalCell(const FigureInterval& bounds) {
  if (!bounds.lower || !bounds.upper) return Cell::Number(kUndefined, 2);
  return Cell::Interval(*bounds.lower, *bounds.upper, 2, true);
}

// How answers with gaps were taken: the method and its figures (GapFigureCatalogue) a row each, the
// items' numbers of answers in the note. Nothing for complete observations.
std::optional<Table> GapTable(const ItemAnalysis& a, DocumentNumbering& numbering) {
  // Returns before NextTable, so a table that is left out leaves no hole in the numbers.
  // OrdinalTable does the same.
  if (!a.gaps) return std::nullopt;
  Table table;
  table.number = numbering.NextTable();
  table.title = {Plain(GapMethodTitle())};
  table.header.push_back({Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "統計量"))),
                          Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "値")))});
  table.body.push_back({Cell::Text(GapMethodTitle()), Cell::Text(GapMethodCaption(a.gaps->method))});
  for (const GapFigureEntry& entry : GapFigureCatalogue()) {
    if (!entry.present(*a.gaps)) continue;
    table.body.push_back({Cell::Text(Caption(entry.caption)), Cell::Number(Value(entry.value(*a.gaps)), 0)});
  }
  QStringList answers;
  // Labels and answer counts are paired by index, and the shorter list ends the loop.
  for (std::size_t j = 0; j < a.items.size() && j < a.gaps->answers.size(); ++j)
    answers << a.items[j].label + QStringLiteral(" ") + QString::number(a.gaps->answers[j]);
  Runs note = NoteStart();
  note.push_back(
      Plain(Words(QT_TRANSLATE_NOOP("Documents", "%1: %2。"))
                .arg(AnswersCaption(), answers.join(Words(QT_TRANSLATE_NOOP("Documents", "，"))))));
  table.notes.push_back({note});
  return table;
}

// The ordinal figures (OrdinalFigureCatalogue) a row each, with the bootstrap's interval when it
// ran, their notes in the note. Nothing without the figures.
std::optional<Table> OrdinalTable(const ItemAnalysis& a, DocumentNumbering& numbering) {
  const std::vector<OrdinalRow> rows = OrdinalRows(a);
  if (rows.empty()) return std::nullopt;
  // A single row with both bounds is enough to give the whole table an interval column.
  bool resampled = false;
  for (const OrdinalRow& row : rows)
    resampled = resampled || (row.lower && row.upper);
  Table table;
  table.number = numbering.NextTable();
  table.title = {Plain(OrdinalTitle())};
  Row header{Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "係数"))),
             Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "推定値")))};
  if (resampled)
    header.push_back(Cell::Text(
        Words(QT_TRANSLATE_NOOP("Documents", "%1 CI")).arg(ApaPercent(static_cast<double>(a.level)))));
  table.header.push_back(std::move(header));
  for (const OrdinalRow& row : rows) {
    Row cells{Cell::Text(row.name), BoundedCell(row.value)};
    // Added to rows without an interval too, as an undefined number, so that each row has as many
    // cells as the header.
    if (resampled) cells.push_back(IntervalCell({row.lower, row.upper}));
    table.body.push_back(std::move(cells));
  }
  const QStringList notes = OrdinalNoteLines(a);
  if (!notes.isEmpty()) {
    QString said;
    for (const QString& line : notes)
      said += Words(QT_TRANSLATE_NOOP("Documents", "%1。")).arg(line);
    Runs note = NoteStart();
    // A translation's sentence pattern may end in a blank to part it from the next; trimmed()
    // drops the one after the last.
    note.push_back(Plain(said.trimmed()));
    table.notes.push_back({note});
  }
  return table;
}

} // namespace

// Follows the installed translation; without one the source text "ja" comes back.
QString DocumentLanguage() {
  //: The language code of this translation, as a document declares it ("en").
  return Words(QT_TRANSLATE_NOOP("Documents", "ja"));
}

QString DocumentNumbering::NextTable() {
  // Incremented before use, so the first table is 1. Figures have a counter of their own.
  return Words(QT_TRANSLATE_NOOP("Documents", "表 %1")).arg(++m_tables);
}

QString DocumentNumbering::NextFigure() {
  return Words(QT_TRANSLATE_NOOP("Documents", "図 %1")).arg(++m_figures);
}

// Has two forms. With a value for omega the sentence names the factor model, its fit, omega and
// then alpha; without one it reports alpha alone and says nothing of the model. Both coefficients'
// catalogue entries need at least one interval source, because front() is taken unchecked.
Paragraph MethodsParagraph(const ItemAnalysis& a) {
  const CoefficientEntry& alpha = FindCoefficient("lambda3");
  const CoefficientEntry& omega = FindCoefficient("omega");
  const QString alphaText =
      EstimateText(QStringLiteral("\u03b1"), alpha.raw(a), QString(), alpha.intervals.front(), a);
  // The bounds are asked for again because EstimateText returns only text. The method is named
  // under the same condition that makes EstimateText write an interval, so a method never follows
  // a bare value.
  const FigureInterval alphaBounds = alpha.intervals.front().bounds(a);
  // The method of alpha's interval after it, where there is one.
  const QString alphaWithMethod = alphaBounds.lower && alphaBounds.upper
                                      ? Words(QT_TRANSLATE_NOOP("Documents", "%1（%2）"))
                                            .arg(alphaText, alpha.intervals.front().methodText(a))
                                      : alphaText;
  const std::optional<double> omegaValue = omega.raw(a);
  QString sentence;
  if (omegaValue) {
    const QString omegaText =
        EstimateText(QStringLiteral("\u03c9"), omegaValue, omega.remark ? omega.remark(a) : QString(),
                     omega.intervals.front(), a);
    // The places are filled by number: count, fit, omega, alpha. A translation may reorder them
    // but must keep their numbers. An empty fit text simply closes the gap at %2.
    sentence =
        Words(QT_TRANSLATE_NOOP(
                  "Documents",
                  "%1項目の内的一貫性を，最尤法で推定した1因子モデル%2による McDonald の ω で推定した。"
                  "%3，Cronbach の %4であった。"))
            .arg(CountText(a.k), FitText(a.reliability.fit), omegaText, alphaWithMethod);
  } else {
    sentence =
        Words(QT_TRANSLATE_NOOP("Documents", "%1項目の内的一貫性を Cronbach の α で推定した。%2であった。"))
            .arg(CountText(a.k), alphaWithMethod);
  }
  return {{Plain(sentence)}};
}

Cell ScaleFigureCell(const ScaleFigureEntry& entry, const ItemAnalysis& a) {
  // An entry with an interval source shows that interval, and its value function is not called.
  if (entry.interval != nullptr) return IntervalCell(entry.interval->bounds(a));
  const double value = Value(entry.value(a));
  // Counts take no decimals and the rest two. Alpha alone goes through Bounded, the kind also used
  // for the reliability coefficients.
  switch (entry.rendering) {
  case Rendering::Count:
    return Cell::Number(value, 0);
  case Rendering::Alpha:
    return Cell::Bounded(value, 2);
  case Rendering::General:
  case Rendering::Fixed:
    break;
  }
  return Cell::Number(value, 2);
}

// The caller supplies the number, so whoever builds several tables decides their order. Each
// catalogue entry gets a row, even when its value is undefined.
Table ScaleFigureTable(const ItemAnalysis& a, const QString& number) {
  Table table;
  table.number = number;
  table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "尺度の統計量")))};
  table.header.push_back({Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "統計量"))),
                          Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "値")))});
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue())
    table.body.push_back(
        {Cell::Text(ScaleFigureCaption(entry, a, QLatin1Char('.'))), ScaleFigureCell(entry, a)});
  return table;
}

// One row for each interval rather than for each coefficient. Estimates that are missing show as
// undefined numbers, whereas a missing standardized value, interval or method leaves its cell
// empty.
Table CoefficientTable(const ItemAnalysis& a, const QString& number) {
  Table table;
  table.number = number;
  table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "信頼性係数")))};
  table.header.push_back(
      {Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "係数"))),
       Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "推定値"))),
       Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "標準化"))),
       Cell::Text(
           Words(QT_TRANSLATE_NOOP("Documents", "%1 CI")).arg(ApaPercent(static_cast<double>(a.level)))),
       Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "区間の方法")))});
  QString previous;
  for (const CoefficientRow& row : CoefficientRows(a)) {
    // A coefficient's further intervals under its first, its name and value not repeated.
    const bool further = !table.body.empty() && row.name == previous;
    previous = row.name;
    const bool interval = row.lower && row.upper;
    table.body.push_back({further ? Cell::Empty() : Cell::Text(row.name),
                          further ? Cell::Empty() : BoundedCell(row.raw),
                          row.standardized ? BoundedCell(row.standardized) : Cell::Empty(),
                          interval ? Cell::Interval(*row.lower, *row.upper, 2, true) : Cell::Empty(),
                          row.method.isEmpty() ? Cell::Empty() : Cell::Text(row.method)});
  }
  Runs note = NoteStart();
  // The sample size is stated only when the analysis knows it.
  if (a.observations) {
    note.push_back(Italic(QStringLiteral("N")));
    note.push_back(Plain(Words(QT_TRANSLATE_NOOP("Documents", " = %1。")).arg(*a.observations)));
  }
  note.push_back(Plain(Words(QT_TRANSLATE_NOOP("Documents", "CI = 信頼区間。"))));
  if (!a.reversed.isEmpty())
    note.push_back(Plain(Words(QT_TRANSLATE_NOOP("Documents", "逆転した項目: %1。"))
                             .arg(a.reversed.join(Words(QT_TRANSLATE_NOOP("Documents", "，"))))));
  // What the reliability library says of its figures (why one is undefined, an improper solution).
  for (const Note& said : a.reliability.notes)
    note.push_back(Plain(Words(QT_TRANSLATE_NOOP("Documents", "%1。")).arg(NoteWords(said))));
  table.notes.push_back({note});
  return table;
}

// Makes one table per column group, with a row for each item and a column for each entry of the
// group. The number is set last, once it is known that the table stays.
std::vector<Table> ItemTables(const ItemAnalysis& a, DocumentNumbering& numbering) {
  // The groups in the order the catalogue first names them.
  std::vector<ItemColumnGroup> groups;
  // A linear search keeps the order of first appearance, which a sorted set would lose.
  for (const ItemColumnEntry& entry : ItemColumnCatalogue()) {
    if (std::find(groups.begin(), groups.end(), entry.group) == groups.end()) groups.push_back(entry.group);
  }
  std::vector<Table> tables;
  for (const ItemColumnGroup group : groups) {
    const std::vector<const ItemColumnEntry*> columns = ItemColumns(group);
    Table table;
    // Only the title depends on the group, so a new group needs a case here, or its table goes out
    // untitled.
    switch (group) {
    case ItemColumnGroup::Statistics:
      table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "項目の統計量")))};
      break;
    case ItemColumnGroup::Reliability:
      table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "項目を除いた信頼性係数と第1主成分負荷")))};
      break;
    case ItemColumnGroup::Model:
      table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "1因子モデルの推定値")))};
      break;
    }
    Row header{Cell::Text(ItemCaption())};
    for (const ItemColumnEntry* column : columns)
      header.push_back(Cell::Text(Caption(column->caption)));
    table.header.push_back(std::move(header));
    bool defined = false;
    for (std::size_t j = 0; j < a.items.size(); ++j) {
      Row row{Cell::Text(a.items[j].label)};
      for (const ItemColumnEntry* column : columns) {
        const OptionalReal value = column->value(a, j);
        // One defined value anywhere in the group keeps the table; the other cells then show as
        // undefined.
        defined = defined || value.has_value();
        row.push_back(column->bounded ? Cell::Bounded(Value(value), 2) : Cell::Number(Value(value), 2));
      }
      table.body.push_back(std::move(row));
    }
    // Skipped before NextTable. If the next number is 3 and the second of three groups has no
    // values, the first and third become tables 3 and 4.
    if (!defined) continue;
    table.number = numbering.NextTable();
    tables.push_back(std::move(table));
  }
  return tables;
}

// The scale figures and the coefficients always take the first two numbers, then come the item
// tables that have values, then the optional ones. Moving a line here changes both the order and
// the numbers.
void AppendItemAnalysis(Document& document, DocumentNumbering& numbering, const ItemAnalysis& a) {
  document.blocks.push_back(MethodsParagraph(a));
  document.blocks.push_back(ScaleFigureTable(a, numbering.NextTable()));
  document.blocks.push_back(CoefficientTable(a, numbering.NextTable()));
  for (Table& table : ItemTables(a, numbering))
    document.blocks.push_back(std::move(table));
  // The figures of answers with gaps and the ordinal figures, where the analysis has them.
  if (std::optional<Table> gaps = GapTable(a, numbering)) document.blocks.push_back(std::move(*gaps));
  if (std::optional<Table> ordinal = OrdinalTable(a, numbering))
    document.blocks.push_back(std::move(*ordinal));
}

// Gives each chart its number, replacing whatever it carried, in the order of the vector. The
// charts are taken by value so that their pictures can be moved into the document rather than
// copied.
void AppendCharts(Document& document, DocumentNumbering& numbering, std::vector<Figure> charts) {
  for (Figure& chart : charts) {
    chart.number = numbering.NextFigure();
    document.blocks.push_back(std::move(chart));
  }
}

Document ItemAnalysisDocument(const ItemAnalysis& a, std::vector<Figure> charts) {
  Document document;
  document.language = DocumentLanguage();
  document.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "項目分析")))};
  // Lives for this one document, so tables and figures both start at 1. A caller that puts several
  // analyses in one document passes the same numbering to each append call to keep the count
  // running.
  DocumentNumbering numbering;
  AppendItemAnalysis(document, numbering, a);
  AppendCharts(document, numbering, std::move(charts));
  return document;
}

} // namespace alphacalc
