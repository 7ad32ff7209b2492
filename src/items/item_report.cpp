/*
 * Turns a finished ItemAnalysis into a fixed-width text report, CSV, JSON or tab-separated text.
 * Which figures appear, and in what order, comes largely from the catalogues of coefficients,
 * scale figures and item columns, whose entries hold functions that read a value out of the
 * analysis. ItemAnalysisLines picks the format, and WriteItemAnalysis and SaveItemAnalysis pass
 * its lines to a TextFile; ItemAnalysisTsv stands apart and returns one string. A missing value
 * becomes a dash in the report, null in JSON and an empty field in CSV and tab-separated text.
 * Headings and rows are built separately from the same column groups, so a change of order in one
 * needs the same change in the other.
 */
#include "items/item_report.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "items/columns.h"
#include "items/figures.h"
#include "items/gap_outputs.h"
#include "items/item_tables.h"
#include "items/model_figures.h"
#include "items/note_words.h"
#include "items/ordinal_outputs.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// The labels of the items, in order.
QStringList Labels(const ItemAnalysis& a) {
  QStringList labels;
  for (const ItemStatistics& item : a.items)
    labels << item.label;
  return labels;
}

// Field width of the item table, as of the calculation report's statistics.
constexpr int kField = 15;
// The alpha line's field: WriteReal with width 9 and 5 decimals.
constexpr int kAlphaWidth = 9;
// Five decimals and the point take six of the nine places, which leaves three for the sign and the
// integer digits. Interval bounds and coefficients share this field, so a change here moves those
// columns too.
constexpr int kAlphaDecimals = 5;
// The captions' field of the coefficient table.
constexpr int kCaptionField = 28;

// Stands for a missing value in the text report. JSON writes null instead, and the CSV and
// tab-separated writers get an empty field from ShortestNumber.
const QString kUndefined = QStringLiteral("—");

// The dash is padded to the same width as a number, so a missing coefficient keeps the columns
// after it in place.
QString AlphaField(const OptionalReal& value) {
  if (!value) return Justified(kUndefined, kAlphaWidth);
  return QString::fromStdString(RealField(*value, kAlphaWidth, kAlphaDecimals));
}

// The separator matters just when there is a value. ItemTableTexts passes a width of 0 and leaves
// the padding to its caller.
QString GeneralField(const OptionalReal& value, QChar separator, int width) {
  return Justified(value ? FormatGeneral(*value, separator) : kUndefined, width);
}

QString FixedField(const OptionalReal& value, QChar separator, int width) {
  return Justified(value ? FormatFixed(*value, separator) : kUndefined, width);
}

// Counts travel as OptionalReal like the other figures. The cast drops any fraction and needs a
// value that fits an int.
QString CountField(const OptionalReal& value) {
  if (!value) return Justified(kUndefined, kAlphaWidth);
  return QString::fromStdString(IntegerField(static_cast<int>(*value), kAlphaWidth));
}

// A figure rendered as the report renders its kind, in a field of `width` (the general and fixed
// renderings; the counts and alpha figures have their own).
QString Field(Rendering rendering, const OptionalReal& value, QChar separator, int width) {
  // The switch has no default, so a compiler that checks enum switches can point out a rendering
  // added later and left out here. A count or an alpha figure takes kAlphaWidth whatever width is
  // passed.
  switch (rendering) {
  case Rendering::Count:
    return CountField(value);
  case Rendering::Alpha:
    return AlphaField(value);
  case Rendering::General:
    return GeneralField(value, separator, width);
  case Rendering::Fixed:
    return FixedField(value, separator, width);
  }
  // Reached just when the rendering matches no case above; the figure then adds no text and no
  // padding.
  return {};
}

// The level as a percentage, in the general rendering ("95", "99.5").
QString Percent(long double level, QChar separator) {
  // The level is held as a fraction, so 0.95 is scaled to 95 before it is formatted. The percent
  // sign is left to the caller's text.
  return FormatGeneral(level * 100.0L, separator);
}

// The bounds are tested one by one, so an interval with one missing bound still shows the other
// beside a dash.
QString Interval(const std::optional<double>& lower, const std::optional<double>& upper) {
  return AlphaField(AsReal(lower)) + QStringLiteral(" ～") + AlphaField(AsReal(upper));
}

// A section's heading: two blank lines, the title, a blank line.
void Section(QStringList& lines, const QString& title) {
  lines << QString() << QString() << title << QString();
}

// The coefficients raw and standardized, each a caption and its two fields.
void CoefficientSection(QStringList& lines, const ItemAnalysis& a) {
  Section(lines, QCoreApplication::translate("ItemReport", "信頼性係数 ＝"));
  // The heading repeats the layout of the rows below: an empty caption of 28 places, a field of 9,
  // one blank and a field of 9, 47 places in all. Change both together.
  lines << Justified(QString(), kCaptionField) +
               Justified(QCoreApplication::translate("ItemReport", "素点"), kAlphaWidth) +
               QStringLiteral(" ") +
               Justified(QCoreApplication::translate("ItemReport", "標準化"), kAlphaWidth);
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    // The test asks whether the entry has a standardized function, not whether that function
    // yields a value, so a row may still show a dash. Shown entries without the function are
    // printed by SplitsAndIntervalLines, which puts each shown coefficient in one of the two
    // places.
    if (!entry.shown || !entry.standardized) continue;
    lines << Justified(Caption(entry.caption), kCaptionField) + AlphaField(AsReal(entry.raw(a))) +
                 QStringLiteral(" ") + AlphaField(AsReal(entry.standardized(a)));
  }
}

// How many splits the split-half coefficients rest on; each shown coefficient without a
// standardized figure on a line of its own; then the intervals, of those coefficients first, then
// of the table's (but those the scale figures give).
void SplitsAndIntervalLines(QStringList& lines, const ItemAnalysis& a, QChar separator) {
  lines << QString();
  // No split evaluated (too few items, or too many) is neither all the splits nor a sample.
  const SplitHalf& split = a.reliability.raw.splitHalf;
  lines << QCoreApplication::translate("ItemReport", "折半の数 = ") + QString::number(split.splits) +
               (split.splits == 0  ? QString()
                : split.exhaustive ? QCoreApplication::translate("ItemReport", " (すべての折半)")
                                   : QCoreApplication::translate("ItemReport", " (標本)"));
  // One pass over the catalogue sorts the shown entries into two lists and keeps the catalogue's
  // order within each. The pointers refer to the catalogue's own entries, so they are good only
  // while that vector lives and is not resized.
  std::vector<const CoefficientEntry*> alone, tabled;
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    if (entry.shown) (entry.standardized ? tabled : alone).push_back(&entry);
  }
  for (const CoefficientEntry* entry : alone) {
    // The remark is an optional function; where an entry has one, its text follows the value on
    // the same line.
    lines << CoefficientName(*entry) + QStringLiteral(" =") + AlphaField(AsReal(entry->raw(a))) +
                 (entry->remark ? entry->remark(a) : QString());
  }
  // Two intervals count as the same when their methods compare equal. Without this test an
  // interval that ReportLines has already printed among the scale figures would appear a second
  // time.
  const auto inScaleFigures = [](const IntervalSource& source) {
    const std::vector<ScaleFigureEntry>& figures = ScaleFigureCatalogue();
    return std::any_of(figures.begin(), figures.end(), [&source](const ScaleFigureEntry& figure) {
      return figure.interval && figure.interval->method == source.method;
    });
  };
  for (const std::vector<const CoefficientEntry*>* entries : {&alone, &tabled}) {
    for (const CoefficientEntry* entry : *entries) {
      for (const IntervalSource& source : entry->intervals) {
        if (inScaleFigures(source)) continue;
        const FigureInterval bounds = source.bounds(a);
        lines << IntervalCaption(source, a, separator) + QStringLiteral(" =") +
                     Interval(bounds.lower, bounds.upper);
      }
    }
  }
}

void BootstrapSection(QStringList& lines, const ItemAnalysis& a, QChar separator) {
  // Without a bootstrap the heading is left out as well, so the report shows no empty section.
  if (!a.bootstrap) return;
  // Each arg call fills the lowest-numbered mark still left, so the calls must stay in the order
  // resamples, seed, level. The percent sign after the third mark is literal text: a level of 0.95
  // reads 95%.
  Section(lines,
          QCoreApplication::translate("ItemReport", "ブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝")
              .arg(a.bootstrap->resamples)
              .arg(a.bootstrap->seed)
              .arg(Percent(a.bootstrap->level, separator)));
  const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
  // Bounds and coefficients are paired by position: lower[i] and upper[i] belong to the i-th entry
  // of ResampledCoefficients. The loop stops at the shorter of the two lists but does not test
  // upper, which must be at least as long as lower. The JSON and CSV writers pair them the same
  // way.
  for (std::size_t i = 0; i < a.bootstrap->lower.size() && i < resampled.size(); ++i) {
    lines << Justified(CoefficientName(*resampled[i]), kField) + QStringLiteral(" =") +
                 Interval(a.bootstrap->lower[i], a.bootstrap->upper[i]);
  }
}

// A column's title right-justified in its field, kept a blank apart from the title before it where
// it fills the field (an English title may).
QString Title(const QString& title) {
  // A title 14 wide is padded to 15 and so starts with one blank. A title of 15 or more gets a
  // blank put before it and runs past the field, which widens the heading line but never joins two
  // titles.
  return DisplayWidth(title) < kField ? Justified(title, kField) : QLatin1Char(' ') + title;
}

// The items' figures beside the item table: the reliability library's and the one-factor model's.
void ItemReliabilitySection(QStringList& lines, const ItemAnalysis& a, QChar separator) {
  Section(lines, QCoreApplication::translate("ItemReport", "項目ごとの信頼性 ＝"));
  // The order here, item, reversal, reliability columns, model columns, must match the order in
  // which the loop below builds each row.
  const QStringList titles = QStringList{ItemCaption(), ReversedCaption()} +
                             ItemColumnCaptions(ItemColumnGroup::Reliability) +
                             ItemColumnCaptions(ItemColumnGroup::Model);
  QString heading;
  for (const QString& title : titles)
    heading += Title(title);
  lines << heading;
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    const ItemStatistics& item = a.items[j];
    // The reversal column shows its own caption as the mark for a reversed item and blanks for the
    // others, so the columns after it do not shift.
    QString line =
        Justified(item.label, kField) + Justified(item.reversed ? ReversedCaption() : QString(), kField);
    for (ItemColumnGroup group : {ItemColumnGroup::Reliability, ItemColumnGroup::Model}) {
      for (const ItemColumnEntry* column : ItemColumns(group))
        line += Field(column->rendering, column->value(a, j), separator, kField);
    }
    lines << line;
  }
}

void KeysAndEigenvalueSections(QStringList& lines, const ItemAnalysis& a, QChar separator) {
  Section(lines, QCoreApplication::translate("ItemReport", "逆転した項目 ＝"));
  // With no reversed item the line says so in words, so the section is not left blank under its
  // heading. Otherwise the labels are joined by single blanks and not put into fields.
  lines << (a.reversed.isEmpty() ? Justified(QCoreApplication::translate("ItemReport", "なし"), kField)
                                 : a.reversed.join(QStringLiteral(" ")));

  Section(lines, EigenvaluesTitle() + QStringLiteral(" ＝"));
  const auto& components = a.reliability.components;
  // Without components one dash stands for the whole list, and the line counting the eigenvalues
  // is left out too. Because of this early return, a section added after the eigenvalues would be
  // skipped in that case.
  if (!components) {
    lines << Justified(kUndefined, kField);
    return;
  }
  QString values;
  for (double value : components->eigenvalues)
    values += FixedField(OptionalReal(value), separator, kField);
  lines << values;
  lines << EigenvalueCountText(a);
}

void AnswerSection(QStringList& lines, const ItemAnalysis& a, QChar separator) {
  Section(lines, QCoreApplication::translate("ItemReport", "回答の分布 (割合) ＝"));
  for (const ItemStatistics& item : a.items) {
    // An item without frequencies still gets its line, with a dash, so the section lists the same
    // items as the item table.
    if (!item.frequencies) {
      lines << Justified(item.label, kField) + Justified(kUndefined, kField);
      continue;
    }
    QString line = Justified(item.label, kField);
    for (const QString& share : FrequencyShareTexts(*item.frequencies, separator))
      line += QStringLiteral("  ") + share;
    // When the values were not counted, the remark that there are more than 10 different ones is
    // added. The share of missing answers follows in either case.
    if (!item.frequencies->counted)
      line += QCoreApplication::translate("ItemReport", "  (値が 10 種類を超えます)");
    line += QStringLiteral("  ") + MissingShareText(*item.frequencies, separator);
    lines << line;
  }
}

void NoteSection(QStringList& lines, const ItemAnalysis& a) {
  const std::vector<Note>& notes = a.reliability.notes;
  // The heading is written after this test, so an analysis without notes gets no notes section.
  if (notes.empty()) return;
  Section(lines, QCoreApplication::translate("ItemReport", "注 ＝"));
  for (const Note& note : notes)
    lines << NoteWords(note);
}

// The figures of the reliability library: the coefficients raw and standardized, the intervals,
// the items' figures beside the item table, the keys, the eigenvalues, the answers and the notes.
QStringList ReliabilityLines(const ItemAnalysis& a, QChar separator) {
  QStringList lines;
  CoefficientSection(lines, a);
  SplitsAndIntervalLines(lines, a, separator);
  // Streaming one QStringList into another appends its strings one by one, so these helpers may
  // return several lines or none without leaving a gap.
  lines << FitReportLines(a.reliability.fit, Labels(a), separator)
        << HierarchicalReportLines(a.reliability.hierarchical, Labels(a), separator);
  BootstrapSection(lines, a, separator);
  ItemReliabilitySection(lines, a, separator);
  KeysAndEigenvalueSections(lines, a, separator);
  AnswerSection(lines, a, separator);
  NoteSection(lines, a);
  lines << OrdinalReportLines(a, separator);
  return lines;
}

// The declared range and the answers outside it, before the figures: each answer's item, its
// observation and its value as typed.
QStringList AnswerRangeLines(const ItemAnalysis& a, QChar separator) {
  // An empty list adds nothing to the report, not even the blank line that otherwise closes this
  // block.
  if (!a.range) return {};
  const QStringList titles = AnswerRangeTitles();
  QStringList lines;
  // The titles are used by position: the range, the treatment of the answers outside it, and their
  // count. AnswerRangeTitles must return at least three in this order; ItemAnalysisTsv relies on
  // the same positions.
  lines << titles[0] + QStringLiteral(" = ") + FormatGeneral(a.range->min, separator) +
               QStringLiteral(" ～ ") + FormatGeneral(a.range->max, separator);
  lines << titles[1] + QStringLiteral(" = ") + OutOfRangeTreatment(a);
  lines << titles[2] + QStringLiteral(" =") + Justified(QString::number(a.outOfRangeCount), kAlphaWidth);
  // The count is a member of its own and is not taken from the length of the list below. With a
  // count of 0 the note, the heading and the rows are all skipped.
  if (a.outOfRangeCount > 0) {
    if (const QString note = OutOfRangeListedNote(a); !note.isEmpty())
      lines << QStringLiteral("(") + note + ")";
    lines << QString();
    QString heading;
    for (const QString& title : OutOfRangeTitles())
      heading += Title(title);
    lines << heading;
    for (const OutOfRangeAnswer& answer : a.outOfRange) {
      QString line;
      for (const QString& text : OutOfRangeTexts(a, answer, separator))
        line += Justified(text, kField);
      lines << line;
    }
  }
  lines << QString();
  return lines;
}

QStringList ReportLines(const ItemAnalysis& a, QChar separator) {
  QStringList lines;
  lines << QCoreApplication::translate("ItemReport", "項目分析 ＝") << QString();
  lines << AnswerRangeLines(a, separator);
  // The counts, then the alpha figures, then the total score's.
  bool counts = true;
  for (const ScaleFigure& figure : ScaleFigures(a, separator)) {
    // The gap lines go in where the figures pass from counts to the rest. For count, count, alpha
    // they are added just before the alpha figure, when counts is still true and figure.count is
    // false. The counts must stand together at the front of the catalogue: a later count would set
    // the flag again and bring the gap lines in twice.
    if (counts && !figure.count) lines << GapReportLines(a, separator) << QString();
    counts = figure.count;
    lines << figure.title + QStringLiteral(" =") + figure.field;
  }

  Section(lines, QCoreApplication::translate("ItemReport", "項目統計量 ＝"));
  QString heading;
  for (const QString& title : ItemTableTitles())
    heading += Title(title);
  lines << heading;
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    QString line;
    // The texts come from the same column group as the titles above, in the same order. Padding is
    // done here, since ItemTableTexts asks for no width of its own.
    for (const QString& text : ItemTableTexts(a, j, separator))
      line += Justified(text, kField);
    lines << line;
  }

  // Prints the items that a member function of the analysis picks out, each with one figure, or a
  // single word for none. The test is passed as a pointer to member and called on the analysis
  // itself. The parameters are auto because each call passes a lambda of a different type; the
  // figure it returns must be usable as an OptionalReal.
  const auto flagSection = [&](const QString& title, auto flagged, auto figure) {
    Section(lines, title);
    bool any = false;
    for (const ItemStatistics& item : a.items) {
      if (!(a.*flagged)(item)) continue;
      any = true;
      lines << Justified(item.label, kField) + FixedField(figure(item), separator, kField);
    }
    // Tells a section in which no item was flagged apart from one cut short.
    if (!any) lines << Justified(QCoreApplication::translate("ItemReport", "なし"), kField);
  };
  flagSection(QCoreApplication::translate("ItemReport", "逆転項目の可能性 (第1主成分の負荷量が負) ＝"),
              &ItemAnalysis::PossiblyReversed,
              [](const ItemStatistics& item) { return AsReal(item.pc1Loading); });
  flagSection(QCoreApplication::translate("ItemReport", "削除するとα係数が上がる項目 (削除時α係数) ＝"),
              &ItemAnalysis::DeletionRaisesAlpha,
              [](const ItemStatistics& item) { return item.alphaIfDeleted; });
  lines << ReliabilityLines(a, separator);
  return lines;
}

} // namespace

// One value in Qt's JSON rendering: the document of a one-element array, brackets dropped.
QString JsonText(const QJsonValue& value) {
  // QJsonDocument holds an array or an object but not a bare value, hence the wrapping. For 0.5
  // the compact text is [0.5], five bytes, and taking three from position 1 leaves 0.5. A string
  // value keeps its quotes and escapes.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The value is narrowed to a double, the number type of Qt's JSON. One that becomes infinite on
// the way is written as null, like a missing one.
QJsonValue JsonNumber(const OptionalReal& value) {
  if (!value) return QJsonValue(QJsonValue::Null);
  return QJsonValue(static_cast<double>(*value));
}

namespace {

QJsonValue JsonDouble(const std::optional<double>& value) {
  return JsonNumber(AsReal(value));
}

QJsonArray JsonList(const std::vector<double>& values) {
  QJsonArray list;
  for (double value : values)
    list.append(value);
  return list;
}

QJsonArray JsonLabels(const QStringList& labels) {
  QJsonArray list;
  for (const QString& label : labels)
    list.append(label);
  return list;
}

// An interval as JSON gives it: its level, its bounds and its method.
OrderedObject IntervalJson(const IntervalSource& source, const ItemAnalysis& a) {
  // The bounds are computed once and used for both members. The method name is the one the CSV
  // output writes, so the two formats can be matched by it.
  const FigureInterval bounds = source.bounds(a);
  return OrderedObject()
      .Add(QStringLiteral("level"), JsonNumber(source.level(a)))
      .Add(QStringLiteral("lower"), JsonDouble(bounds.lower))
      .Add(QStringLiteral("upper"), JsonDouble(bounds.upper))
      .Add(QStringLiteral("method"), QString::fromLatin1(source.csvMethod));
}

// What an object of coefficients holds beside them: the splits behind the split-half
// coefficients, and the one-factor model behind omega with omega's interval.
void AddGroupJson(OrderedObject& group, const QString& name, const ItemAnalysis& a, bool standardized) {
  // The group's name decides what is added; a group with another name gets nothing here. The split
  // figures follow the raw or standardized choice, while the omega members come from the same
  // model in both objects.
  const ReliabilityAnalysis& r = a.reliability;
  if (name == QLatin1String("split_half")) {
    const SplitHalf& split = standardized ? r.standardized.splitHalf : r.raw.splitHalf;
    group
        .Add(QStringLiteral("splits"), static_cast<double>(split.splits))
        // No split evaluated is neither every split nor a sample.
        .Add(QStringLiteral("exhaustive"),
             split.splits == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(split.exhaustive));
  } else if (name == QLatin1String("omega")) {
    group.Add(QStringLiteral("loadings"), JsonList(r.omega.loadings))
        .Add(QStringLiteral("residual_variances"), JsonList(r.omega.residualVariances))
        .Add(QStringLiteral("heywood"), r.omega.heywood);
  }
}

// After a raw coefficient's figures, the model it rests on and that model's fit.
void AddModelJson(OrderedObject& group, const CoefficientEntry& entry, const ItemAnalysis& a,
                  bool standardized) {
  // The model and its fit are written in the raw object alone, and just for an entry that rests on
  // the one-factor model. The standardized object would otherwise repeat the same fit.
  if (standardized || !entry.model || *entry.model != OmegaModel::OneFactor) return;
  group.Add(QStringLiteral("model"), QString::fromLatin1(ModelKey(*entry.model)))
      .AddText(QStringLiteral("fit"), FitJson(a.reliability.fit, Labels(a)));
}

// The coefficients, raw or standardized, in the catalogue's order; a group's members in an object
// of their own, in the place of its first.
QString CoefficientsJson(const ItemAnalysis& a, bool standardized) {
  // Walks the catalogue once. An entry without a group is written directly; the first entry of a
  // group gathers the whole run, and the later ones are passed over. With entries A, G1, G2, B,
  // where G1 and G2 share a group, index 1 writes both, index 2 is skipped and index 3 goes on
  // alone.
  OrderedObject object;
  const std::vector<CoefficientEntry>& catalogue = CoefficientCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const CoefficientEntry& entry = catalogue[i];
    const auto value = [&](const CoefficientEntry& e) {
      return standardized ? (e.standardized ? e.standardized(a) : std::nullopt) : e.raw(a);
    };
    // In the standardized object an entry without a standardized function is left out, not written
    // as null. For a group its first member decides: if that one has no such function the whole
    // group is missing, and otherwise later members without one are written as null.
    if (standardized && !entry.standardized) continue;
    if (!entry.jsonGroup) {
      object.Add(QString::fromLatin1(entry.jsonKey), JsonDouble(value(entry)));
      // Intervals follow their coefficient in the raw object only, and just those with a JSON key;
      // the others are still listed in the CSV.
      for (const IntervalSource& source : entry.intervals) {
        if (source.jsonKey && !standardized)
          object.AddText(QString::fromLatin1(source.jsonKey), IntervalJson(source, a).Text());
      }
      continue;
    }
    const QString name = QString::fromLatin1(entry.jsonGroup);
    // Looks back one entry to see whether this group has already been written. Members of a group
    // must therefore be neighbours in the catalogue; a group split in two would add its name to
    // the object twice.
    if (i > 0 && catalogue[i - 1].jsonGroup && name == QLatin1String(catalogue[i - 1].jsonGroup)) continue;
    OrderedObject group;
    // The intervals are held back so that the group reads in a fixed order: the coefficients, the
    // members from AddGroupJson, the intervals, then the model.
    std::vector<const IntervalSource*> intervals;
    for (std::size_t m = i;
         m < catalogue.size() && catalogue[m].jsonGroup && name == QLatin1String(catalogue[m].jsonGroup);
         ++m) {
      group.Add(QString::fromLatin1(catalogue[m].jsonKey), JsonDouble(value(catalogue[m])));
      for (const IntervalSource& source : catalogue[m].intervals) {
        if (source.jsonKey) intervals.push_back(&source);
      }
    }
    AddGroupJson(group, name, a, standardized);
    for (const IntervalSource* source : intervals) {
      if (!standardized) group.AddText(QString::fromLatin1(source->jsonKey), IntervalJson(*source, a).Text());
    }
    // The model is taken from the group's first entry and stands for the whole group.
    AddModelJson(group, catalogue[i], a, standardized);
    object.AddText(name, group.Text());
  }
  return object.Text();
}

QString FrequenciesJson(const std::optional<ResponseFrequencies>& frequencies) {
  // The result is inserted as ready JSON text, so a missing distribution has to be the bare word
  // null and not an empty string.
  if (!frequencies) return QStringLiteral("null");
  OrderedObject object;
  // JSON keys must be strings, so each answer value is turned into its JSON text first: the answer
  // 2.5 gets the key 2.5 in quotes.
  for (const auto& [value, share] : frequencies->shares)
    object.Add(JsonText(QJsonValue(value)), share);
  object.Add(QStringLiteral("missing"), frequencies->missing);
  return object.Text();
}

// The members that follow the item analysis's own.
void AddReliabilityJson(OrderedObject& json, const ItemAnalysis& a) {
  const ReliabilityAnalysis& r = a.reliability;
  json.AddText(QStringLiteral("coefficients"), CoefficientsJson(a, false));
  json.AddText(QStringLiteral("standardized_coefficients"), CoefficientsJson(a, true));
  // Built here and not by IntervalJson because it carries one more member, ase.
  json.AddText(QStringLiteral("alpha_ci_duhachek"),
               OrderedObject()
                   .Add(QStringLiteral("level"), r.alphaInterval.level)
                   .Add(QStringLiteral("lower"), JsonDouble(r.alphaInterval.lower))
                   .Add(QStringLiteral("upper"), JsonDouble(r.alphaInterval.upper))
                   .Add(QStringLiteral("method"), QStringLiteral("duhachek"))
                   .Add(QStringLiteral("ase"), JsonDouble(r.alphaInterval.ase))
                   .Text());
  // One entry for each item, null where there is no loading, so the positions match those in
  // item_statistics.
  QJsonArray loadings;
  for (const ItemStatistics& item : a.items)
    loadings.append(JsonDouble(item.pc1Loading));
  json.AddText(QStringLiteral("keys"),
               OrderedObject()
                   .Add(QStringLiteral("pc1_loadings"), loadings)
                   .Add(QStringLiteral("suggested_reverse"), JsonLabels(a.suggestedReverse))
                   .Add(QStringLiteral("reversed"), JsonLabels(a.reversed))
                   .Text());
  // Null means that no components exist; it is not written as an empty array.
  json.Add(QStringLiteral("eigenvalues"),
           r.components ? QJsonValue(JsonList(r.components->eigenvalues)) : QJsonValue(QJsonValue::Null));
  json.AddText(QStringLiteral("omega_hierarchical"), HierarchicalJson(r.hierarchical, Labels(a)));
  QJsonArray notes;
  for (const Note& note : r.notes)
    notes.append(NoteWords(note));
  json.Add(QStringLiteral("notes"), notes);
  // Without a bootstrap the member is absent altogether, unlike the eigenvalues, which are then
  // null.
  if (a.bootstrap) {
    const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
    OrderedObject intervals;
    for (std::size_t i = 0; i < a.bootstrap->lower.size() && i < resampled.size(); ++i) {
      intervals.Add(QString::fromLatin1(resampled[i]->intervalName),
                    QJsonArray{JsonDouble(a.bootstrap->lower[i]), JsonDouble(a.bootstrap->upper[i])});
    }
    // The seed is added as its decimal digits and not as a JSON double, which could not hold every
    // integer above 2 to the power 53 exactly.
    json.AddText(QStringLiteral("bootstrap"),
                 OrderedObject()
                     .Add(QStringLiteral("resamples"), a.bootstrap->resamples)
                     .AddText(QStringLiteral("seed"), QString::number(a.bootstrap->seed))
                     .Add(QStringLiteral("level"), a.bootstrap->level)
                     .AddText(QStringLiteral("intervals"), intervals.Text())
                     .Text());
  }
}

// The declared range, whether an answer outside it was taken as an empty cell, how many answers
// lay outside it and those listed; nothing without a range.
void AddAnswerRangeJson(OrderedObject& json, const ItemAnalysis& a) {
  if (!a.range) return;
  QStringList listed;
  for (const OutOfRangeAnswer& answer : a.outOfRange) {
    // A negative index becomes a very large number in this cast, so the one comparison with the
    // item count below catches both ends. An index outside the items gives an empty label and the
    // row is kept.
    const auto item = static_cast<std::size_t>(answer.item);
    listed << OrderedObject()
                  .Add(QStringLiteral("item"), item < a.items.size() ? a.items[item].label : QString())
                  .Add(QStringLiteral("observation"), answer.observation)
                  .Add(QStringLiteral("value"), JsonNumber(answer.value))
                  .Text();
  }
  // The listed answers are already JSON text, so their array is put together by joining strings;
  // with none listed it is an empty pair of brackets.
  json.Add(QStringLiteral("range"), QJsonArray{JsonNumber(a.range->min), JsonNumber(a.range->max)})
      .Add(QStringLiteral("out_of_range_as_missing"), a.outOfRangeAsMissing)
      .Add(QStringLiteral("out_of_range_count"), static_cast<double>(a.outOfRangeCount))
      .AddText(QStringLiteral("out_of_range"),
               QLatin1Char('[') + listed.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

// The item's figures of the columns that programs read (those with a name), in the catalogue's
// order.
std::vector<const ItemColumnEntry*> NamedItemColumns() {
  // JSON members, the CSV heading and the CSV fields all go through this list, which keeps the CSV
  // names above their values.
  std::vector<const ItemColumnEntry*> named;
  for (const ItemColumnEntry& entry : ItemColumnCatalogue()) {
    if (entry.id) named.push_back(&entry);
  }
  return named;
}

QString Json(const ItemAnalysis& a) {
  QStringList items;
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    OrderedObject item;
    item.Add(QStringLiteral("label"), a.items[j].label);
    for (const ItemColumnEntry* column : NamedItemColumns())
      item.Add(QString::fromLatin1(column->id), JsonNumber(column->value(a, j)));
    items << item.AddText(QStringLiteral("frequencies"), FrequenciesJson(a.items[j].frequencies)).Text();
  }
  // The counts, the declared range, the other figures, then the intervals.
  OrderedObject json;
  bool range = false;
  for (const ScaleFigureEntry& figure : ScaleFigureCatalogue()) {
    // Intervals are left for the second pass. This test comes before the one on the rendering, so
    // an interval entry cannot set off the range and gap members.
    if (figure.interval) continue;
    // Adds the range and gap members once, before the first figure that is not a count. The flag
    // stays set afterwards, so a count placed later in the catalogue does not repeat them.
    if (!range && figure.rendering != Rendering::Count) {
      AddAnswerRangeJson(json, a);
      AddGapJson(json, a);
      range = true;
    }
    json.Add(QString::fromLatin1(figure.id), JsonNumber(figure.value(a)));
  }
  for (const ScaleFigureEntry& figure : ScaleFigureCatalogue()) {
    if (figure.interval)
      json.AddText(QString::fromLatin1(figure.id), IntervalJson(*figure.interval, a).Text());
  }
  json.AddText(QStringLiteral("item_statistics"),
               QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'));
  AddReliabilityJson(json, a);
  if (a.ordinal) json.AddText(QStringLiteral("ordinal"), OrdinalJson(a));
  return json.Text();
}

// The figures of an item in the table's order, each as its shortest text.
QStringList ItemFields(const ItemAnalysis& a, std::size_t j) {
  // Holds the figures without the item's label; ItemTableTsv puts the label in front so that the
  // row fits ItemTableTitles.
  QStringList fields;
  for (const OptionalReal& value : ItemColumnValues(a, j, ItemColumnGroup::Statistics))
    fields << ShortestNumber(value);
  return fields;
}

} // namespace

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled as
  // well. The text a"b becomes "a""b".
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// After the item tables, each after a blank line: the scale figures (named as the JSON names
// them), the coefficients raw and standardized, and every interval with its method and level.
void AddScaleCsv(QStringList& lines, const ItemAnalysis& a) {
  // Fields are joined as they are, which suits the identifiers, method names and numbers passed
  // here. A text that may hold a comma needs CsvField first.
  const auto line = [&lines](const QStringList& fields) { lines << fields.join(QLatin1Char(',')); };
  lines << QString() << QStringLiteral("figure,value");
  for (const ScaleFigureEntry& figure : ScaleFigureCatalogue()) {
    // Entries that are intervals have no single value, so this table passes over them.
    if (!figure.interval) line({QString::fromLatin1(figure.id), ShortestNumber(figure.value(a))});
  }

  lines << QString() << QStringLiteral("coefficient,raw,standardized");
  // There is no test of shown here: coefficients that the text report hides are listed in the CSV
  // too. One without a standardized function leaves the last field empty.
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    line({QString::fromLatin1(entry.id), ShortestNumber(AsReal(entry.raw(a))),
          ShortestNumber(entry.standardized ? AsReal(entry.standardized(a)) : std::nullopt)});
  }

  lines << QString() << QStringLiteral("interval,method,level,lower,upper");
  const auto interval = [&](const char* name, const char* method, long double level,
                            const std::optional<double>& lower, const std::optional<double>& upper) {
    line({QString::fromLatin1(name), QString::fromLatin1(method), ShortestNumber(OptionalReal(level)),
          ShortestNumber(AsReal(lower)), ShortestNumber(AsReal(upper))});
  };
  // Unlike the text report, this table does not filter out intervals that the scale figures also
  // give. An interval without bounds keeps its row, with the last two fields empty.
  for (const CoefficientEntry& entry : CoefficientCatalogue()) {
    for (const IntervalSource& source : entry.intervals) {
      const FigureInterval bounds = source.bounds(a);
      interval(entry.intervalName, source.csvMethod, source.level(a), bounds.lower, bounds.upper);
    }
  }
  // Bootstrap intervals use the same five columns, with bootstrap as the method, so a coefficient
  // may have several rows told apart by that column.
  if (a.bootstrap) {
    const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
    for (std::size_t i = 0; i < a.bootstrap->lower.size() && i < resampled.size(); ++i)
      interval(resampled[i]->intervalName, "bootstrap", a.bootstrap->level, a.bootstrap->lower[i],
               a.bootstrap->upper[i]);
  }
}

// Takes no decimal separator: numbers come from ShortestNumber with a point, because a decimal
// comma would clash with the comma between fields.
QStringList CsvLines(const ItemAnalysis& a) {
  QStringList heading{QStringLiteral("label")};
  for (const ItemColumnEntry* column : NamedItemColumns())
    heading << QString::fromLatin1(column->id);
  heading << QStringLiteral("reversed");
  QStringList lines{heading.join(QLatin1Char(','))};
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    QStringList fields{CsvField(a.items[j].label)};
    for (const ItemColumnEntry* column : NamedItemColumns())
      fields << ShortestNumber(column->value(a, j));
    // The reversal is not a catalogue column. It is added last here, as in the heading above, as 1
    // or 0.
    fields << (a.items[j].reversed ? QStringLiteral("1") : QStringLiteral("0"));
    lines << fields.join(QLatin1Char(','));
  }
  // The declared range and the answers outside it, each table after a blank line.
  if (a.range) {
    lines << QString() << QStringLiteral("range_min,range_max,out_of_range_as_missing,out_of_range_count")
          << QStringList{ShortestNumber(a.range->min), ShortestNumber(a.range->max),
                         a.outOfRangeAsMissing ? QStringLiteral("1") : QStringLiteral("0"),
                         QString::number(a.outOfRangeCount)}
                 .join(QLatin1Char(','));
    // The heading is written even when no answer is listed, so a file with a declared range has
    // both tables.
    lines << QString() << QStringLiteral("item,observation,value");
    for (const OutOfRangeAnswer& answer : a.outOfRange) {
      const auto item = static_cast<std::size_t>(answer.item);
      lines << QStringList{CsvField(item < a.items.size() ? a.items[item].label : QString()),
                           QString::number(answer.observation), ShortestNumber(answer.value)}
                   .join(QLatin1Char(','));
    }
  }
  AddScaleCsv(lines, a);
  lines << GapCsvLines(a);
  AddModelCsv(lines, a.reliability.fit, a.reliability.hierarchical, Labels(a));
  lines << OrdinalCsvLines(a);
  return lines;
}

} // namespace

// Returns each figure as a caption and a field ready to print. The third member marks the counts;
// ReportLines uses it to find where they end, and an interval is never marked as one.
QList<ScaleFigure> ScaleFigures(const ItemAnalysis& a, QChar separator) {
  QList<ScaleFigure> figures;
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue()) {
    const QString caption = ScaleFigureCaption(entry, a, separator);
    if (entry.interval) {
      const FigureInterval bounds = entry.interval->bounds(a);
      figures.push_back({caption, Interval(bounds.lower, bounds.upper), false});
    } else {
      figures.push_back({caption, Field(entry.rendering, entry.value(a), separator, kField),
                         entry.rendering == Rendering::Count});
    }
  }
  return figures;
}

// The index must be below the number of items; it is not checked. A width of 0 asks for no
// padding, though counts and alpha figures still come in their own field.
QStringList ItemTableTexts(const ItemAnalysis& a, std::size_t j, QChar separator) {
  QStringList texts{a.items[j].label};
  for (const ItemColumnEntry* column : ItemColumns(ItemColumnGroup::Statistics))
    texts << Field(column->rendering, column->value(a, j), separator, 0);
  return texts;
}

// JsonNumber would turn a missing or infinite value into null, and that word would then land in a
// CSV or tab-separated cell. NaN fails the finite test as well and also gives an empty text.
QString ShortestNumber(const OptionalReal& value) {
  // A value beyond a double's range (an answer typed as 1e400) has no such text: empty, as JSON
  // writes it null.
  if (!value || !std::isfinite(static_cast<double>(*value))) return QString();
  return JsonText(JsonNumber(value));
}

QStringList ItemTableTitles() {
  return QStringList{ItemCaption()} + ItemColumnCaptions(ItemColumnGroup::Statistics);
}

// The decimal separator from the settings reaches the text report alone. JSON comes back as a list
// with one string, the whole document.
QStringList ItemAnalysisLines(const ItemAnalysis& analysis, ItemsFormat format,
                              const TextSettings& settings) {
  switch (format) {
  case ItemsFormat::Text:
    return ReportLines(analysis, settings.decimalSeparator);
  case ItemsFormat::Csv:
    return CsvLines(analysis);
  case ItemsFormat::Json:
    return {Json(analysis)};
  }
  return {};
}

// JSON is written in UTF-8 whatever code page the settings name, as the format expects for
// exchange between programs. The other formats follow the settings.
CodePage ItemOutputCodePage(ItemsFormat format, const TextSettings& settings) {
  return format == ItemsFormat::Json ? CodePage::Utf8() : settings.codePage;
}

// Neither opens nor closes the file. The caller must have created it with the code page that
// ItemOutputCodePage gives for the same format, as SaveItemAnalysis does.
void WriteItemAnalysis(TextFile& out, const ItemAnalysis& analysis, ItemsFormat format,
                       const TextSettings& settings) {
  for (const QString& line : ItemAnalysisLines(analysis, format, settings)) {
    out.WriteText(line);
    out.EndLine();
  }
}

void SaveItemAnalysis(const ItemAnalysis& analysis, const QString& path, ItemsFormat format,
                      const TextSettings& settings) {
  // The order is fixed: the code page goes in at construction, then the file is created, the lines
  // are written and the file is closed. If writing throws, the closing call is not reached.
  TextFile out(ItemOutputCodePage(format, settings));
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  WriteItemAnalysis(out, analysis, format, settings);
  out.CloseTextFile();
}

QString TsvField(const QString& text) {
  // The tab-separated output uses no quoting, so a tab or line end inside a text would break the
  // table. Each such character becomes one blank; a carriage return with a line feed therefore
  // becomes two.
  QString field = text;
  field.replace(QLatin1Char('\t'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '))
      .replace(QLatin1Char('\r'), QLatin1Char(' '));
  return field;
}

// Cleans every field and ends the line itself, so callers pass raw texts and add a line feed only
// where they want a blank line between tables.
QString TsvLine(const QStringList& fields) {
  QStringList safe;
  for (const QString& field : fields)
    safe << TsvField(field);
  return safe.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString ItemTableTsv(const ItemAnalysis& analysis) {
  QString tsv = TsvLine(ItemTableTitles());
  for (std::size_t j = 0; j < analysis.items.size(); ++j)
    tsv += TsvLine(QStringList{analysis.items[j].label} + ItemFields(analysis, j));
  return tsv;
}

// Puts the tables one after another, with blank lines between the blocks built here. The separator
// passed in is used for the answer distribution alone; the other numbers written here keep a
// decimal point.
QString ItemAnalysisTsv(const ItemAnalysis& a, bool scoreAsItemMean, QChar decimalSeparator) {
  QString text = ItemTableTsv(a);
  // The items' further figures beside the table: the reliability library's, the reversal, the
  // one-factor model's and the answers.
  text += QLatin1Char('\n') +
          TsvLine(QStringList{ItemCaption()} + ItemColumnCaptions(ItemColumnGroup::Reliability)
                  << ReversedCaption() << ItemColumnCaptions(ItemColumnGroup::Model) << FrequencyTitle());
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    const ItemStatistics& item = a.items[j];
    // The fields follow the heading above: label, reliability figures, reversal, model figures,
    // answers. The text report puts the reversal before the reliability figures instead, so the
    // two orders are not interchangeable.
    QStringList fields{item.label};
    for (const OptionalReal& figure : ItemColumnValues(a, j, ItemColumnGroup::Reliability))
      fields << ShortestNumber(figure);
    fields << (item.reversed ? ReversedCaption() : QString());
    for (const OptionalReal& figure : ItemColumnValues(a, j, ItemColumnGroup::Model))
      fields << ShortestNumber(figure);
    fields << FrequencyCell(item, decimalSeparator);
    text += TsvLine(fields);
  }
  // Six columns follow: name, raw, standardized, lower bound, upper bound and method. A missing
  // number leaves its cell empty, so the method stays in the last column.
  text += QLatin1Char('\n') + TsvLine(CoefficientTitles(a, QLatin1Char('.')));
  for (const CoefficientRow& row : CoefficientRows(a))
    text += TsvLine({row.name, ShortestNumber(AsReal(row.raw)), ShortestNumber(AsReal(row.standardized)),
                     ShortestNumber(AsReal(row.lower)), ShortestNumber(AsReal(row.upper)), row.method});
  // The scale figures (the score as the items' mean too when shown so), the eigenvalues with how
  // many exceed 1, and the notes.
  text += QLatin1Char('\n');
  for (const TitledFigure& figure : ScaleFigureRows(a))
    text += TsvLine({figure.title, ShortestNumber(figure.value)});
  if (scoreAsItemMean) {
    // Gives two rows. The same flag goes to the title and to the figure, which keeps them matched.
    for (bool sd : {false, true})
      text += TsvLine({ScoreTitle(true, sd), ShortestNumber(ScoreFigure(a, true, sd))});
  }
  text += QLatin1Char('\n');
  // Both rows are written even without components; each then holds its title alone.
  QStringList eigenvalues{EigenvaluesTitle()};
  QStringList count{EigenvalueCountTitle()};
  if (const auto& components = a.reliability.components) {
    for (double value : components->eigenvalues)
      eigenvalues << ShortestNumber(OptionalReal(value));
    count << QString::number(components->aboveOne);
  }
  text += TsvLine(eigenvalues) + TsvLine(count);
  const QStringList notes = NoteLines(a);
  // The blank line is added together with the notes, so an analysis without notes leaves no stray
  // gap.
  if (!notes.isEmpty()) {
    text += QLatin1Char('\n');
    for (const QString& note : notes)
      text += TsvLine({note});
  }
  text += OrdinalTsv(a);
  // The declared range, then the answers outside it listed.
  if (const std::optional<AnswerRange>& range = a.range) {
    const QStringList titles = AnswerRangeTitles();
    text += QLatin1Char('\n') + TsvLine({titles[0], ShortestNumber(range->min), ShortestNumber(range->max)}) +
            TsvLine({titles[1], OutOfRangeTreatment(a)}) +
            TsvLine({titles[2], QString::number(a.outOfRangeCount)});
    // The heading is written whenever a range is declared, even if no answer lies outside it; the
    // text report leaves it out when the count is 0.
    text += TsvLine(OutOfRangeTitles());
    for (const OutOfRangeAnswer& answer : a.outOfRange)
      text += TsvLine(OutOfRangeTexts(a, answer, QLatin1Char('.')));
  }
  return text;
}

} // namespace alphacalc
