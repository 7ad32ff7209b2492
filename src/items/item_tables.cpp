/*
 * Turns a finished ItemAnalysis into the titles, rows and cell texts that its outputs have in
 * common, without writing any output itself. The coefficient tables walk the entries of
 * ShownCoefficients, which carry the functions that read a figure or an interval out of the
 * analysis; CoefficientRows sets the intervals below each other, CoefficientLines side by side.
 * Bootstrap bounds are matched to ResampledCoefficients by position, so both must keep the same
 * order. AnsweredValues comes before AnswerShares, since its sorted list fixes the places the
 * shares are put in. The functions keep no state between calls.
 */
#include "items/item_tables.h"

#include <algorithm>

#include <QCoreApplication>

#include "items/note_words.h"
#include "textio/number_text.h"

namespace alphacalc {

// Gives one text per stored share, in the stored order. Whether the answers were counted is not
// tested here; FrequencyCell does that before it calls.
QStringList FrequencyShareTexts(const ResponseFrequencies& frequencies, QChar separator) {
  QStringList texts;
  for (const auto& [value, share] : frequencies.shares)
    texts << FormatGeneral(value, separator) + QStringLiteral(": ") + FormatFixed(share, separator);
  return texts;
}
QString MissingShareText(const ResponseFrequencies& frequencies, QChar separator) {
  return QCoreApplication::translate("Figures", "欠測: %1").arg(FormatFixed(frequencies.missing, separator));
}
QString FrequencyTitle() {
  return QCoreApplication::translate("Figures", "回答の分布");
}
QString FrequencyCell(const ItemStatistics& item, QChar separator) {
  // The optional is tested before it is dereferenced. An item that was not counted shows the dash
  // alone, without its share of empty cells.
  if (!item.frequencies || !item.frequencies->counted) return QStringLiteral("—");
  // The missing share is appended to the list before the join, so it stands last, and an item with
  // no shares gets it without a leading comma.
  return (FrequencyShareTexts(*item.frequencies, separator) << MissingShareText(*item.frequencies, separator))
      .join(QStringLiteral(", "));
}

// Gathers the values of all counted items with their repeats, then reduces them to a sorted set.
// Items answered with 1, 2, 3 and with 2, 4 give 1, 2, 3, 2, 4, sorted 1, 2, 2, 3, 4, and in the
// end 1, 2, 3, 4.
std::vector<double> AnsweredValues(const ItemAnalysis& a) {
  std::vector<double> values;
  for (const ItemStatistics& item : a.items) {
    if (!item.frequencies || !item.frequencies->counted) continue;
    for (const auto& share : item.frequencies->shares)
      values.push_back(share.first);
  }
  std::sort(values.begin(), values.end());
  // std::unique drops only equal neighbours, so the sort has to come first.
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The values must be in increasing order, because each share finds its place by binary search.
// With the values 1, 2, 3, 4, an item holding 2 at 0.25 and 4 at 0.75 gives 0, 0.25, 0, 0.75.
std::optional<std::vector<double>> AnswerShares(const ItemStatistics& item,
                                                const std::vector<double>& values) {
  if (!item.frequencies || !item.frequencies->counted) return std::nullopt;
  std::vector<double> shares(values.size(), 0.0);
  for (const auto& [value, share] : item.frequencies->shares) {
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    // For a value not in the list lower_bound gives the end or the next larger value; both tests
    // are needed to keep its share out of another value's place.
    if (at != values.end() && *at == value) shares[static_cast<std::size_t>(at - values.begin())] = share;
  }
  return shares;
}

// A part with nothing to say adds no line, so the list can be empty. The suggestion is marked as
// applied only when the reversed items equal the suggested ones, in the same order: with Q2 and Q5
// suggested and only Q2 reversed, the plain wording is used.
QStringList NoteLines(const ItemAnalysis& a) {
  QStringList notes;
  for (const Note& note : a.reliability.notes)
    notes << QCoreApplication::translate("Figures", "注: %1").arg(NoteWords(note));
  // No split evaluated (too few items, or too many) is neither all the splits nor a sample.
  const SplitHalf& split = a.reliability.raw.splitHalf;
  if (split.splits > 0)
    notes << (split.exhaustive
                  ? QCoreApplication::translate(
                        "Figures", "折半法の係数 (λ4, β, 平均) は %1 通りの折半から求めました (すべての折半)")
                  : QCoreApplication::translate(
                        "Figures", "折半法の係数 (λ4, β, 平均) は %1 通りの折半から求めました (標本)"))
                 .arg(split.splits);
  if (!a.reversed.isEmpty())
    notes << QCoreApplication::translate("Figures", "逆転した項目: %1")
                 .arg(a.reversed.join(QStringLiteral(", ")));
  // The suggestion comes from the items as given, so it stays after it was followed; it says so.
  if (!a.suggestedReverse.isEmpty())
    notes << (a.reversed == a.suggestedReverse
                  ? QCoreApplication::translate(
                        "Figures", "逆転の提案 (元の項目の第1主成分への負荷量が負): %1 (適用済み)")
                  : QCoreApplication::translate("Figures",
                                                "逆転の提案 (元の項目の第1主成分への負荷量が負): %1"))
                 .arg(a.suggestedReverse.join(QStringLiteral(", ")));
  return notes;
}

// The order is fixed: WriteItemAnalysisSheet takes these titles by index.
QStringList AnswerRangeTitles() {
  return {QCoreApplication::translate("Figures", "回答の範囲"),
          QCoreApplication::translate("Figures", "範囲外の回答の扱い"),
          QCoreApplication::translate("Figures", "範囲外の回答の数")};
}

QString OutOfRangeTreatment(const ItemAnalysis& a) {
  return a.outOfRangeAsMissing ? QCoreApplication::translate("Figures", "欠測として扱う")
                               : QCoreApplication::translate("Figures", "そのまま分析する");
}

QString OutOfRangeListedNote(const ItemAnalysis& a) {
  // The count covers the answers outside the range, while the list may hold fewer of them. With
  // 250 counted and 100 listed the note names 100; with equal numbers, zero included, it is empty.
  if (a.outOfRangeCount <= static_cast<long long>(a.outOfRange.size())) return QString();
  return QCoreApplication::translate("Figures", "最初の %1 件を示します").arg(a.outOfRange.size());
}

QStringList OutOfRangeTitles() {
  return {ItemCaption(), QCoreApplication::translate("Figures", "観測番号"),
          QCoreApplication::translate("Figures", "値")};
}

QStringList OutOfRangeTexts(const ItemAnalysis& a, const OutOfRangeAnswer& answer, QChar separator) {
  // The cast would turn a negative index into a very large one, so the single bound test below
  // catches it too and leaves the label empty.
  const auto item = static_cast<std::size_t>(answer.item);
  return {item < a.items.size() ? a.items[item].label : QString(), QString::number(answer.observation),
          FormatGeneral(answer.value, separator)};
}

QString EigenvaluesTitle() {
  return QCoreApplication::translate("Figures", "相関行列の固有値");
}
QString EigenvalueCountTitle() {
  return QCoreApplication::translate("Figures", "1 を超える固有値の数");
}
QString EigenvalueCountText(const ItemAnalysis& a) {
  const auto& components = a.reliability.components;
  return EigenvalueCountTitle() + QStringLiteral(" = ") +
         (components ? QString::number(components->aboveOne) : QStringLiteral("—"));
}

// An entry with two intervals of its own gives two rows that repeat its name and raw figure. The
// bootstrap rows follow after all the entries, so a resampled coefficient can appear again there.
std::vector<CoefficientRow> CoefficientRows(const ItemAnalysis& a) {
  std::vector<CoefficientRow> rows;
  for (const CoefficientEntry* entry : ShownCoefficients()) {
    const QString caption = CoefficientName(*entry);
    const std::optional<double> raw = entry->raw(a);
    // An entry may have no function for the standardized figure, so it is tested before the call.
    const std::optional<double> standardized = entry->standardized ? entry->standardized(a) : std::nullopt;
    // Without an interval the coefficient still gets a row: the bounds stay empty and the method
    // cell holds its basis, if it has one.
    if (entry->intervals.empty()) {
      rows.push_back({caption, raw, standardized, {}, {}, entry->basis ? entry->basis(a) : QString()});
      continue;
    }
    // The standardized figure once, in the coefficient's first row.
    for (std::size_t i = 0; i < entry->intervals.size(); ++i) {
      const IntervalSource& source = entry->intervals[i];
      const FigureInterval bounds = source.bounds(a);
      rows.push_back({caption, raw, i == 0 ? standardized : std::nullopt, bounds.lower, bounds.upper,
                      source.methodText(a)});
    }
  }
  if (a.bootstrap) {
    const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
    const QString method =
        QCoreApplication::translate("Figures", "ブートストラップ (%1 回, パーセンタイル法)")
            .arg(a.bootstrap->resamples);
    // Stops at the shorter of the two lists. The upper bounds are read at the lower bounds' index,
    // so they must be at least as many.
    for (std::size_t i = 0; i < a.bootstrap->lower.size() && i < resampled.size(); ++i)
      rows.push_back({CoefficientName(*resampled[i]), resampled[i]->raw(a), std::nullopt,
                      a.bootstrap->lower[i], a.bootstrap->upper[i], method});
  }
  return rows;
}

std::vector<IntervalMethod> IntervalMethods(const ItemAnalysis& a) {
  // This order is the column order of CoefficientLine::intervals. The bootstrap goes last, so the
  // other three keep their places whether or not it was run.
  std::vector<IntervalMethod> methods{IntervalMethod::Feldt, IntervalMethod::Duhachek, IntervalMethod::Delta};
  if (a.bootstrap) methods.push_back(IntervalMethod::Bootstrap);
  return methods;
}

QString IntervalMethodName(IntervalMethod method) {
  switch (method) {
  case IntervalMethod::Feldt:
    return QStringLiteral("Feldt");
  case IntervalMethod::Duhachek:
    return QStringLiteral("Duhachek");
  case IntervalMethod::Delta:
    return QCoreApplication::translate("Figures", "デルタ法");
  case IntervalMethod::Bootstrap:
    return QCoreApplication::translate("Figures", "ブートストラップ");
  }
  return {};
}

std::vector<CoefficientLine> CoefficientLines(const ItemAnalysis& a) {
  const std::vector<IntervalMethod> methods = IntervalMethods(a);
  const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
  // Gives a method's column, or methods.size() when it has none, so the result must be compared
  // with the size before use. Without a bootstrap, slot(Bootstrap) is 3 while the last column is
  // 2.
  const auto slot = [&methods](IntervalMethod method) {
    return static_cast<std::size_t>(std::find(methods.begin(), methods.end(), method) - methods.begin());
  };
  std::vector<CoefficientLine> lines;
  for (const CoefficientEntry* entry : ShownCoefficients()) {
    // The intervals are sized at once, so each line has an entry for every method and those not
    // filled below stay empty.
    CoefficientLine line{CoefficientName(*entry), entry->raw(a),
                         entry->standardized ? entry->standardized(a) : std::nullopt,
                         std::vector<std::optional<CoefficientInterval>>(methods.size())};
    for (const IntervalSource& source : entry->intervals) {
      const FigureInterval bounds = source.bounds(a);
      // An interval with undefined bounds still fills its place, with both bounds empty. Of two
      // sources with the same method the later one would replace the earlier.
      if (slot(source.method) < methods.size())
        line.intervals[slot(source.method)] = CoefficientInterval{bounds.lower, bounds.upper};
    }
    // The bootstrap's interval of a resampled figure, at its place among them.
    const auto place = std::find(resampled.begin(), resampled.end(), entry);
    // The search above compares pointers, so both lists must point to the same catalogue entries
    // for a figure to be found.
    if (a.bootstrap && place != resampled.end() && slot(IntervalMethod::Bootstrap) < methods.size()) {
      const auto i = static_cast<std::size_t>(place - resampled.begin());
      if (i < a.bootstrap->lower.size())
        line.intervals[slot(IntervalMethod::Bootstrap)] =
            CoefficientInterval{a.bootstrap->lower[i], a.bootstrap->upper[i]};
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<TitledFigure> ScaleFigureRows(const ItemAnalysis& a) {
  std::vector<TitledFigure> rows;
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue()) {
    const QString caption = ScaleFigureCaption(entry, a, QLatin1Char('.'));
    // An entry with an interval gives two rows of bounds instead of one, and its value function is
    // not called.
    if (!entry.interval) {
      rows.push_back({caption, entry.value(a)});
      continue;
    }
    const FigureInterval bounds = entry.interval->bounds(a);
    rows.push_back({caption + QCoreApplication::translate("Figures", " 下限"), AsReal(bounds.lower)});
    rows.push_back({caption + QCoreApplication::translate("Figures", " 上限"), AsReal(bounds.upper)});
  }
  return rows;
}

// The two flags are independent and give four titles. Both texts go into one arg call, which fills
// %1 and %2 together.
QString ScoreTitle(bool mean, bool sd) {
  return QCoreApplication::translate("Figures", "尺度得点 (%1) の%2")
      .arg(mean ? QCoreApplication::translate("Figures", "項目の平均")
                : QCoreApplication::translate("Figures", "項目の合計"),
           sd ? QCoreApplication::translate("Figures", "標準偏差")
              : QCoreApplication::translate("Figures", "平均"));
}

// Dividing by the number of items holds for the SD as well as the mean, since both scale with the
// score: with 4 items a mean of 12 and an SD of 6 become 3 and 1.5.
OptionalReal ScoreFigure(const ItemAnalysis& a, bool mean, bool sd) {
  const OptionalReal& sum = sd ? a.scaleSd : a.scaleMean;
  if (!sum || !mean) return sum;
  // Guards the division; the sum's own figures have already been returned and need no item count.
  if (a.k < 1) return std::nullopt;
  return *sum / static_cast<long double>(a.k);
}

QStringList CoefficientTitles(const ItemAnalysis& a, QChar separator) {
  // The level is a fraction, so 0.95 is shown as 95. The six titles stand in the order of the
  // cells WriteReliabilitySheet writes.
  const QString percent = FormatGeneral(a.level * 100.0L, separator);
  return {QCoreApplication::translate("Figures", "係数"),
          QCoreApplication::translate("Figures", "素点"),
          QCoreApplication::translate("Figures", "標準化"),
          QCoreApplication::translate("Figures", "下限 (%1%)").arg(percent),
          QCoreApplication::translate("Figures", "上限 (%1%)").arg(percent),
          QCoreApplication::translate("Figures", "区間の方法")};
}

} // namespace alphacalc
