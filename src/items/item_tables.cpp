#include "items/item_tables.h"

#include <algorithm>

#include "items/note_words.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

std::optional<double> Double(const OptionalReal& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

} // namespace

QStringList ExtraItemTitles() {
  return {QStringLiteral("削除時ω"), QStringLiteral("削除時λ2"), QStringLiteral("削除時λ6"),
          QStringLiteral("削除時GLB"), QStringLiteral("第1主成分負荷")};
}
std::vector<std::optional<double>> ExtraItemFigures(const ItemStatistics& item) {
  return {item.omegaIfDeleted, item.lambda2IfDeleted, item.lambda6IfDeleted, item.glbIfDeleted,
          item.pc1Loading};
}

QStringList OmegaItemTitles() {
  return {QStringLiteral("ω負荷量"), QStringLiteral("残差分散")};
}
std::vector<std::optional<double>> OmegaItemFigures(const ItemAnalysis& a, std::size_t j) {
  const OmegaFit& omega = a.reliability.omega;
  const auto figure = [j](const std::vector<double>& values) {
    return j < values.size() ? std::optional<double>(values[j]) : std::nullopt;
  };
  return {figure(omega.loadings), figure(omega.residualVariances)};
}

QStringList FrequencyShareTexts(const ResponseFrequencies& frequencies, QChar separator) {
  QStringList texts;
  for (const auto& [value, share] : frequencies.shares)
    texts << FormatGeneral(value, separator) + QStringLiteral(": ") + FormatFixed(share, separator);
  return texts;
}
QString MissingShareText(const ResponseFrequencies& frequencies, QChar separator) {
  return QStringLiteral("欠測: ") + FormatFixed(frequencies.missing, separator);
}
QString FrequencyTitle() {
  return QStringLiteral("回答の分布");
}
QString FrequencyCell(const ItemStatistics& item, QChar separator) {
  if (!item.frequencies || !item.frequencies->counted) return QStringLiteral("—");
  return (FrequencyShareTexts(*item.frequencies, separator) << MissingShareText(*item.frequencies, separator))
      .join(QStringLiteral(", "));
}

std::vector<double> AnsweredValues(const ItemAnalysis& a) {
  std::vector<double> values;
  for (const ItemStatistics& item : a.items) {
    if (!item.frequencies || !item.frequencies->counted) continue;
    for (const auto& share : item.frequencies->shares)
      values.push_back(share.first);
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::optional<std::vector<double>> AnswerShares(const ItemStatistics& item,
                                                const std::vector<double>& values) {
  if (!item.frequencies || !item.frequencies->counted) return std::nullopt;
  std::vector<double> shares(values.size(), 0.0);
  for (const auto& [value, share] : item.frequencies->shares) {
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at != values.end() && *at == value) shares[static_cast<std::size_t>(at - values.begin())] = share;
  }
  return shares;
}

QStringList NoteLines(const ItemAnalysis& a) {
  QStringList notes;
  for (const Note& note : a.reliability.notes)
    notes << QStringLiteral("注: ") + NoteWords(note);
  // No split evaluated (too few items, or too many) is neither all the splits nor a sample.
  const SplitHalf& split = a.reliability.raw.splitHalf;
  if (split.splits > 0)
    notes << QStringLiteral("折半法の係数 (λ4, β, 平均) は %1 通りの折半から求めました%2")
                 .arg(split.splits)
                 .arg(split.exhaustive ? QStringLiteral(" (すべての折半)") : QStringLiteral(" (標本)"));
  if (!a.reversed.isEmpty())
    notes << QStringLiteral("逆転した項目: ") + a.reversed.join(QStringLiteral(", "));
  // The suggestion comes from the items as given, so it stays after it was followed; it says so.
  if (!a.suggestedReverse.isEmpty())
    notes << QStringLiteral("逆転の提案 (元の項目の第1主成分への負荷量が負): ") +
                 a.suggestedReverse.join(QStringLiteral(", ")) +
                 (a.reversed == a.suggestedReverse ? QStringLiteral(" (適用済み)") : QString());
  return notes;
}

QStringList AnswerRangeTitles() {
  return {QStringLiteral("回答の範囲"), QStringLiteral("範囲外の回答の扱い"),
          QStringLiteral("範囲外の回答の数")};
}

QString OutOfRangeTreatment(const ItemAnalysis& a) {
  return a.outOfRangeAsMissing ? QStringLiteral("欠測として扱う") : QStringLiteral("そのまま分析する");
}

QString OutOfRangeListedNote(const ItemAnalysis& a) {
  if (a.outOfRangeCount <= static_cast<long long>(a.outOfRange.size())) return QString();
  return QStringLiteral("最初の %1 件を示します").arg(a.outOfRange.size());
}

QStringList OutOfRangeTitles() {
  return {QStringLiteral("項目"), QStringLiteral("観測番号"), QStringLiteral("値")};
}

QStringList OutOfRangeTexts(const ItemAnalysis& a, const OutOfRangeAnswer& answer, QChar separator) {
  const auto item = static_cast<std::size_t>(answer.item);
  return {item < a.items.size() ? a.items[item].label : QString(), QString::number(answer.observation),
          FormatGeneral(answer.value, separator)};
}

QString EigenvaluesTitle() {
  return QStringLiteral("相関行列の固有値");
}
QString EigenvalueCountTitle() {
  return QStringLiteral("1 を超える固有値の数");
}
QString EigenvalueCountText(const ItemAnalysis& a) {
  const auto& components = a.reliability.components;
  return EigenvalueCountTitle() + QStringLiteral(" = ") +
         (components ? QString::number(components->aboveOne) : QStringLiteral("—"));
}

std::vector<CoefficientRow> CoefficientRows(const ItemAnalysis& a) {
  const ReliabilityAnalysis& r = a.reliability;
  const GuttmanLambdas& raw = r.raw;
  const GuttmanLambdas& standard = r.standardized;
  std::vector<CoefficientRow> rows;
  rows.push_back({QStringLiteral("α係数 (λ3)"), static_cast<double>(a.alpha), Double(a.standardizedAlpha),
                  Double(a.ciLower), Double(a.ciUpper), QStringLiteral("Feldt")});
  rows.push_back({QStringLiteral("α係数 (λ3)"), static_cast<double>(a.alpha), std::nullopt,
                  r.alphaInterval.lower, r.alphaInterval.upper, QStringLiteral("Duhachek (漸近)")});
  rows.push_back({QStringLiteral("λ1"), raw.lambda1, standard.lambda1, {}, {}, {}});
  rows.push_back({QStringLiteral("λ2"), raw.lambda2, standard.lambda2, {}, {}, {}});
  const QString splits = raw.splitHalf.splits == 0
                             ? QString()
                             : QStringLiteral("%1 通りの折半%2")
                                   .arg(raw.splitHalf.splits)
                                   .arg(raw.splitHalf.exhaustive ? QString() : QStringLiteral(" (標本)"));
  rows.push_back({QStringLiteral("λ4 (折半法の最大)"), raw.lambda4, standard.lambda4, {}, {}, splits});
  rows.push_back({QStringLiteral("λ5"), raw.lambda5, standard.lambda5, {}, {}, {}});
  rows.push_back({QStringLiteral("λ6"), raw.lambda6, standard.lambda6, {}, {}, {}});
  rows.push_back(
      {QStringLiteral("折半法の最小 (β)"), raw.splitHalf.min, standard.splitHalf.min, {}, {}, splits});
  rows.push_back(
      {QStringLiteral("折半法の平均"), raw.splitHalf.mean, standard.splitHalf.mean, {}, {}, splits});
  rows.push_back({QStringLiteral("GLB"), raw.glb, standard.glb, {}, {}, {}});
  QString omegaMethod = QStringLiteral("デルタ法");
  if (r.omega.heywood) omegaMethod = QStringLiteral("不適解 (区間なし)");
  rows.push_back(
      {QStringLiteral("ω (合計)"), r.omega.total, std::nullopt, r.omega.lower, r.omega.upper, omegaMethod});
  if (a.bootstrap) {
    const QString names[] = {QStringLiteral("α係数"), QStringLiteral("ω (合計)"), QStringLiteral("λ2"),
                             QStringLiteral("λ6"), QStringLiteral("GLB")};
    const std::optional<double> values[] = {static_cast<double>(a.alpha), r.omega.total, raw.lambda2,
                                            raw.lambda6, raw.glb};
    for (std::size_t i = 0; i < a.bootstrap->lower.size() && i < 5; ++i)
      rows.push_back(
          {names[i], values[i], std::nullopt, a.bootstrap->lower[i], a.bootstrap->upper[i],
           QStringLiteral("ブートストラップ (%1 回, パーセンタイル法)").arg(a.bootstrap->resamples)});
  }
  return rows;
}

std::vector<IntervalMethod> IntervalMethods(const ItemAnalysis& a) {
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
    return QStringLiteral("デルタ法");
  case IntervalMethod::Bootstrap:
    return QStringLiteral("ブートストラップ");
  }
  return {};
}

std::vector<CoefficientLine> CoefficientLines(const ItemAnalysis& a) {
  const ReliabilityAnalysis& r = a.reliability;
  const GuttmanLambdas& raw = r.raw;
  const GuttmanLambdas& standard = r.standardized;
  const std::vector<IntervalMethod> methods = IntervalMethods(a);
  // The bootstrap's interval of figure i (the order of BootstrapFigure).
  const auto bootstrap = [&a](std::size_t i) -> std::optional<CoefficientInterval> {
    if (!a.bootstrap || i >= a.bootstrap->lower.size()) return std::nullopt;
    return CoefficientInterval{a.bootstrap->lower[i], a.bootstrap->upper[i]};
  };
  const auto line =
      [&](const QString& name, std::optional<double> rawFigure, std::optional<double> standardized,
          std::initializer_list<std::pair<IntervalMethod, std::optional<CoefficientInterval>>> intervals =
              {}) {
        CoefficientLine made{name, rawFigure, standardized,
                             std::vector<std::optional<CoefficientInterval>>(methods.size())};
        for (const auto& [method, interval] : intervals) {
          const auto at = std::find(methods.begin(), methods.end(), method);
          if (at != methods.end()) made.intervals[static_cast<std::size_t>(at - methods.begin())] = interval;
        }
        return made;
      };
  return {
      line(QStringLiteral("α係数 (λ3)"), static_cast<double>(a.alpha), Double(a.standardizedAlpha),
           {{IntervalMethod::Feldt, CoefficientInterval{Double(a.ciLower), Double(a.ciUpper)}},
            {IntervalMethod::Duhachek, CoefficientInterval{r.alphaInterval.lower, r.alphaInterval.upper}},
            {IntervalMethod::Bootstrap, bootstrap(kBootstrapAlpha)}}),
      line(QStringLiteral("λ1"), raw.lambda1, standard.lambda1),
      line(QStringLiteral("λ2"), raw.lambda2, standard.lambda2,
           {{IntervalMethod::Bootstrap, bootstrap(kBootstrapLambda2)}}),
      line(QStringLiteral("λ4 (折半法の最大)"), raw.lambda4, standard.lambda4),
      line(QStringLiteral("λ5"), raw.lambda5, standard.lambda5),
      line(QStringLiteral("λ6"), raw.lambda6, standard.lambda6,
           {{IntervalMethod::Bootstrap, bootstrap(kBootstrapLambda6)}}),
      line(QStringLiteral("折半法の最小 (β)"), raw.splitHalf.min, standard.splitHalf.min),
      line(QStringLiteral("折半法の平均"), raw.splitHalf.mean, standard.splitHalf.mean),
      line(QStringLiteral("GLB"), raw.glb, standard.glb,
           {{IntervalMethod::Bootstrap, bootstrap(kBootstrapGlb)}}),
      line(QStringLiteral("ω (合計)"), r.omega.total, std::nullopt,
           {{IntervalMethod::Delta, CoefficientInterval{r.omega.lower, r.omega.upper}},
            {IntervalMethod::Bootstrap, bootstrap(kBootstrapOmega)}}),
  };
}

QStringList CoefficientTitles(const ItemAnalysis& a, QChar separator) {
  const QString percent = FormatGeneral(a.level * 100.0L, separator);
  return {QStringLiteral("係数"),
          QStringLiteral("素点"),
          QStringLiteral("標準化"),
          QStringLiteral("下限 (%1%)").arg(percent),
          QStringLiteral("上限 (%1%)").arg(percent),
          QStringLiteral("区間の方法")};
}

} // namespace alphacalc
