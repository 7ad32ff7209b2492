#include "items/item_report.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "items/item_tables.h"
#include "items/note_words.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// Field width of the item table, as of the calculation report's statistics.
constexpr int kField = 15;
// The alpha line's field: WriteReal with width 9 and 5 decimals.
constexpr int kAlphaWidth = 9;
constexpr int kAlphaDecimals = 5;

const QString kUndefined = QStringLiteral("—");

QString AlphaField(const OptionalReal& value) {
  if (!value) return RightJustify(kUndefined, kAlphaWidth);
  return QString::fromStdString(RealField(*value, kAlphaWidth, kAlphaDecimals));
}

QString GeneralField(const OptionalReal& value, QChar separator, int width) {
  return RightJustify(value ? FormatGeneral(*value, separator) : kUndefined, width);
}

QString FixedField(const OptionalReal& value, QChar separator, int width) {
  return RightJustify(value ? FormatFixed(*value, separator) : kUndefined, width);
}

QString CountField(const std::optional<int>& value) {
  if (!value) return RightJustify(kUndefined, kAlphaWidth);
  return QString::fromStdString(IntegerField(*value, kAlphaWidth));
}

// The level as a percentage, in the general rendering ("95", "99.5").
QString Percent(long double level, QChar separator) {
  return FormatGeneral(level * 100.0L, separator);
}

OptionalReal Real(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return static_cast<long double>(*value);
}

QString Interval(const std::optional<double>& lower, const std::optional<double>& upper) {
  return AlphaField(Real(lower)) + QStringLiteral(" ～") + AlphaField(Real(upper));
}

// The figures of the reliability library: the coefficients raw and standardized, the intervals,
// the items' figures without them, the keys, the eigenvalues, the answers and the notes.
QStringList ReliabilityLines(const ItemAnalysis& a, QChar separator) {
  const ReliabilityAnalysis& r = a.reliability;
  QStringList lines;
  lines << QString() << QString() << QStringLiteral("信頼性係数 ＝") << QString();
  lines << RightJustify(QString(), 28) + RightJustify(QStringLiteral("素点"), 9) + QStringLiteral(" ") +
               RightJustify(QStringLiteral("標準化"), 9);
  const auto both = [&](const QString& title, auto field) {
    lines << RightJustify(title, 28) + AlphaField(Real(r.raw.*field)) + QStringLiteral(" ") +
                 AlphaField(Real(r.standardized.*field));
  };
  both(QStringLiteral("λ1"), &GuttmanLambdas::lambda1);
  both(QStringLiteral("λ2"), &GuttmanLambdas::lambda2);
  both(QStringLiteral("λ3 (α係数)"), &GuttmanLambdas::lambda3);
  both(QStringLiteral("λ4 (折半係数の最大)"), &GuttmanLambdas::lambda4);
  both(QStringLiteral("λ5"), &GuttmanLambdas::lambda5);
  both(QStringLiteral("λ6"), &GuttmanLambdas::lambda6);
  lines << RightJustify(QStringLiteral("折半係数の最小 (β)"), 28) + AlphaField(Real(r.raw.splitHalf.min)) +
               QStringLiteral(" ") + AlphaField(Real(r.standardized.splitHalf.min));
  lines << RightJustify(QStringLiteral("折半係数の平均"), 28) + AlphaField(Real(r.raw.splitHalf.mean)) +
               QStringLiteral(" ") + AlphaField(Real(r.standardized.splitHalf.mean));
  both(QStringLiteral("GLB"), &GuttmanLambdas::glb);
  lines << QString();
  // No split evaluated (too few items, or too many) is neither all the splits nor a sample.
  const SplitHalf& split = r.raw.splitHalf;
  lines << QStringLiteral("折半の数 = ") + QString::number(split.splits) +
               (split.splits == 0  ? QString()
                : split.exhaustive ? QStringLiteral(" (すべての折半)")
                                   : QStringLiteral(" (標本)"));
  QString omega = QStringLiteral("マクドナルドのω (全体) =") + AlphaField(Real(r.omega.total));
  if (r.omega.heywood) omega += QStringLiteral(" (不適解)");
  lines << omega;
  const QString percent = Percent(a.level, separator);
  lines << QStringLiteral("ωの ") + percent + QStringLiteral("% 信頼区間 (デルタ法) =") +
               Interval(r.omega.lower, r.omega.upper);
  lines << QStringLiteral("α係数の ") + percent + QStringLiteral("% 信頼区間 (Duhachek) =") +
               Interval(r.alphaInterval.lower, r.alphaInterval.upper);
  if (a.bootstrap) {
    lines << QString() << QString()
          << QStringLiteral("ブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝")
                 .arg(a.bootstrap->resamples)
                 .arg(a.bootstrap->seed)
                 .arg(Percent(a.bootstrap->level, separator))
          << QString();
    for (std::size_t i = 0; i < a.bootstrap->lower.size(); ++i) {
      lines << RightJustify(QString::fromUtf8(kBootstrapFigureNames[i]), kField) + QStringLiteral(" =") +
                   Interval(a.bootstrap->lower[i], a.bootstrap->upper[i]);
    }
  }

  lines << QString() << QString() << QStringLiteral("項目ごとの信頼性 ＝") << QString();
  // The window's further item columns, the loading's title shortened, then the one-factor model's.
  QStringList titles = QStringList{QStringLiteral("項目"), QStringLiteral("逆転")} + ExtraItemTitles();
  titles.last() = QStringLiteral("第1主成分");
  QString heading;
  for (const QString& title : titles + OmegaItemTitles())
    heading += RightJustify(title, kField);
  lines << heading;
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    const ItemStatistics& item = a.items[j];
    QString line = RightJustify(item.label, kField) +
                   RightJustify(item.reversed ? QStringLiteral("逆転") : QString(), kField);
    for (const std::optional<double>& figure : ExtraItemFigures(item))
      line += FixedField(Real(figure), separator, kField);
    for (const std::optional<double>& figure : OmegaItemFigures(a, j))
      line += FixedField(Real(figure), separator, kField);
    lines << line;
  }

  lines << QString() << QString() << QStringLiteral("逆転した項目 ＝") << QString();
  lines << (a.reversed.isEmpty() ? RightJustify(QStringLiteral("なし"), kField)
                                 : a.reversed.join(QStringLiteral(" ")));

  lines << QString() << QString() << EigenvaluesTitle() + QStringLiteral(" ＝") << QString();
  if (r.components) {
    QString values;
    for (double value : r.components->eigenvalues)
      values += FixedField(OptionalReal(value), separator, kField);
    lines << values;
    lines << EigenvalueCountText(a);
  } else {
    lines << RightJustify(kUndefined, kField);
  }

  lines << QString() << QString() << QStringLiteral("回答の分布 (割合) ＝") << QString();
  for (const ItemStatistics& item : a.items) {
    if (!item.frequencies) {
      lines << RightJustify(item.label, kField) + RightJustify(kUndefined, kField);
      continue;
    }
    QString line = RightJustify(item.label, kField);
    for (const QString& share : FrequencyShareTexts(*item.frequencies, separator))
      line += QStringLiteral("  ") + share;
    if (!item.frequencies->counted) line += QStringLiteral("  (値が 10 種類を超えます)");
    line += QStringLiteral("  ") + MissingShareText(*item.frequencies, separator);
    lines << line;
  }

  if (!r.notes.empty()) {
    lines << QString() << QString() << QStringLiteral("注 ＝") << QString();
    for (const Note& note : r.notes)
      lines << NoteWords(note);
  }
  return lines;
}

// The declared range and the answers outside it, before the figures: each answer's item, its
// observation and its value as typed.
QStringList AnswerRangeLines(const ItemAnalysis& a, QChar separator) {
  if (!a.range) return {};
  const QStringList titles = AnswerRangeTitles();
  QStringList lines;
  lines << titles[0] + QStringLiteral(" = ") + FormatGeneral(a.range->min, separator) +
               QStringLiteral(" ～ ") + FormatGeneral(a.range->max, separator);
  lines << titles[1] + QStringLiteral(" = ") + OutOfRangeTreatment(a);
  lines << titles[2] + QStringLiteral(" =") + RightJustify(QString::number(a.outOfRangeCount), kAlphaWidth);
  if (a.outOfRangeCount > 0) {
    if (const QString note = OutOfRangeListedNote(a); !note.isEmpty())
      lines << QStringLiteral("(") + note + ")";
    lines << QString();
    QString heading;
    for (const QString& title : OutOfRangeTitles())
      heading += RightJustify(title, kField);
    lines << heading;
    for (const OutOfRangeAnswer& answer : a.outOfRange) {
      QString line;
      for (const QString& text : OutOfRangeTexts(a, answer, separator))
        line += RightJustify(text, kField);
      lines << line;
    }
  }
  lines << QString();
  return lines;
}

QStringList ReportLines(const ItemAnalysis& a, QChar separator) {
  QStringList lines;
  lines << QStringLiteral("項目分析 ＝") << QString();
  lines << AnswerRangeLines(a, separator);
  const QList<ScaleFigure> figures = ScaleFigures(a, separator);
  for (qsizetype i = 0; i < figures.size(); ++i) {
    // The counts, then the alpha figures, then the total score's.
    if (i == 3) lines << QString();
    lines << figures[i].title + QStringLiteral(" =") + figures[i].field;
  }

  lines << QString() << QString() << QStringLiteral("項目統計量 ＝") << QString();
  QString heading;
  for (const QString& title : ItemTableTitles())
    heading += RightJustify(title, kField);
  lines << heading;
  for (const ItemStatistics& item : a.items) {
    QString line;
    for (const QString& text : ItemTableTexts(item, separator))
      line += RightJustify(text, kField);
    lines << line;
  }

  const auto flagSection = [&](const QString& title, auto flagged, auto figure) {
    lines << QString() << QString() << title << QString();
    bool any = false;
    for (const ItemStatistics& item : a.items) {
      if (!(a.*flagged)(item)) continue;
      any = true;
      lines << RightJustify(item.label, kField) + FixedField(figure(item), separator, kField);
    }
    if (!any) lines << RightJustify(QStringLiteral("なし"), kField);
  };
  flagSection(QStringLiteral("逆転項目の可能性 (第1主成分の負荷量が負) ＝"), &ItemAnalysis::PossiblyReversed,
              [](const ItemStatistics& item) { return Real(item.pc1Loading); });
  flagSection(QStringLiteral("削除するとα係数が上がる項目 (削除時α係数) ＝"),
              &ItemAnalysis::DeletionRaisesAlpha,
              [](const ItemStatistics& item) { return item.alphaIfDeleted; });
  lines << ReliabilityLines(a, separator);
  return lines;
}

} // namespace

// One value in Qt's JSON rendering: the document of a one-element array, brackets dropped.
QString JsonText(const QJsonValue& value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QJsonValue JsonNumber(const OptionalReal& value) {
  if (!value) return QJsonValue(QJsonValue::Null);
  return QJsonValue(static_cast<double>(*value));
}

namespace {

QJsonValue JsonDouble(const std::optional<double>& value) {
  if (!value) return QJsonValue(QJsonValue::Null);
  return QJsonValue(*value);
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

QString SplitHalfJson(const SplitHalf& split) {
  return OrderedObject()
      .Add(QStringLiteral("max"), JsonDouble(split.max))
      .Add(QStringLiteral("min"), JsonDouble(split.min))
      .Add(QStringLiteral("mean"), JsonDouble(split.mean))
      .Add(QStringLiteral("splits"), static_cast<double>(split.splits))
      // No split evaluated is neither every split nor a sample.
      .Add(QStringLiteral("exhaustive"),
           split.splits == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(split.exhaustive))
      .Text();
}

// The JSON and CSV name of the bootstrap's figure i (the order of BootstrapFigure).
const char* BootstrapKey(std::size_t i) {
  static const char* const kKeys[] = {"alpha", "omega", "lambda2", "lambda6", "glb"};
  return i < std::size(kKeys) ? kKeys[i] : "";
}

OrderedObject LambdasJson(const GuttmanLambdas& l) {
  OrderedObject object;
  object.Add(QStringLiteral("lambda1"), JsonDouble(l.lambda1))
      .Add(QStringLiteral("lambda2"), JsonDouble(l.lambda2))
      .Add(QStringLiteral("lambda3"), JsonDouble(l.lambda3))
      .Add(QStringLiteral("lambda4"), JsonDouble(l.lambda4))
      .Add(QStringLiteral("lambda5"), JsonDouble(l.lambda5))
      .Add(QStringLiteral("lambda6"), JsonDouble(l.lambda6))
      .AddText(QStringLiteral("split_half"), SplitHalfJson(l.splitHalf))
      .Add(QStringLiteral("glb"), JsonDouble(l.glb));
  return object;
}

QString FrequenciesJson(const std::optional<ResponseFrequencies>& frequencies) {
  if (!frequencies) return QStringLiteral("null");
  OrderedObject object;
  for (const auto& [value, share] : frequencies->shares)
    object.Add(JsonText(QJsonValue(value)), share);
  object.Add(QStringLiteral("missing"), frequencies->missing);
  return object.Text();
}

// The members that follow the item analysis's own.
void AddReliabilityJson(OrderedObject& json, const ItemAnalysis& a) {
  const ReliabilityAnalysis& r = a.reliability;
  const QString omegaInterval = OrderedObject()
                                    .Add(QStringLiteral("level"), r.omega.level)
                                    .Add(QStringLiteral("lower"), JsonDouble(r.omega.lower))
                                    .Add(QStringLiteral("upper"), JsonDouble(r.omega.upper))
                                    .Add(QStringLiteral("method"), QStringLiteral("delta"))
                                    .Text();
  const QString omega = OrderedObject()
                            .Add(QStringLiteral("total"), JsonDouble(r.omega.total))
                            .Add(QStringLiteral("loadings"), JsonList(r.omega.loadings))
                            .Add(QStringLiteral("residual_variances"), JsonList(r.omega.residualVariances))
                            .Add(QStringLiteral("heywood"), r.omega.heywood)
                            .AddText(QStringLiteral("ci"), omegaInterval)
                            .Text();
  json.AddText(QStringLiteral("coefficients"),
               LambdasJson(r.raw).AddText(QStringLiteral("omega"), omega).Text());
  json.AddText(QStringLiteral("standardized_coefficients"), LambdasJson(r.standardized).Text());
  json.AddText(QStringLiteral("alpha_ci_duhachek"),
               OrderedObject()
                   .Add(QStringLiteral("level"), r.alphaInterval.level)
                   .Add(QStringLiteral("lower"), JsonDouble(r.alphaInterval.lower))
                   .Add(QStringLiteral("upper"), JsonDouble(r.alphaInterval.upper))
                   .Add(QStringLiteral("method"), QStringLiteral("duhachek"))
                   .Add(QStringLiteral("ase"), JsonDouble(r.alphaInterval.ase))
                   .Text());
  QJsonArray loadings;
  for (const ItemStatistics& item : a.items)
    loadings.append(JsonDouble(item.pc1Loading));
  json.AddText(QStringLiteral("keys"),
               OrderedObject()
                   .Add(QStringLiteral("pc1_loadings"), loadings)
                   .Add(QStringLiteral("suggested_reverse"), JsonLabels(a.suggestedReverse))
                   .Add(QStringLiteral("reversed"), JsonLabels(a.reversed))
                   .Text());
  json.Add(QStringLiteral("eigenvalues"),
           r.components ? QJsonValue(JsonList(r.components->eigenvalues)) : QJsonValue(QJsonValue::Null));
  QJsonArray notes;
  for (const Note& note : r.notes)
    notes.append(NoteWords(note));
  json.Add(QStringLiteral("notes"), notes);
  if (a.bootstrap) {
    OrderedObject intervals;
    for (std::size_t i = 0; i < a.bootstrap->lower.size(); ++i) {
      intervals.Add(QString::fromLatin1(BootstrapKey(i)),
                    QJsonArray{JsonDouble(a.bootstrap->lower[i]), JsonDouble(a.bootstrap->upper[i])});
    }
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
    const auto item = static_cast<std::size_t>(answer.item);
    listed << OrderedObject()
                  .Add(QStringLiteral("item"), item < a.items.size() ? a.items[item].label : QString())
                  .Add(QStringLiteral("observation"), answer.observation)
                  .Add(QStringLiteral("value"), JsonNumber(answer.value))
                  .Text();
  }
  json.Add(QStringLiteral("range"), QJsonArray{JsonNumber(a.range->min), JsonNumber(a.range->max)})
      .Add(QStringLiteral("out_of_range_as_missing"), a.outOfRangeAsMissing)
      .Add(QStringLiteral("out_of_range_count"), static_cast<double>(a.outOfRangeCount))
      .AddText(QStringLiteral("out_of_range"),
               QLatin1Char('[') + listed.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

QString Json(const ItemAnalysis& a) {
  QStringList items;
  for (const ItemStatistics& item : a.items) {
    items << OrderedObject()
                 .Add(QStringLiteral("label"), item.label)
                 .Add(QStringLiteral("mean"), JsonNumber(item.mean))
                 .Add(QStringLiteral("sd"), JsonNumber(item.sd))
                 .Add(QStringLiteral("r"), JsonNumber(item.r))
                 .Add(QStringLiteral("r_drop"), JsonNumber(item.rDrop))
                 .Add(QStringLiteral("alpha_if_deleted"), JsonNumber(item.alphaIfDeleted))
                 .Add(QStringLiteral("std_alpha_if_deleted"), JsonNumber(item.stdAlphaIfDeleted))
                 .Add(QStringLiteral("omega_if_deleted"), JsonDouble(item.omegaIfDeleted))
                 .Add(QStringLiteral("lambda2_if_deleted"), JsonDouble(item.lambda2IfDeleted))
                 .Add(QStringLiteral("lambda6_if_deleted"), JsonDouble(item.lambda6IfDeleted))
                 .Add(QStringLiteral("glb_if_deleted"), JsonDouble(item.glbIfDeleted))
                 .Add(QStringLiteral("pc1_loading"), JsonDouble(item.pc1Loading))
                 .AddText(QStringLiteral("frequencies"), FrequenciesJson(item.frequencies))
                 .Text();
  }
  const QString interval = OrderedObject()
                               .Add(QStringLiteral("level"), JsonNumber(a.level))
                               .Add(QStringLiteral("lower"), JsonNumber(a.ciLower))
                               .Add(QStringLiteral("upper"), JsonNumber(a.ciUpper))
                               .Add(QStringLiteral("method"), QStringLiteral("feldt"))
                               .Text();
  OrderedObject json;
  json.Add(QStringLiteral("items"), a.k)
      .Add(QStringLiteral("observations"), a.observations ? QJsonValue(*a.observations) : QJsonValue())
      .Add(QStringLiteral("dropped"), a.dropped);
  AddAnswerRangeJson(json, a);
  json.Add(QStringLiteral("alpha"), JsonNumber(a.alpha))
      .Add(QStringLiteral("standardized_alpha"), JsonNumber(a.standardizedAlpha))
      .Add(QStringLiteral("mean_inter_item_r"), JsonNumber(a.meanInterItemR))
      .Add(QStringLiteral("scale_mean"), JsonNumber(a.scaleMean))
      .Add(QStringLiteral("scale_sd"), JsonNumber(a.scaleSd))
      .AddText(QStringLiteral("alpha_ci"), interval)
      .AddText(QStringLiteral("item_statistics"),
               QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'));
  AddReliabilityJson(json, a);
  return json.Text();
}

// The figures of an item in the table's order, each as its shortest text.
QStringList ItemFields(const ItemStatistics& item) {
  return {ShortestNumber(item.mean),
          ShortestNumber(item.sd),
          ShortestNumber(item.r),
          ShortestNumber(item.rDrop),
          ShortestNumber(item.alphaIfDeleted),
          ShortestNumber(item.stdAlphaIfDeleted)};
}

} // namespace

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

QString CountText(const std::optional<int>& count) {
  return count ? QString::number(*count) : QString();
}

// After the item tables, each after a blank line: the scale figures (named as the JSON names
// them), the coefficients raw and standardized, and every interval with its method and level.
void AddScaleCsv(QStringList& lines, const ItemAnalysis& a) {
  const auto line = [&lines](const QStringList& fields) { lines << fields.join(QLatin1Char(',')); };
  lines << QString() << QStringLiteral("figure,value");
  line({QStringLiteral("items"), QString::number(a.k)});
  line({QStringLiteral("observations"), CountText(a.observations)});
  line({QStringLiteral("dropped"), QString::number(a.dropped)});
  line({QStringLiteral("alpha"), ShortestNumber(OptionalReal(a.alpha))});
  line({QStringLiteral("standardized_alpha"), ShortestNumber(a.standardizedAlpha)});
  line({QStringLiteral("mean_inter_item_r"), ShortestNumber(a.meanInterItemR)});
  line({QStringLiteral("scale_mean"), ShortestNumber(a.scaleMean)});
  line({QStringLiteral("scale_sd"), ShortestNumber(a.scaleSd)});

  const ReliabilityAnalysis& r = a.reliability;
  lines << QString() << QStringLiteral("coefficient,raw,standardized");
  const auto coefficient = [&](const char* key, const std::optional<double>& raw,
                               const std::optional<double>& standardized) {
    line({QString::fromLatin1(key), ShortestNumber(Real(raw)), ShortestNumber(Real(standardized))});
  };
  coefficient("lambda1", r.raw.lambda1, r.standardized.lambda1);
  coefficient("lambda2", r.raw.lambda2, r.standardized.lambda2);
  coefficient("lambda3", r.raw.lambda3, r.standardized.lambda3);
  coefficient("lambda4", r.raw.lambda4, r.standardized.lambda4);
  coefficient("lambda5", r.raw.lambda5, r.standardized.lambda5);
  coefficient("lambda6", r.raw.lambda6, r.standardized.lambda6);
  coefficient("split_half_max", r.raw.splitHalf.max, r.standardized.splitHalf.max);
  coefficient("split_half_min", r.raw.splitHalf.min, r.standardized.splitHalf.min);
  coefficient("split_half_mean", r.raw.splitHalf.mean, r.standardized.splitHalf.mean);
  coefficient("glb", r.raw.glb, r.standardized.glb);
  coefficient("omega", r.omega.total, std::nullopt);

  lines << QString() << QStringLiteral("interval,method,level,lower,upper");
  const auto interval = [&](const char* key, const char* method, long double level, const OptionalReal& lower,
                            const OptionalReal& upper) {
    line({QString::fromLatin1(key), QString::fromLatin1(method), ShortestNumber(OptionalReal(level)),
          ShortestNumber(lower), ShortestNumber(upper)});
  };
  interval("alpha", "feldt", a.level, a.ciLower, a.ciUpper);
  interval("alpha", "duhachek", r.alphaInterval.level, Real(r.alphaInterval.lower),
           Real(r.alphaInterval.upper));
  interval("omega", "delta", r.omega.level, Real(r.omega.lower), Real(r.omega.upper));
  if (a.bootstrap) {
    for (std::size_t i = 0; i < a.bootstrap->lower.size(); ++i)
      interval(BootstrapKey(i), "bootstrap", a.bootstrap->level, Real(a.bootstrap->lower[i]),
               Real(a.bootstrap->upper[i]));
  }
}

QStringList CsvLines(const ItemAnalysis& a) {
  QStringList lines{
      QStringLiteral("label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted,omega_if_deleted,"
                     "lambda2_if_deleted,lambda6_if_deleted,glb_if_deleted,pc1_loading,reversed")};
  for (const ItemStatistics& item : a.items) {
    const QStringList reliability{ShortestNumber(Real(item.omegaIfDeleted)),
                                  ShortestNumber(Real(item.lambda2IfDeleted)),
                                  ShortestNumber(Real(item.lambda6IfDeleted)),
                                  ShortestNumber(Real(item.glbIfDeleted)),
                                  ShortestNumber(Real(item.pc1Loading)),
                                  item.reversed ? QStringLiteral("1") : QStringLiteral("0")};
    lines << (QStringList{CsvField(item.label)} + ItemFields(item) + reliability).join(QLatin1Char(','));
  }
  // The declared range and the answers outside it, each table after a blank line.
  if (a.range) {
    lines << QString() << QStringLiteral("range_min,range_max,out_of_range_as_missing,out_of_range_count")
          << QStringList{ShortestNumber(a.range->min), ShortestNumber(a.range->max),
                         a.outOfRangeAsMissing ? QStringLiteral("1") : QStringLiteral("0"),
                         QString::number(a.outOfRangeCount)}
                 .join(QLatin1Char(','));
    lines << QString() << QStringLiteral("item,observation,value");
    for (const OutOfRangeAnswer& answer : a.outOfRange) {
      const auto item = static_cast<std::size_t>(answer.item);
      lines << QStringList{CsvField(item < a.items.size() ? a.items[item].label : QString()),
                           QString::number(answer.observation), ShortestNumber(answer.value)}
                   .join(QLatin1Char(','));
    }
  }
  AddScaleCsv(lines, a);
  return lines;
}

} // namespace

QList<ScaleFigure> ScaleFigures(const ItemAnalysis& a, QChar separator) {
  return {
      {QStringLiteral("項目数"), CountField(a.k)},
      {QStringLiteral("観測数"), CountField(a.observations)},
      {QStringLiteral("除外した観測数"), CountField(a.dropped)},
      {QStringLiteral("クロンバックのα係数"), AlphaField(a.alpha)},
      {QStringLiteral("標準化α係数"), AlphaField(a.standardizedAlpha)},
      {QStringLiteral("項目間相関の平均"), AlphaField(a.meanInterItemR)},
      {QStringLiteral("α係数の ") + Percent(a.level, separator) + QStringLiteral("% 信頼区間 (Feldt)"),
       AlphaField(a.ciLower) + QStringLiteral(" ～") + AlphaField(a.ciUpper)},
      {QStringLiteral("尺度得点の平均"), GeneralField(a.scaleMean, separator, kField)},
      {QStringLiteral("尺度得点の標準偏差"), GeneralField(a.scaleSd, separator, kField)},
  };
}

QStringList ItemTableTexts(const ItemStatistics& item, QChar separator) {
  return {item.label,
          GeneralField(item.mean, separator, 0),
          GeneralField(item.sd, separator, 0),
          FixedField(item.r, separator, 0),
          FixedField(item.rDrop, separator, 0),
          FixedField(item.alphaIfDeleted, separator, 0),
          FixedField(item.stdAlphaIfDeleted, separator, 0)};
}

QString ShortestNumber(const OptionalReal& value) {
  // A value beyond a double's range (an answer typed as 1e400) has no such text: empty, as JSON
  // writes it null.
  if (!value || !std::isfinite(static_cast<double>(*value))) return QString();
  return JsonText(JsonNumber(value));
}

QStringList ItemTableTitles() {
  return {QStringLiteral("項目"),         QStringLiteral("平均値"),     QStringLiteral("標準偏差"),
          QStringLiteral("項目-全体 r"),  QStringLiteral("修正済み r"), QStringLiteral("削除時α係数"),
          QStringLiteral("削除時標準化α")};
}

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

CodePage ItemOutputCodePage(ItemsFormat format, const TextSettings& settings) {
  return format == ItemsFormat::Json ? CodePage::Utf8() : settings.codePage;
}

void WriteItemAnalysis(TextFile& out, const ItemAnalysis& analysis, ItemsFormat format,
                       const TextSettings& settings) {
  for (const QString& line : ItemAnalysisLines(analysis, format, settings)) {
    out.WriteText(line);
    out.EndLine();
  }
}

void SaveItemAnalysis(const ItemAnalysis& analysis, const QString& path, ItemsFormat format,
                      const TextSettings& settings) {
  TextFile out(ItemOutputCodePage(format, settings));
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  WriteItemAnalysis(out, analysis, format, settings);
  out.CloseTextFile();
}

QString TsvField(const QString& text) {
  QString field = text;
  field.replace(QLatin1Char('\t'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '))
      .replace(QLatin1Char('\r'), QLatin1Char(' '));
  return field;
}

QString TsvLine(const QStringList& fields) {
  QStringList safe;
  for (const QString& field : fields)
    safe << TsvField(field);
  return safe.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString ItemTableTsv(const ItemAnalysis& analysis) {
  QString tsv = TsvLine(ItemTableTitles());
  for (const ItemStatistics& item : analysis.items)
    tsv += TsvLine(QStringList{item.label} + ItemFields(item));
  return tsv;
}

} // namespace alphacalc
